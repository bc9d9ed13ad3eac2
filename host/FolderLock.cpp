#include "host/FolderLock.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/FileSystem.h"

namespace host {

namespace {

// The lock file opened as a regular file, never through a link and never
// blocking on a pipe in its place; -1 when that cannot be done. Reading is
// enough to lock, so a lock file another user made (a run under another
// account) still locks.
int OpenLockFile(const std::string& folder, const std::string& fileName, int create)
{
    const int fd =
        ::open(ResolvePath(folder + fileName).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | create, 0644);
    struct stat info;
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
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

FolderLock::Outcome FolderLock::Take(const std::string& folder, const std::string& fileName)
{
    Release();
    const int fd = OpenLockFile(folder, fileName, O_CREAT);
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

bool FolderLock::HeldNow(const std::string& folder, const std::string& fileName)
{
    const int fd = OpenLockFile(folder, fileName, 0);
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
