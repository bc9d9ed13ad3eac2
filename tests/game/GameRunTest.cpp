// The program `game` run on the sample data, start to end, as a player
// would start it: the display check, the start-up and shutdown steps in both
// logs, the ini file in the data folder, the exit codes, and the demo scene
// the sample's scripts draw.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <regex>
#include <string>
#include <vector>
#include <chrono>
#include <thread>

#include <signal.h>
#include <sys/wait.h>

#include "Norvane/Core/XML/XMLDocument.h"
#include "src/Base/GameManager.h"
#include "host/Image.h"
#include "host/ImageFormats.h"
#include "support/ChildProcess.h"
#include "support/LogText.h"
#include "support/FileContents.h"
#include "tests/game/SampleRunFixture.h"

namespace fs = std::filesystem;

namespace {

using sample_run::ColourAt;
using sample_run::CountIn;
using sample_run::Near;
using sample_run::Rgb;

// The engine's own lines of the plain log: the production line and the
// prefixed start-up and shutdown steps.
std::vector<std::string> EngineLines(const std::string& log)
{
    std::vector<std::string> steps;
    for (const std::string& line : Lines(log))
        if (line.rfind("----HINT: ", 0) == 0 || line.rfind("-WARNING: ", 0) == 0 || line.rfind("ERORR: ", 0) == 0 ||
            line.rfind("Production name: ", 0) == 0)
            steps.push_back(line);
    return steps;
}

// The program `game` in a run folder of its own.
class GameRun : public sample_run::Fixture
{
protected:
    GameRun() : Fixture(GAME_PROGRAM, "game") {}

    int Run(const std::map<std::string, std::string>& extra)
    {
        std::map<std::string, std::string> variables = Environment();
        variables["SAMPLE_AUTO_EXIT_SECONDS"] = "0.3";
        for (const auto& variable : extra)
            variables[variable.first] = variable.second;
        return RunProgram((m_run / "game").string(), m_run.string(), variables, Stderr().string());
    }
};

struct StartCase {
    const char* name;
    const char* display;
    const char* audioDriver;
    const char* deviceLine;  // the audio device's step in the plain log
    const char* deviceRow;   // and in the game log
    const char* storedWindowed;
    const char* messageOnStderr;
};

void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

// Writes the player list and the state file of one current player who
// plays in a window, with their checksums, as the game writes them.
void WriteWindowedPlayer(const fs::path& playersFolder)
{
    typedef Norvane::XMLDocument::XMLElement Element;
    auto child = [](Element& parent, const std::string& name, const std::string& text = std::string()) {
        auto element = std::make_shared<Element>(name);
        element->SetValue(text);
        parent.AddElement(element);
        return element;
    };
    Norvane::XMLDocument state("GameState");
    auto data = child(*state.GetRootElement(), "Data");
    child(*data, "Tags");
    auto preferences = child(*data, "Preferences");
    child(*preferences, "MusicVolume", "0.5");
    child(*preferences, "SoundVolume", "0.5");
    child(*preferences, "Fullscreen", "0");
    child(*preferences, "CustomCursor", "1");
    child(*state.GetRootElement(), "Checksum")->AddAttribute("Value", CGameManager::ComputeChecksum(data.get()));
    state.Save((playersFolder / "Sample_state.xml").string());

    Norvane::XMLDocument list("Players");
    auto profiles = child(*list.GetRootElement(), "Profiles");
    profiles->AddAttribute("CurrentPlayer", "Sample");
    child(*profiles, "Player")->AddAttribute("Name", "Sample");
    child(*list.GetRootElement(), "Checksum")->AddAttribute("Value", CGameManager::ComputeChecksum(profiles.get()));
    list.Save((playersFolder / "users.xml").string());
}

// The current player prefers a window; whether the game keeps one depends
// on the desktop.
class GameStartsAndStops : public GameRun, public ::testing::WithParamInterface<StartCase>
{
protected:
    GameStartsAndStops() { WriteWindowedPlayer(DataFolder() / "data"); }
};

TEST_P(GameStartsAndStops, WritesEveryStepAndStoresTheWindowMode)
{
    const StartCase& c = GetParam();
    ASSERT_EQ(0, Run({{"GAME_DISPLAY_OVERRIDE", c.display}, {"SDL_AUDIODRIVER", c.audioDriver}}))
        << FileContents(Stderr());

    const std::string log = FileContents(DataFolder() / "app.log");
    const std::vector<std::string> expected = {
        "Production name: Vantrel: Quillmere ( version: build 15Aug2011 )",
        "----HINT: PAL is created.",
        "----HINT: AudioManager is created.",
        c.deviceLine,
        "----HINT: ResourceManager is created. Resource file: data/Resource/main.res",
        "----HINT: Init resource group is loaded.",
        "----HINT: EntityManager is created.",
        "----HINT: EntityManager is destroyed (0).",
        "----HINT: AudioManager is destroyed (0).",
        "----HINT: ResourceManager is destroyed.",
        "----HINT: PAL is destroyed.",
    };
    EXPECT_EQ(expected, EngineLines(log));
    ASSERT_FALSE(Lines(log).empty());
    EXPECT_EQ(expected.front(), Lines(log).front()) << "the production line opens the plain log";
    EXPECT_TRUE(InOrder(log, {"Init done.", "----HINT: PAL is created.", "Finishing..", "----HINT: PAL is destroyed."}));

    const std::string page = FileContents(DataFolder() / "Log.html");
    EXPECT_TRUE(InOrder(page, {"Executable file path: ", "/game",
                               "Production name: Vantrel: Quillmere ( version: build 15Aug2011 )", "PAL is created.",
                               "AudioManager is created.", c.deviceRow,
                               "ResourceManager is created. Resource file: data/Resource/main.res",
                               "Init resource group is loaded.", "EntityManager is created.",
                               "EntityManager is destroyed: 0", "AudioManager is destroyed: 0",
                               "ResourceManager is destroyed.", "PAL is destroyed.",
                               "</html>"}));
    EXPECT_EQ(std::string::npos, page.find("Lua error")) << "the sample's scripts run cleanly";
    EXPECT_TRUE(std::regex_search(page, std::regex("Video: [^<\r\n]+, OpenGL [^<\r\n]+</FONT>")))
        << "the run block names the video adapter";
    EXPECT_TRUE(fs::exists(DataFolder() / "ConsoleHistory.txt")) << "the console was made and deleted";

    const std::string ini = FileContents(DataFolder() / "app.ini");
    EXPECT_NE(std::string::npos, ini.find("SoundVolume=1.0")) << "the sample's ini file is copied: " << ini;
    EXPECT_NE(std::string::npos, ini.find(c.storedWindowed)) << ini;
    EXPECT_NE(std::string::npos, FileContents(Stderr()).find(c.messageOnStderr)) << FileContents(Stderr());
}

INSTANTIATE_TEST_SUITE_P(
    Sample, GameStartsAndStops,
    ::testing::Values(
        StartCase{"WindowAllowed", "1600x1200", "dummy", "----HINT: Audio device is created.",
                  "Audio device is created.", "Windowed=1", ""},
        StartCase{"DesktopTooSmallForAWindow", "1024x768", "dummy", "----HINT: Audio device is created.",
                  "Audio device is created.", "Windowed=0",
                  "Warning: This desktop is too small for a window: the sample switches to full screen."},
        StartCase{"NoSoundCard", "1600x1200", "no-such-driver", "-WARNING: Audio device is NOT created.",
                  "Audio device is NOT created.", "Windowed=1",
                  "Warning: Sound Card not detected. The game will continue without audio."}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

TEST_F(GameRun, KeepsTheIniFileAlreadyInTheDataFolder)
{
    fs::create_directories(DataFolder());
    std::ofstream(DataFolder() / "app.ini") << "[SYSTEM]\nWindowed=0\nMusicVolume=0.25\n";

    ASSERT_EQ(0, Run({{"GAME_DISPLAY_OVERRIDE", "1600x1200"}}));

    const std::string ini = FileContents(DataFolder() / "app.ini");
    EXPECT_NE(std::string::npos, ini.find("MusicVolume=0.25")) << ini;
    EXPECT_EQ(std::string::npos, ini.find("SoundVolume")) << ini;
    EXPECT_NE(std::string::npos, ini.find("Windowed=0")) << "started and left in full screen: " << ini;
}

TEST_F(GameRun, AnInstalledIniFilePastItsBoundIsNotCopiedAndIsNamed)
{
    fs::resize_file(m_run / "app.ini", (16u << 20) + 1);

    ASSERT_EQ(0, Run({{"GAME_DISPLAY_OVERRIDE", "1600x1200"}}));

    EXPECT_LT(fs::file_size(DataFolder() / "app.ini"), 4096u) << "only the settings the run wrote";
    EXPECT_EQ(std::string::npos, FileContents(DataFolder() / "app.ini").find('\0'));
    EXPECT_NE(std::string::npos, FileContents(DataFolder() / "Log.html").find("larger than 16 MB; not copied"));
}

TEST_F(GameRun, TheSampleDrawsItsDemoSceneWithoutScriptErrors)
{
    const fs::path snapshot = fs::path(m_root.Path()) / "snapshot.bmp";
    ASSERT_EQ(0, Run({{"GAME_DISPLAY_OVERRIDE", "1600x1200"},
                      {"GAME_SNAPSHOT_FILE", snapshot.string()},
                      {"SAMPLE_AUTO_EXIT_SECONDS", "1"}}))
        << FileContents(Stderr());

    const std::string page = FileContents(DataFolder() / "Log.html");
    const std::string log = FileContents(DataFolder() / "app.log");
    EXPECT_EQ(std::string::npos, page.find("Lua error")) << page;
    EXPECT_EQ(std::string::npos, log.find("Lua error")) << log;

    const std::string file = FileContents(snapshot);
    host::Image image;
    ASSERT_TRUE(host::DecodeBmpOrTga(reinterpret_cast<const uint8_t*>(file.data()), file.size(), image))
        << "no snapshot at " << snapshot;
    ASSERT_EQ(1024, image.width);
    ASSERT_EQ(768, image.height);

    const auto black = [](Rgb c) { return c.r < 8 && c.g < 8 && c.b < 8; };
    EXPECT_LT(CountIn(image, 0, 0, image.width, image.height, black), image.width * image.height / 20)
        << "the background covers the window";
    // The background picture drawn four times larger: the sky's gradient at
    // the left edge, the moon, and the hill.
    EXPECT_TRUE(Near({14, 20, 58}, ColourAt(image, 20, 20), 12));
    EXPECT_TRUE(Near({34, 64, 104}, ColourAt(image, 20, 480), 12));
    EXPECT_TRUE(Near({245, 237, 199}, ColourAt(image, 824, 160), 12));
    EXPECT_TRUE(Near({12, 40, 23}, ColourAt(image, 600, 740), 12));
    // The title's warm yellow letters on the sky above the scene.
    const auto titleYellow = [](Rgb c) { return c.r > 200 && c.g > 170 && c.b < 160; };
    EXPECT_GT(CountIn(image, 312, 30, 712, 90, titleYellow), 400);
    EXPECT_EQ(0, CountIn(image, 0, 30, 150, 90, titleYellow)) << "the title is centred";
}

// Start-up files a game maker broke. What the scripts and the text table
// report before the data folder is known lands in the player's logs, never
// in the program's folder (which an installed game may not write); scripts
// that leave no start function end the run with a message and code 1
// instead of a black window that never ends.
struct DamagedFileCase {
    const char* name;
    const char* file;  // below the data folder
    const char* text;
    int exitCode;
    const char* pageRows[2];  // in the game log, in this order
    const char* plainLine;    // in the plain log
    const char* messageOnStderr;
};

void PrintTo(const DamagedFileCase& c, std::ostream* out) { *out << c.name; }

class GameWithADamagedFile : public GameRun, public ::testing::WithParamInterface<DamagedFileCase>
{
protected:
    // The sample's data copied into the run folder, with one file replaced.
    void Replace(const std::string& relative, const std::string& text)
    {
        fs::remove(m_run / "data");
        fs::copy(fs::path(SAMPLE_FOLDER) / "data", m_run / "data", fs::copy_options::recursive);
        std::ofstream(m_run / "data" / relative, std::ios::binary | std::ios::trunc) << text;
    }

    // A regression must not hang the test: the run is ended after a
    // generous while.
    int RunAtMostMinutes(int minutes)
    {
        return RunProgram("/usr/bin/timeout", m_run.string(), QuickRunVariables(), Stderr().string(),
                          {"--kill-after=10", std::to_string(minutes * 60), (m_run / "game").string()});
    }
};

TEST_P(GameWithADamagedFile, ReportsItWhereThePlayerLooks)
{
    const DamagedFileCase& c = GetParam();
    Replace(c.file, c.text);
    EXPECT_EQ(c.exitCode, RunAtMostMinutes(3)) << FileContents(Stderr());

    const std::string page = FileContents(DataFolder() / "Log.html");
    EXPECT_TRUE(InOrder(page, {"Computername: ", c.pageRows[0], c.pageRows[1], "PAL is destroyed."})) << page;
    EXPECT_NE(std::string::npos, FileContents(DataFolder() / "app.log").find(c.plainLine))
        << FileContents(DataFolder() / "app.log");
    EXPECT_NE(std::string::npos, FileContents(Stderr()).find(c.messageOnStderr)) << FileContents(Stderr());
    EXPECT_FALSE(fs::exists(m_run / "Log.html")) << "a log in the program's folder";
}

const char* const kNoStartFunction =
    "Error: The game cannot start: its scripts define no function \"StartApplication\".";

INSTANTIATE_TEST_SUITE_P(
    Sample, GameWithADamagedFile,
    ::testing::Values(
        DamagedFileCase{"ConstantsScriptThatDoesNotCompile", "Scripts/Constants.lua",
                        "IS_COLLECTORS_EDITION = nil\ndofile(\"data/Scripts/sample.lua\"\n", 1,
                        {"data/Scripts/Constants.lua:3:", "\"StartApplication\" is not defined"},
                        "Production name: ", kNoStartFunction},
        DamagedFileCase{"ConstantsScriptThatFails", "Scripts/Constants.lua",
                        "error('the constants are broken')\ndofile(\"data/Scripts/sample.lua\")\n", 1,
                        {"the constants are broken", "\"StartApplication\" is not defined"}, "Production name: ",
                        kNoStartFunction},
        DamagedFileCase{"TextTableWithAWrongHeader", "text/EnglishUnicode.txt", "[STRINGTABLE]\nWARNING = \"W\"\n", 0,
                        {"Production name: ", "EntityManager is created."},
                        "String table data\\text\\EnglishUnicode.txt has incorrect format.", ""},
        DamagedFileCase{"TextTableWithALineThatIsNotUtf8", "text/EnglishUnicode.txt",
                        "[PALSTRINGTABLE]\nWARNING = \"Warn\xFFing\"\n", 0,
                        {"Production name: ", "EntityManager is created."},
                        "-WARNING: String table data\\text\\EnglishUnicode.txt, line 2: the text is not valid UTF-8",
                        ""},
        // Damaged content files are named themselves, with the line where
        // reading stopped for a script or a table.
        DamagedFileCase{"TextTableCutShort", "text/EnglishUnicode.txt", "[PALSTRINGTABLE]\nWARNING = \"Warn", 0,
                        {"data/text/EnglishUnicode.txt: damaged text table: line 2: the table ends inside the "
                         "value of WARNING",
                         "Production name: "},
                        "", ""},
        DamagedFileCase{"ResourceScriptScrambled", "Resource/game.res", "Sprite s {}\n\x01\x02 junk {}\n", 0,
                        {"data/Resource/game.res: damaged resource script: line 2: byte 0x01",
                         "ResourceManager is created."},
                        "data\\Resource\\game.res, line 2: Unrecognized resource specificator", ""},
        DamagedFileCase{"CursorImageDamaged", "Resource/cursor.png", "\x89PNG cut", 0,
                        {"data/Resource/cursor.png: damaged image of the texture 'cursor_frames'",
                         "Init resource group is NOT loaded."},
                        "Can't create texture", ""},
        DamagedFileCase{"FontBitmapDamaged", "FontUnicode/sample.png", "\x89PNG cut", 0,
                        {"data/FontUnicode/sample.png: damaged font bitmap of data", "has no characters"},
                        "Can't create texture", ""}),
    [](const ::testing::TestParamInfo<DamagedFileCase>& info) { return std::string(info.param.name); });

struct DisplayCase {
    const char* name;
    const char* display;
    const char* message;
};

void PrintTo(const DisplayCase& c, std::ostream* out) { *out << c.name; }

class GameRefusesTheDisplay : public GameRun, public ::testing::WithParamInterface<DisplayCase>
{
};

TEST_P(GameRefusesTheDisplay, ShowsWhyAndEndsWithCodeOne)
{
    EXPECT_EQ(1, Run({{"GAME_DISPLAY_OVERRIDE", GetParam().display}}));
    EXPECT_NE(std::string::npos, FileContents(Stderr()).find(GetParam().message)) << FileContents(Stderr());
    EXPECT_FALSE(fs::exists(DataFolder())) << "no application object was made";
}

INSTANTIATE_TEST_SUITE_P(
    Sample, GameRefusesTheDisplay,
    ::testing::Values(
        DisplayCase{"Portrait", "768x1024", "Portrait Mode: The game cannot be run in Portrait mode."},
        DisplayCase{"PortraitAndTooSmall", "600x800", "Portrait Mode: The game cannot be run in Portrait mode."},
        DisplayCase{"TooSmall", "800x600",
                    "Initialization fail.: The application requires screen resolution 1024 x 768."}),
    [](const ::testing::TestParamInfo<DisplayCase>& info) { return std::string(info.param.name); });

// Several runs of the program on one data folder, each driven by a script
// that writes what it saw of the players to a file.
class PlayerRuns : public GameRun
{
protected:
    std::string RunScript(const std::string& script)
    {
        const fs::path result = fs::path(m_root.Path()) / "result.txt";
        fs::remove(result);
        EXPECT_EQ(0, RunProgram((m_run / "game").string(), m_run.string(),
                                QuickRunVariables(ScriptSaying(script, result)), Stderr().string()))
            << FileContents(Stderr());
        return FileContents(result);
    }

    fs::path Players() const { return DataFolder() / "data"; }

    // Runs the program with a script that does its work and then never
    // ends, and kills the program there, before any save of its own.
    void RunKilledAfter(const std::string& work)
    {
        const fs::path started = fs::path(m_root.Path()) / "started";
        const fs::path script = fs::path(m_root.Path()) / "stall.lua";
        fs::remove(started);
        std::ofstream(script) << work << "\nio.open('" << started.string() << "', 'w'):close()\nwhile true do end\n";
        std::map<std::string, std::string> variables = QuickRunVariables();
        variables["SAMPLE_EXTRA_SCRIPT"] = script.string();
        const pid_t child = StartProgram((m_run / "game").string(), m_run.string(), variables, Stderr().string());
        ASSERT_GT(child, 0);
        bool ended = false;
        while (!fs::exists(started) && !ended) {
            int status = 0;
            ended = ::waitpid(child, &status, WNOHANG) == child;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(ended) << FileContents(Stderr());
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
};

TEST_F(PlayerRuns, ProgressIsSavedReadBackAndDamagedFilesAreSetAside)
{
    EXPECT_EQ("'';true;false;true;", RunScript(R"(
        Say("'" .. GM.last_players_load_result_ .. "'")
        Say(GM:AddPlayer("Anna")) Say(GM:AddPlayer("anna")) Say(GM:AddPlayer("Bob"))
        GM:SetCurrPlayer("Anna", true)
        GM:GetCurrPlayer().gameState:SetState("door", "open")
        GM:GetPlayer("Bob").gameState:SetState("door", "shut")
    )"));

    EXPECT_EQ("'';2;Anna;open;", RunScript(R"(
        Say("'" .. GM.last_players_load_result_ .. "'") Say(GM:GetProfilesCount())
        Say(GM:GetCurrPlayer().name) Say(GM:GetCurrPlayer().gameState:GetState("door"):Get(0))
    )"));

    // A byte flipped in Anna's state file.
    std::string bytes = FileContents(Players() / "Anna_state.xml");
    bytes[bytes.find("open")] = 'O';
    std::ofstream(Players() / "Anna_state.xml", std::ios::binary) << bytes;
    EXPECT_EQ("'profile corrupted:Anna';1;true;", RunScript(R"(
        Say("'" .. GM.last_players_load_result_ .. "'") Say(GM:GetProfilesCount()) Say(GM:GetCurrPlayer() == nil)
    )"));
    EXPECT_EQ(bytes, FileContents(Players() / "Anna_state.xml.corrupt-1"));

    // A damaged list is still on disk after the save at exit; Bob, whose
    // state file is sound, is found again by it.
    std::ofstream(Players() / "users.xml", std::ios::binary) << "<Players>";
    EXPECT_EQ("'profiles list corrupted';1;Bob;shut;", RunScript(R"(
        Say("'" .. GM.last_players_load_result_ .. "'") Say(GM:GetProfilesCount())
        Say(GM:GetLastPlayer().name) Say(GM:GetLastPlayer().gameState:GetState("door"):Get(0))
    )"));
    EXPECT_EQ("<Players>", FileContents(Players() / "users.xml.corrupt-1"));
    EXPECT_TRUE(fs::exists(Players() / "users.xml"));
    EXPECT_EQ(std::string::npos, FileContents(DataFolder() / "Log.html").find("Lua error"));
}

// A kill right after the start-up found the players of a damaged list again
// (before any save of the run) loses none of them.
TEST_F(PlayerRuns, AKillRightAfterADamagedListIsRecoveredLosesNoPlayer)
{
    EXPECT_EQ("true;true;", RunScript(R"(
        Say(GM:AddPlayer("Anna")) Say(GM:AddPlayer("Bob"))
        GM:GetPlayer("Anna").gameState:SetState("door", "open")
    )"));
    std::ofstream(Players() / "users.xml", std::ios::binary) << "<Players>";

    // Killed once its scripts run, players loaded.
    RunKilledAfter("");
    // Already on disk: a missing list would be recovered at the next start too.
    const std::string list = FileContents(Players() / "users.xml");
    EXPECT_NE(std::string::npos, list.find("<Player Name=\"Anna\"/>")) << list;
    EXPECT_NE(std::string::npos, list.find("<Player Name=\"Bob\"/>")) << list;

    EXPECT_EQ("'';2;open;", RunScript(R"(
        Say("'" .. GM.last_players_load_result_ .. "'") Say(GM:GetProfilesCount())
        Say(GM:GetPlayer("Anna").gameState:GetState("door"):Get(0))
    )"));
}

// A player made and picked at the menu is on disk at once: a kill before
// any level or exit loses it not.
TEST_F(PlayerRuns, AKillAtTheMenuLosesNoNewPlayer)
{
    RunKilledAfter(R"(GM:AddPlayer("Anna") GM:SetCurrPlayer("Anna", true))");
    EXPECT_TRUE(fs::exists(Players() / "Anna_state.xml"));
    EXPECT_EQ("'';1;Anna;", RunScript(R"(
        Say("'" .. GM.last_players_load_result_ .. "'") Say(GM:GetProfilesCount()) Say(GM:GetLastPlayer().name)
    )"));
}

// A player that cannot be written is not made, and the sample says so on
// its players screen; its menu still opens with no player to show.
TEST_F(PlayerRuns, APlayerThatCannotBeWrittenIsSaidOnThePlayersScreen)
{
    fs::create_directories(Players() / "users.xml");  // where the list goes, so no player can be written
    EXPECT_EQ("false;That player could not be saved (see the log);0;true;", RunScript(R"(
        Sample.ShowPlayers()
        Sample.players.field:SetText("Zed")
        SamplePlayersNew()
        Say(GM:GetPlayer("Zed") ~= nil) Say(Sample.players.problem:GetText()) Say(GM:GetProfilesCount())
        Sample.ShowMenu()
        Say(GM:GetCurrPlayer() == nil)
    )"));
}

}  // namespace
