// A file the game writes in place of one of the person's files, or makes to
// stand for one, is as private as that file. Made to stand for one: a side
// file beside a state file that cannot be written, a state file after a side
// file won over it, a list after a damaged one was set aside, a log page
// after a full one was moved aside, a script's saved progress, the settings,
// the console's history or the registry file after a damaged one was set
// aside. With the process's mask letting new files be read by everyone, each
// is made with the other file's permission bits and, where this account may
// give it, its group. A file shared by an access ACL keeps the ACL, whichever
// way it is written, and a group the writer cannot give gets no rights.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>

#include "Norvane/Core/Console/ConsoleHistory.h"
#include "Norvane/Core/Log/Log.h"
#include "Norvane/Saving/GameState.h"
#include "game/PlayerProfilesFixture.h"
#include "host/IniFile.h"
#include "host/Registry.h"
#include "support/AccessAcl.h"
#include "support/FileContents.h"
#include "support/ScopedEnv.h"
#include "support/ScopedMask.h"
#include "support/Unprivileged.h"

namespace fs = std::filesystem;

namespace {

// A group other than the writer's own, given only where this account may.
const gid_t kOtherGroup = testsupport::Unprivileged::kOtherUser;

struct StandInFiles {
    fs::path standsFor;  // the private file, or the name it was set aside as
    fs::path made;       // the file made to stand for it
};

class FileMadeToStandForAnother;

struct StandInCase {
    const char* name;
    // Saves two players, makes the file that is stood for private and runs
    // the game until the file standing for it is made; empty paths when the
    // case cannot hold here.
    StandInFiles (FileMadeToStandForAnother::*run)();
};

void PrintTo(const StandInCase& c, std::ostream* out) { *out << c.name; }

class FileMadeToStandForAnother : public playerfiles::PlayerProfilesTest,
                                  public ::testing::WithParamInterface<StandInCase>
{
public:
    // Bob's state file is a link to a private file in a folder that cannot
    // be written: his progress goes to a side file beside the link.
    StandInFiles SideFileBesideAStateFileThatCannotBeWritten()
    {
        testsupport::Unprivileged unprivileged;  // root writes into any folder
        if (!unprivileged.Holds())
            return {};
        SaveTwoPlayers();
        const fs::path drive = fs::path(m_folder.Path()) / "drive";
        const fs::path onDrive = drive / "Bob_state.xml";
        fs::create_directories(drive);
        fs::rename(StateFile("Bob"), onDrive);
        fs::create_symlink(onDrive, StateFile("Bob"));
        MakePrivate(onDrive);
        fs::permissions(drive, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
        {
            auto manager = Load();
            manager->GetPlayer("Bob")->gameState.SetState("level", "2");
            manager->SavePlayers();
        }
        fs::permissions(drive, fs::perms::owner_all, fs::perm_options::replace);
        return {onDrive, PlayersFolder() / "Bob_state.xml.new-1"};
    }

    // A side file that continues Bob's save wins over his state file, which
    // is set aside; the save writes a new state file in its place.
    StandInFiles StateFileAfterASideFileWon()
    {
        SaveTwoPlayers();
        MakePrivate(StateFile("Bob"));
        const long long saved = std::stoll(RootCounter(FileContents(StateFile("Bob"))));
        // Anna's progress, as a later save of Bob's.
        std::string side = FileContents(StateFile("Anna"));
        side = std::regex_replace(side, std::regex("<GameState[^>]*>"),
                                  "<GameState Generation=\"" + std::to_string(saved + 1) + "\" Continues=\"" +
                                      std::to_string(saved) + "\">",
                                  std::regex_constants::format_first_only);
        std::ofstream(PlayersFolder() / "Bob_state.xml.new-1", std::ios::binary) << side;
        auto manager = Load();
        EXPECT_TRUE(manager->GetPlayer("Bob")->gameState.HasState("door")) << "the side file won";
        manager->SavePlayers();
        return {PlayersFolder() / "Bob_state.xml.old-1", StateFile("Bob")};
    }

    // A damaged list is set aside; the players found again are listed anew.
    StandInFiles ListAfterADamagedOneWasSetAside()
    {
        SaveTwoPlayers();
        MakePrivate(UsersFile());
        std::ofstream(UsersFile(), std::ios::binary | std::ios::trunc) << "not xml at all";
        Load();
        return {PlayersFolder() / "users.xml.corrupt-1", UsersFile()};
    }

    // A log page past the bound moves to "Log.old.html" as the log opens;
    // a new page takes its place.
    StandInFiles LogPageAfterAFullOneWasMovedAside()
    {
        const fs::path page = fs::path(m_folder.Path()) / "Log.html";
        std::ofstream(page, std::ios::binary) << std::string((16u << 20) + 1, ' ');
        MakePrivate(page);
        CLog::Instance().Open(page.string());
        return {fs::path(m_folder.Path()) / "Log.old.html", page};
    }

    // A script's saved progress that is damaged is set aside as its store
    // reads it; the store saves a new file in its place as it goes.
    StandInFiles ScriptsProgressAfterADamagedFileWasSetAside()
    {
        const fs::path saved = fs::path(m_folder.Path()) / "progress.xml";
        std::ofstream(saved, std::ios::binary) << "not xml at all";
        MakePrivate(saved);
        {
            Norvane::CGameState store(saved.string());
            store.SetState("door", "open");
        }
        return {fs::path(m_folder.Path()) / "progress.xml.corrupt-1", saved};
    }

    // Settings, the console's history and the registry file past the bound
    // of a file the game reads are set aside as damaged, and written anew.
    StandInFiles SettingsAfterAFileTooLargeWasSetAside()
    {
        const fs::path ini = OversizedPrivateFile("app.ini");
        host::CachedIniFile settings(ini.string());
        EXPECT_TRUE(settings.WriteValue("SYSTEM", "Windowed", "1"));
        return {fs::path(m_folder.Path()) / "app.ini.corrupt-1", ini};
    }

    StandInFiles ConsoleHistoryAfterAFileTooLargeWasSetAside()
    {
        const fs::path file = OversizedPrivateFile("ConsoleHistory.txt");
        Norvane::ConsoleHistory history = Norvane::LoadConsoleHistory(file.string());
        history.entries.push_back("print(1)");
        EXPECT_TRUE(Norvane::SaveConsoleHistory(file.string(), history));
        return {fs::path(m_folder.Path()) / "ConsoleHistory.txt.corrupt-1", file};
    }

    StandInFiles RegistryAfterAFileTooLargeWasSetAside()
    {
        const std::string config = m_folder.Path() + "/config";
        ScopedEnv configHome{"XDG_CONFIG_HOME", config};
        fs::create_directories(config + "/norvane");
        const fs::path file = OversizedPrivateFile("config/norvane/registry");
        EXPECT_TRUE(host::SetRegistryString("Software\\Game", "Volume", "3"));
        return {config + "/norvane/registry.corrupt-1", file};
    }

protected:
    // A private file one byte past the bound of what the game reads.
    fs::path OversizedPrivateFile(const std::string& name)
    {
        const fs::path file = fs::path(m_folder.Path()) / name;
        std::ofstream(file, std::ios::binary) << std::string((16u << 20) + 1, ' ');
        MakePrivate(file);
        return file;
    }

    void MakePrivate(const fs::path& file)
    {
        ASSERT_EQ(0, ::chmod(file.c_str(), 0600));
        m_otherGroup = ::chown(file.c_str(), static_cast<uid_t>(-1), kOtherGroup) == 0;
        if (!m_sharing.empty())
            m_sharingError = testsupport::SetAccessAcl(file, m_sharing);
        // From here on the game writes as a user outside the file's group.
        if (m_groupWithheld)
            m_outsideTheGroup.emplace();
    }

    // The root element's "Generation".
    static std::string RootCounter(const std::string& bytes)
    {
        std::smatch found;
        return std::regex_search(bytes, found, std::regex("<GameState Generation=\"([0-9]+)\"")) ? found[1].str()
                                                                                                : "0";
    }

    bool m_otherGroup = false;
    // The access ACL that MakePrivate gives the file, when not empty, and
    // the error that stopped it.
    std::string m_sharing;
    int m_sharingError = 0;
    // Whether the game then writes as a user who may not give the file's group.
    bool m_groupWithheld = false;
    std::optional<testsupport::OutsideOtherGroups> m_outsideTheGroup;
};

TEST_P(FileMadeToStandForAnother, IsAsPrivateAsTheFileItStandsFor)
{
    const testsupport::ScopedMask mask(022);
    const StandInFiles files = (this->*GetParam().run)();
    if (files.made.empty())
        GTEST_SKIP() << testsupport::Unprivileged::WhyNot();

    struct stat standsFor, made;
    ASSERT_EQ(0, ::stat(files.standsFor.c_str(), &standsFor)) << files.standsFor;
    ASSERT_EQ(0, ::lstat(files.made.c_str(), &made)) << files.made;
    EXPECT_EQ(0600u, standsFor.st_mode & 07777) << "the file stood for keeps its bits";
    EXPECT_TRUE(S_ISREG(made.st_mode));
    EXPECT_EQ(0600u, made.st_mode & 07777) << files.made;
    if (m_otherGroup)
        EXPECT_EQ(kOtherGroup, made.st_gid) << files.made;
}

// Shared with one user by an access ACL, the file's group bits are the
// ACL's mask: the group itself has no rights.
const char kSharedWithOneUser[] = "u::rw-,u:1000:rw-,g::---,m::rw-,o::---";
const char kSharedWithOneUserAndTheGroup[] = "u::rw-,u:1000:rw-,g::rw-,m::rw-,o::---";

TEST_P(FileMadeToStandForAnother, CarriesTheAccessAclOfTheFileItStandsFor)
{
    m_sharing = kSharedWithOneUser;
    const StandInFiles files = (this->*GetParam().run)();
    if (files.made.empty())
        GTEST_SKIP() << testsupport::Unprivileged::WhyNot();
    if (m_sharingError == ENOTSUP)
        GTEST_SKIP() << "the test folder's file system keeps no ACLs";
    ASSERT_EQ(0, m_sharingError);

    EXPECT_EQ(kSharedWithOneUser, testsupport::AccessAclOf(files.standsFor)) << files.standsFor;
    EXPECT_EQ(kSharedWithOneUser, testsupport::AccessAclOf(files.made)) << files.made;
}

// A writer who may not give the made file the group of the file it stands
// for gives the group's rights to no one: the made file keeps its writer's
// group, which gets nothing.
TEST_P(FileMadeToStandForAnother, GivesTheWritersGroupNothingWhenItCannotGiveTheGroup)
{
    m_sharing = kSharedWithOneUserAndTheGroup;
    m_groupWithheld = true;
    const StandInFiles files = (this->*GetParam().run)();
    const bool outside = m_outsideTheGroup && m_outsideTheGroup->Holds();
    m_outsideTheGroup.reset();
    if (files.made.empty())
        GTEST_SKIP() << testsupport::Unprivileged::WhyNot();
    if (!outside)
        GTEST_SKIP() << testsupport::OutsideOtherGroups::WhyNot();
    if (!m_otherGroup)
        GTEST_SKIP() << "this account cannot give a file a group other than its own";
    if (m_sharingError == ENOTSUP)
        GTEST_SKIP() << "the test folder's file system keeps no ACLs";
    ASSERT_EQ(0, m_sharingError);

    struct stat made;
    ASSERT_EQ(0, ::stat(files.made.c_str(), &made)) << files.made;
    EXPECT_EQ(::getegid(), made.st_gid) << files.made;
    EXPECT_EQ(kSharedWithOneUser, testsupport::AccessAclOf(files.made)) << files.made;
}

INSTANTIATE_TEST_SUITE_P(
    Files, FileMadeToStandForAnother,
    ::testing::Values(
        StandInCase{"ASideFile", &FileMadeToStandForAnother::SideFileBesideAStateFileThatCannotBeWritten},
        StandInCase{"AStateFileAfterASideFileWon", &FileMadeToStandForAnother::StateFileAfterASideFileWon},
        StandInCase{"AListAfterADamagedOneWasSetAside", &FileMadeToStandForAnother::ListAfterADamagedOneWasSetAside},
        StandInCase{"ALogPageAfterAFullOneWasMovedAside",
                    &FileMadeToStandForAnother::LogPageAfterAFullOneWasMovedAside},
        StandInCase{"AScriptsProgressAfterADamagedFileWasSetAside",
                    &FileMadeToStandForAnother::ScriptsProgressAfterADamagedFileWasSetAside},
        StandInCase{"SettingsAfterAFileTooLargeWasSetAside",
                    &FileMadeToStandForAnother::SettingsAfterAFileTooLargeWasSetAside},
        StandInCase{"AConsoleHistoryAfterAFileTooLargeWasSetAside",
                    &FileMadeToStandForAnother::ConsoleHistoryAfterAFileTooLargeWasSetAside},
        StandInCase{"ARegistryFileAfterAFileTooLargeWasSetAside",
                    &FileMadeToStandForAnother::RegistryAfterAFileTooLargeWasSetAside}),
    [](const ::testing::TestParamInfo<StandInCase>& info) { return std::string(info.param.name); });

// A player file that a save replaces, shared with one user by an access
// ACL or open to its group, and whether the game saves it as a user outside
// the file's group.
struct SharedFileCase {
    const char* name;
    bool list;           // the player list, else Bob's state file
    const char* before;  // the file's access ACL before the save
    bool groupWithheld;
    const char* after;   // its access ACL after the save
};

void PrintTo(const SharedFileCase& c, std::ostream* out) { *out << c.name; }

class SharedPlayerFileSaved : public playerfiles::PlayerProfilesTest,
                              public ::testing::WithParamInterface<SharedFileCase>
{
};

TEST_P(SharedPlayerFileSaved, KeepsWhoMayReadIt)
{
    const SharedFileCase& c = GetParam();
    SaveTwoPlayers();
    const fs::path file = c.list ? UsersFile() : StateFile("Bob");
    const int aclError = testsupport::SetAccessAcl(file, c.before);
    if (aclError == ENOTSUP)
        GTEST_SKIP() << "the test folder's file system keeps no ACLs";
    ASSERT_EQ(0, aclError);
    const bool otherGroup = ::chown(file.c_str(), static_cast<uid_t>(-1), kOtherGroup) == 0;
    if (c.groupWithheld && !otherGroup)
        GTEST_SKIP() << "this account cannot give a file a group other than its own";
    struct stat before;
    ASSERT_EQ(0, ::stat(file.c_str(), &before));

    {
        std::optional<testsupport::OutsideOtherGroups> outside;
        if (c.groupWithheld && !outside.emplace().Holds())
            GTEST_SKIP() << testsupport::OutsideOtherGroups::WhyNot();
        auto manager = Load();
        manager->GetPlayer("Bob")->gameState.SetState("level", "2");
        ASSERT_TRUE(manager->SavePlayers());
    }

    struct stat after;
    ASSERT_EQ(0, ::stat(file.c_str(), &after));
    EXPECT_NE(before.st_ino, after.st_ino) << "the save replaced the file";
    EXPECT_EQ(c.after, testsupport::AccessAclOf(file));
    if (c.groupWithheld)
        EXPECT_EQ(::getegid(), after.st_gid);
    else if (otherGroup)
        EXPECT_EQ(kOtherGroup, after.st_gid);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SharedPlayerFileSaved,
    ::testing::Values(
        SharedFileCase{"AStateFileSharedWithOneUser", false, kSharedWithOneUser, false, kSharedWithOneUser},
        SharedFileCase{"AListSharedWithOneUser", true, kSharedWithOneUser, false, kSharedWithOneUser},
        SharedFileCase{"AStateFileOpenToAGroupNotGiven", false, "u::rw-,g::rw-,o::---", true, "u::rw-,g::---,o::---"},
        SharedFileCase{"AStateFileSharedWithOneUserAndAGroupNotGiven", false, kSharedWithOneUserAndTheGroup, true,
                       kSharedWithOneUser},
        SharedFileCase{"AListSharedWithOneUserAndAGroupNotGiven", true, kSharedWithOneUserAndTheGroup, true,
                       kSharedWithOneUser}),
    [](const ::testing::TestParamInfo<SharedFileCase>& info) { return std::string(info.param.name); });

}  // namespace
