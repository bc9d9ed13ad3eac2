#include "Norvane/Saving/SavedFile.h"

#include <cerrno>
#include <cstdint>

#include <sys/stat.h>

#include "host/FileSystem.h"

namespace Norvane {

bool NothingAtPath(const std::string& path)
{
    // lstat, so that a link whose target is gone still counts as there. A
    // file where a folder of the path should be leaves no room for one.
    struct stat info;
    return ::lstat(host::ResolvePath(path).c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

SavedFileRead LoadSavedXml(const std::string& path, XMLDocument& document, std::size_t bound)
{
    std::string bytes;
    std::uint64_t size = 0;
    // A device or a pipe would open but is no saved file (and might block).
    // One byte past the bound tells a file over it from one just at it.
    if (!host::IsRegularFile(path) || !host::ReadFileHead(path, bound + 1, bytes, size))
        return NothingAtPath(path) ? SavedFileRead::Missing : SavedFileRead::Unreadable;
    if (bytes.size() > bound)
        return SavedFileRead::TooLarge;
    document.Parse(bytes);
    return SavedFileRead::Read;
}

}  // namespace Norvane
