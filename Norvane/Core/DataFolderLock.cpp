#include "Norvane/Core/DataFolderLock.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "Norvane/Core/DataFolder.h"
#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Log/LogPath.h"

#include "host/FileSystem.h"
#include "host/FolderLock.h"
#include "host/MessageBox.h"

namespace {

// The process's hold; never destroyed, so the lock lasts to the process's
// very end.
struct ProcessHold {
    std::unique_ptr<host::FolderLock> lock = std::make_unique<host::FolderLock>();
    // Locks of folders deleted under the game, kept open: a write on
    // another thread may still be using one's descriptor.
    std::vector<std::unique_ptr<host::FolderLock>> deleted;
    std::string named;   // as the game named it
    std::string folder;  // canonical
    bool moveReported = false;
    // Deleted, and no folder taken in its place: nothing more is saved.
    bool lost = false;
    std::string lostWhy;
    bool lostToAnotherGame = false;
    bool lossSaidAtExit = false;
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

// Said where the person sees it: standard error and a message box, and in
// the log (which may be lost with the folder).
void SayDataFolderTrouble(const std::string& row, const std::string& message)
{
    CLog::Instance().Error(row);
    host::ShowMessageBoxAndSay("Warning!", message, host::MessageBoxKind::Warning);
}

void SayFolderMoved(ProcessHold& hold, const std::string& from, const std::string& to)
{
    if (hold.moveReported)
        return;
    hold.moveReported = true;
    SayDataFolderTrouble("The data folder " + LogPath(from) + " was moved to " + LogPath(to) +
                             " while the game ran; the game goes on writing its files there and writes nothing into " +
                             LogPath(from) + ", which may be another game's.",
                         "The game's save folder was moved while the game ran:\n" + FolderInWords(from) +
                             "\nis now\n" + FolderInWords(to) +
                             "\n\nThe game goes on saving there. To find the progress at the next start, put the "
                             "folder back where it was.");
}

// The folder held was deleted: a folder that no other game holds at its
// path (a copy put back, a link to where it went) is taken in its place.
// One that another game made there is never taken, not even once that game
// has ended: its player list would lose that game's players.
void TakeFolderAtPath(ProcessHold& hold, const std::string& from)
{
    if (hold.lostToAnotherGame)
        return;
    auto taken = std::make_unique<host::FolderLock>();
    const host::FolderLock::Outcome outcome = taken->Take(hold.named);
    if (outcome == host::FolderLock::Outcome::Held) {
        taken->KeepPaths();
        hold.deleted.push_back(std::move(hold.lock));
        hold.lock = std::move(taken);
        hold.folder = Canonical(hold.named);
        hold.moveReported = false;
        hold.lost = false;
        host::ClearPathCache();
        CLog::Instance().Warning("The data folder " + LogPath(from) +
                                 " was deleted while the game ran; the game saves into the folder now at its path (" +
                                 LogPath(hold.folder + "/") + ") from here on.");
        return;
    }
    hold.lostToAnotherGame = outcome == host::FolderLock::Outcome::HeldElsewhere;
    if (hold.lost)
        return;
    hold.lost = true;
    hold.lostWhy = hold.lostToAnotherGame ? "the folder now at its path is another game's"
                                          : "no folder it may save into stands at its path";
    SayDataFolderTrouble("The data folder " + LogPath(from) + " was deleted while the game ran, and " +
                             hold.lostWhy + "; nothing more of this game is saved.",
                         "The game's save folder was deleted while the game ran:\n" + FolderInWords(from) +
                             "\n\nThe game saves nothing more: " + hold.lostWhy +
                             (hold.lostToAnotherGame ? ", which this game leaves as it is."
                                                     : ". Put the folder back (or a copy of it) at that place, "
                                                       "and the game saves into it again."));
}

}  // namespace

DataFolderHold HoldDataFolder(const std::string& folder)
{
    ProcessHold& hold = TheHold();
    const std::string canonical = Canonical(folder);
    if (hold.lock->Held() && !canonical.empty() && canonical == hold.folder)
        return DataFolderHold::Held;
    hold.folder.clear();
    switch (hold.lock->Take(folder)) {
    case host::FolderLock::Outcome::Held:
        hold.named = folder;
        hold.folder = canonical;
        hold.moveReported = false;
        hold.lost = false;
        hold.lostToAnotherGame = false;
        hold.lock->KeepPaths();
        return DataFolderHold::Held;
    case host::FolderLock::Outcome::HeldElsewhere:
        return DataFolderHold::InUse;
    case host::FolderLock::Outcome::Failed:
        break;
    }
    return DataFolderHold::Unlocked;
}

void CheckHeldDataFolder()
{
    ProcessHold& hold = TheHold();
    if (!hold.lock->Held())
        return;
    std::string from, where;
    switch (host::FolderLock::KeptFolderNow(from, where)) {
    case host::FolderLock::KeptFolderState::None:
    case host::FolderLock::KeptFolderState::Here:
        break;
    case host::FolderLock::KeptFolderState::Moved:
        SayFolderMoved(hold, from, where);
        break;
    case host::FolderLock::KeptFolderState::Gone:
        TakeFolderAtPath(hold, from);
        break;
    }
}

bool SayWhatDataFolderLost(const std::string& unsaved)
{
    ProcessHold& hold = TheHold();
    if (!hold.lost)
        return false;
    if (hold.lossSaidAtExit)
        return true;
    hold.lossSaidAtExit = true;
    std::fprintf(stderr, "Error: Not saved: %s. The data folder %s was deleted while the game ran, and %s.\n",
                 unsaved.c_str(), host::MapWindowsPath(hold.named).c_str(), hold.lostWhy.c_str());
    std::fflush(stderr);
    return true;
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
