#pragma once
// The calls of this layer on a path, made relative to the folder a lock
// holds when the path lies below it (BelowKeptFolder, FolderLock.h), and
// as the path stands otherwise. A path is placed once, at the call: a path
// below a held folder that was renamed reaches the file in the folder held,
// never one at another place that the path would name if it were first
// turned into where the folder is now.
//
// Paths are in this system's form ("/", resolved for letter case). Each
// call answers as the system call it stands for: -1 with errno on failure.

#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

namespace host {

// Where a call on the path is made: a folder's descriptor (AT_FDCWD for
// the current folder) and the name relative to it.
struct PathAt {
    int folder;
    std::string name;
};

PathAt PlacePath(const std::string& path);

int OpenAt(const std::string& path, int flags, mode_t mode = 0);
// followLink false: the link itself (lstat).
int StatAt(const std::string& path, struct stat& info, bool followLink = true);
int AccessAt(const std::string& path, int mode);
int UnlinkAt(const std::string& path);
int MakeFolderAt(const std::string& path, mode_t mode);
// renameat2 with its flags (RENAME_NOREPLACE), or renameat for none.
int RenameAt(const std::string& from, const std::string& to, unsigned flags = 0);
int LinkAt(const std::string& from, const std::string& to);
// What the link at path holds; false when it is no link or cannot be read.
bool ReadLinkAt(const std::string& path, std::string& target);
// The names in a folder ("." and ".." left out), unsorted; false when it
// cannot be read.
bool FolderNamesAt(const std::string& path, std::vector<std::string>& names);

// The path for a library call that takes only a path: below a held folder,
// the folder by its descriptor ("/proc/self/fd/<n>/...").
std::string SystemPathOf(const std::string& path);

}  // namespace host
