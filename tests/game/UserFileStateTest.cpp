// A file the game makes to stand for one of the person's files is as private
// as that file: a side file beside a state file that cannot be written, a
// state file after a side file won over it, a list after a damaged one was
// set aside, a log page after a full one was moved aside, a script's saved
// progress, the settings, the console's history or the registry file after a
// damaged one was set aside. With the process's
// mask letting new files be read by everyone, each is made with the other
// file's permission bits and, where this account may give it, its group.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "Norvane/Core/Console/ConsoleHistory.h"
#include "Norvane/Core/Log/Log.h"
#include "Norvane/Saving/GameState.h"
#include "game/PlayerProfilesFixture.h"
#include "host/IniFile.h"
#include "host/Registry.h"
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
    }

    // The root element's "Generation".
    static std::string RootCounter(const std::string& bytes)
    {
        std::smatch found;
        return std::regex_search(bytes, found, std::regex("<GameState Generation=\"([0-9]+)\"")) ? found[1].str()
                                                                                                : "0";
    }

    bool m_otherGroup = false;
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

}  // namespace
