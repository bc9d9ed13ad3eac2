#include "host/FileSystem.h"
#include "support/FileInPlace.h"
#include "support/ScopedMask.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override { host::ClearPathCache(); }
    void Put(const std::string& relative, const std::string& text) { temp.Put(relative, text); }
    std::string Read(const std::string& path)
    {
        std::string text;
        EXPECT_TRUE(host::ReadFile(path, text)) << path;
        return text;
    }

    // The id of a process that has ended (a writer that died), or empty.
    static std::string DeadProcessId()
    {
        const pid_t dead = ::fork();
        if (dead == 0)
            ::_exit(0);
        if (dead < 0 || ::waitpid(dead, nullptr, 0) != dead)
            return std::string();
        return std::to_string(dead);
    }

    TempDir temp;
    const std::string root = temp.Path();
};

TEST_F(FileSystemTest, MixedCaseWindowsPathFindsLowerCaseFile)
{
    Put("data/resource/main.res", "packed");
    std::string windowsPath = root + "\\Data\\Resource\\MAIN.res";

    EXPECT_EQ(root + "/data/resource/main.res", host::ResolvePath(windowsPath));
    EXPECT_TRUE(host::Exists(windowsPath));
    EXPECT_TRUE(host::IsRegularFile(windowsPath));
    EXPECT_TRUE(host::IsDirectory(root + "\\DATA"));
    EXPECT_EQ("packed", Read(windowsPath));
    std::uint64_t size = 0;
    EXPECT_TRUE(host::GetFileSize(windowsPath, size));
    EXPECT_EQ(6u, size);
}

TEST_F(FileSystemTest, RelativePathsResolveAgainstTheWorkingFolder)
{
    Put("Sub/File.TXT", "x");
    std::string previous = fs::current_path().string();
    fs::current_path(root);
    std::string resolved = host::ResolvePath("sub\\file.txt");
    fs::current_path(previous);
    EXPECT_EQ("Sub/File.TXT", resolved);
}

TEST_F(FileSystemTest, ExactPathWinsOverOtherCases)
{
    Put("Readme.txt", "upper");
    Put("readme.txt", "lower");
    Put("README.TXT", "shout");
    EXPECT_EQ("lower", Read(root + "/readme.txt"));
    EXPECT_EQ("upper", Read(root + "\\Readme.txt"));
    // No exact match: the first match by name is taken, every time.
    EXPECT_EQ(root + "/README.TXT", host::ResolvePath(root + "/ReadMe.Txt"));
}

TEST_F(FileSystemTest, MissingPathStaysMissing)
{
    Put("save/slot1.xml", "1");
    // A missing file in a folder of another case: the folder resolves, the
    // file keeps its name, so it can be created there.
    EXPECT_EQ(root + "/save/Slot2.xml", host::ResolvePath(root + "\\Save\\Slot2.xml"));
    EXPECT_EQ(root + "/nothing/Here.txt", host::ResolvePath(root + "\\nothing\\Here.txt"));
    EXPECT_FALSE(host::Exists(root + "\\Save\\Slot2.xml"));
    EXPECT_FALSE(host::IsDirectory(root + "/nothing"));
    std::uint64_t size = 7;
    EXPECT_FALSE(host::GetFileSize(root + "/nothing", size));
    std::string text = "old";
    EXPECT_FALSE(host::ReadFile(root + "/nothing", text));
    EXPECT_EQ("", text);
    EXPECT_FALSE(host::ReadFile(root, text)) << "a folder is not a readable file";
}

TEST_F(FileSystemTest, CachedResolutionFollowsChangesOnDisk)
{
    Put("Music/theme.ogg", "1");
    EXPECT_EQ(root + "/Music/theme.ogg", host::ResolvePath(root + "/music/THEME.ogg"));
    fs::rename(root + "/Music", root + "/MUSIC");
    EXPECT_EQ(root + "/MUSIC/theme.ogg", host::ResolvePath(root + "/music/THEME.ogg"));
}

TEST_F(FileSystemTest, ListingIsSortedAndTyped)
{
    Put("b.txt", "");
    Put("a.txt", "");
    Put("C/inner.txt", "");
    Put("B2/inner.txt", "");
    std::vector<host::DirectoryEntry> entries;
    ASSERT_TRUE(host::ListDirectory(root, entries));
    std::vector<std::string> names;
    for (auto& entry : entries)
        names.push_back(entry.name);
    EXPECT_EQ((std::vector<std::string>{"B2", "C", "a.txt", "b.txt"}), names);
    EXPECT_EQ(host::DirectoryEntry::Type::Directory, entries[0].type);
    EXPECT_EQ(host::DirectoryEntry::Type::File, entries[2].type);

    EXPECT_TRUE(host::ListDirectory(root + "\\c", entries));
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ("inner.txt", entries[0].name);

    EXPECT_FALSE(host::ListDirectory(root + "/missing", entries));
    EXPECT_TRUE(entries.empty());
}

TEST_F(FileSystemTest, CanonicalPathNamesOneFolderOneWay)
{
    Put("Data/Sub/file.txt", "");
    fs::create_directory_symlink(root + "/Data", root + "/Data/Sub/up");
    const std::string canonical = fs::canonical(root + "/Data").string();

    EXPECT_EQ(canonical, host::CanonicalPath(root + "/Data"));
    EXPECT_EQ(canonical, host::CanonicalPath(root + "\\data\\SUB\\up"));
    EXPECT_EQ(canonical, host::CanonicalPath(root + "/Data/Sub/.."));
    EXPECT_EQ("", host::CanonicalPath(root + "/missing"));
}

// A bounded read takes a file of up to the bound whole and nothing of a
// larger one.
TEST_F(FileSystemTest, BoundedReadTakesOnlyFilesWithinTheBound)
{
    Put("Data/at.ini", std::string(16, 'a'));
    Put("Data/past.ini", std::string(17, 'a'));
    Put("Data/empty.ini", "");
    Put("Data/Folder.ini/x", "");
    struct Case {
        const char* path;
        host::ReadProblem result;
        std::string contents;
    } cases[] = {
        {"/Data/at.ini", host::ReadProblem::None, std::string(16, 'a')},
        {"\\DATA\\AT.INI", host::ReadProblem::None, std::string(16, 'a')},
        {"/Data/empty.ini", host::ReadProblem::None, ""},
        {"/Data/past.ini", host::ReadProblem::TooLarge, ""},
        {"/Data/Folder.ini", host::ReadProblem::Folder, ""},
        {"/Data/missing.ini", host::ReadProblem::Missing, ""},
    };
    for (const Case& c : cases) {
        std::string contents = "left from before";
        EXPECT_EQ(c.result, host::ReadWholeFile(root + c.path, 16, contents)) << c.path;
        EXPECT_EQ(c.contents, contents) << c.path;
    }
}

// Every read takes regular files only, opened without waiting, and says
// what stood in its way: a pipe would stop the game in open(), a link to
// /dev/zero would be read until memory runs out.
TEST_F(FileSystemTest, ReadsTakeOnlyRegularFilesWithinTheirBoundAndSayWhy)
{
    using testsupport::InPlace;
    using Problem = host::ReadProblem;
    const std::size_t bound = 64;
    const struct {
        InPlace state;
        Problem problem;
    } rows[] = {
        {InPlace::Missing, Problem::Missing},   {InPlace::NoPermission, Problem::NoPermission},
        {InPlace::Folder, Problem::Folder},     {InPlace::Pipe, Problem::NotAFile},
        {InPlace::LinkToDevZero, Problem::NotAFile}, {InPlace::PastBound, Problem::TooLarge},
        {InPlace::File, Problem::None},
    };
    int number = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(testsupport::InPlaceName(row.state));
        const std::string path = root + "/Data/file" + std::to_string(++number) + ".txt";
        fs::create_directories(root + "/Data");
        testsupport::PutInPlace(row.state, path, testsupport::kDamagedBytes, "", bound);
        testsupport::Unprivileged unprivileged;
        if (!unprivileged.Holds()) {
            std::cout << "skipped: " << unprivileged.WhyNot() << "\n";
            continue;
        }
        const std::string windowsName = root + "\\DATA\\FILE" + std::to_string(number) + ".TXT";
        Problem whole = Problem::ReadError, head = Problem::ReadError, checked = Problem::ReadError;
        std::string contents = "left from before", headBytes = "left from before";
        std::uint64_t size = 0;
        bool readFile = false;
        testsupport::ReadInPlace(row.state, path, [&] {
            whole = host::ReadWholeFile(windowsName, bound, contents);
            checked = host::CheckFileToRead(path, bound);
            host::ReadFileHead(path, 8, headBytes, size, &head);
            std::string unbounded;
            readFile = host::ReadFile(path, unbounded);
        });
        EXPECT_EQ(row.problem, whole);
        EXPECT_EQ(row.problem, checked);
        EXPECT_EQ(row.problem == Problem::None ? std::string("\x01\x02 not what it should be") : "", contents);
        // A head is a record's worth: a file of any size has one.
        const bool hasHead = row.problem == Problem::None || row.problem == Problem::TooLarge;
        EXPECT_EQ(hasHead ? Problem::None : row.problem, head);
        EXPECT_EQ(hasHead ? std::string("\x01\x02 not w") : "", headBytes);
        EXPECT_EQ(hasHead, readFile);
    }
}

// Files that report no size (those under /proc) are regular and read to
// their end, within the bound all the same.
TEST_F(FileSystemTest, FilesWithoutASizeAreReadToTheirEndWithinTheBound)
{
    std::string contents;
    ASSERT_EQ(host::ReadProblem::None, host::ReadWholeFile("/proc/self/status", 1 << 20, contents));
    EXPECT_NE(std::string::npos, contents.find("Pid:"));
    EXPECT_EQ(host::ReadProblem::TooLarge, host::ReadWholeFile("/proc/self/status", 8, contents));
    EXPECT_EQ("", contents);
}

TEST_F(FileSystemTest, AtomicWriteReplacesWholeFileAndLeavesNoTemporary)
{
    Put("Save/game.sav", "old contents that are longer");
    ASSERT_TRUE(host::WriteFileAtomic(root + "\\save\\GAME.sav", "new"));
    EXPECT_EQ("new", Read(root + "/Save/game.sav"));
    ASSERT_TRUE(host::WriteFileAtomic(root + "/Save/fresh.ini", std::string("a\0b", 3)));
    EXPECT_EQ(std::string("a\0b", 3), Read(root + "/Save/fresh.ini"));

    std::vector<host::DirectoryEntry> entries;
    ASSERT_TRUE(host::ListDirectory(root + "/Save", entries));
    EXPECT_EQ(2u, entries.size()) << "a temporary file was left behind";
}

// A private file stays private however often it is saved: the file that
// replaces it has its permission bits, whatever the process's mask lets a
// new file have, and (where the account may give them) its owner and group.
TEST_F(FileSystemTest, AtomicWriteKeepsTheReplacedFilesModeOwnerAndGroup)
{
    const testsupport::ScopedMask mask(022);
    for (const mode_t mode : {0600, 0640, 0604, 0666, 0400, 0750}) {
        SCOPED_TRACE(mode);
        const std::string target = root + "/kept.xml";
        Put("kept.xml", "old");
        ASSERT_EQ(0, ::chmod(target.c_str(), mode));
        const bool anotherOwner = ::geteuid() == 0 && ::chown(target.c_str(), 65534, 65534) == 0;

        ASSERT_TRUE(host::WriteFileAtomic(target, "new"));
        struct stat written;
        ASSERT_EQ(0, ::stat(target.c_str(), &written));
        EXPECT_EQ(mode, written.st_mode & 07777);
        if (anotherOwner) {
            EXPECT_EQ(65534u, written.st_uid);
            EXPECT_EQ(65534u, written.st_gid);
        }
        fs::remove(target);
    }
    ASSERT_TRUE(host::WriteFileAtomic(root + "/new.xml", "new"));
    struct stat made;
    ASSERT_EQ(0, ::stat((root + "/new.xml").c_str(), &made));
    EXPECT_EQ(0644u, made.st_mode & 07777) << "a new file takes the process's mask";
}

TEST_F(FileSystemTest, FailedAtomicWriteKeepsOldFileAndLeavesNoTemporary)
{
    Put("prefs/game.ini", "keep me");
    const std::string target = root + "/prefs/game.ini";
    auto expectUntouched = [&](const char* why) {
        EXPECT_EQ("keep me", Read(target)) << why;
        std::vector<host::DirectoryEntry> entries;
        ASSERT_TRUE(host::ListDirectory(root + "/prefs", entries));
        EXPECT_EQ(1u, entries.size()) << why << ": a temporary file was left behind";
    };

    // The data cannot be written in full (a file size limit holds even for
    // privileged users, unlike folder permissions).
    struct rlimit previous;
    ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &previous));
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tiny = previous;
    tiny.rlim_cur = 4;
    ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &tiny));
    bool written = host::WriteFileAtomic(target, "more than four bytes");
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(written);
    expectUntouched("short write");

    // The folder cannot be written to.
    fs::permissions(root + "/prefs", fs::perms::owner_read | fs::perms::owner_exec);
    if (::access((root + "/prefs").c_str(), W_OK) != 0) {
        EXPECT_FALSE(host::WriteFileAtomic(target, "lost"));
        expectUntouched("read-only folder");
    }
    fs::permissions(root + "/prefs", fs::perms::owner_all);

    // The rename cannot replace the target.
    fs::create_directories(root + "/prefs/sub/inner");
    EXPECT_FALSE(host::WriteFileAtomic(root + "/prefs/sub", "a folder is no target"));
    EXPECT_TRUE(fs::is_directory(root + "/prefs/sub/inner"));
    fs::remove_all(root + "/prefs/sub");
    expectUntouched("folder as target");

    EXPECT_FALSE(host::WriteFileAtomic(root + "/absent/game.ini", "lost"));
}

TEST_F(FileSystemTest, NewFileWriteNeverReplacesAndLeavesNoTemporary)
{
    Put("Shots/shot000.bmp", "old");
    EXPECT_FALSE(host::WriteNewFileAtomic(root + "\\shots\\SHOT000.BMP", "new"));
    EXPECT_EQ("old", Read(root + "/Shots/shot000.bmp"));
    ASSERT_TRUE(host::WriteNewFileAtomic(root + "\\shots\\shot001.bmp", std::string("a\0b", 3)));
    EXPECT_EQ(std::string("a\0b", 3), Read(root + "/Shots/shot001.bmp"));

    fs::create_directories(root + "/Shots/sub");
    EXPECT_FALSE(host::WriteNewFileAtomic(root + "/Shots/sub", "a folder is no target"));
    EXPECT_FALSE(host::WriteNewFileAtomic(root + "/absent/shot.bmp", "lost"));

    std::vector<host::DirectoryEntry> entries;
    ASSERT_TRUE(host::ListDirectory(root + "/Shots", entries));
    EXPECT_EQ(3u, entries.size()) << "a temporary file was left behind";
}

// Writers killed mid-write leave their temporaries beside the target; the
// next write of that target removes those no writer can still be writing:
// nobody holds the temporary's lock and no process of the id in its name
// can have written it. Ids are handed out again after a restart of the
// machine, so a running process with the id that started after the file
// was left is not its writer. The folder may be the user's (documents, or
// wherever a script saves): a file that is not one of the target's own
// temporaries stays, however much its name looks like one.
TEST_F(FileSystemTest, AtomicWriteRemovesOnlyItsOwnTemporariesOfWritersThatDied)
{
    const std::string deadId = DeadProcessId();
    ASSERT_FALSE(deadId.empty());
    const std::string liveId = std::to_string(::getppid());
    const std::string ownId = std::to_string(::getpid());

    enum Age { NOW, BEFORE_EVERY_PROCESS };  // when the writer left the file
    struct Entry {
        std::string name;
        bool stays;
        Age age;
        bool locked;  // a writer holds its lock
    };
    const std::vector<Entry> entries = {
        {"game.sav", true, NOW, false},
        // The target's own temporaries.
        {"game.sav.tmp" + deadId + "_0", false, NOW, false},
        {"game.sav.tmp" + deadId + "_17", false, NOW, false},
        {"game.sav.tmp" + liveId + "_0", true, NOW, false},  // an earlier version's writer still runs
        {"game.sav.tmp1_1", false, BEFORE_EVERY_PROCESS, false},  // the id went to another process
        {"game.sav.tmp" + liveId + "_2", false, BEFORE_EVERY_PROCESS, false},
        {"game.sav.tmp" + ownId + "_3", false, BEFORE_EVERY_PROCESS, false},
        {"game.sav.tmp" + deadId + "_4", true, BEFORE_EVERY_PROCESS, true},  // being written
        {"game.sav.tmp1_5", true, BEFORE_EVERY_PROCESS, true},
        // Other files' temporaries, and the user's files named like them.
        {"Log.html.tmp" + deadId + "_3", true, NOW, false},
        {"users.xml.tmp1_0", true, BEFORE_EVERY_PROCESS, false},
        {"thesis.tmp" + deadId + "_1", true, BEFORE_EVERY_PROCESS, false},
        {"GAME.SAV.tmp" + deadId + "_1", true, BEFORE_EVERY_PROCESS, false},
        {"old.game.sav.tmp" + deadId + "_1", true, BEFORE_EVERY_PROCESS, false},
        {"game.sav.bak.tmp" + deadId + "_1", true, BEFORE_EVERY_PROCESS, false},
        {"game.sav.tmp5.tmp" + deadId + "_1", true, BEFORE_EVERY_PROCESS, false},
        {"game.sav.tmp" + deadId + "_1.tmp" + deadId + "_2", true, BEFORE_EVERY_PROCESS, false},
        // The target's name with suffixes of other shapes.
        {"game.sav.tmp" + deadId, true, NOW, false},
        {"game.sav.tmp" + deadId + "_", true, NOW, false},
        {"game.sav.tmp" + deadId + "_1x", true, NOW, false},
        {"game.sav.tmp" + deadId + "_1_2", true, NOW, false},
        {"game.sav.tmpx_1", true, NOW, false},
        {"game.sav.TMP" + deadId + "_1", true, NOW, false},
        {"game.sav.tmp_1", true, NOW, false},
        {".tmp" + deadId + "_1", true, NOW, false},
        {"notes.tmp", true, NOW, false},
        {"game.sav.tmp99999999999999_1", true, NOW, false},
    };
    std::vector<int> locks;
    for (const Entry& entry : entries) {
        Put("Saves/" + entry.name, "partial");
        const std::string path = root + "/Saves/" + entry.name;
        if (entry.age == BEFORE_EVERY_PROCESS)
            fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 20));
        if (entry.locked) {
            locks.push_back(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
            ASSERT_EQ(0, ::flock(locks.back(), LOCK_EX)) << entry.name;
        }
    }
    Put("Saves/game.sav.tmp" + deadId + "_9/kept.txt", "a folder is not a temporary");
    Put("Saves/Other/game.sav.tmp" + deadId + "_4", "another folder, written later");
    Put("Saves/Other/new.sav.tmp" + deadId + "_4", "another folder, written later");

    ASSERT_TRUE(host::WriteFileAtomic(root + "/Saves/game.sav", "whole"));
    EXPECT_EQ("whole", Read(root + "/Saves/game.sav"));
    for (const Entry& entry : entries)
        if (entry.name != "game.sav")
            EXPECT_EQ(entry.stays, fs::exists(root + "/Saves/" + entry.name)) << entry.name;
    EXPECT_TRUE(fs::exists(root + "/Saves/game.sav.tmp" + deadId + "_9/kept.txt"));
    EXPECT_TRUE(fs::exists(root + "/Saves/Other/game.sav.tmp" + deadId + "_4"));
    for (int lock : locks)
        ::close(lock);

    ASSERT_TRUE(host::WriteNewFileAtomic(root + "/Saves/Other/new.sav", "whole"));
    EXPECT_FALSE(fs::exists(root + "/Saves/Other/new.sav.tmp" + deadId + "_4"));
    EXPECT_TRUE(fs::exists(root + "/Saves/Other/game.sav.tmp" + deadId + "_4"));
}

// One folder holds the temporaries of many targets (the players' states):
// each target's first write removes exactly its own stale temporaries,
// whichever target was written there first and whatever name (a link, the
// Windows form) the folder is reached by.
TEST_F(FileSystemTest, AtomicWritesOfManyTargetsInOneFolderEachRemoveTheirOwnTemporaries)
{
    const std::string deadId = DeadProcessId();
    ASSERT_FALSE(deadId.empty());

    fs::create_directories(root + "/Players");
    fs::create_symlink(root + "/Players", root + "/Linked");
    struct Target {
        std::string writtenAs;  // the path the write names
        std::string name;       // the file's name in the folder
    };
    const std::vector<Target> targets = {
        {root + "/Players/b_state.xml", "b_state.xml"},
        {root + "/Linked/a_state.xml", "a_state.xml"},
        {root + "\\PLAYERS\\a_state.xml.tmp7", "a_state.xml.tmp7"},  // a target named like a temporary
        {root + "/Players/c_state.xml", "c_state.xml"},
    };
    for (const Target& target : targets)
        for (const char* number : {"_0", "_12"})
            Put("Players/" + target.name + ".tmp" + deadId + number, "partial");

    auto left = [&](const Target& target) {
        int count = 0;
        for (const char* number : {"_0", "_12"})
            count += fs::exists(root + "/Players/" + target.name + ".tmp" + deadId + number);
        return count;
    };
    for (size_t written = 0; written < targets.size(); ++written) {
        ASSERT_TRUE(host::WriteFileAtomic(targets[written].writtenAs, "whole")) << targets[written].writtenAs;
        for (size_t i = 0; i < targets.size(); ++i)
            EXPECT_EQ(i <= written ? 0 : 2, left(targets[i]))
                << targets[i].name << " after writing " << targets[written].name;
    }
    EXPECT_EQ("whole", Read(root + "/Players/a_state.xml.tmp7"));
}

TEST_F(FileSystemTest, AppendCreatesTheFileAndKeepsEveryWritersBytes)
{
    EXPECT_FALSE(host::AppendToFile(root + "/absent/app.log", "lost"));
    Put("Logs/app.log", "first\n");
    ASSERT_TRUE(host::AppendToFile(root + "\\logs\\APP.LOG", "second\n"));
    ASSERT_TRUE(host::AppendToFile(root + "/Logs/new.log", "created"));
    EXPECT_EQ("first\nsecond\n", Read(root + "/Logs/app.log"));
    EXPECT_EQ("created", Read(root + "/Logs/new.log"));
    EXPECT_FALSE(host::AppendToFile(root + "/Logs", "a folder is no target"));
    ASSERT_EQ(0, ::mkfifo((root + "/Logs/pipe.log").c_str(), 0644));
    EXPECT_FALSE(host::AppendToFile(root + "/Logs/pipe.log", "a pipe nobody reads is no target"));

    // Several writers at once: no line overwrites another.
    const std::string line = "0123456789abcdef\n";
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w)
        writers.emplace_back([&] {
            for (int i = 0; i < 100; ++i)
                host::AppendToFile(root + "/Logs/busy.log", line);
        });
    for (std::thread& writer : writers)
        writer.join();
    std::string expected;
    for (int i = 0; i < 400; ++i)
        expected += line;
    EXPECT_EQ(expected, Read(root + "/Logs/busy.log"));
}

TEST_F(FileSystemTest, RemoveFileDeletesFilesInAnyCaseButNoFolder)
{
    Put("Data/Anna_state.xml", "progress");
    fs::create_directories(root + "/Data/sub");
    EXPECT_TRUE(host::RemoveFile(root + "\\data\\anna_STATE.xml"));
    EXPECT_FALSE(fs::exists(root + "/Data/Anna_state.xml"));
    EXPECT_FALSE(host::RemoveFile(root + "/Data/Anna_state.xml")) << "already gone";
    EXPECT_FALSE(host::RemoveFile(root + "/Data/sub"));
    EXPECT_TRUE(fs::is_directory(root + "/Data/sub"));
}

// The one rename that never replaces: whatever is at the new name (a link
// that leads nowhere too) stays, and a link is renamed as itself.
TEST_F(FileSystemTest, RenameWithoutReplacingKeepsWhatIsAlreadyThere)
{
    using host::RenameOutcome;
    const std::string data = root + "/Data";
    Put("Data/users.xml", "damaged");
    Put("Data/users.xml.corrupt-1", "set aside earlier");
    fs::create_symlink(root + "/unmounted/file", data + "/users.xml.corrupt-2");
    EXPECT_EQ(RenameOutcome::Taken, host::RenameWithoutReplacing(data + "/users.xml", data + "/users.xml.corrupt-1"));
    EXPECT_EQ(RenameOutcome::Taken, host::RenameWithoutReplacing(data + "/users.xml", data + "/users.xml.corrupt-2"));
    EXPECT_EQ("set aside earlier", Read(data + "/users.xml.corrupt-1"));
    EXPECT_TRUE(fs::is_symlink(data + "/users.xml.corrupt-2"));
    EXPECT_EQ("damaged", Read(data + "/users.xml"));

    ASSERT_EQ(RenameOutcome::Renamed,
              host::RenameWithoutReplacing(data + "/users.xml", data + "/users.xml.corrupt-3"));
    EXPECT_EQ("damaged", Read(data + "/users.xml.corrupt-3"));
    EXPECT_FALSE(fs::exists(data + "/users.xml"));
    EXPECT_EQ(RenameOutcome::Failed, host::RenameWithoutReplacing(data + "/users.xml", data + "/other.xml"))
        << "missing source";

    ASSERT_EQ(RenameOutcome::Renamed,
              host::RenameWithoutReplacing(data + "/users.xml.corrupt-2", data + "/link.old-1"));
    EXPECT_TRUE(fs::is_symlink(data + "/link.old-1"));
    EXPECT_EQ(root + "/unmounted/file", fs::read_symlink(data + "/link.old-1").string());
}

TEST(CrLf, RoundTripAndMixedInput)
{
    struct Case { const char* lf; const char* crlf; };
    const Case cases[] = {
        {"", ""},
        {"one line", "one line"},
        {"a\nb\n", "a\r\nb\r\n"},
        {"\n\n", "\r\n\r\n"},
        {"lone\rcr\n", "lone\rcr\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.crlf, host::ToCrLf(c.lf)) << c.lf;
        EXPECT_EQ(c.lf, host::FromCrLf(c.crlf)) << c.lf;
        EXPECT_EQ(c.lf, host::FromCrLf(host::ToCrLf(c.lf))) << c.lf;
    }
    // Text already in CR LF is not doubled; readers take both forms.
    EXPECT_EQ("a\r\nb\r\n", host::ToCrLf("a\r\nb\n"));
    EXPECT_EQ("a\nb\n", host::FromCrLf("a\r\nb\n"));
    // Only the CR right before a LF goes, wherever the pair lies.
    EXPECT_EQ("\r\na\r\nb\r", host::FromCrLf("\r\r\na\r\r\nb\r"));
}

TEST(MapWindowsPath, TurnsBackslashesOnly)
{
    EXPECT_EQ("data/Resource/Main.res", host::MapWindowsPath("data\\Resource\\Main.res"));
    EXPECT_EQ("//share/x", host::MapWindowsPath("\\\\share/x"));
}

}  // namespace
