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

    // A quick run that first runs script; its exit code.
    int Run(const std::string& script)
    {
        const fs::path file = fs::path(m_root.Path()) / "run.lua";
        std::ofstream(file) << script << "\n";
        std::map<std::string, std::string> variables = Environment();
        variables["SAMPLE_AUTO_EXIT_SECONDS"] = "0.3";
        variables["GAME_DISPLAY_OVERRIDE"] = "1600x1200";
        variables["SAMPLE_EXTRA_SCRIPT"] = file.string();
        // The shared folder of the system, next in the order, here below
        // the test's own folder.
        variables["XDG_DATA_DIRS"] = m_root.Path() + "/data-common";
        return RunProgram((m_run / "game").string(), m_run.string(), variables, Stderr().string());
    }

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

}  // namespace
