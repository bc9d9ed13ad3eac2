#include "Norvane/Core/DataFolderLock.h"

#include "Norvane/Core/DataFolder.h"
#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Log/LogPath.h"

#include "host/FileSystem.h"
#include "host/FolderLock.h"

namespace {

// The process's hold; never destroyed, so the lock lasts to the process's
// very end.
struct ProcessHold {
    host::FolderLock lock;
    std::string folder;  // canonical
    bool moveReported = false;
};

ProcessHold& TheHold()
{
    static ProcessHold* const hold = new ProcessHold;
    return *hold;
}

std::string Canonical(const std::string& folder)
{
    return host::CanonicalPath(folder.empty() ? std::string(".") : folder);
}

}  // namespace

DataFolderHold HoldDataFolder(const std::string& folder)
{
    ProcessHold& hold = TheHold();
    const std::string canonical = Canonical(folder);
    if (hold.lock.Held() && !canonical.empty() && canonical == hold.folder)
        return DataFolderHold::Held;
    hold.folder.clear();
    switch (hold.lock.Take(folder)) {
    case host::FolderLock::Outcome::Held:
        hold.folder = canonical;
        hold.moveReported = false;
        hold.lock.KeepPaths();
        return DataFolderHold::Held;
    case host::FolderLock::Outcome::HeldElsewhere:
        return DataFolderHold::InUse;
    case host::FolderLock::Outcome::Failed:
        break;
    }
    return DataFolderHold::Unlocked;
}

void ReportDataFolderMove()
{
    ProcessHold& hold = TheHold();
    std::string from, to;
    if (hold.moveReported || !host::FolderLock::KeptFolderMoved(from, to))
        return;
    hold.moveReported = true;
    CLog::Instance().Error("The data folder " + LogPath(from) + " was moved to " + LogPath(to) +
                           " while the game ran; the game goes on writing its files there and writes nothing into " +
                           LogPath(from) + ", which may be another game's.");
}

bool DataFolderInUse(const std::string& folder)
{
    return host::FolderLock::HeldNow(folder);
}

std::string DataFolderInUseMessage(const std::string& folder)
{
    return "The game is already running: another start of it uses the files in\n" + FolderInWords(folder) +
           "\n\nOnly one game at a time can use them. This start ends now; close the other game to start it "
           "again.";
}
