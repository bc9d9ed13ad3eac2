#include "Norvane/Saving/SavedFile.h"

#include "Norvane/Core/Geometry.h"
#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Log/LogPath.h"
#include "host/FileSystem.h"

namespace Norvane {

host::UserFileState LoadSavedXml(const std::string& path, XMLDocument& document, std::size_t bound)
{
    std::string bytes;
    const host::UserFileState state = host::ReadUserFile(path, bytes, bound);
    if (state == host::UserFileState::Read)
        document.Parse(bytes);
    return state;
}

bool SaveSavedXml(const std::string& path, const XMLDocument& document)
{
    bool droppedNul = false;
    const std::string text = document.GetRootElement()->GetEscapedString("", &droppedNul);
    if (droppedNul)
        CLog::Instance().Warning("XML file " + LogPath(path) + ": NUL characters cannot be written and are left out");
    // Relative paths lie below the program's folder, as for XMLDocument::Save.
    std::string target = path;
    if (target.find(':') == std::string::npos)
        MakeAbsolutePath(target);
    if (host::WriteUserFile(target, host::ToCrLf(text)))
        return true;
    CLog::Instance().Error("Cannot write the XML file " + LogPath(path));
    return false;
}

std::string TooLargeRow(const std::string& path)
{
    return LogPath(path) + " is larger than " + std::to_string(host::kUserFileBound >> 20) +
           " MB, which no saved file of the game comes near: it counts as damaged";
}

}  // namespace Norvane
