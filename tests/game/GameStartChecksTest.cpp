// The program `game` started where it cannot work: from a folder without
// its data, with no display to show its window, with no device to draw
// with, or with a script in the data it cannot read. Each run says why on
// standard error and ends with a code that is not 0; a run that cannot
// start writes nothing into the user's folders but its logs. The tour
// player, which `make run` plays without a display, starts the game the
// same way: the same checks, messages and codes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/FileContents.h"
#include "support/FileInPlace.h"
#include "support/LogText.h"
#include "host/FolderLock.h"
#include "tests/game/SampleRunFixture.h"

namespace fs = std::filesystem;

namespace {

class GameStartChecks : public sample_run::Fixture
{
protected:
    GameStartChecks() : Fixture(GAME_PROGRAM, "game") {}

    // The program started from folder with these variables, ending itself
    // soon should it start after all, and stopped after a generous while
    // should it hang.
    int RunFrom(const fs::path& folder, const fs::path& program, const std::map<std::string, std::string>& extra,
                const std::vector<std::string>& arguments = {})
    {
        std::map<std::string, std::string> variables = Environment();
        variables["SAMPLE_AUTO_EXIT_SECONDS"] = "0.3";
        for (const auto& variable : extra)
            variables[variable.first] = variable.second;
        std::vector<std::string> words = {"--kill-after=10", "120", program.string()};
        words.insert(words.end(), arguments.begin(), arguments.end());
        return RunProgram("/usr/bin/timeout", folder.string(), variables, Stderr().string(), words);
    }

    fs::path RunGameScript() const { return fs::path(SAMPLE_FOLDER).parent_path() / "tools" / "run-game"; }
};

// The game reads its data from the folder it is started in, not from beside
// the program.
TEST_F(GameStartChecks, WithoutADataFolderNamesTheFolderItLookedIn)
{
    const fs::path elsewhere = fs::path(m_root.Path()) / "elsewhere";
    fs::create_directories(elsewhere);
    const fs::path bare = fs::path(m_root.Path()) / "bare";
    fs::create_directories(bare);
    fs::copy_file(m_run / "game", bare / "game");
    const struct {
        const char* name;
        fs::path folder;
    } cases[] = {
        {"another folder, the data beside the program", elsewhere},
        {"the program's own folder without data", bare},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path program = c.folder == bare ? bare / "game" : m_run / "game";
        EXPECT_EQ(1, RunFrom(c.folder, program, {{"GAME_DISPLAY_OVERRIDE", "1600x1200"}}));
        const std::string message = FileContents(Stderr());
        EXPECT_NE(std::string::npos,
                  message.find("no folder \"data\" was found in the current folder, " +
                               fs::canonical(c.folder).string() + "."))
            << message;
        EXPECT_EQ(std::string::npos, message.find("StartApplication")) << message;
        EXPECT_FALSE(fs::exists(DataFolder())) << "nothing is written for a game that cannot start";
    }
}

// Without a display SDL would fall back to a window-less driver and the
// game would run unseen until killed.
TEST_F(GameStartChecks, WithoutAUsableDisplaySaysSoAndEndsWithCodeTwo)
{
    const struct {
        const char* name;
        std::map<std::string, std::string> variables;
    } cases[] = {
        {"an X display that is not there, its driver asked for",
         {{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", ":987"}, {"WAYLAND_DISPLAY", ""}}},
        {"an X display that is not there, no driver asked for",
         {{"SDL_VIDEODRIVER", ""}, {"DISPLAY", ":987"}, {"WAYLAND_DISPLAY", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(2, RunFrom(m_run, m_run / "game", c.variables));
        const std::string message = FileContents(Stderr());
        EXPECT_NE(std::string::npos, message.find("No display: The game cannot show its window: ")) << message;
        EXPECT_NE(std::string::npos, message.find("DISPLAY=\":987\"")) << message;
        EXPECT_FALSE(fs::exists(DataFolder())) << "nothing is written for a game that cannot be seen";
    }
}

// A display (here the one described to the game) on which no window with
// an OpenGL 3.3 drawing device can be made: the run ends at once, saying
// so, instead of ending as a run that went well.
TEST_F(GameStartChecks, WithoutADrawingDeviceSaysWhyAndEndsWithCodeThree)
{
    const struct {
        const char* name;
        std::map<std::string, std::string> variables;
        const char* failure;  // the platform layer's
        const char* reason;   // the start of the plain log's line after it that names the cause
    } cases[] = {
        {"no video driver starts", {{"SDL_VIDEODRIVER", "no-such-driver"}}, "Can't register window class",
         "\nSDL: no-such-driver"},
        {"the EGL library is missing",
         {{"SDL_VIDEO_EGL_DRIVER", m_root.Path() + "/no-such-libEGL.so"}},
         "Can't register window class",
         "\nSDL: Could not load EGL"},
        {"the driver offers only OpenGL 2.1",
         {{"MESA_GL_VERSION_OVERRIDE", "2.1"}},
         "Can't create D3D device",
         "\nOpenGL: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, std::string> variables = c.variables;
        variables["GAME_DISPLAY_OVERRIDE"] = "1600x1200";
        EXPECT_EQ(3, RunFrom(m_run, m_run / "game", variables));
        const std::string message = FileContents(Stderr());
        EXPECT_NE(std::string::npos, message.find(std::string("No drawing device: The game cannot start: ")))
            << message;
        EXPECT_NE(std::string::npos, message.find(std::string("(") + c.failure + ")")) << message;
        EXPECT_NE(std::string::npos, message.find(std::string("\nWhy: ") + (c.reason + 1))) << message;
        EXPECT_NE(std::string::npos, message.find((DataFolder() / "app.log").string())) << message;

        const std::string log = FileContents(DataFolder() / "app.log");
        EXPECT_TRUE(InOrder(log, {"Production name: ", c.failure, c.reason, "ERORR: Error PAL creating.",
                                  "----HINT: PAL is destroyed."}))
            << log;
        EXPECT_TRUE(InOrder(FileContents(DataFolder() / "Log.html"),
                            {"Error PAL creating.", "EntityManager is destroyed: 0", "AudioManager is destroyed: 0",
                             "PAL is destroyed."}));
        fs::remove_all(DataFolder());
    }
}

// `make run` on such a display ends with the game's code and says so too,
// rather than report a run that went well.
TEST_F(GameStartChecks, RunGamePassesOnTheCodeOfNoDrawingDevice)
{
    // The script's build folder: the program, with the run folder it makes.
    const fs::path build = fs::path(m_root.Path()) / "build";
    fs::create_directories(build);
    fs::copy_file(m_run / "game", build / "game");
    std::map<std::string, std::string> variables = QuickRunVariables();
    variables["DISPLAY"] = ":0";
    variables["MESA_GL_VERSION_OVERRIDE"] = "2.1";
    EXPECT_EQ(3, RunProgram("/usr/bin/timeout", m_root.Path(), variables, Stderr().string(),
                            {"--kill-after=10", "120", RunGameScript().string(), build.string()}));
    const std::string message = FileContents(Stderr());
    EXPECT_NE(std::string::npos, message.find("No drawing device: The game cannot start: ")) << message;
    EXPECT_NE(std::string::npos, message.find("run-game: the game found no OpenGL drawing device")) << message;
}

// Every check of the start, made by the game and by the tour player alike,
// and by `make run` on a machine without a display (which plays the tour)
// where its own settings leave the check to be made: each ends with the
// same code and says the same on standard error.
TEST_F(GameStartChecks, TheTourPlayerStartsTheGameWithItsChecksMessagesAndCodes)
{
    fs::copy_file(SAMPLE_TOUR_PROGRAM, m_run / "sample_tour");
    const fs::path tour = fs::path(m_root.Path()) / "tour.txt";
    std::ofstream(tour) << "wait 1\n";
    const std::vector<std::string> tourArguments = {tour.string(), (fs::path(m_root.Path()) / "shots").string()};

    const fs::path elsewhere = fs::path(m_root.Path()) / "elsewhere";
    fs::create_directories(elsewhere);
    // The sample's data without the demo scene's script, which defines the
    // start function.
    const fs::path noStart = fs::path(m_root.Path()) / "no-start";
    fs::create_directories(noStart / "data");
    fs::copy_file(m_run / "app.ini", noStart / "app.ini");
    const fs::path sampleData = fs::path(SAMPLE_FOLDER) / "data";
    for (const auto& entry : fs::directory_iterator(sampleData))
        if (entry.path().filename() != "Scripts")
            fs::create_directory_symlink(entry.path(), noStart / "data" / entry.path().filename());
    fs::copy(sampleData / "Scripts", noStart / "data" / "Scripts", fs::copy_options::recursive);
    fs::remove(noStart / "data" / "Scripts" / "DemoScene.lua");

    // The build folder `make run` is given, holding both programs.
    const fs::path build = fs::path(m_root.Path()) / "build";
    fs::create_directories(build);
    fs::create_hard_link(m_run / "game", build / "game");
    fs::create_hard_link(m_run / "sample_tour", build / "sample_tour");

    const std::string largeScreen = "1600x1200";
    const struct {
        const char* name;
        fs::path folder;
        std::map<std::string, std::string> variables;
        bool heldElsewhere;
        bool throughRunGame;
        int code;
        std::vector<std::string> message;  // on standard error, in this order
    } cases[] = {
        {"no data folder", elsewhere, {{"GAME_DISPLAY_OVERRIDE", largeScreen}}, false, false, 1,
         {"Error: The game cannot start: no folder \"data\" was found in the current folder, " +
          fs::canonical(elsewhere).string() + "."}},
        {"no display answers", m_run,
         {{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", ":987"}, {"WAYLAND_DISPLAY", ""}}, false, false, 2,
         {"No display: The game cannot show its window: ", "DISPLAY=\":987\""}},
        {"a display too small", m_run, {{"GAME_DISPLAY_OVERRIDE", "800x600"}}, false, true, 1,
         {"Initialization fail.: The application requires screen resolution 1024 x 768."}},
        {"a display in portrait", m_run, {{"GAME_DISPLAY_OVERRIDE", "768x1024"}}, false, true, 1,
         {"Portrait Mode: The game cannot be run in Portrait mode."}},
        {"the data folder held by another game", m_run, {{"GAME_DISPLAY_OVERRIDE", largeScreen}}, true, false, 1,
         {"Error: The game is already running"}},
        {"no drawing device",
         m_run,
         {{"GAME_DISPLAY_OVERRIDE", largeScreen}, {"SDL_VIDEO_EGL_DRIVER", m_root.Path() + "/no-such-libEGL.so"}},
         false,
         true,
         3,
         {"No drawing device: The game cannot start: ", "(Can't register window class)",
          "\nWhy: SDL: Could not load EGL"}},
        {"scripts without a start function", noStart, {{"GAME_DISPLAY_OVERRIDE", largeScreen}}, false, false, 1,
         {"Error: The game cannot start: its scripts define no function \"StartApplication\"."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(DataFolder());
        host::FolderLock otherGame;
        if (c.heldElsewhere) {
            fs::create_directories(DataFolder());
            ASSERT_EQ(host::FolderLock::Outcome::Held, otherGame.Take(DataFolder().string() + "/"));
        }
        const struct {
            const char* name;
            fs::path program;
            std::vector<std::string> arguments;
        } programs[] = {{"game", m_run / "game", {}}, {"sample_tour", m_run / "sample_tour", tourArguments}};
        for (const auto& program : programs) {
            SCOPED_TRACE(program.name);
            EXPECT_EQ(c.code, RunFrom(c.folder, program.program, c.variables, program.arguments));
            const std::string message = FileContents(Stderr());
            EXPECT_TRUE(InOrder(message, c.message)) << message;
        }
        if (!c.throughRunGame)
            continue;
        std::map<std::string, std::string> variables = c.variables;
        variables["DISPLAY"] = "";
        variables["WAYLAND_DISPLAY"] = "";
        EXPECT_EQ(c.code, RunFrom(m_root.Path(), RunGameScript(), variables, {build.string()}));
        const std::string message = FileContents(Stderr());
        std::vector<std::string> said = c.message;
        said.push_back("(code " + std::to_string(c.code) + "): the message above says why");
        EXPECT_TRUE(InOrder(message, said)) << message;
    }
}

// A named pipe where a script the sample loads with its own dofile stands:
// the start goes on to its end, naming the pipe, and never waits for a
// writer. (A start that opened the pipe is let through by the test, so it
// fails at once rather than hang.)
TEST_F(GameStartChecks, APipeInPlaceOfAScriptTheScriptsLoadIsNamedAndWaitedOnNever)
{
    fs::remove(m_run / "data");
    fs::copy(fs::path(SAMPLE_FOLDER) / "data", m_run / "data", fs::copy_options::recursive);
    const fs::path pipe = m_run / "data" / "Scripts" / "DemoScene.lua";
    fs::remove(pipe);
    testsupport::PutInPlace(testsupport::InPlace::Pipe, pipe.string());

    int code = 0;
    testsupport::WhileReading(pipe.string(),
                              [&] { code = RunFrom(m_run, m_run / "game", {{"GAME_DISPLAY_OVERRIDE", "1600x1200"}}); });
    // Without the scene's file the sample defines no start function.
    EXPECT_EQ(1, code) << FileContents(Stderr());
    EXPECT_NE(std::string::npos, FileContents(Stderr()).find("\"StartApplication\"")) << FileContents(Stderr());
    const std::string page = FileContents(DataFolder() / "Log.html");
    EXPECT_NE(std::string::npos,
              page.find("cannot open data/Scripts/DemoScene.lua: not a file but a named pipe, a device or a socket"))
        << page;
}

}  // namespace
