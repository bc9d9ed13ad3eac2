#include "host/PathAt.h"

#include <cerrno>
#include <cstdio>  // renameat2

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include "host/FolderLock.h"

namespace host {

PathAt PlacePath(const std::string& path)
{
    PathAt at{AT_FDCWD, path};
    if (!path.empty() && BelowKeptFolder(path, at.folder, at.name))
        return at;
    return {AT_FDCWD, path};
}

int OpenAt(const std::string& path, int flags, mode_t mode)
{
    const PathAt at = PlacePath(path);
    return ::openat(at.folder, at.name.c_str(), flags, mode);
}

int StatAt(const std::string& path, struct stat& info, bool followLink)
{
    const PathAt at = PlacePath(path);
    return ::fstatat(at.folder, at.name.c_str(), &info, followLink ? 0 : AT_SYMLINK_NOFOLLOW);
}

int AccessAt(const std::string& path, int mode)
{
    const PathAt at = PlacePath(path);
    return ::faccessat(at.folder, at.name.c_str(), mode, AT_EACCESS);
}

int UnlinkAt(const std::string& path)
{
    const PathAt at = PlacePath(path);
    return ::unlinkat(at.folder, at.name.c_str(), 0);
}

int MakeFolderAt(const std::string& path, mode_t mode)
{
    const PathAt at = PlacePath(path);
    return ::mkdirat(at.folder, at.name.c_str(), mode);
}

int RenameAt(const std::string& from, const std::string& to, unsigned flags)
{
    const PathAt source = PlacePath(from), target = PlacePath(to);
    if (flags == 0)
        return ::renameat(source.folder, source.name.c_str(), target.folder, target.name.c_str());
    return ::renameat2(source.folder, source.name.c_str(), target.folder, target.name.c_str(), flags);
}

int LinkAt(const std::string& from, const std::string& to)
{
    const PathAt source = PlacePath(from), target = PlacePath(to);
    return ::linkat(source.folder, source.name.c_str(), target.folder, target.name.c_str(), 0);
}

bool ReadLinkAt(const std::string& path, std::string& target)
{
    const PathAt at = PlacePath(path);
    char buffer[4096];
    const ssize_t length = ::readlinkat(at.folder, at.name.c_str(), buffer, sizeof buffer);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer)
        return false;
    target.assign(buffer, static_cast<std::size_t>(length));
    return true;
}

bool FolderNamesAt(const std::string& path, std::vector<std::string>& names)
{
    names.clear();
    const int fd = OpenAt(path.empty() ? std::string(".") : path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR* folder = ::fdopendir(fd);
    if (!folder) {
        ::close(fd);
        return false;
    }
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(folder);
    return true;
}

std::string SystemPathOf(const std::string& path)
{
    const PathAt at = PlacePath(path);
    if (at.folder == AT_FDCWD)
        return path;
    return "/proc/self/fd/" + std::to_string(at.folder) + "/" + at.name;
}

}  // namespace host
