// The game application's start-up on the real platform layer (offscreen):
// the script functions it calls and in which order, and how it reports
// focus changes, window-mode changes and messages to the scripts.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <cstdint>
#include <string>
#include <vector>

#include "Norvane/Core/Console/Console.h"
#include "Norvane/Core/Localization/Localization.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "host/Cursors.h"
#include "host/Window.h"
#include "platform/PAL.h"
#include "platform/PAL_Impl.h"
#include "src/Base/GameApp.h"
#include "src/Base/GameManager.h"
#include "support/EntityTestSupport.h"
#include "support/EngineFrame.h"
#include "support/FileContents.h"
#include "support/ImageFiles.h"
#include "support/ScopedEnv.h"
#include "support/SdlEvents.h"
#include "support/SharedPal.h"
#include "support/TempDir.h"

namespace {

// Each script function the application calls adds its name to "calls".
const char* const kRecordingScript = R"(
calls = {}
local function Note(name)
    return function() table.insert(calls, name) end
end
RegisterConsoleCommands = Note("RegisterConsoleCommands")
PreloadSounds = Note("PreloadSounds")
AppFocusLost = Note("AppFocusLost")
AppFocusGain = Note("AppFocusGain")
FullScreenChange = Note("FullScreenChange")
function StartApplication()
    table.insert(calls, "StartApplication " .. SCR_W .. "x" .. SCR_H .. " " .. tostring(APP == GetGameApp()))
end
function DisplayMessage(title, text, code)
    table.insert(calls, "DisplayMessage " .. title .. "/" .. text .. "/" .. code)
end
)";

class GameAppStartTest : public ::testing::Test
{
protected:
    GameAppStartTest()
    {
        m_folder.Put("data/Scripts/Constants.lua", kRecordingScript);
        std::filesystem::current_path(m_folder.Path());
    }
    ~GameAppStartTest() override { std::filesystem::current_path(m_previous); }

    // The calls recorded so far, separated by ";", and forgets them.
    std::string TakeCalls()
    {
        Norvane::CScriptManager* scripts = Norvane::CScriptManager::Instance();
        scripts->DoString("recorded = table.concat(calls, ';'); calls = {}");
        return luabind::object_cast<std::string>(luabind::globals(scripts->GetState())["recorded"]);
    }

    std::filesystem::path m_previous = std::filesystem::current_path();
    TempDir m_folder;
    ScopedEnv m_dataHome{"XDG_DATA_HOME", m_folder.Path() + "/data-home"};
    ScopedEnv m_display{"GAME_DISPLAY_OVERRIDE", "1600x1200"};
};

TEST_F(GameAppStartTest, StartsInOrderAndReportsToTheScriptsOnceStarted)
{
    GameApp app;
    ASSERT_TRUE(app.Initiate());

    EXPECT_EQ("RegisterConsoleCommands;PreloadSounds;StartApplication 1024x768 true", TakeCalls());
    EXPECT_TRUE(app.IsStarted());
    EXPECT_EQ(Norvane::CURSOR_MODE_DRAWN, app.GetCursorMode());
    ASSERT_NE(nullptr, app.GetCustomCursor());
    EXPECT_EQ("CursorDefault", app.GetCustomCursor()->name);
    EXPECT_FALSE(Norvane::CConsole::Instance()->IsVisible()) << "the console is hidden at start-up";
    EXPECT_TRUE(app.GetDontSuspend());

    app.FocusLost();
    app.FocusGain();
    app.OnFullScreenChange();
    EXPECT_EQ("AppFocusLost;AppFocusGain;FullScreenChange", TakeCalls());

    const std::string refusal = CLocalization::Instance().GetString("CANNOT_SWITCH_WINDOWED");
    app.ShowMessage("Title", refusal);
    app.ShowMessage("Title", "Other");
    EXPECT_EQ("DisplayMessage Title/" + refusal + "/57;DisplayMessage Title/Other/-1", TakeCalls());
}

// The script host lives as long as the process: an application made after
// another one has gone finds the scripts' view of it as the first did.
TEST_F(GameAppStartTest, ASecondApplicationStartsAsTheFirstDid)
{
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first" : "second");
        GameApp app;
        ASSERT_TRUE(app.Initiate());
        EXPECT_EQ("RegisterConsoleCommands;PreloadSounds;StartApplication 1024x768 true", TakeCalls());
    }
}

// The platform layer is the process's one instance and outlives an
// application when something else holds it (the resource cache does): the
// application's callbacks, which reach whatever engine is published later,
// go with it.
TEST_F(GameAppStartTest, AReleasedApplicationLeavesNoCallbacksInThePlatformLayer)
{
    PAL* const held = palCreate(PAL_VERSION);
    {
        GameApp app;
        ASSERT_TRUE(app.Initiate());
        TakeCalls();
    }
    for (palFuncState state : {PAL_FRAMEFUNC, PAL_RENDERFUNC, PAL_FOCUSLOSTFUNC, PAL_FOCUSGAINFUNC, PAL_EXITFUNC})
        EXPECT_EQ(nullptr, held->System_GetStateFunc(state)) << "callback state " << state;

    // Started again under an engine that is no application, switching the
    // window mode asks no application.
    testsupport::TestEngine engine;
    PAL* const pal = testsupport::SharedStartedPal();
    ASSERT_NE(nullptr, pal);
    EXPECT_TRUE(pal->System_ToggleFullscreen());
    EXPECT_TRUE(pal->System_ToggleFullscreen());
    EXPECT_TRUE(pal->System_GetStateBool(PAL_WINDOWED));
    held->Release();
}

// A texture goes with the device of the application that made it. An id
// kept from then (the resource cache keeps its textures for the whole run)
// is refused afterwards and never names a texture of the next application,
// so that freeing it frees nothing of the next one's.
TEST_F(GameAppStartTest, TexturesOfAReleasedApplicationNeverNameTexturesOfTheNext)
{
    PAL* const pal = palCreate(PAL_VERSION);
    HTEXTURE kept = 0;
    {
        GameApp first;
        ASSERT_TRUE(first.Initiate());
        kept = pal->Texture_Create(8, 8);
        ASSERT_NE(0u, kept);
        TakeCalls();
    }
    GameApp second;
    ASSERT_TRUE(second.Initiate());
    TakeCalls();
    std::vector<HTEXTURE> made;
    for (int i = 0; i < 64; ++i)
        made.push_back(pal->Texture_Create(16, 16));
    EXPECT_EQ(made.end(), std::find(made.begin(), made.end(), kept));
    EXPECT_EQ(0, pal->Texture_GetWidth(kept));
    pal->Texture_Free(kept);
    for (HTEXTURE texture : made) {
        EXPECT_EQ(16, pal->Texture_GetWidth(texture));
        pal->Texture_Free(texture);
    }
    pal->Release();
}

// Runs the chunk and tells whether it ran to its end without a script error.
bool RunsThrough(const std::string& chunk)
{
    Norvane::CScriptManager* scripts = Norvane::CScriptManager::Instance();
    scripts->DoString("ranThrough = false " + chunk + " ranThrough = true");
    return luabind::object_cast<bool>(luabind::globals(scripts->GetState())["ranThrough"]);
}

template <class T>
T ScriptGlobal(const char* name)
{
    return luabind::object_cast<T>(luabind::globals(Norvane::CScriptManager::Instance()->GetState())[name]);
}

TEST_F(GameAppStartTest, TheEngineObjectAnswersTheEngineMethodsAndTheApplicationMethods)
{
    GameApp app;
    ASSERT_TRUE(app.Initiate());
    TakeCalls();

    ASSERT_TRUE(RunsThrough("local engine = GetEngine()"
                            " engine:SetCursor('Pointer') engineCursor = engine:GetCursor()"
                            " engine:SetCursorMode(3) engineMode = engine:GetCursorMode()"));
    EXPECT_EQ("Pointer", ScriptGlobal<std::string>("engineCursor"));
    EXPECT_EQ("Pointer", app.GetCursorSpriteName());
    EXPECT_EQ(3, ScriptGlobal<int>("engineMode"));
    EXPECT_EQ(Norvane::CURSOR_MODE_SYSTEM_CUSTOM, app.GetCursorMode());
}

TEST_F(GameAppStartTest, ScriptsReachTheApplicationThroughItsMethods)
{
    GameApp app;
    ASSERT_TRUE(app.Initiate());
    TakeCalls();
    auto cursorName = [&app] { return app.GetCustomCursor() ? app.GetCustomCursor()->name : std::string(); };

    ASSERT_TRUE(RunsThrough("APP:SetCustomCursor('CursorActive')"));
    EXPECT_EQ("CursorActive", cursorName());
    ASSERT_TRUE(RunsThrough("APP:SetCustomCursor('CursorGlass', 0.5)"));
    app.Update(0.4f);
    EXPECT_EQ("CursorActive", cursorName());
    app.Update(0.2f);
    EXPECT_EQ("CursorGlass", cursorName());

    ASSERT_TRUE(RunsThrough("APP:SetCursorMode(4) mode = APP:GetCursorMode()"));
    EXPECT_EQ(4, ScriptGlobal<int>("mode"));
    EXPECT_EQ(Norvane::CURSOR_MODE_ARROW_AND_SMALL, app.GetCursorMode());
    for (const char* unknown : {"APP:SetCursorMode(100)", "APP:SetCursorMode(-1)"}) {
        EXPECT_TRUE(RunsThrough(unknown)) << unknown;
        EXPECT_EQ(Norvane::CURSOR_MODE_ARROW_AND_SMALL, app.GetCursorMode()) << unknown << " names no mode";
    }

    ASSERT_TRUE(RunsThrough("now = APP:GetCurrentTime()"));
    EXPECT_NEAR(app.GetPAL()->Timer_GetTime(), ScriptGlobal<float>("now"), 0.5f);

    ASSERT_TRUE(RunsThrough("full = APP:IsFullScreen()"));
    EXPECT_EQ(app.IsFullScreen(), ScriptGlobal<bool>("full"));
    EXPECT_TRUE(RunsThrough("APP:SetTrackMouseNotOverWindow(false) APP:SetTrackMouseNotOverWindow(true)"));
    EXPECT_TRUE(RunsThrough("APP:OpenUrlFromFile('no such file.url')")) << "a missing file opens nothing";
    EXPECT_TRUE(RunsThrough("same = GetGameApp() == APP"));
    EXPECT_TRUE(ScriptGlobal<bool>("same"));

    ASSERT_TRUE(RunsThrough("closing = APP:Exit()"));
    EXPECT_TRUE(ScriptGlobal<bool>("closing"));
    EXPECT_TRUE(CGameManager::Instance().IsExiting());
    EXPECT_TRUE(TIRQFramework::CEngine::FrameFunc()) << "the next frame callback asks to leave the loop";
    // The game's manager lives on in the process.
    CGameManager::Instance().SetExiting(false);
}

TEST_F(GameAppStartTest, PerformExitStoresTheWindowModeAndEndsTheLoop)
{
    GameApp app;
    ASSERT_TRUE(app.Initiate());
    const bool windowed = app.GetPAL()->System_GetStateBool(PAL_WINDOWED);

    app.PerformExit();

    EXPECT_EQ(windowed ? 1 : 0, app.GetPAL()->Ini_GetInt("SYSTEM", "Windowed", -1));
    EXPECT_TRUE(TIRQFramework::CEngine::FrameFunc()) << "the next frame callback asks to leave the loop";
}

TEST_F(GameAppStartTest, PerformExitSavesThePlayers)
{
    GameApp app;
    ASSERT_TRUE(app.Initiate());
    CGameManager& manager = CGameManager::Instance();
    const std::string player = "Exiting" + std::to_string(reinterpret_cast<std::uintptr_t>(&app));
    ASSERT_TRUE(manager.AddPlayer(player));
    app.PerformExit();
    EXPECT_TRUE(manager.IsExiting());
    EXPECT_NE(std::string::npos, FileContents(m_folder.Path() + "/data-home/Taldor Game Studios/Vantrel Quillmere/SE/data/users.xml").find("Exiting"));
    // The game's manager lives on in the process.
    manager.DeletePlayer(player);
    manager.SetExiting(false);
}

TEST_F(GameAppStartTest, FramesGoOnForOneSecondOfGameManagerTimeAfterTheFocusIsLost)
{
    GameApp app;
    ASSERT_TRUE(app.Initiate());
    Norvane::Timer& timer = CGameManager::Instance().GetTimer();

    app.FocusLost();
    EXPECT_TRUE(app.GetDontSuspend());
    app.Update(0.6f);
    EXPECT_TRUE(app.GetDontSuspend());

    // While the timer is paused the game keeps running inactive.
    timer.SetPaused(true);
    app.Update(5.0f);
    EXPECT_TRUE(app.GetDontSuspend());
    timer.SetPaused(false);
    app.Update(0.5f);
    app.Update(0.01f);  // the frame after the second has run out
    EXPECT_FALSE(app.GetDontSuspend());
    TakeCalls();
}

// Cursor mode 3 shows the named cursor's own system cursor in the window:
// here the game's colour image of the glass.
TEST_F(GameAppStartTest, CursorModeThreeShowsTheNamedCursorInTheWindow)
{
    const std::string glass = m_folder.Put("data/Cursors/107.png");
    ASSERT_TRUE(image_files::WritePng(glass, 24, 24, std::vector<uint32_t>(24 * 24, 0xFF3060A0u)));
    GameApp app;
    ASSERT_TRUE(app.Initiate());
    TakeCalls();

    app.SetCursorMode(Norvane::CURSOR_MODE_SYSTEM_CUSTOM);
    app.SetCustomCursor("CursorGlass");
    const HCURSOR handle = app.GetCustomCursor()->systemCursor;
    EXPECT_EQ(host::ImageCursorHandle(glass), handle);
    sdl_events::PushMotion(20, 20);
    testsupport::RunSteppedEngineFrame(app.GetPAL(), 0.016f);
    host::Window* window = static_cast<PAL_Impl*>(app.GetPAL())->GetWindow();
    EXPECT_EQ(handle, window->ShownCursor());
    EXPECT_EQ(SDL_ENABLE, SDL_ShowCursor(SDL_QUERY));
    // Which SDL cursor the window then shows is the host's part
    // (HostCursors.SdlShowsTheCursorMadeForTheHandle).
}

// A regained focus lets the frames go on: the last loss's second no longer
// runs, and a new loss has a whole second of its own.
TEST_F(GameAppStartTest, AFocusRegainedCancelsTheStopOfTheFrames)
{
    GameApp app;
    ASSERT_TRUE(app.Initiate());

    app.FocusLost();
    app.Update(0.6f);
    app.FocusGain();
    app.Update(0.6f);
    app.Update(0.6f);
    EXPECT_TRUE(app.GetDontSuspend()) << "active again";

    app.FocusLost();
    app.Update(0.5f);
    app.FocusGain();
    app.FocusLost();
    app.Update(0.6f);
    app.Update(0.01f);
    EXPECT_TRUE(app.GetDontSuspend()) << "1.1 s after the first loss, 0.6 s after the second";
    app.Update(0.5f);
    app.Update(0.01f);
    EXPECT_FALSE(app.GetDontSuspend()) << "the second loss's own second has run out";
    TakeCalls();
}

}  // namespace
