#pragma once
// One program at a time in a folder: an advisory lock on the folder itself,
// held until released. The lock belongs to the folder's open descriptor, so
// it ends with the process however that ends (a killed holder never blocks
// the next one), and nothing put in the folder can turn it off.

#include <string>

namespace host {

class FolderLock
{
public:
    enum class Outcome {
        Held,           // this object holds the lock now
        HeldElsewhere,  // another holder has it (another program, or another object)
        Failed,         // the folder cannot be opened, or its file system has no locks
    };

    FolderLock() = default;
    ~FolderLock() { Release(); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock on folder (Windows-style, ending with its separator;
    // empty for the current folder). Nothing is made in it. Never waits for
    // another holder.
    Outcome Take(const std::string& folder);
    void Release();
    bool Held() const { return fd_ >= 0; }

    // Whether some holder has the lock on the folder now. Nothing is made
    // or changed.
    static bool HeldNow(const std::string& folder);

    // From now until released, the paths below the folder as Take named it
    // lead into the folder held, wherever it is (BelowKeptFolder): a
    // folder renamed under the running program takes the program's files
    // along, and another folder put at its old path gets none of them. A
    // folder named by a relative path needs nothing of this, as the
    // current folder itself goes along. One lock of the process keeps its
    // paths at a time; a lock that keeps them after another lets the other
    // one's paths go.
    void KeepPaths();

    // Where the folder whose paths are kept stands now.
    enum class KeptFolderState {
        None,   // no folder's paths are kept
        Here,   // at its path
        Moved,  // elsewhere (renamed, or moved within its file system); where says where
        Gone,   // deleted: the folder held takes no file any more
    };
    // from gets the folder's path, where where it is now when it moved
    // (both in this system's form with a final "/"). Costs an fstat of the
    // folder held and a stat of its path.
    static KeptFolderState KeptFolderNow(std::string& from, std::string& where);

private:
    int fd_ = -1;
    std::string path_;  // as Take named it, in this system's form, without a final "/"
};

// Whether the path (in this system's form) is the folder of
// FolderLock::KeepPaths or lies below it: then folder is the held folder's
// descriptor and rest the path below it ("." for the folder itself), for
// the *at calls (PathAt.h), which every call on a path of this layer goes
// through.
bool BelowKeptFolder(const std::string& mapped, int& folder, std::string& rest);

}  // namespace host
