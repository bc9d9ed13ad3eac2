/*
 * Reads a saved XML file through the host's bounded reader, parses it, and words the log row for a
 * file larger than the bound.
 */
#include "Norvane/Saving/SavedFile.h"

#include "Norvane/Core/Log/LogPath.h"
#include "host/DamageReport.h"
#include "host/FileSystem.h"

namespace Norvane {

host::UserFileState LoadSavedXml(const std::string& path, XMLDocument& document, std::size_t bound,
                                 host::ReadProblem* problem)
{
    std::string bytes;
    const host::UserFileState state = host::ReadUserFile(path, bytes, bound, problem);
    // Only a Read result is parsed; every other state leaves document as the caller made it.
    if (state == host::UserFileState::Read)
        document.Parse(bytes);
    return state;
}

std::string TooLargeRow(const std::string& path)
{
    return LogPath(path) + " is " + host::LargerThan(host::kUserFileBound) +
           ", which no saved file of the game comes near: it counts as damaged";
}

}  // namespace Norvane
