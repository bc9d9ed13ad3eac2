// One holder at a time of a folder's lock, and what cannot turn it off.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "host/FileSystem.h"
#include "host/FolderLock.h"
#include "host/UserFile.h"
#include "support/FileContents.h"
#include "support/FileInPlace.h"
#include "support/FileNames.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

namespace fs = std::filesystem;
using Outcome = host::FolderLock::Outcome;
using Kept = host::FolderLock::KeptFolderState;

TEST(FolderLock, OneHolderAtATimeUntilItLetsGo)
{
    TempDir folder;
    host::FolderLock first, second;
    EXPECT_FALSE(host::FolderLock::HeldNow(folder.Path() + "/"));
    EXPECT_EQ(Outcome::Held, first.Take(folder.Path() + "\\"));
    EXPECT_TRUE(host::FolderLock::HeldNow(folder.Path() + "/"));
    EXPECT_EQ(Outcome::HeldElsewhere, second.Take(folder.Path() + "/"));
    EXPECT_FALSE(second.Held());
    first.Release();
    EXPECT_FALSE(host::FolderLock::HeldNow(folder.Path() + "/"));
    EXPECT_EQ(Outcome::Held, second.Take(folder.Path() + "/"));
    EXPECT_TRUE(host::FolderLock::HeldNow(folder.Path() + "/")) << "asking let go of the lock";
    EXPECT_TRUE(fs::is_empty(folder.Path())) << "locking made something in the folder";
}

// Another account's folder that this user may only read and enter (a run
// under another account made it): it locks all the same.
TEST(FolderLock, AFolderThisUserMayOnlyReadStillLocks)
{
    TempDir root;
    const std::string folder = root.Path() + "/shared";
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    testsupport::Unprivileged::OwnedByAnotherUser(folder);
    testsupport::Unprivileged unprivileged;
    if (!unprivileged.Holds()) {
        std::cout << "skipped: " << unprivileged.WhyNot() << "\n";
        return;
    }
    host::FolderLock first, second;
    EXPECT_EQ(Outcome::Held, first.Take(folder + "/"));
    EXPECT_EQ(Outcome::HeldElsewhere, second.Take(folder + "/"));
}

// What stands in the folder under the name an earlier lock file had (or any
// other) neither turns the lock off nor is touched; a folder that is not
// there cannot be locked.
TEST(FolderLock, NothingInTheFolderTurnsTheLockOff)
{
    using testsupport::InPlace;
    for (InPlace kind : {InPlace::Folder, InPlace::LinkToNowhere, InPlace::WorkingLink, InPlace::Pipe}) {
        SCOPED_TRACE(testsupport::InPlaceName(kind));
        TempDir folder;
        const std::string lockFile = folder.Path() + "/game.lock";
        const std::string linkedTo = folder.Path() + "/elsewhere/file";
        testsupport::PutInPlace(kind, lockFile, "", linkedTo);

        host::FolderLock first, second;
        EXPECT_EQ(Outcome::Held, first.Take(folder.Path() + "/"));
        EXPECT_EQ(Outcome::HeldElsewhere, second.Take(folder.Path() + "/"));
        EXPECT_TRUE(host::FolderLock::HeldNow(folder.Path() + "/"));
        EXPECT_TRUE(testsupport::StillInPlace(kind, lockFile, "", linkedTo));
    }

    TempDir folder;
    host::FolderLock lock;
    EXPECT_EQ(Outcome::Failed, lock.Take(folder.Path() + "/missing/"));
    EXPECT_FALSE(lock.Held());
    EXPECT_FALSE(host::FolderLock::HeldNow(folder.Path() + "/missing/"));
    EXPECT_FALSE(fs::exists(folder.Path() + "/missing"));
}

// A folder moved while its lock keeps its paths takes every file written
// by its old path along; the folder put at the old path gets none. Removed
// instead, it takes nothing more, and nothing is made at the old path.
// Let go, the paths are the paths again.
TEST(FolderLock, KeptPathsLeadIntoTheFolderWhereverItIs)
{
    TempDir root;
    const std::string folder = root.Path() + "/saves", moved = root.Path() + "/saves moved";
    fs::create_directory(folder);
    host::FolderLock lock;
    ASSERT_EQ(Outcome::Held, lock.Take(root.Path() + "\\saves\\"));
    lock.KeepPaths();
    std::string from, to;
    EXPECT_EQ(Kept::Here, host::FolderLock::KeptFolderNow(from, to));

    fs::rename(folder, moved);
    fs::create_directory(folder);
    EXPECT_TRUE(host::WriteUserFile(folder + "\\data\\users.xml", "kept"));
    EXPECT_TRUE(host::WriteFileAtomic(folder + "/app.ini", "kept"));
    EXPECT_TRUE(fs::is_empty(folder)) << "written into the folder at the old path";
    EXPECT_TRUE(fs::exists(moved + "/data/users.xml"));
    EXPECT_TRUE(fs::exists(moved + "/app.ini"));
    ASSERT_EQ(Kept::Moved, host::FolderLock::KeptFolderNow(from, to));
    EXPECT_EQ(folder + "/", from);
    EXPECT_EQ(fs::canonical(moved).string() + "/", to);

    fs::remove_all(moved);
    EXPECT_EQ(Kept::Gone, host::FolderLock::KeptFolderNow(from, to));
    EXPECT_FALSE(host::WriteUserFile(folder + "/data/users.xml", "lost"));
    EXPECT_FALSE(host::AppendToFile(folder + "/app.log", "lost"));
    EXPECT_TRUE(fs::is_empty(folder));

    lock.Release();
    EXPECT_EQ(Kept::None, host::FolderLock::KeptFolderNow(from, to));
    EXPECT_TRUE(host::WriteUserFile(folder + "/data/users.xml", "new"));
    EXPECT_TRUE(fs::exists(folder + "/data/users.xml"));
}

// The held folder is moved below a new folder at its own path ("mv Save tmp;
// mkdir Save; mv tmp Save/old"). Every call on one name below the old path
// (read, set-aside, write, append, removal, a new folder) reaches one place:
// the folder held, now at "Save/old"; nothing lands at "Save" itself or
// at "Save/old/old".
TEST(FolderLock, EveryCallOnOneNameReachesOneFileInAFolderMovedBelowItsOwnPath)
{
    TempDir root;
    const std::string save = root.Path() + "/Save", moved = root.Path() + "/tmp";
    fs::create_directory(save);
    host::FolderLock lock;
    ASSERT_EQ(Outcome::Held, lock.Take(save + "/"));
    lock.KeepPaths();
    ASSERT_TRUE(host::WriteUserFile(save + "/users.xml", "damaged"));

    fs::rename(save, moved);
    fs::create_directory(save);
    fs::rename(moved, save + "/old");
    const std::string held = save + "/old";

    std::string read;
    EXPECT_EQ(host::UserFileState::Read, host::ReadUserFile(save + "\\Users.XML", read));
    EXPECT_EQ("damaged", read);
    EXPECT_EQ(save + "/users.xml.corrupt-1", host::SetUserFileAside(save + "/users.xml", "corrupt"));
    EXPECT_EQ(save + "/users.xml", host::UserFileWriteTarget(save + "/users.xml"));
    EXPECT_TRUE(host::WriteUserFile(save + "/users.xml", "new"));
    EXPECT_TRUE(host::WriteUserFile(save + "/data/Ann_state.xml", "progress"));
    EXPECT_TRUE(host::AppendToFile(save + "/app.log", "row"));
    EXPECT_TRUE(host::WriteFileAtomic(save + "/app.ini", "settings"));

    EXPECT_EQ("new", FileContents(held + "/users.xml"));
    EXPECT_EQ("damaged", FileContents(held + "/users.xml.corrupt-1"));
    EXPECT_EQ("progress", FileContents(held + "/data/Ann_state.xml"));
    EXPECT_EQ("row", FileContents(held + "/app.log"));
    EXPECT_EQ("settings", FileContents(held + "/app.ini"));
    EXPECT_FALSE(fs::exists(held + "/old")) << "written below the folder's new place a second time";
    EXPECT_EQ(std::vector<std::string>{"old"}, FileNamesIn(save)) << "written into the folder at the old path";

    EXPECT_TRUE(host::RemoveUserFile(save + "/users.xml"));
    EXPECT_FALSE(fs::exists(held + "/users.xml"));
    EXPECT_EQ(host::UserFileState::Missing, host::ReadUserFile(save + "/users.xml", read));
}
