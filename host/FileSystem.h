#pragma once
// Files and paths for code written against Windows file names.
//
// Game data names files the Windows way: "data\Resource\Main.res", with
// any letter case. Every function below that takes a path first maps it
// with ResolvePath, so callers may pass such names as they are. A path
// below the folder a lock holds reaches that folder wherever it went
// (PathAt.h); ResolvePath itself never turns it into another path.
//
// None of these functions throws; failures come back as false or empty.
// All functions may be called from any thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/FileBounds.h"

namespace host {

// Turns every '\' into '/'. Nothing else changes.
std::string MapWindowsPath(const std::string& path);

// The path to use on this file system for a Windows-style path:
// - the path is mapped with MapWindowsPath;
// - a path that exists exactly is returned as it is;
// - otherwise each component is matched against its folder's entries
//   ignoring ASCII letter case (on several matches the first by name wins);
// - components from the first one that cannot be found on are kept as
//   written, so a missing path stays missing (handy for files about to be
//   created in an existing folder of another case).
// Resolutions are cached; a cached result that has since vanished is
// resolved again.
std::string ResolvePath(const std::string& path);

// Forgets every cached resolution (after renaming folders, for instance).
void ClearPathCache();

bool Exists(const std::string& path);
bool IsDirectory(const std::string& path);
bool IsRegularFile(const std::string& path);
// True when nothing at all is at the path: no file, folder or link (a link
// that leads nowhere or loops counts as there), also when a file stands
// where one of its folders should be.
bool NothingAt(const std::string& path);
// The modification time in nanoseconds of what is at the path, or of a link
// itself with ofLinkItself; false when nothing can be read there.
bool ModifiedAt(const std::string& path, bool ofLinkItself, std::int64_t& nanoseconds);

// Size in bytes of a regular file; false when it is missing or unreadable.
bool GetFileSize(const std::string& path, std::uint64_t& size);

struct DirectoryEntry {
    enum class Type { File, Directory, Other };
    std::string name;  // the entry's own name, without its folder
    Type type;         // symbolic links count as what they point at
};

// The entries directly in a folder ("." and ".." left out), sorted by name
// byte by byte so results do not depend on the file system's order.
// False (and an empty list) when the folder cannot be read.
bool ListDirectory(const std::string& path, std::vector<DirectoryEntry>& entries);

// The absolute path with every symbolic link, "." and ".." resolved, so two
// names of one folder compare equal; empty when the path cannot be resolved.
std::string CanonicalPath(const std::string& path);

// Every read below takes regular files only, and opens them without
// waiting: a named pipe would stop the reader until something writes to it,
// and a device such as /dev/zero never ends. Files that report no size
// (those under /proc) are regular and are read to their end.

// What stood in the way of reading a file.
enum class ReadProblem {
    None,
    Missing,       // nothing there, or a link that leads nowhere
    NoPermission,  // the file may not be read
    Folder,        // a folder stands in the file's place
    NotAFile,      // a named pipe, a device or a socket
    LinkToNowhere, // a link that leads nowhere or loops (readers that tell it from Missing)
    TooLarge,      // more bytes than the reader takes of its kind
    ReadError,     // the system failed to open or read it
};

// What an error of the system (an errno value) that stopped a read says.
ReadProblem ReadProblemOfError(int error);

// A descriptor open for reading the regular file at path, or -1 with the
// problem. size gets the file's size when given. The caller closes it.
int OpenFileToRead(const std::string& path, ReadProblem& problem, std::uint64_t* size = nullptr);

// Appends what the descriptor gives until its end or limit bytes in all;
// false on a read error.
bool ReadUpTo(int fd, std::size_t limit, std::string& out);

// Up to count bytes at offset, without moving the descriptor's position;
// fewer only at the file's end or on a read error.
std::size_t ReadAt(int fd, std::uint64_t offset, void* out, std::size_t count);

// Whether the file at path could be read now within bound bytes, for
// readers whose library opens the file itself: the file is opened and
// closed again the way the reads below open it.
ReadProblem CheckFileToRead(const std::string& path, std::uint64_t bound);

// The whole file when it is a regular file of at most bound bytes. A larger
// file is not read at all (a huge file costs nothing). On any problem
// contents stay empty.
ReadProblem ReadWholeFile(const std::string& path, std::size_t bound, std::string& contents);

// The whole file as bytes; false when it cannot be read or holds more than
// kReadFileCeiling bytes (FileBounds.h).
bool ReadFile(const std::string& path, std::string& contents);

// At most limit bytes from the start of the file, for files that hold a
// record of a fixed size: a huge file costs no more than its record. size
// gets the whole file's size. False when it cannot be read, with the
// problem when asked.
bool ReadFileHead(const std::string& path, std::size_t limit, std::string& head, std::uint64_t& size,
                  ReadProblem* problem = nullptr);

// Replaces the file with contents so that a crash or a failed write never
// leaves a half-written file: the bytes go to a uniquely named temporary
// file beside the target, are flushed to disk, then renamed over it.
// On failure the old file is untouched and false is returned.
// The new file keeps the privacy of the regular file it replaces: its
// access ACL (or permission bits), and its owner and group as far as this
// account may give them; a group it cannot give gets no rights
// (GivePrivacyOf, FilePrivacy.h). A file made new takes them from the file
// it is made to stand for (StandsFor, StandIn.h: one set aside in its
// place, or the file it is saved beside): it is no more open than that one,
// and its owner may always read and write it. Any other file made new, or
// put in a link's place, gets 0666 less the process's mask (writers that
// keep links write to what the link leads to instead).
// The first write of a file also removes the temporaries of that same file
// that writers killed mid-write left beside it (never a temporary of another
// file: the folder may be the user's): a writer holds a lock on its
// temporary, and one that nobody holds, whose process id names no process
// that can have written it, is stale. A folder is listed for them once per
// process, on the first write into it, so writing every file of a large
// folder costs no more than one listing of it.
bool WriteFileAtomic(const std::string& path, const std::string& contents);

// The same for a file that must not exist yet: false, and nothing changed,
// when the path names an existing file or folder.
bool WriteNewFileAtomic(const std::string& path, const std::string& contents);

// Adds bytes at the end of the file, creating it when missing; writes land
// at the end even while others append too. False when the file cannot be
// opened or written in full, or is no regular file.
bool AppendToFile(const std::string& path, const std::string& bytes);

// Deletes a file (never a folder). False when nothing was removed: the
// path is missing, names a folder, or cannot be unlinked.
bool RemoveFile(const std::string& path);

// What a rename that must not replace anything came to.
enum class RenameOutcome {
    Renamed,
    Taken,   // something is at the new name (a link that leads nowhere too); nothing changed
    Failed,  // nothing at from, or the system refused; nothing changed
};

// Gives what is at from (a link as itself, never what it leads to) the name
// to, unless something is there already. Both are names as they are on this
// file system: no other letter case is looked for. File systems without a
// rename that refuses to replace get a hard link and the old name's removal.
RenameOutcome RenameWithoutReplacing(const std::string& from, const std::string& to);

// Gives the file at from the name to, replacing a file already there.
// False when from is missing or a folder, to is a folder, or the rename
// fails.
bool RenameReplacing(const std::string& from, const std::string& to);

// The running program's file as an absolute path; empty when unknown.
std::string ExecutablePath();

// Line ends for text files written the Windows way: every line end ("\n"
// or "\r\n") becomes "\r\n".
std::string ToCrLf(const std::string& text);

// Line ends for readers: every "\r\n" becomes "\n"; lone "\r" stays. Text
// moved in is turned where it lies.
std::string FromCrLf(std::string text);

}  // namespace host
