#pragma once
// What may stand where a person's file should be, for the tests of the code
// that must read it only as a file, never wait on it and never lose it:
// made at a path, and checked to be still there as it was.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/FileContents.h"

enum class InPlace {
    File,           // a plain file holding the text
    WorkingLink,    // a link to a file elsewhere holding the text
    LinkToNowhere,  // a link to a file that is not there
    LinkLoop,       // a link to itself
    Folder,
    Pipe,
    NoPermission,   // a file holding the text that nobody may read
};

// Makes it at path; a working link leads to linkedTo, made with its folders.
// A link that leads nowhere leads to linkedTo too, which is not made.
inline void PutInPlace(InPlace kind, const std::string& path, const std::string& text, const std::string& linkedTo)
{
    namespace fs = std::filesystem;
    switch (kind) {
    case InPlace::File:
    case InPlace::NoPermission:
        std::ofstream(path, std::ios::binary) << text;
        if (kind == InPlace::NoPermission)
            fs::permissions(path, fs::perms::none);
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
    }
}

// Whether what PutInPlace made is still there as it was: the same kind of
// thing, a file with the same text (a file nobody may read is made
// readable again to look), a link leading where it led. For a working link
// only the link is checked; what it leads to may have been written.
inline ::testing::AssertionResult StillInPlace(InPlace kind, const std::string& path, const std::string& text,
                                               const std::string& linkedTo)
{
    namespace fs = std::filesystem;
    const fs::file_status status = fs::symlink_status(path);
    switch (kind) {
    case InPlace::File:
    case InPlace::NoPermission:
        if (kind == InPlace::NoPermission)
            fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
        if (!fs::is_regular_file(status) || FileContents(path) != text)
            return ::testing::AssertionFailure() << path << " was written over";
        break;
    case InPlace::WorkingLink:
    case InPlace::LinkToNowhere:
    case InPlace::LinkLoop:
        if (!fs::is_symlink(status))
            return ::testing::AssertionFailure() << "the link " << path << " was written over";
        if (kind == InPlace::LinkToNowhere && fs::exists(fs::symlink_status(linkedTo)))
            return ::testing::AssertionFailure() << "something was made where the link " << path << " leads";
        break;
    case InPlace::Folder:
        if (!fs::is_directory(status))
            return ::testing::AssertionFailure() << "the folder " << path << " was replaced";
        break;
    case InPlace::Pipe:
        if (!fs::is_fifo(status))
            return ::testing::AssertionFailure() << "the pipe " << path << " was written over";
        break;
    }
    return ::testing::AssertionSuccess();
}
