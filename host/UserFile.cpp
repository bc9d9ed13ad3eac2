#include "host/UserFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/FileSystem.h"
#include "host/Folders.h"
#include "host/PathAt.h"
#include "host/StandIn.h"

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
    const std::string mapped = MapWindowsPath(path);
    struct stat info;
    if (mapped.empty() || StatAt(mapped, info, false) == 0)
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
    if (StatAt(resolved, info, false) != 0) {
        if (NothingThere(errno))
            return UserFileState::Missing;
        problem = ReadProblemOfError(errno);
        return UserFileState::Unreadable;
    }
    if (StatAt(resolved, info) != 0) {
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

// As many links in a row as the system follows.
const int kMostLinks = 40;

// Where a link at path that holds leadsTo leads: taken from the link's own
// folder unless it is absolute, so that a link in a held folder leads where
// the system would take it from there. Its ".." stay for the system to
// climb: the link's folder may itself be reached through a link.
std::string LinkTarget(const std::string& path, const std::string& leadsTo)
{
    if (leadsTo.front() == '/')
        return leadsTo;
    const std::string::size_type slash = path.rfind('/');
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + leadsTo;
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
    if (source.empty() || StatAt(source, info, false) != 0)
        return std::string();
    for (unsigned number = 1; number < kMaxAsideNumber; ++number) {
        const std::string aside = AsideName(source, tag, number);
        const RenameOutcome renamed = RenameWithoutReplacing(source, aside);
        if (renamed == RenameOutcome::Renamed) {
            RememberStandIn(source, aside);
            return aside;
        }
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
        if (StatAt(aside, info, false) != 0 && NothingThere(errno)) {
            RememberStandIn(aside, resolved);
            return aside;
        }
    }
    return std::string();
}

std::string UserFileWriteTarget(const std::string& path)
{
    const std::string resolved = Locate(path);
    if (resolved.empty() || resolved.back() == '/')
        return std::string();
    struct stat info;
    if (StatAt(resolved, info, false) != 0)
        return errno == ENOENT ? resolved : std::string();
    std::string target = resolved;
    for (int hop = 0; S_ISLNK(info.st_mode); ++hop) {
        std::string leadsTo;
        if (hop == kMostLinks || !ReadLinkAt(target, leadsTo))
            return std::string();  // loops
        target = LinkTarget(target, leadsTo);
        if (StatAt(target, info, false) != 0)
            return std::string();  // leads nowhere
    }
    // What cannot be read is not known to be damaged: it is never replaced.
    if (!S_ISREG(info.st_mode) || AccessAt(target, R_OK) != 0)
        return std::string();
    return target;
}

bool WriteUserFile(const std::string& path, const std::string& contents)
{
    const std::string target = UserFileWriteTarget(path);
    if (target.empty())
        return false;
    CreateFoldersAbove(target);
    return WriteFileAtomic(target, contents);
}

bool MoveUserFileTo(const std::string& path, const std::string& to)
{
    const std::string source = Locate(path);
    if (!RenameReplacing(source, to))
        return false;
    RememberStandIn(source, ResolvePath(to));
    return true;
}

bool RemoveUserFile(const std::string& path)
{
    const std::string resolved = Locate(path);
    struct stat info;
    if (resolved.empty())
        return true;
    if (StatAt(resolved, info, false) != 0)
        return NothingThere(errno);
    if (S_ISDIR(info.st_mode))
        return false;
    return UnlinkAt(resolved) == 0 || NothingThere(errno);
}

}  // namespace host
