#include "host/FileSystem.h"

#include "host/AsciiCase.h"
#include "host/FilePrivacy.h"
#include "host/PathAt.h"
#include "host/Process.h"
#include "host/StandIn.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>  // renameat2
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <unordered_map>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {
namespace {

namespace fs = std::filesystem;

std::mutex g_cacheMutex;
std::unordered_map<std::string, std::string> g_resolved;  // mapped path -> resolved path

bool ExistsExactly(const std::string& path)
{
    struct stat info;
    return StatAt(path, info) == 0;
}

std::string Join(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

// The entry of folder whose name matches name ignoring case; the first by
// name when several do. Empty when none does.
std::string FindIgnoringCase(const std::string& folder, const std::string& name)
{
    std::vector<std::string> names;
    FolderNamesAt(folder, names);
    std::string best;
    for (const std::string& candidate : names)
        if (SameIgnoringAsciiCase(candidate, name) && (best.empty() || candidate < best))
            best = candidate;
    return best;
}

// Resolves mapped component by component. When a component cannot be
// found, it and the rest are appended as written and complete is false.
std::string ResolveUncached(const std::string& mapped, bool& complete)
{
    complete = true;
    std::string resolved = mapped.front() == '/' ? "/" : "";
    size_t pos = 0;
    while (pos < mapped.size()) {
        size_t end = mapped.find('/', pos);
        if (end == std::string::npos)
            end = mapped.size();
        std::string component = mapped.substr(pos, end - pos);
        size_t componentStart = pos;
        pos = end + 1;
        if (component.empty())
            continue;
        std::string exact = Join(resolved, component);
        if (component == "." || component == ".." || ExistsExactly(exact)) {
            resolved = exact;
            continue;
        }
        std::string match = FindIgnoringCase(resolved, component);
        if (match.empty()) {
            complete = false;
            return Join(resolved, mapped.substr(componentStart));
        }
        resolved = Join(resolved, match);
    }
    if (mapped.back() == '/' && resolved.back() != '/')
        resolved += '/';
    return resolved;
}

bool StatResolved(const std::string& path, struct stat& info)
{
    return StatAt(ResolvePath(path), info) == 0;
}

bool WriteAll(int fd, const std::string& contents)
{
    const char* data = contents.data();
    size_t left = contents.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

std::string ParentFolder(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string MapWindowsPath(const std::string& path)
{
    std::string mapped = path;
    std::replace(mapped.begin(), mapped.end(), '\\', '/');
    return mapped;
}

std::string ResolvePath(const std::string& path)
{
    std::string mapped = MapWindowsPath(path);
    if (mapped.empty() || ExistsExactly(mapped))
        return mapped;
    {
        std::lock_guard<std::mutex> lock(g_cacheMutex);
        auto hit = g_resolved.find(mapped);
        if (hit != g_resolved.end()) {
            if (ExistsExactly(hit->second))
                return hit->second;
            g_resolved.erase(hit);
        }
    }
    bool complete = false;
    std::string resolved = ResolveUncached(mapped, complete);
    if (!complete)
        return resolved;
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    g_resolved[mapped] = resolved;
    return resolved;
}

void ClearPathCache()
{
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    g_resolved.clear();
}

bool Exists(const std::string& path)
{
    struct stat info;
    return StatResolved(path, info);
}

bool IsDirectory(const std::string& path)
{
    struct stat info;
    return StatResolved(path, info) && S_ISDIR(info.st_mode);
}

bool NothingAt(const std::string& path)
{
    struct stat info;
    return StatAt(ResolvePath(path), info, false) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

bool ModifiedAt(const std::string& path, bool ofLinkItself, std::int64_t& nanoseconds)
{
    const std::string resolved = ResolvePath(path);
    struct stat info;
    if (StatAt(resolved, info, !ofLinkItself) != 0)
        return false;
    nanoseconds = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return true;
}

bool IsRegularFile(const std::string& path)
{
    struct stat info;
    return StatResolved(path, info) && S_ISREG(info.st_mode);
}

bool GetFileSize(const std::string& path, std::uint64_t& size)
{
    struct stat info;
    if (!StatResolved(path, info) || !S_ISREG(info.st_mode))
        return false;
    size = static_cast<std::uint64_t>(info.st_size);
    return true;
}

bool ListDirectory(const std::string& path, std::vector<DirectoryEntry>& entries)
{
    entries.clear();
    const std::string folder = ResolvePath(path);
    std::vector<std::string> names;
    if (!FolderNamesAt(folder, names))
        return false;
    for (std::string& name : names) {
        struct stat info;
        DirectoryEntry::Type type = DirectoryEntry::Type::Other;
        if (StatAt(Join(folder, name), info) == 0)
            type = S_ISREG(info.st_mode)   ? DirectoryEntry::Type::File
                   : S_ISDIR(info.st_mode) ? DirectoryEntry::Type::Directory
                                           : DirectoryEntry::Type::Other;
        entries.push_back({std::move(name), type});
    }
    std::sort(entries.begin(), entries.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    return true;
}

std::string CanonicalPath(const std::string& path)
{
    std::error_code error;
    fs::path canonical = fs::canonical(SystemPathOf(ResolvePath(path)), error);
    return error ? std::string() : canonical.string();
}

ReadProblem ReadProblemOfError(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return ReadProblem::Missing;
    case EACCES:
    case EPERM:
        return ReadProblem::NoPermission;
    case EISDIR:
        return ReadProblem::Folder;
    default:
        return ReadProblem::ReadError;
    }
}

namespace {

ReadProblem ProblemOfType(mode_t mode)
{
    if (S_ISREG(mode))
        return ReadProblem::None;
    return S_ISDIR(mode) ? ReadProblem::Folder : ReadProblem::NotAFile;
}

// Opens without waiting, then looks at what was opened: only a regular file
// goes on, whatever was at the path when it was first looked at.
int OpenToRead(const std::string& path, struct stat& info, ReadProblem& problem)
{
    const std::string resolved = ResolvePath(path);
    // What is plainly no file is not opened at all: opening some devices
    // does something.
    if (StatAt(resolved, info) != 0) {
        problem = ReadProblemOfError(errno);
        return -1;
    }
    problem = ProblemOfType(info.st_mode);
    if (problem != ReadProblem::None)
        return -1;
    const int fd = OpenAt(resolved, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        problem = ReadProblemOfError(errno);
        return -1;
    }
    if (::fstat(fd, &info) != 0) {
        problem = ReadProblem::ReadError;
    } else {
        problem = ProblemOfType(info.st_mode);
        // Reads of a regular file never wait anyway; the flag goes for the
        // libraries that are handed the descriptor.
        const int flags = ::fcntl(fd, F_GETFL);
        if (problem == ReadProblem::None && (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0))
            problem = ReadProblem::ReadError;
    }
    if (problem != ReadProblem::None) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

bool ReadUpTo(int fd, std::size_t limit, std::string& out)
{
    char buffer[65536];
    while (out.size() < limit) {
        const ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, limit - out.size()));
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        out.append(buffer, static_cast<size_t>(got));
    }
    return true;
}

std::size_t ReadAt(int fd, std::uint64_t offset, void* out, std::size_t count)
{
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = ::pread(fd, static_cast<char*>(out) + got, count - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

int OpenFileToRead(const std::string& path, ReadProblem& problem, std::uint64_t* size)
{
    struct stat info;
    const int fd = OpenToRead(path, info, problem);
    if (fd >= 0 && size)
        *size = static_cast<std::uint64_t>(info.st_size);
    return fd;
}

ReadProblem CheckFileToRead(const std::string& path, std::uint64_t bound)
{
    std::uint64_t size = 0;
    ReadProblem problem = ReadProblem::None;
    const int fd = OpenFileToRead(path, problem, &size);
    if (fd < 0)
        return problem;
    ::close(fd);
    return size > bound ? ReadProblem::TooLarge : ReadProblem::None;
}

ReadProblem ReadWholeFile(const std::string& path, std::size_t bound, std::string& contents)
{
    contents.clear();
    struct stat info;
    ReadProblem problem = ReadProblem::None;
    const int fd = OpenToRead(path, info, problem);
    if (fd < 0)
        return problem;
    problem = ReadProblem::TooLarge;
    // One byte past the bound tells a file that grew since its size was
    // taken, and one that reports no size (under /proc) from a large one.
    if (static_cast<std::uint64_t>(info.st_size) <= bound)
        problem = ReadUpTo(fd, bound == SIZE_MAX ? bound : bound + 1, contents) ? ReadProblem::None
                                                                                 : ReadProblem::ReadError;
    ::close(fd);
    if (problem == ReadProblem::None && contents.size() > bound)
        problem = ReadProblem::TooLarge;
    if (problem != ReadProblem::None)
        contents.clear();
    return problem;
}

bool ReadFile(const std::string& path, std::string& contents)
{
    return ReadWholeFile(path, kReadFileCeiling, contents) == ReadProblem::None;
}

bool ReadFileHead(const std::string& path, std::size_t limit, std::string& head, std::uint64_t& size,
                  ReadProblem* problem)
{
    head.clear();
    struct stat info;
    ReadProblem opened = ReadProblem::None;
    const int fd = OpenToRead(path, info, opened);
    if (problem)
        *problem = opened;
    if (fd < 0)
        return false;
    const bool ok = ReadUpTo(fd, limit, head);
    ::close(fd);
    if (!ok) {
        head.clear();
        if (problem)
            *problem = ReadProblem::ReadError;
        return false;
    }
    size = std::max<std::uint64_t>(static_cast<std::uint64_t>(info.st_size), head.size());
    return true;
}

namespace {

const char TEMPORARY_MARK[] = ".tmp";

// A temporary's name: the target's name, the mark, the writer's process id,
// "_" and a number.
std::string TemporaryName(const std::string& target, unsigned number)
{
    return target + TEMPORARY_MARK + std::to_string(::getpid()) + "_" + std::to_string(number);
}

// Splits the name of a temporary into its target's name and its writer's
// process id: a temporary's name is its target's name, the mark, up to nine
// digits, "_" and up to nine digits. False for any other name, however much
// it looks like a temporary: the folder may be the user's, with files the
// game never wrote.
bool ParseTemporaryName(const std::string& name, std::string& targetName, pid_t& writer)
{
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const size_t underscore = name.rfind('_');
    if (underscore == std::string::npos || name.size() - underscore - 1 == 0 || name.size() - underscore - 1 > 9 ||
        !std::all_of(name.begin() + underscore + 1, name.end(), isDigit))
        return false;
    size_t digits = underscore;
    while (digits > 0 && isDigit(name[digits - 1]))
        --digits;
    const size_t markLength = sizeof TEMPORARY_MARK - 1;
    if (digits == underscore || underscore - digits > 9 || digits <= markLength ||
        name.compare(digits - markLength, markLength, TEMPORARY_MARK) != 0)
        return false;
    writer = static_cast<pid_t>(std::stol(name.substr(digits, underscore - digits)));
    targetName = name.substr(0, digits - markLength);
    return writer > 0;
}

// Whether the process that now has the writer's id may be the one that
// wrote the file: one runs under that id and started no later than the
// file's last change. After a restart of the machine, ids are handed out
// again and the process with the id started after the file was left.
bool MayBeTheWriter(pid_t writer, const struct stat& file)
{
    if (::kill(writer, 0) != 0 && errno == ESRCH)
        return false;
    long long started = 0;
    if (!ProcessStartTime(writer, started))
        return true;  // running, but its start cannot be read: spared
    return started <= static_cast<long long>(file.st_mtim.tv_sec);
}

// Removes the temporary in a folder when it is stale. Writers hold a lock on
// their temporary until it is in place, so a locked one is being written
// (even by a process whose ids are another namespace's). An unlocked one
// may still be an earlier version's write, which took no lock: it goes
// only when its writer cannot be running any more.
void RemoveWhenStale(const std::string& path, pid_t writer)
{
    const int fd = OpenAt(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat file;
    const bool unlocked = ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
    if (unlocked && ::fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && !MayBeTheWriter(writer, file))
        UnlinkAt(path);
    ::close(fd);
}

// A temporary found in a folder: its name and its writer's process id.
struct LeftTemporary {
    std::string name;
    pid_t writer;
};

// The temporaries that the sweep may still remove, folder by folder. Each
// folder is listed once per process, on the first write into it (once more
// only when another folder has taken its place); what the listing found
// waits here, by its target's name, for that target's first write. A folder
// with many files (the players' states) is then read once, not once per
// file written there. Temporaries left after the listing wait for the next
// run.
class SweepIndex {
public:
    // The temporaries of the target named targetName found in folder,
    // handed out once: later calls for the same target get none.
    std::vector<LeftTemporary> Take(const std::string& folder, const std::string& targetName)
    {
        char* real = ::realpath(SystemPathOf(folder).c_str(), nullptr);
        if (!real)
            return {};
        const std::string key = real;
        std::free(real);
        struct stat info;
        if (StatAt(folder, info) != 0)
            return {};
        std::lock_guard<std::mutex> lock(mutex_);
        Folder& listed = folders_[key];
        if (!listed.listed || listed.device != info.st_dev || listed.inode != info.st_ino)
            listed = Folder{true, info.st_dev, info.st_ino, List(folder)};  // first write, or a new folder there
        auto found = listed.byTarget.find(targetName);
        if (found == listed.byTarget.end())
            return {};
        std::vector<LeftTemporary> taken = std::move(found->second);
        listed.byTarget.erase(found);
        return taken;
    }

private:
    using ByTarget = std::unordered_map<std::string, std::vector<LeftTemporary>>;
    struct Folder {
        bool listed = false;
        dev_t device = 0;
        ino_t inode = 0;
        ByTarget byTarget;
    };

    static ByTarget List(const std::string& folder)
    {
        ByTarget byTarget;
        std::vector<std::string> names;
        FolderNamesAt(folder, names);
        for (std::string& name : names) {
            std::string targetName;
            pid_t writer = 0;
            if (ParseTemporaryName(name, targetName, writer))
                byTarget[targetName].push_back({std::move(name), writer});
        }
        return byTarget;
    }

    std::mutex mutex_;
    std::unordered_map<std::string, Folder> folders_;  // by the folder's path with every link resolved
};

// Removes the temporaries of target that writers killed mid-write left
// beside it. Each target is looked at once per process, on its first write.
void RemoveStaleTemporaries(const std::string& target)
{
    // Never destroyed: files are still written while the process exits
    // (stores saving themselves as the script state closes).
    static SweepIndex* const index = new SweepIndex;
    const std::string folder = ParentFolder(target);
    for (const LeftTemporary& left : index->Take(folder, target.substr(target.rfind('/') + 1)))
        RemoveWhenStale(Join(folder, left.name), left.writer);
}

// Makes a new temporary for target with the permission bits mode (less the
// process's mask) and takes its lock, which the writer holds until the file
// is in place; -1 when none can be made. A sweep may remove the file between
// its creation and the lock: then the name no longer leads to the file, and
// another name is tried.
int CreateLockedTemporary(const std::string& target, mode_t mode, std::string& temporary)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = TemporaryName(target, counter++);
        const int fd = OpenAt(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno != EEXIST)
                return -1;
            continue;
        }
        // File systems without locks leave the file unlocked; the sweep
        // then goes by the writer's id and start.
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        struct stat opened, named;
        if (::fstat(fd, &opened) == 0 && StatAt(temporary, named) == 0 && opened.st_dev == named.st_dev &&
            opened.st_ino == named.st_ino)
            return fd;
        ::close(fd);
    }
    return -1;
}

// The file whose privacy the new file at target takes, and how: the regular
// file it replaces, else, when it may replace one, the regular file it is
// made to stand for (what a link there leads to; StandsFor). Empty for
// neither; else its path for a call that takes only a path.
std::string PrivacyModelFor(const std::string& target, bool replace, PrivacyFrom& from)
{
    // Only a file at that very name passes on its privacy: the new file takes
    // a link's place, not its target's.
    struct stat info;
    from = PrivacyFrom::ReplacedFile;
    if (StatAt(target, info, false) == 0 && S_ISREG(info.st_mode))
        return replace ? SystemPathOf(target) : std::string();
    from = PrivacyFrom::FileStoodFor;
    const std::string standsFor = replace ? StandsFor(target) : std::string();
    if (standsFor.empty() || !StatResolved(standsFor, info) || !S_ISREG(info.st_mode))
        return std::string();
    return SystemPathOf(ResolvePath(standsFor));
}

// Writes contents to a temporary file beside the target, then puts it in
// place: renamed over the target, or, when an existing file must be kept,
// placed without replacing anything.
bool WriteThroughTemporary(const std::string& path, const std::string& contents, bool replace)
{
    std::string target = ResolvePath(path);
    if (target.empty() || target.back() == '/')
        return false;

    RemoveStaleTemporaries(target);

    // A file that is replaced, or made to stand for another, keeps who may
    // read it: a private file stays private. Its temporary is its writer's
    // alone until it has that file's privacy, before a byte of it is written.
    PrivacyFrom from;
    const std::string model = PrivacyModelFor(target, replace, from);
    std::string temporary;
    const int fd = CreateLockedTemporary(target, model.empty() ? 0666 : 0600, temporary);
    if (fd < 0)
        return false;
    if (!model.empty())
        GivePrivacyOf(model, fd, from);

    // The lock goes with the descriptor, so it is closed only once the
    // temporary is in place or gone.
    bool ok = WriteAll(fd, contents) && ::fsync(fd) == 0;
    if (ok)
        ok = replace ? RenameAt(temporary, target) == 0
                     : RenameWithoutReplacing(temporary, target) == RenameOutcome::Renamed;
    if (!ok || !replace)
        UnlinkAt(temporary);
    ok = (::close(fd) == 0) && ok;
    if (!ok)
        return false;
    // Make the new name itself survive a crash; not fatal when the folder
    // cannot be opened for it.
    int folder = OpenAt(ParentFolder(target), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

}  // namespace

bool WriteFileAtomic(const std::string& path, const std::string& contents)
{
    return WriteThroughTemporary(path, contents, true);
}

bool WriteNewFileAtomic(const std::string& path, const std::string& contents)
{
    return WriteThroughTemporary(path, contents, false);
}

bool AppendToFile(const std::string& path, const std::string& bytes)
{
    // Without waiting: a pipe put in the file's place would stop the writer
    // until something reads it.
    int fd = OpenAt(ResolvePath(path), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0)
        return false;
    struct stat info;
    const bool written = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && WriteAll(fd, bytes);
    return ::close(fd) == 0 && written;
}

bool RemoveFile(const std::string& path)
{
    const std::string resolved = ResolvePath(path);
    struct stat info;
    if (!StatResolved(resolved, info) || S_ISDIR(info.st_mode))
        return false;
    return UnlinkAt(resolved) == 0;
}

RenameOutcome RenameWithoutReplacing(const std::string& from, const std::string& to)
{
    if (RenameAt(from, to, RENAME_NOREPLACE) == 0)
        return RenameOutcome::Renamed;
    if (errno != EINVAL && errno != ENOSYS)
        return errno == EEXIST ? RenameOutcome::Taken : RenameOutcome::Failed;
    // A hard link refuses a name that is taken just the same; folders have
    // none, and stay where they are.
    if (LinkAt(from, to) != 0)
        return errno == EEXIST ? RenameOutcome::Taken : RenameOutcome::Failed;
    if (UnlinkAt(from) == 0)
        return RenameOutcome::Renamed;
    UnlinkAt(to);
    return RenameOutcome::Failed;
}

bool RenameReplacing(const std::string& from, const std::string& to)
{
    const std::string source = ResolvePath(from);
    struct stat info;
    if (!StatResolved(source, info) || S_ISDIR(info.st_mode))
        return false;
    return RenameAt(source, ResolvePath(to)) == 0;
}

std::string ExecutablePath()
{
    std::error_code error;
    fs::path path = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

std::string ToCrLf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

std::string FromCrLf(std::string text)
{
    // Turned in place, a line at a time: a log page read at start may be
    // many megabytes. What is written never reaches what is yet to be read.
    char* const chars = text.data();
    size_t to = 0;
    size_t from = 0;
    for (size_t cr = text.find("\r\n"); cr != std::string::npos; cr = text.find("\r\n", cr + 2)) {
        std::memmove(chars + to, chars + from, cr - from);
        to += cr - from;
        from = cr + 1;  // the line feed stays
    }
    std::memmove(chars + to, chars + from, text.size() - from);
    text.resize(to + text.size() - from);
    return text;
}

}  // namespace host
