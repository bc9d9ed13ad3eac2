#include "Norvane/Saving/SavedFile.h"

#include <cstdint>

#include "host/FileSystem.h"

namespace Norvane {

SavedFileRead LoadSavedXml(const std::string& path, XMLDocument& document, std::size_t bound)
{
    std::string bytes;
    std::uint64_t size = 0;
    // A device or a pipe would open but is no saved file (and might block).
    // One byte past the bound tells a file over it from one just at it.
    if (!host::IsRegularFile(path) || !host::ReadFileHead(path, bound + 1, bytes, size))
        return host::NothingAt(path) ? SavedFileRead::Missing : SavedFileRead::Unreadable;
    if (bytes.size() > bound)
        return SavedFileRead::TooLarge;
    document.Parse(bytes);
    return SavedFileRead::Read;
}

}  // namespace Norvane
