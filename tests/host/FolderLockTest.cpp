// One holder at a time of a folder's lock file, and what cannot be locked.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <iostream>

#include "host/FolderLock.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

namespace fs = std::filesystem;
using Outcome = host::FolderLock::Outcome;

TEST(FolderLock, OneHolderAtATimeUntilItLetsGo)
{
    TempDir folder;
    host::FolderLock first, second;
    EXPECT_FALSE(host::FolderLock::HeldNow(folder.Path() + "/", "game.lock"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/game.lock")) << "asking made the file";
    EXPECT_EQ(Outcome::Held, first.Take(folder.Path() + "\\", "game.lock"));
    EXPECT_TRUE(host::FolderLock::HeldNow(folder.Path() + "/", "game.lock"));
    EXPECT_EQ(Outcome::HeldElsewhere, second.Take(folder.Path() + "/", "game.lock"));
    EXPECT_FALSE(second.Held());
    first.Release();
    EXPECT_FALSE(host::FolderLock::HeldNow(folder.Path() + "/", "game.lock"));
    EXPECT_EQ(Outcome::Held, second.Take(folder.Path() + "/", "game.lock"));
    EXPECT_TRUE(host::FolderLock::HeldNow(folder.Path() + "/", "game.lock")) << "asking let go of the lock";
    EXPECT_TRUE(fs::is_regular_file(folder.Path() + "/game.lock"));
    EXPECT_EQ(0u, fs::file_size(folder.Path() + "/game.lock")) << "the lock file holds nothing";
}

// A run under another account left its lock file behind, which this user
// may only read: it locks all the same.
TEST(FolderLock, ALockFileAnotherUserMadeStillLocks)
{
    TempDir folder;
    const std::string lockFile = folder.Put("game.lock");
    fs::permissions(lockFile, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                  fs::perms::others_read);
    testsupport::Unprivileged::OwnedByAnotherUser(lockFile);
    testsupport::Unprivileged unprivileged;
    if (!unprivileged.Holds()) {
        std::cout << "skipped: " << unprivileged.WhyNot() << "\n";
        return;
    }
    host::FolderLock first, second;
    EXPECT_EQ(Outcome::Held, first.Take(folder.Path() + "/", "game.lock"));
    EXPECT_EQ(Outcome::HeldElsewhere, second.Take(folder.Path() + "/", "game.lock"));
}

// Whatever stands in the lock file's place is left as it is, and taking the
// lock neither waits nor follows a link out of the folder.
TEST(FolderLock, SomethingElseInTheLockFilesPlaceIsNotLocked)
{
    enum Kind { FOLDER, FIFO, LINK, MISSING_FOLDER };
    const struct {
        const char* name;
        Kind kind;
    } cases[] = {{"a folder", FOLDER}, {"a pipe", FIFO}, {"a link", LINK}, {"no such folder", MISSING_FOLDER}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        const std::string lockFile = folder.Path() + "/game.lock";
        std::string where = folder.Path() + "/";
        if (c.kind == FOLDER)
            fs::create_directory(lockFile);
        else if (c.kind == FIFO)
            ASSERT_EQ(0, ::mkfifo(lockFile.c_str(), 0644));
        else if (c.kind == LINK)
            fs::create_symlink(folder.Path() + "/elsewhere", lockFile);
        else
            where += "missing/";

        host::FolderLock lock;
        EXPECT_EQ(Outcome::Failed, lock.Take(where, "game.lock"));
        EXPECT_FALSE(lock.Held());
        EXPECT_FALSE(fs::exists(folder.Path() + "/elsewhere"));
        EXPECT_FALSE(fs::exists(folder.Path() + "/missing"));
    }
}
