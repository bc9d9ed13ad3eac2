// The program `game` choosing its save folder across runs: a run that could
// not write the first folder keeps its players in the next one, and the
// next start, with the first folder writable again, names both folders.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "Norvane/Core/Log/LogPage.h"
#include "Norvane/Core/Log/LogPath.h"
#include "host/FileSystem.h"
#include "support/ChildProcess.h"
#include "support/FileContents.h"
#include "tests/game/SampleRunFixture.h"

namespace fs = std::filesystem;

namespace {

class SaveFolderChoice : public sample_run::Fixture
{
protected:
    SaveFolderChoice() : Fixture(GAME_PROGRAM, "game") {}

    // A quick run of program (the one in the run folder unless given),
    // the run folder the current one, that first runs script; its exit
    // code.
    int Run(const std::string& script, fs::path program = fs::path())
    {
        if (program.empty())
            program = m_run / "game";
        const fs::path file = fs::path(m_root.Path()) / "run.lua";
        std::ofstream(file) << script << "\n";
        std::map<std::string, std::string> variables = Environment();
        variables["SAMPLE_AUTO_EXIT_SECONDS"] = "0.3";
        variables["GAME_DISPLAY_OVERRIDE"] = "1600x1200";
        variables["SAMPLE_EXTRA_SCRIPT"] = file.string();
        // The shared folder of the system, next in the order, here below
        // the test's own folder.
        variables["XDG_DATA_DIRS"] = m_root.Path() + "/data-common";
        return RunProgram(program.string(), m_run.string(), variables, Stderr().string());
    }

    // A copy of the program kept in another folder, as an installed game
    // is started from its data.
    fs::path ProgramKeptElsewhere()
    {
        const fs::path program = ProgramFolder() / "game";
        if (!fs::exists(program)) {
            fs::create_directories(ProgramFolder());
            fs::copy_file(m_run / "game", program);
        }
        return program;
    }

    fs::path ProgramFolder() const { return fs::path(m_root.Path()) / "program"; }

    fs::path NextFolder() const
    {
        return fs::path(m_root.Path()) / "data-common" / "Taldor Game Studios" / "Vantrel Quillmere" / "SE";
    }
};

TEST_F(SaveFolderChoice, PlayersKeptInTheNextFolderAreNamedOnceTheFirstIsWritableAgain)
{
    // Root writes into any folder: a file in the folder's place is what
    // refuses every writer, as a full disk or a read-only mount would.
    fs::create_directories(DataFolder().parent_path());
    std::ofstream(DataFolder()) << "not a folder";
    ASSERT_EQ(0, Run("GM:AddPlayer('Bob')")) << FileContents(Stderr());
    ASSERT_NE(std::string::npos, FileContents(NextFolder() / "data" / "users.xml").find("\"Bob\""))
        << "the run kept its player in the next folder";

    fs::remove(DataFolder());
    fs::create_directory(DataFolder());
    ASSERT_EQ(0, Run("")) << FileContents(Stderr());

    const std::string first = DataFolder().string() + "/", next = NextFolder().string() + "/";
    const std::string message = FileContents(Stderr());
    EXPECT_NE(std::string::npos, message.find("Newer saved games are in\n" + next + "\n")) << message;
    EXPECT_NE(std::string::npos, message.find("\n" + first + "\ncould not be written")) << message;
    const std::string page = host::FromCrLf(FileContents(DataFolder() / "Log.html"));
    EXPECT_NE(std::string::npos, page.find(std::string(LOG_LEVEL_WARNING) + "The folder " + LogPath(next) +
                                           " holds saved games newer than those in " + LogPath(first)))
        << page;
}

// No folder of the order can be written, so the game keeps its files in
// the current folder, the one it locks; a program kept in another folder
// than the current one writes none of them there. The next start finds the
// player made.
TEST_F(SaveFolderChoice, FilesKeptInTheCurrentFolderGoThereWhereverTheProgramIs)
{
    // The players go into the run folder's "data": a folder of its own
    // here, not the sample's.
    fs::remove(m_run / "data");
    fs::create_directory(m_run / "data");
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(SAMPLE_FOLDER) / "data"))
        fs::create_symlink(entry.path(), m_run / "data" / entry.path().filename());
    // Root writes into any folder: a file in the folder's place refuses
    // every writer.
    for (const fs::path& folder : {DataFolder(), NextFolder()}) {
        fs::create_directories(folder.parent_path());
        std::ofstream(folder) << "not a folder";
    }
    ASSERT_EQ(0, Run("GM:AddPlayer('Bob')", ProgramKeptElsewhere())) << FileContents(Stderr());
    EXPECT_NE(std::string::npos, FileContents(m_run / "data" / "users.xml").find("\"Bob\""));
    EXPECT_TRUE(fs::exists(m_run / "data" / "Bob_state.xml"));
    for (const char* name : {"data", "app.ini", "app.log", "Log.html"})
        EXPECT_FALSE(fs::exists(ProgramFolder() / name)) << name << " was written beside the program";

    ASSERT_EQ(0, Run("Log('players: ' .. GM:GetProfilesCount())", ProgramKeptElsewhere())) << FileContents(Stderr());
    const std::string page = host::FromCrLf(FileContents(m_run / "Log.html"));
    EXPECT_NE(std::string::npos, page.find("players: 1")) << page;
}

}  // namespace
