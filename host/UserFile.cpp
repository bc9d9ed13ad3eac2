#include "host/UserFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/FileSystem.h"
#include "host/FolderLock.h"
#include "host/Folders.h"

namespace host {
namespace {

// More set-aside copies of one file than anyone keeps: past them the file
// stays where it is.
const unsigned kMaxAsideNumber = 1000;

bool NothingThere(int error)
{
    return error == ENOENT || error == ENOTDIR;
}

// The path on this file system: as written when something (a link
// included) is there under that exact name, so that a link that leads
// nowhere costs no search of its folder; else resolved ignoring case.
std::string Locate(const std::string& path)
{
    const std::string mapped = FollowKeptFolder(MapWindowsPath(path));
    struct stat info;
    if (mapped.empty() || ::lstat(mapped.c_str(), &info) == 0)
        return mapped;
    return ResolvePath(mapped);
}

// Opens the file at the resolved path for reading when it is a regular
// file that can be read; fd is -1 otherwise, and problem says why.
// Something at the exact name that is no file (a link that leads nowhere
// included) is out of reach, never looked for in another letter case.
UserFileState OpenUserFile(const std::string& resolved, int& fd, std::uint64_t& size, ReadProblem& problem)
{
    fd = -1;
    problem = ReadProblem::Missing;
    struct stat info;
    if (resolved.empty())
        return UserFileState::Missing;
    if (::lstat(resolved.c_str(), &info) != 0) {
        if (NothingThere(errno))
            return UserFileState::Missing;
        problem = ReadProblemOfError(errno);
        return UserFileState::Unreadable;
    }
    if (::stat(resolved.c_str(), &info) != 0) {
        problem = NothingThere(errno) || errno == ELOOP ? ReadProblem::LinkToNowhere : ReadProblemOfError(errno);
        return UserFileState::Unreadable;
    }
    fd = OpenFileToRead(resolved, problem, &size);
    return fd < 0 ? UserFileState::Unreadable : UserFileState::Read;
}

UserFileState ReadBounded(const std::string& path, std::string& contents, std::size_t bound, bool tail,
                          ReadProblem& problem)
{
    contents.clear();
    int fd = -1;
    std::uint64_t size = 0;
    const UserFileState state = OpenUserFile(Locate(path), fd, size, problem);
    if (state != UserFileState::Read)
        return state;
    const bool larger = size > bound;
    if (larger && !tail) {
        ::close(fd);
        problem = ReadProblem::TooLarge;
        return UserFileState::TooLarge;
    }
    if (larger && ::lseek(fd, static_cast<off_t>(size - bound), SEEK_SET) < 0) {
        ::close(fd);
        problem = ReadProblem::ReadError;
        return UserFileState::Unreadable;
    }
    // One byte past the bound tells a file that grew since its size was taken.
    // Room for what the size says, so a large file is not copied as it grows.
    contents.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(size, bound)) + 1);
    const bool ok = ReadUpTo(fd, bound + 1, contents);
    ::close(fd);
    if (!ok) {
        contents.clear();
        problem = ReadProblem::ReadError;
        return UserFileState::Unreadable;
    }
    if (contents.size() <= bound && !larger)
        return UserFileState::Read;
    if (tail)
        contents.erase(0, contents.size() - std::min(contents.size(), bound));
    else
        contents.clear();
    problem = ReadProblem::TooLarge;
    return UserFileState::TooLarge;
}

std::string AsideName(const std::string& path, const std::string& tag, unsigned number)
{
    return path + "." + tag + "-" + std::to_string(number);
}

// Creates the missing folders above the file, outermost first. Failures
// are left to the write that follows.
void CreateFoldersAbove(const std::string& file)
{
    for (std::size_t slash = file.find('/', 1); slash != std::string::npos; slash = file.find('/', slash + 1))
        CreateFolder(file.substr(0, slash));
}

}  // namespace

UserFileState ReadUserFile(const std::string& path, std::string& contents, std::size_t bound, ReadProblem* problem)
{
    ReadProblem why = ReadProblem::None;
    const UserFileState state = ReadBounded(path, contents, bound, false, why);
    if (problem)
        *problem = why;
    return state;
}

UserFileState ReadUserFileTail(const std::string& path, std::string& contents, std::size_t bound,
                               ReadProblem* problem)
{
    ReadProblem why = ReadProblem::None;
    const UserFileState state = ReadBounded(path, contents, bound, true, why);
    if (problem)
        *problem = why;
    return state;
}

std::string SetUserFileAside(const std::string& path, const std::string& tag)
{
    const std::string source = Locate(path);
    struct stat info;
    if (source.empty() || ::lstat(source.c_str(), &info) != 0)
        return std::string();
    for (unsigned number = 1; number < kMaxAsideNumber; ++number) {
        const std::string aside = AsideName(source, tag, number);
        const RenameOutcome renamed = RenameWithoutReplacing(source, aside);
        if (renamed == RenameOutcome::Renamed)
            return aside;
        if (renamed == RenameOutcome::Failed)
            break;
    }
    return std::string();
}

std::string FreeAsideName(const std::string& path, const std::string& tag)
{
    const std::string resolved = Locate(path);
    for (unsigned number = 1; number < kMaxAsideNumber; ++number) {
        const std::string aside = AsideName(resolved, tag, number);
        struct stat info;
        if (::lstat(aside.c_str(), &info) != 0 && NothingThere(errno))
            return aside;
    }
    return std::string();
}

std::string UserFileWriteTarget(const std::string& path)
{
    const std::string resolved = Locate(path);
    if (resolved.empty() || resolved.back() == '/')
        return std::string();
    struct stat info;
    if (::lstat(resolved.c_str(), &info) != 0)
        return errno == ENOENT ? resolved : std::string();
    std::string target = resolved;
    if (S_ISLNK(info.st_mode)) {
        char* real = ::realpath(resolved.c_str(), nullptr);
        if (!real)
            return std::string();  // leads nowhere or loops
        target = real;
        std::free(real);
        if (::stat(target.c_str(), &info) != 0)
            return std::string();
    }
    // What cannot be read is not known to be damaged: it is never replaced.
    if (!S_ISREG(info.st_mode) || ::faccessat(AT_FDCWD, target.c_str(), R_OK, AT_EACCESS) != 0)
        return std::string();
    return target;
}

bool WriteUserFile(const std::string& path, const std::string& contents, const std::string& standsFor)
{
    const std::string target = UserFileWriteTarget(path);
    if (target.empty())
        return false;
    CreateFoldersAbove(target);
    return WriteFileAtomic(target, contents, standsFor);
}

bool RemoveUserFile(const std::string& path)
{
    const std::string resolved = Locate(path);
    struct stat info;
    if (resolved.empty())
        return true;
    if (::lstat(resolved.c_str(), &info) != 0)
        return NothingThere(errno);
    if (S_ISDIR(info.st_mode))
        return false;
    return ::unlink(resolved.c_str()) == 0 || NothingThere(errno);
}

}  // namespace host
