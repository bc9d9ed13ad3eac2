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

private:
    int fd_ = -1;
};

}  // namespace host
