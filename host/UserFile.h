#pragma once
// The person's own files: the player list and state files, a script's saved
// progress, the ini file, the console history and the log page. One bound,
// one reader that tells "nothing there" from "there but out of reach", one
// way to set a file aside and one atomic write that keeps links.
//
// Paths are game paths (any letter case, "\" or "/"). A path below the
// folder a lock holds reaches that folder wherever it is (PathAt.h): every
// read, write, set-aside and removal of one name reaches one file. Nothing
// here throws.

#include <cstddef>
#include <string>

#include "host/FileSystem.h"

namespace host {

// No real file of the person's nears it; a larger one counts as damaged.
constexpr std::size_t kUserFileBound = 16u << 20;

enum class UserFileState {
    // Nothing at the path (lstat finds nothing, or a file stands where one
    // of its folders should be).
    Missing,
    // Something is there but cannot be read as a regular file: no
    // permission, a folder, a link that leads nowhere or loops, a pipe, a
    // device, an I/O error. Such a file is not known to be damaged: it is
    // never set aside as damaged, and never written over.
    Unreadable,
    // More than the bound; nothing was read (ReadUserFileTail: the tail).
    TooLarge,
    // contents hold the whole file.
    Read,
};

// The whole file when it holds at most bound bytes; contents stay empty
// otherwise. A huge file costs nothing, a pipe never blocks. problem, when
// given, gets why the file was not read (None when it was), for the row
// that names it (DescribeReadProblem, DamageReport.h).
UserFileState ReadUserFile(const std::string& path, std::string& contents, std::size_t bound = kUserFileBound,
                           ReadProblem* problem = nullptr);

// As ReadUserFile, but a larger file gives its last bound bytes (a log's
// history keeps its latest runs) and the answer TooLarge.
UserFileState ReadUserFileTail(const std::string& path, std::string& contents, std::size_t bound = kUserFileBound,
                               ReadProblem* problem = nullptr);

// Renames what is at the path (a link itself, not what it leads to) to
// "<path>.<tag>-<n>" with the first free n (tag "corrupt", "new", ...).
// The new path, or empty when nothing was renamed.
//
// A file made new at the path stands for the file set aside here (or moved
// by MoveUserFileTo), and one made at a name FreeAsideName gave out stands
// for the file at the path: each is as private as the file it stands for
// (StandIn.h), whichever writer makes it.
std::string SetUserFileAside(const std::string& path, const std::string& tag);

// The first free "<path>.<tag>-<n>", without renaming anything.
std::string FreeAsideName(const std::string& path, const std::string& tag);

// Where a write of the path lands: the file a working link leads to (so
// the link stays), the path itself when nothing is there yet. Empty when
// the path cannot be written without losing something: a link that leads
// nowhere or loops, a folder, a pipe or device, a file that cannot be read.
std::string UserFileWriteTarget(const std::string& path);

// Atomic replace (a temporary beside the target, flushed, renamed) of
// UserFileWriteTarget, creating missing folders of a new file. False, and
// nothing written, when there is no target or the write fails.
bool WriteUserFile(const std::string& path, const std::string& contents);

// Moves what is at path to the name to, replacing a file there (RenameReplacing).
bool MoveUserFileTo(const std::string& path, const std::string& to);

// Removes what is at the path: a file, or a link itself (working or not);
// never a folder. True when nothing is there afterwards.
bool RemoveUserFile(const std::string& path);

}  // namespace host
