#pragma once
// One program at a time in a folder: an advisory lock on a file in it, held
// until released. The lock belongs to the open file, so it ends with the
// process however that ends: a killed holder never blocks the next one.

#include <string>

namespace host {

class FolderLock
{
public:
    enum class Outcome {
        Held,           // this object holds the lock now
        HeldElsewhere,  // another holder has it (another program, or another object)
        Failed,         // the lock file cannot be made or opened as a regular file
    };

    FolderLock() = default;
    ~FolderLock() { Release(); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock on the file named fileName in folder (a Windows-style
    // folder ending with its separator; empty for the current folder),
    // creating it empty when missing. Never waits for another holder.
    Outcome Take(const std::string& folder, const std::string& fileName);
    // Lets the lock go; the file stays, so that no later holder locks a
    // file of the same name that another holder no longer sees.
    void Release();
    bool Held() const { return fd_ >= 0; }

    // Whether some holder has the lock on that file now. Nothing is made or
    // changed: a missing file is held by nobody.
    static bool HeldNow(const std::string& folder, const std::string& fileName);

private:
    int fd_ = -1;
};

}  // namespace host
