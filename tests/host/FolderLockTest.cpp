// One holder at a time of a folder's lock, and what cannot turn it off.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <iostream>

#include "host/FileSystem.h"
#include "host/FolderLock.h"
#include "host/UserFile.h"
#include "support/FileInPlace.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

namespace fs = std::filesystem;
using Outcome = host::FolderLock::Outcome;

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
    EXPECT_FALSE(host::FolderLock::KeptFolderMoved(from, to));

    fs::rename(folder, moved);
    fs::create_directory(folder);
    EXPECT_TRUE(host::WriteUserFile(folder + "\\data\\users.xml", "kept"));
    EXPECT_TRUE(host::WriteFileAtomic(folder + "/app.ini", "kept"));
    EXPECT_TRUE(fs::is_empty(folder)) << "written into the folder at the old path";
    EXPECT_TRUE(fs::exists(moved + "/data/users.xml"));
    EXPECT_TRUE(fs::exists(moved + "/app.ini"));
    ASSERT_TRUE(host::FolderLock::KeptFolderMoved(from, to));
    EXPECT_EQ(folder + "/", from);
    EXPECT_EQ(fs::canonical(moved).string() + "/", to);

    fs::remove_all(moved);
    EXPECT_FALSE(host::WriteUserFile(folder + "/data/users.xml", "lost"));
    EXPECT_FALSE(host::AppendToFile(folder + "/app.log", "lost"));
    EXPECT_TRUE(fs::is_empty(folder));

    lock.Release();
    EXPECT_FALSE(host::FolderLock::KeptFolderMoved(from, to));
    EXPECT_TRUE(host::WriteUserFile(folder + "/data/users.xml", "new"));
    EXPECT_TRUE(fs::exists(folder + "/data/users.xml"));
}
