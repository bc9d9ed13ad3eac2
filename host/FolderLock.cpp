#include "host/FolderLock.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "host/FileSystem.h"

namespace host {

namespace {

// The folder itself, opened for reading (enough to lock it); -1 when it
// cannot be. A lock file in it could be swapped for a folder, a link or a
// pipe, which no lock holds; the folder cannot be, while it is in use.
int OpenLockedFolder(const std::string& folder)
{
    const std::string resolved = ResolvePath(folder.empty() ? std::string(".") : folder);
    return ::open(resolved.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// 0 when locked, else the error.
int LockNow(int fd)
{
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        if (errno != EINTR)
            return errno;
    return 0;
}

}  // namespace

FolderLock::Outcome FolderLock::Take(const std::string& folder)
{
    Release();
    const int fd = OpenLockedFolder(folder);
    if (fd < 0)
        return Outcome::Failed;
    const int error = LockNow(fd);
    if (error != 0) {
        ::close(fd);
        return error == EWOULDBLOCK ? Outcome::HeldElsewhere : Outcome::Failed;
    }
    fd_ = fd;
    return Outcome::Held;
}

bool FolderLock::HeldNow(const std::string& folder)
{
    const int fd = OpenLockedFolder(folder);
    if (fd < 0)
        return false;
    const bool held = LockNow(fd) == EWOULDBLOCK;
    ::close(fd);  // lets go of a lock just taken
    return held;
}

void FolderLock::Release()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

}  // namespace host
