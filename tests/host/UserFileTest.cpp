/*
 * Exercises the host user-file layer: bounded reads, writes, tail reads, setting files aside under
 * numbered names, removal, and the permission bits new files take. A parameterized suite builds
 * one kind of thing at a fixed path inside a temporary folder for each case. It reads that path,
 * expecting a given state and problem, then tries a write and checks what stands on disk
 * afterwards. Both fixtures call host::ClearPathCache in SetUp before building anything. The fixed
 * tests cover tails, aside names, links, relative links under linked folders, and the modes both
 * writers give a new file.
 */
#include "host/UserFile.h"
#include "host/FileSystem.h"
#include "support/FileContents.h"
#include "support/FileInPlace.h"
#include "support/ScopedMask.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using host::ReadProblem;
using host::UserFileState;

namespace {

// What stands at the path the cases read and write.
enum class Thing {
    Missing,
    FileWhereFolder,  // a file where a folder of the path should be
    Regular,
    // Exactly kTestBound bytes; a bounded read must still accept this size.
    AtBound,
    // Larger than kTestBound; the read reports TooLarge, yet the write still succeeds.
    PastBound,
    Folder,
    // Leads into a folder that is never made; the test checks that writing through it does not
    // create that folder.
    DanglingLink,
    // Two links that name each other, so resolving never reaches a file; this is reported like a
    // dangling link.
    LoopingLink,
    WorkingLink,
    Pipe,
    Device,        // a working link to a device
    NoPermission,  // needs an unprivileged user
    ClosedFolder,  // the file's folder cannot be searched; same
};

// One row of the table: what to build, the state and problem ReadUserFile must report, and whether
// WriteUserFile must succeed afterwards.
struct UserFileCase {
    const char* name;
    Thing thing;
    UserFileState read;
    ReadProblem why;  // what the read says stood in its way
    // Expected WriteUserFile result. It is true only for Missing, Regular, AtBound, PastBound and
    // WorkingLink.
    bool writable;
};

// Lets gtest print the case's name in failure messages instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const UserFileCase& c)
{
    return out << c.name;
}

// Kept tiny so that the AtBound and PastBound files are only a few bytes long; it is passed to
// ReadUserFile as the size bound.
const std::size_t kTestBound = 8;

class UserFileStateTest : public ::testing::TestWithParam<UserFileCase> {
protected:
    void SetUp() override
    {
        // Make may overwrite path: FileWhereFolder points it below a file, so path must be set
        // before Make is called.
        host::ClearPathCache();
        fs::create_directories(folder);
        fs::permissions(folder, fs::perms::all);
        path = folder + "/file.txt";
        Make(GetParam().thing);
    }
    // ClosedFolder leaves the folder at mode 0. TearDown runs before the members are destroyed, so
    // temp finds the folder open again.
    void TearDown() override { ::chmod(folder.c_str(), 0777); }

    // A privileged process reads past mode bits, so only these two cases run under
    // testsupport::Unprivileged.
    bool NeedsUnprivileged() const
    {
        return GetParam().thing == Thing::NoPermission || GetParam().thing == Thing::ClosedFolder;
    }

    void Make(Thing thing)
    {
        using testsupport::InPlace;
        using testsupport::PutInPlace;
        switch (thing) {
        case Thing::Missing:
            break;
        // folder is temp.Path() + "/data", so "data/blocker" is a file standing where the new path
        // needs a folder.
        case Thing::FileWhereFolder:
            temp.Put("data/blocker", "x");
            path = folder + "/blocker/file.txt";
            break;
        case Thing::Regular:
        // ClosedFolder gets the same file as Regular. The folder is closed after the switch,
        // because nothing can be made inside a folder at mode 0.
        case Thing::ClosedFolder:
            PutInPlace(InPlace::File, path, "old");
            break;
        case Thing::AtBound:
            PutInPlace(InPlace::File, path, std::string(kTestBound, 'a'));
            break;
        case Thing::PastBound:
            PutInPlace(InPlace::PastBound, path, "", "", kTestBound);
            break;
        case Thing::Folder:
            PutInPlace(InPlace::Folder, path);
            break;
        case Thing::DanglingLink:
            PutInPlace(InPlace::LinkToNowhere, path, "", temp.Path() + "/unmounted/drive/file.txt");
            break;
        case Thing::LoopingLink:
            // Each link names the other; a symbolic link may be created before its target exists.
            fs::create_symlink(folder + "/other.txt", path);
            fs::create_symlink(path, folder + "/other.txt");
            break;
        case Thing::WorkingLink:
            linked = temp.Path() + "/elsewhere/real.txt";
            PutInPlace(InPlace::WorkingLink, path, "old", linked);
            break;
        case Thing::Pipe:
            PutInPlace(InPlace::Pipe, path);
            // ASSERT needs a void function. A failure here still marks SetUp as fatally failed, so
            // gtest skips the test body.
            ASSERT_TRUE(fs::is_fifo(path));
            break;
        case Thing::Device:
            PutInPlace(InPlace::LinkToDevZero, path);
            break;
        case Thing::NoPermission:
            PutInPlace(InPlace::NoPermission, path, "old");
            break;
        }
        if (thing == Thing::ClosedFolder)
            ::chmod(folder.c_str(), 0);
    }

    // Declared before folder, because members are initialized in declaration order and folder's
    // initializer calls temp.Path().
    TempDir temp;
    const std::string folder = temp.Path() + "/data";
    std::string path;
    std::string linked;  // the file a working link leads to
};

TEST_P(UserFileStateTest, ReadsWhatIsThereAndWritesOnlyWhatCanBeRead)
{
    const UserFileCase& c = GetParam();
    std::string linkBefore;
    std::error_code closed;  // a closed folder hides what is in it from its owner too
    // The error_code overload keeps ClosedFolder from throwing; linkBefore stays empty unless a
    // link stands at path.
    if (fs::is_symlink(fs::symlink_status(path, closed)))
        linkBefore = fs::read_symlink(path).string();
    {
        // Held only inside this block, so the chmods and content checks below run with the
        // process's own rights.
        std::optional<testsupport::Unprivileged> unprivileged;
        if (NeedsUnprivileged())
            unprivileged.emplace();
        if (unprivileged && !unprivileged->Holds())
            GTEST_SKIP() << testsupport::Unprivileged::WhyNot();
        // Preset to values the call must overwrite: a failed read must leave contents empty, not
        // "stale", and must set why itself.
        std::string contents = "stale";
        ReadProblem why = ReadProblem::ReadError;
        EXPECT_EQ(c.read, host::ReadUserFile(path, contents, kTestBound, &why));
        EXPECT_EQ(c.why, why);
        if (c.read == UserFileState::Read)
            EXPECT_EQ(c.thing == Thing::AtBound ? std::string(kTestBound, 'a') : std::string("old"), contents);
        else
            EXPECT_EQ("", contents);
        EXPECT_EQ(c.writable, host::WriteUserFile(path, "new"));
    }
    ::chmod(folder.c_str(), 0777);
    ::chmod(path.c_str(), 0666);

    // A write must not replace a link with a regular file or retarget it.
    if (!linkBefore.empty()) {
        // The link stays a link, leading where it led.
        ASSERT_TRUE(fs::is_symlink(path));
        EXPECT_EQ(linkBefore, fs::read_symlink(path).string());
    }
    // Through a working link the new contents land in the linked file.
    if (c.thing == Thing::WorkingLink)
        EXPECT_EQ("new", FileContents(linked));
    else if (c.writable)
        EXPECT_EQ("new", FileContents(path));
    // Refused writes must leave the old contents untouched.
    if (c.thing == Thing::NoPermission || c.thing == Thing::ClosedFolder)
        EXPECT_EQ("old", FileContents(path));
    if (c.thing == Thing::DanglingLink)
        EXPECT_FALSE(fs::exists(temp.Path() + "/unmounted"));
}

// The name generator uses each case's name, so instances appear as, for example,
// Things/UserFileStateTest.ReadsWhatIsThereAndWritesOnlyWhatCanBeRead/PastBound.
INSTANTIATE_TEST_SUITE_P(
    Things, UserFileStateTest,
    ::testing::Values(UserFileCase{"Missing", Thing::Missing, UserFileState::Missing, ReadProblem::Missing, true},
                      UserFileCase{"FileWhereFolder", Thing::FileWhereFolder, UserFileState::Missing,
                                   ReadProblem::Missing, false},
                      UserFileCase{"Regular", Thing::Regular, UserFileState::Read, ReadProblem::None, true},
                      UserFileCase{"AtBound", Thing::AtBound, UserFileState::Read, ReadProblem::None, true},
                      UserFileCase{"PastBound", Thing::PastBound, UserFileState::TooLarge, ReadProblem::TooLarge, true},
                      UserFileCase{"Folder", Thing::Folder, UserFileState::Unreadable, ReadProblem::Folder, false},
                      UserFileCase{"DanglingLink", Thing::DanglingLink, UserFileState::Unreadable,
                                   ReadProblem::LinkToNowhere, false},
                      UserFileCase{"LoopingLink", Thing::LoopingLink, UserFileState::Unreadable,
                                   ReadProblem::LinkToNowhere, false},
                      UserFileCase{"WorkingLink", Thing::WorkingLink, UserFileState::Read, ReadProblem::None, true},
                      UserFileCase{"Pipe", Thing::Pipe, UserFileState::Unreadable, ReadProblem::NotAFile, false},
                      UserFileCase{"Device", Thing::Device, UserFileState::Unreadable, ReadProblem::NotAFile, false},
                      UserFileCase{"NoPermission", Thing::NoPermission, UserFileState::Unreadable,
                                   ReadProblem::NoPermission, false},
                      UserFileCase{"ClosedFolder", Thing::ClosedFolder, UserFileState::Unreadable,
                                   ReadProblem::NoPermission, false}),
    [](const ::testing::TestParamInfo<UserFileCase>& info) { return std::string(info.param.name); });

class UserFileTest : public ::testing::Test {
protected:
    void SetUp() override { host::ClearPathCache(); }
    TempDir temp;
    // Initialized after temp by declaration order.
    const std::string root = temp.Path();
};

TEST_F(UserFileTest, TailOfALargerFileIsItsLastBytes)
{
    const std::string path = temp.Put("Log.html", "0123456789abcdef");
    std::string contents;
    // A 16-byte file with bound 6: the tail read returns the last 6 bytes and reports TooLarge;
    // with bound 16 it reads everything.
    EXPECT_EQ(UserFileState::TooLarge, host::ReadUserFileTail(path, contents, 6));
    EXPECT_EQ("abcdef", contents);
    EXPECT_EQ(UserFileState::Read, host::ReadUserFileTail(path, contents, 16));
    EXPECT_EQ("0123456789abcdef", contents);
    // A whole-file read past the bound keeps nothing, unlike the tail read.
    EXPECT_EQ(UserFileState::TooLarge, host::ReadUserFile(path, contents, 6));
    EXPECT_EQ("", contents);
}

TEST_F(UserFileTest, SetAsideTakesTheFirstFreeNumberAndKeepsTheTakenOnes)
{
    const std::string path = temp.Put("users.xml", "damaged");
    temp.Put("users.xml.corrupt-1", "first");
    temp.Put("users.xml.corrupt-3", "third");

    // The backslash and the upper-case name still find users.xml on disk. Numbers 1 and 3 are
    // taken, so 2 is the first free one.
    EXPECT_EQ(root + "/users.xml.corrupt-2", host::FreeAsideName(root + "\\USERS.xml", "corrupt"));
    EXPECT_EQ(root + "/users.xml.corrupt-2", host::SetUserFileAside(path, "corrupt"));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ("damaged", FileContents(root + "/users.xml.corrupt-2"));
    EXPECT_EQ("first", FileContents(root + "/users.xml.corrupt-1"));
    EXPECT_EQ("third", FileContents(root + "/users.xml.corrupt-3"));
    // After the move nothing stands at path, so there is nothing to set aside and the result is
    // empty.
    EXPECT_EQ("", host::SetUserFileAside(path, "corrupt")) << "nothing left to set aside";
}

TEST_F(UserFileTest, ALinkIsSetAsideAndRemovedAsItselfNeverWhatItLeadsTo)
{
    const std::string target = temp.Put("elsewhere/real.xml", "kept");
    const std::string working = root + "/a_state.xml";
    const std::string dangling = root + "/b_state.xml";
    fs::create_symlink(target, working);
    fs::create_symlink(root + "/unmounted/b.xml", dangling);

    // The dangling link is renamed as a link; its missing target does not stop the move.
    const std::string aside = host::SetUserFileAside(dangling, "old");
    EXPECT_EQ(dangling + ".old-1", aside);
    EXPECT_TRUE(fs::is_symlink(aside));
    EXPECT_FALSE(fs::is_symlink(dangling));

    EXPECT_TRUE(host::RemoveUserFile(working));
    EXPECT_TRUE(host::RemoveUserFile(aside));
    EXPECT_FALSE(fs::is_symlink(working));
    EXPECT_FALSE(fs::is_symlink(aside));
    EXPECT_EQ("kept", FileContents(target));
    // Removing a name where nothing stands counts as success; a folder is refused.
    EXPECT_TRUE(host::RemoveUserFile(working)) << "nothing there is what was asked";
    fs::create_directory(root + "/folder");
    EXPECT_FALSE(host::RemoveUserFile(root + "/folder"));
}

// A save through a link writes where it leads, and what it leads to stays
// as private as it was.
TEST_F(UserFileTest, AWriteThroughALinkKeepsTheModeOfWhatItLeadsTo)
{
    const std::string target = temp.Put("elsewhere/users.xml", "old");
    // Under mask 022 a freshly made file would get 0644, so a 0600 result shows the write kept the
    // target's bits.
    ASSERT_EQ(0, ::chmod(target.c_str(), 0600));
    fs::create_symlink(target, root + "/users.xml");
    const testsupport::ScopedMask mask(022);
    ASSERT_TRUE(host::WriteUserFile(root + "/users.xml", "new"));
    EXPECT_TRUE(fs::is_symlink(root + "/users.xml"));
    EXPECT_EQ("new", FileContents(target));
    struct stat info;
    ASSERT_EQ(0, ::stat(target.c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 07777);
}

// A link that climbs out of its folder ("../") climbs from where the folder
// really is, as the system takes it, even when the folder is reached through
// a link of its own: the save writes the file that reads read, never one
// beside the linked folder's name.
TEST_F(UserFileTest, ARelativeLinkInALinkedFolderLeadsWhereTheSystemTakesIt)
{
    // A textual resolution of "../users.xml" from root/saves would give root/users.xml (beside).
    // The system resolves it from root/drive/saves, the folder's real place, which gives
    // root/drive/users.xml (target).
    const std::string target = temp.Put("drive/users.xml", "old");
    const std::string beside = temp.Put("users.xml", "someone else's");
    fs::create_directories(root + "/drive/saves");
    fs::create_symlink("../users.xml", root + "/drive/saves/users.xml");
    fs::create_directory_symlink(root + "/drive/saves", root + "/saves");
    const std::string path = root + "/saves/users.xml";
    std::string read;
    ASSERT_EQ(UserFileState::Read, host::ReadUserFile(path, read));
    EXPECT_EQ("old", read);

    ASSERT_TRUE(host::WriteUserFile(path, "new"));
    EXPECT_EQ("new", FileContents(target));
    EXPECT_EQ("someone else's", FileContents(beside));
    EXPECT_TRUE(fs::is_symlink(root + "/drive/saves/users.xml"));
    // The read after the write still goes through the link and sees the new contents.
    ASSERT_EQ(UserFileState::Read, host::ReadUserFile(path, read));
    EXPECT_EQ("new", read);
}

// A file made new in place of one set aside takes that file's permission
// bits (what a link set aside leads to), keeping read and write for its
// owner, so that its writer can read it back; so does one made under a name
// beside a file (a side file) take that file's. A file put there meanwhile
// keeps its own, and nothing regular set aside leaves the process's mask.
// Each writer names nothing but the file it writes.
TEST_F(UserFileTest, AFileMadeToStandForAnotherIsAsPrivateAsItWhicheverWriterMakesIt)
{
    struct Case {
        const char* name;
        mode_t other;  // the file stood for; 0: a folder stands there
        bool throughALink;
        bool besideIt;    // made under a name beside it, not in its place
        bool madeBefore;  // a file is put in its place before the write, at 0644
        // Expected permission bits of the written file.
        mode_t made;
    };
    // Worked cases: 0200 gives 0600 because owner read and write are kept. A folder leaves only
    // the mask, so 0666 & ~022 = 0644.
    const Case cases[] = {
        {"private", 0600, false, false, false, 0600},
        {"read by its group", 0640, false, false, false, 0640},
        {"through a link", 0600, true, false, false, 0600},
        {"that its owner may not read", 0200, false, false, false, 0600},
        {"read by everyone", 0644, false, false, false, 0644},
        {"a folder", 0, false, false, false, 0644},
        {"a file already there", 0600, false, false, true, 0644},
        {"beside a private one", 0600, false, true, false, 0600},
        {"beside a link to a private one", 0600, true, true, false, 0600},
    };
    struct Writer {
        const char* name;
        bool (*write)(const std::string& path, const std::string& contents);
    };
    const Writer writers[] = {
        {"WriteUserFile", [](const std::string& path, const std::string& contents) {
             return host::WriteUserFile(path, contents);
         }},
        {"WriteFileAtomic", [](const std::string& path, const std::string& contents) {
             return host::WriteFileAtomic(path, contents);
         }},
    };
    // With mask 022, any file that takes only the mask ends at 0644.
    const testsupport::ScopedMask mask(022);
    for (const Writer& writer : writers) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(writer.name) + ", " + c.name);
            const std::string name = std::string(writer.name) + "/" + c.name;
            // Each writer and case gets its own folder, so no case sees another's files.
            const std::string folder = temp.Path() + "/" + name;
            const std::string old = folder + "/users.xml";
            fs::create_directories(folder);
            if (c.other == 0) {
                fs::create_directory(old);
            } else {
                // For the link cases the real file is elsewhere.xml, and users.xml becomes a link
                // to it.
                const std::string file = temp.Put(name + (c.throughALink ? "/elsewhere.xml" : "/users.xml"), "");
                ASSERT_EQ(0, ::chmod(file.c_str(), c.other));
                if (c.throughALink)
                    fs::create_symlink(file, old);
            }
            std::string made = old;
            // A beside case writes to a fresh aside name and leaves the file in place; every other
            // case first moves the file to .corrupt-1, and the writer then makes users.xml anew.
            if (c.besideIt)
                made = host::FreeAsideName(old, "new");
            else
                ASSERT_EQ(old + ".corrupt-1", host::SetUserFileAside(old, "corrupt"));
            if (c.madeBefore)
                temp.Put(name + "/users.xml", "before");
            ASSERT_TRUE(writer.write(made, "made"));
            struct stat info;
            // lstat, not stat, so a link left at the name fails S_ISREG; every writer must leave a
            // regular file there.
            ASSERT_EQ(0, ::lstat(made.c_str(), &info));
            EXPECT_TRUE(S_ISREG(info.st_mode));
            EXPECT_EQ(c.made, info.st_mode & 07777);
        }
    }
}

TEST_F(UserFileTest, WriteMakesTheMissingFoldersOfANewFile)
{
    // The backslashes map to slashes, and the missing data folder is made before the file.
    EXPECT_TRUE(host::WriteUserFile(root + "\\data\\Anna_state.xml", "saved"));
    EXPECT_EQ("saved", FileContents(root + "/data/Anna_state.xml"));
}

}  // namespace
