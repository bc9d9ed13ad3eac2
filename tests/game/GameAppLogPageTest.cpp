// The program `game` tells the player where its log is when it cannot
// start: the page this run really wrote, also when the usual page was out
// of reach and the run wrote the one beside it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/FileContents.h"
#include "tests/game/SampleRunFixture.h"

namespace fs = std::filesystem;

namespace {

class GameWithoutAStartFunction : public sample_run::Fixture
{
protected:
    GameWithoutAStartFunction() : Fixture(GAME_PROGRAM, "game")
    {
        // The sample's data with constants that never load the scripts
        // defining "StartApplication".
        fs::remove(m_run / "data");
        fs::copy(fs::path(SAMPLE_FOLDER) / "data", m_run / "data", fs::copy_options::recursive);
        std::ofstream(m_run / "data" / "Scripts" / "Constants.lua", std::ios::trunc) << "IS_COLLECTORS_EDITION = nil\n";
    }
};

TEST_F(GameWithoutAStartFunction, NamesThePageTheRunWrote)
{
    const struct {
        const char* name;
        bool pageOutOfReach;  // a folder stands where the page should be
        const char* page;
    } cases[] = {
        {"the usual page", false, "Log.html"},
        {"the page beside one out of reach", true, "Log.html.new-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(DataFolder());
        fs::create_directories(DataFolder());
        if (c.pageOutOfReach)
            fs::create_directory(DataFolder() / "Log.html");
        EXPECT_EQ(1, RunQuickLookBounded("game")) << FileContents(Stderr());
        const std::string written = (DataFolder() / c.page).string();
        EXPECT_NE(std::string::npos, FileContents(written).find("\"StartApplication\" is not defined"));
        const std::string message = FileContents(Stderr());
        EXPECT_NE(std::string::npos, message.find("The script errors are in the game log:\n" + written + "\n"))
            << message;
    }
}

}  // namespace
