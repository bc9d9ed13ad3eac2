#pragma once
// What may stand where the code expects a file, for tables of cases against
// the code that must read it only as a file, never wait on it and never lose
// it: made at a path, read without hanging, and checked to be still there as
// it was.
//
// Reads go through ReadInPlace. A reader that waited on a pipe would stop
// the test for ever: ReadInPlace keeps opening the pipe's other end without
// waiting, so a reader stuck opening it gets an empty pipe and returns (and
// the case fails) instead of hanging. And root reads everything: a file
// nobody may read is read holding the thread to permission bits.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "support/FileContents.h"
#include "support/Unprivileged.h"

namespace testsupport {

enum class InPlace {
    Missing,
    File,           // a plain file holding the text
    WorkingLink,    // a link to a file elsewhere holding the text
    LinkToNowhere,  // a link to a file that is not there
    LinkLoop,       // a link to itself
    Folder,         // an empty folder
    Pipe,
    LinkToDevZero,  // a working link to an endless device
    NoPermission,   // a file holding the text that nobody may read, its owner only write
    PastBound,      // the text in a file one byte past the bound, costing no space
};

// Bytes no reader takes for one of its files.
inline const char* const kDamagedBytes = "\x01\x02 not what it should be";

inline const char* InPlaceName(InPlace kind)
{
    switch (kind) {
    case InPlace::Missing: return "missing";
    case InPlace::File: return "a file";
    case InPlace::WorkingLink: return "a working link";
    case InPlace::LinkToNowhere: return "a link that leads nowhere";
    case InPlace::LinkLoop: return "a link that loops";
    case InPlace::Folder: return "a folder in its place";
    case InPlace::Pipe: return "a named pipe";
    case InPlace::LinkToDevZero: return "a link to /dev/zero";
    case InPlace::NoPermission: return "no read permission";
    case InPlace::PastBound: return "past the bound";
    }
    return "?";
}

// Words the report on each kind that cannot be read says.
inline const char* InPlaceProblem(InPlace kind)
{
    switch (kind) {
    case InPlace::Missing: return "there is no such file";
    case InPlace::NoPermission: return "permission denied";
    case InPlace::Folder: return "a folder stands in its place";
    case InPlace::Pipe:
    case InPlace::LinkToDevZero: return "a named pipe, a device or a socket";
    case InPlace::PastBound: return "larger than";
    default: return "";
    }
}

// Makes it at path (its folder exists). A working link leads to linkedTo,
// made with its folders; a link that leads nowhere leads to linkedTo too,
// which is not made.
inline void PutInPlace(InPlace kind, const std::string& path, const std::string& text = kDamagedBytes,
                       const std::string& linkedTo = "", std::uint64_t bound = 0)
{
    namespace fs = std::filesystem;
    switch (kind) {
    case InPlace::Missing: break;
    case InPlace::File:
    case InPlace::NoPermission:
    case InPlace::PastBound:
        std::ofstream(path, std::ios::binary) << text;
        // Its owner may still write it, so that writing over it shows.
        if (kind == InPlace::NoPermission)
            fs::permissions(path, fs::perms::owner_write, fs::perm_options::replace);
        if (kind == InPlace::PastBound)
            fs::resize_file(path, bound + 1);
        break;
    case InPlace::WorkingLink:
        fs::create_directories(fs::path(linkedTo).parent_path());
        std::ofstream(linkedTo, std::ios::binary) << text;
        fs::create_symlink(linkedTo, path);
        break;
    case InPlace::LinkToNowhere: fs::create_symlink(linkedTo, path); break;
    case InPlace::LinkLoop: fs::create_symlink(fs::path(path).filename(), path); break;
    case InPlace::Folder: fs::create_directory(path); break;
    case InPlace::Pipe: ::mkfifo(path.c_str(), 0644); break;
    case InPlace::LinkToDevZero: fs::create_symlink("/dev/zero", path); break;
    }
}

// Whether what PutInPlace made is still there as it was: the same kind of
// thing, a file with the same text (a file nobody may read is made readable
// again to look), a link leading where it led, a folder still empty. For a
// working link only the link is checked; what it leads to may have been
// written.
inline ::testing::AssertionResult StillInPlace(InPlace kind, const std::string& path, const std::string& text,
                                               const std::string& linkedTo = "")
{
    namespace fs = std::filesystem;
    const fs::file_status status = fs::symlink_status(path);
    switch (kind) {
    case InPlace::Missing:
        if (fs::exists(status))
            return ::testing::AssertionFailure() << "something was made at " << path;
        break;
    case InPlace::File:
    case InPlace::NoPermission:
        if (kind == InPlace::NoPermission)
            fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
        if (!fs::is_regular_file(status) || FileContents(path) != text)
            return ::testing::AssertionFailure() << path << " was written over";
        break;
    case InPlace::PastBound:
        if (!fs::is_regular_file(status) || FileContents(path).compare(0, text.size(), text) != 0)
            return ::testing::AssertionFailure() << path << " was written over";
        break;
    case InPlace::WorkingLink:
    case InPlace::LinkToNowhere:
    case InPlace::LinkLoop:
    case InPlace::LinkToDevZero: {
        const fs::path ledTo = kind == InPlace::LinkLoop        ? fs::path(path).filename()
                               : kind == InPlace::LinkToDevZero ? fs::path("/dev/zero")
                                                                : fs::path(linkedTo);
        if (!fs::is_symlink(status) || fs::read_symlink(path) != ledTo)
            return ::testing::AssertionFailure() << "the link " << path << " was written over";
        if (kind == InPlace::LinkToNowhere && fs::exists(fs::symlink_status(linkedTo)))
            return ::testing::AssertionFailure() << "something was made where the link " << path << " leads";
        break;
    }
    case InPlace::Folder:
        if (!fs::is_directory(status))
            return ::testing::AssertionFailure() << "the folder " << path << " was replaced";
        if (!fs::is_empty(path))
            return ::testing::AssertionFailure() << "something was written into the folder " << path;
        break;
    case InPlace::Pipe:
        if (!fs::is_fifo(status))
            return ::testing::AssertionFailure() << "the pipe " << path << " was written over";
        break;
    }
    return ::testing::AssertionSuccess();
}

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

// Runs work on what stands at path as it must run: held to permission
// bits for a file nobody may read, through WhileReading for a pipe. False
// (work not run) when permission bits cannot hold here.
inline bool ReadInPlace(InPlace kind, const std::string& path, const std::function<void()>& work)
{
    if (kind == InPlace::NoPermission) {
        Unprivileged unprivileged;
        if (!unprivileged.Holds())
            return false;
        work();
    } else if (kind == InPlace::Pipe) {
        WhileReading(path, work);
    } else {
        work();
    }
    return true;
}

}  // namespace testsupport
