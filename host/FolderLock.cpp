#include "host/FolderLock.h"

#include <cerrno>
#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/FileSystem.h"

namespace host {

namespace {

// The folder whose paths are kept (FolderLock::KeepPaths).
struct KeptFolder {
    std::mutex lock;
    const FolderLock* owner = nullptr;
    std::string path;  // absolute, without a final "/"
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
};

KeptFolder& TheKeptFolder()
{
    static KeptFolder* const kept = new KeptFolder;  // resolvers may run to the process's very end
    return *kept;
}

bool Below(const std::string& mapped, const std::string& folder)
{
    return mapped.compare(0, folder.size(), folder) == 0 &&
           (mapped.size() == folder.size() || mapped[folder.size()] == '/');
}

// A copy taken under the lock, so that no file-system call is made with it
// held; false when no folder is kept.
bool CopyKeptFolder(KeptFolder& copy)
{
    KeptFolder& kept = TheKeptFolder();
    std::lock_guard<std::mutex> guard(kept.lock);
    if (!kept.owner)
        return false;
    copy.path = kept.path;
    copy.fd = kept.fd;
    copy.device = kept.device;
    copy.inode = kept.inode;
    return true;
}

bool IsTheFolder(const std::string& path, const KeptFolder& kept)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && info.st_dev == kept.device && info.st_ino == kept.inode;
}

// Where the kept folder is now, as the system tells it from the descriptor.
std::string WhereNow(const KeptFolder& kept)
{
    const std::string byDescriptor = "/proc/self/fd/" + std::to_string(kept.fd);
    char buffer[4096];
    const ssize_t length = ::readlink(byDescriptor.c_str(), buffer, sizeof buffer);
    if (length > 0 && static_cast<std::size_t>(length) < sizeof buffer)
        return std::string(buffer, static_cast<std::size_t>(length));
    return byDescriptor;
}

// The folder itself, opened for reading (enough to lock it); -1 when it
// cannot be. A lock file in it could be swapped for a folder, a link or a
// pipe, which no lock holds; the folder cannot be, while it is in use.
// Opened by its path as it stands, never through the folder whose paths
// are kept (PathAt.h): a folder put at a kept folder's path is another one.
int OpenLockedFolder(const std::string& folder)
{
    const std::string mapped = MapWindowsPath(folder.empty() ? std::string(".") : folder);
    const int fd = ::open(mapped.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0 || errno != ENOENT)
        return fd;
    return ::open(ResolvePath(mapped).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
    path_ = MapWindowsPath(folder);
    while (!path_.empty() && path_.back() == '/')
        path_.pop_back();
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
    {
        KeptFolder& kept = TheKeptFolder();
        std::lock_guard<std::mutex> guard(kept.lock);
        if (kept.owner == this)
            kept.owner = nullptr;
    }
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

void FolderLock::KeepPaths()
{
    struct stat info;
    if (fd_ < 0 || path_.empty() || path_.front() != '/' || ::fstat(fd_, &info) != 0)
        return;
    KeptFolder& kept = TheKeptFolder();
    std::lock_guard<std::mutex> guard(kept.lock);
    kept.owner = this;
    kept.path = path_;
    kept.fd = fd_;
    kept.device = info.st_dev;
    kept.inode = info.st_ino;
}

FolderLock::KeptFolderState FolderLock::KeptFolderNow(std::string& from, std::string& where)
{
    KeptFolder kept;
    if (!CopyKeptFolder(kept))
        return KeptFolderState::None;
    from = kept.path + "/";
    struct stat held;
    if (::fstat(kept.fd, &held) == 0 && held.st_nlink == 0)
        return KeptFolderState::Gone;
    if (IsTheFolder(kept.path, kept))
        return KeptFolderState::Here;
    where = WhereNow(kept) + "/";
    return KeptFolderState::Moved;
}

bool BelowKeptFolder(const std::string& mapped, int& folder, std::string& rest)
{
    KeptFolder& kept = TheKeptFolder();
    std::lock_guard<std::mutex> guard(kept.lock);
    if (!kept.owner || !Below(mapped, kept.path))
        return false;
    folder = kept.fd;
    const std::size_t start = mapped.find_first_not_of('/', kept.path.size());
    rest = start == std::string::npos ? std::string(".") : mapped.substr(start);
    return true;
}

}  // namespace host
