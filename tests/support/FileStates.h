#pragma once
// What may stand where the game expects a data file, made in a test's own
// folder, for tables of cases run against every reader:
// nothing, a file the reader may not read, a folder, a named pipe, a link to
// an endless device, a file past the reader's bound, a damaged file.
//
// A reader that waited on the pipe would stop the test for ever: runs of a
// reader go through WhileReading, which keeps opening the pipe's other end
// without waiting, so a reader stuck opening it gets an empty pipe and
// returns (and the row fails) instead of hanging.

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace testsupport {

enum class FileState { Missing, NoPermission, Folder, Pipe, LinkToDevZero, PastBound, Damaged };

inline const char* FileStateName(FileState state)
{
    switch (state) {
    case FileState::Missing: return "missing";
    case FileState::NoPermission: return "no read permission";
    case FileState::Folder: return "a folder in its place";
    case FileState::Pipe: return "a named pipe";
    case FileState::LinkToDevZero: return "a link to /dev/zero";
    case FileState::PastBound: return "past the bound";
    case FileState::Damaged: return "damaged";
    }
    return "?";
}

// Words the report on each state says, for the states that cannot be read.
inline const char* FileStateProblem(FileState state)
{
    switch (state) {
    case FileState::Missing: return "there is no such file";
    case FileState::NoPermission: return "permission denied";
    case FileState::Folder: return "a folder stands in its place";
    case FileState::Pipe:
    case FileState::LinkToDevZero: return "a named pipe, a device or a socket";
    case FileState::PastBound: return "larger than";
    case FileState::Damaged: return "";
    }
    return "";
}

// Puts state at path (its folder exists). PastBound makes a sparse file one
// byte past bound, costing no space; Damaged writes damagedBytes.
inline void MakeFileState(const std::string& path, FileState state, std::uint64_t bound,
                          const std::string& damagedBytes = "\x01\x02 not what it should be")
{
    namespace fs = std::filesystem;
    switch (state) {
    case FileState::Missing:
        break;
    case FileState::NoPermission:
        std::ofstream(path, std::ios::binary) << damagedBytes;
        fs::permissions(path, fs::perms::none);
        break;
    case FileState::Folder:
        fs::create_directory(path);
        break;
    case FileState::Pipe:
        ::mkfifo(path.c_str(), 0644);
        break;
    case FileState::LinkToDevZero:
        fs::create_symlink("/dev/zero", path);
        break;
    case FileState::PastBound:
        std::ofstream(path, std::ios::binary) << damagedBytes;
        fs::resize_file(path, bound + 1);
        break;
    case FileState::Damaged:
        std::ofstream(path, std::ios::binary) << damagedBytes;
        break;
    }
}

// Reads on this thread as the unprivileged user 65534 while it lives, so
// that permission bits hold: the superuser reads everything. The folders on
// the way must let others in. Active() is false when that cannot be done;
// the case is then skipped.
class ReadsAsNobody {
public:
    ReadsAsNobody()
    {
        if (::geteuid() != 0) {
            active_ = true;
            return;
        }
        // The file-system user is the thread's own; leaving 0 drops the
        // superuser's right to read everything, coming back restores it.
        ::setfsuid(kNobody);
        switched_ = static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1))) == kNobody;
        active_ = switched_;
    }
    ~ReadsAsNobody()
    {
        if (switched_)
            ::setfsuid(0);
    }
    ReadsAsNobody(const ReadsAsNobody&) = delete;
    ReadsAsNobody& operator=(const ReadsAsNobody&) = delete;

    bool Active() const { return active_; }

    // Lets everyone list folder and every folder above it (the superuser's
    // groups stay its own).
    static void OpenWay(std::filesystem::path folder)
    {
        namespace fs = std::filesystem;
        std::error_code ignored;
        for (; !folder.empty() && folder != folder.root_path(); folder = folder.parent_path())
            fs::permissions(folder, fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec,
                           fs::perm_options::add, ignored);
    }

private:
    static constexpr uid_t kNobody = 65534;
    bool active_ = false;
    bool switched_ = false;
};

// Runs read on this thread while another keeps opening the named pipe at
// pipe for writing without waiting and closing it again: a reader that
// opened the pipe waiting for a writer is let through to an empty pipe.
// Nothing is opened while no reader holds the pipe, so a reader that never
// opens it blocking sees nothing of this.
inline void WhileReading(const std::string& pipe, const std::function<void()>& read)
{
    std::atomic<bool> done{false};
    std::thread knocker([&] {
        while (!done.load()) {
            const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    read();
    done.store(true);
    knocker.join();
}

// Runs read, through WhileReading when state is a pipe at path.
inline void ReadInState(FileState state, const std::string& path, const std::function<void()>& read)
{
    if (state == FileState::Pipe)
        WhileReading(path, read);
    else
        read();
}

}  // namespace testsupport
