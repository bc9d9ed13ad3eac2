// The game's free script functions, each asserted from a script: delayed
// calls on a screen's timer and on the game manager's, logging, vectors,
// the file helpers' lists and the build constants.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Norvane/AppKit/ScreenEntity.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "src/Base/GameManager.h"
#include "Norvane/Engine/Audio/AudioManager.h"
#include "framework/SoundTrack.h"
#include "host/AudioStream.h"
#include "support/AudioFixtures.h"
#include "support/EntityTestSupport.h"
#include "support/TempDir.h"
#include "support/LogInTempFolder.h"

namespace {

using Norvane::CScriptManager;

// Each script sees a global table calls that Note appends names to, and Calls drains. Script
// errors reach m_errors through the console hook, and the shared game manager's timer is reset
// around every test.
class GameScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CGameManager::Instance();  // made once per process, before errors are collected
        CScriptManager::ForgetReportedErrors();
        // Every console line becomes an entry in m_errors, and TearDown expects none. A test that
        // provokes a script error on purpose must clear m_errors itself.
        CScriptManager::SetConsole([this](const std::string& line) { m_errors.push_back(line); }, [] {});
        // The game manager is a process-wide singleton, so calls an earlier test left on its timer
        // are dropped before this test schedules its own.
        CGameManager::Instance().GetTimer().Clear();
        Run("calls = {} function Note(name) table.insert(calls, name) end");
    }

    void TearDown() override
    {
        // Dropping the globals and collecting garbage releases the screen A and anything else only
        // these globals held, before the next test builds its own.
        Run("A = nil calls = nil Note = nil collectgarbage('collect')");
        CGameManager::Instance().SetCurrentScreen(nullptr);
        CGameManager::Instance().GetTimer().Clear();
        // A test that calls GTimerPause would otherwise leave the shared timer paused for every
        // later test.
        CGameManager::Instance().GetTimer().SetPaused(false);
        CScriptManager::SetConsole(nullptr, nullptr);
        // gtest evaluates the streamed message only when the check fails, so front() is never
        // called on an empty vector.
        EXPECT_TRUE(m_errors.empty()) << m_errors.front();
    }

    void Run(const std::string& text) { CScriptManager::Instance()->DoString(text); }

    // Reads the names recorded since the last call, joined by ';', and empties the table. With
    // nothing recorded the result is "".
    std::string Calls()
    {
        Run("recorded = table.concat(calls, ';') calls = {}");
        return luabind::object_cast<std::string>(luabind::globals(CScriptManager::Instance()->GetState())["recorded"]);
    }

    // The timer of the script's screen "A".
    Norvane::Timer& ScreenTimer()
    {
        luabind::object screen = luabind::globals(CScriptManager::Instance()->GetState())["A"];
        // Valid only while the script has set A to a screen.
        return luabind::object_cast<Norvane::CScreenEx*>(screen)->GetTimer();
    }

    // One frame: the entity manager (the screens and their timers), then the
    // game manager's timer.
    void Step(float dt)
    {
        m_engine.Manager().Update(dt);
        CGameManager::Instance().GetTimer().Update(dt);
    }

    // Filled by the console hook installed in SetUp.
    std::vector<std::string> m_errors;
    testsupport::TestEngine m_engine;
    // Log rows land in a temporary folder; tests search its Text() for expected rows.
    testsupport::LogInTempFolder m_log;
};

// A zero delay queues the call rather than running it inline, which is why "after the calls" is
// recorded alone. Each timer then runs only its own calls, and only once.
TEST_F(GameScriptTest, DelayedCallsWithNoDelayRunAtTheNextAdvanceNotDuringTheCall)
{
    // TimerDoString with nil as its timer schedules on the current screen's timer, as the screen
    // timer's update shows.
    Run("A = CreateScreen() GM:SetCurrentScreen(A)"
        " function OnScreenTimer() Note('screen') end"
        " Timer('OnScreenTimer', 0) TimerDoString(\"Note('text')\", 0, nil) GTimerDoString(\"Note('gm')\", 0)"
        " Note('after the calls')");
    EXPECT_EQ("after the calls", Calls());
    ScreenTimer().Update(0.01f);
    EXPECT_EQ("screen;text", Calls());
    CGameManager::Instance().GetTimer().Update(0.01f);
    EXPECT_EQ("gm", Calls());
    ScreenTimer().Update(0.01f);
    CGameManager::Instance().GetTimer().Update(0.01f);
    EXPECT_EQ("", Calls()) << "each runs once";
}

TEST_F(GameScriptTest, AScreenTimerCallDiesWithItsScreenWhileTheGameManagerCallSurvives)
{
    Run("A = CreateScreen() GM:SetCurrentScreen(A)"
        " TimerDoString(\"Note('screen')\", 0.5, A:GetTimer()) GTimerDoString(\"Note('gm')\", 0.5)"
        " A:Destroy()");
    // Four steps of 0.25 reach 1.0 in total, well past the 0.5 delay. Only the game manager's call
    // is left to fire, since the screen was destroyed.
    for (int frame = 0; frame < 4; ++frame)
        Step(0.25f);
    EXPECT_EQ("gm", Calls());

    Run("Timer('Nothing', 0)");  // no current screen: nothing is scheduled
    Step(0.1f);
    EXPECT_EQ("", Calls());
}

// A delayed call that cannot be scheduled says so in the log: without a
// current screen (a script still starting up, say) nothing would ever run.
TEST_F(GameScriptTest, ADelayedCallWithoutACurrentScreenLeavesAWarningRow)
{
    // Both calls are made with no current screen, so each should leave its own warning row.
    Run("Timer('Nothing', 0) TimerDoString(\"Note('lost')\", 1, nil)");
    const std::string page = m_log.Text();
    EXPECT_NE(std::string::npos, page.find("Timer: there is no current screen; Nothing is not scheduled")) << page;
    EXPECT_NE(std::string::npos,
              page.find("TimerDoString: there is no current screen; Note('lost') is not scheduled"))
        << page;
}

// A delay that is not a number runs at the next advance (it would wait for
// ever), with a warning row.
TEST_F(GameScriptTest, ADelayThatIsNotANumberRunsAtTheNextAdvance)
{
    // 0/0 is NaN in Lua, the delay that is not a number.
    Run("A = CreateScreen() GM:SetCurrentScreen(A)"
        " TimerDoString(\"Note('screen')\", 0/0, nil) GTimerDoString(\"Note('gm')\", 0/0)");
    ScreenTimer().Update(0.01f);
    CGameManager::Instance().GetTimer().Update(0.01f);
    EXPECT_EQ("screen;gm", Calls());
    // The warning names the delay taken in its place.
    EXPECT_NE(std::string::npos, m_log.Text().find("the delay is not a number; 0 is taken"));
    Run("A:Destroy()");
}

TEST_F(GameScriptTest, TheGameManagerTimerPausesAndClears)
{
    // Pausing and continuing show in GTimerPaused. GTimerClear removes the 'lost' call before any
    // step, so it never runs.
    Run("GTimerPause() Note(tostring(GTimerPaused())) GTimerContinue() Note(tostring(GTimerPaused()))"
        " GTimerDoString(\"Note('lost')\", 0) GTimerClear()");
    Step(0.1f);
    EXPECT_EQ("true;false", Calls());
}

TEST_F(GameScriptTest, LogWritesInfoRowsWithTheirPrefix)
{
    // Log escapes < and > as HTML entities. 3000000000 and -2^40 lie outside 32 bits yet must
    // print whole, and 1e20 prints in exponent form.
    Run("Log('a <b>') LogInt(42) LogFloat(0.1) LogFloat(1e20) LogInt(3000000000) LogInt(-2^40)");
    const std::string page = m_log.Text();
    for (const char* row :
         {"Lua: a &lt;b&gt;", "Lua: 42", "Lua: 0.1", "Lua: 1e+20", "Lua: 3000000000", "Lua: -1099511627776"})
        EXPECT_NE(std::string::npos, page.find(row)) << row;
}

TEST_F(GameScriptTest, VectorsRectsAnglesAndConstants)
{
    Run("local a, b = Vector(3, 4), Vector(1, 2)"
        " Note(a:Length()) Note((a + b).x) Note((a - b).y) Note((a * 2).x) Note((a / 2).y) Note((-a).x)"
        " Note(tostring(a == Vector(3, 4))) Note(tostring(a == b))"
        " local r = Rect(1, 2, 3, 4) Note(r.x2)"
        " local angle = 7 fix_angle(angle) Note(angle)"
        " Note(tostring(IsDebugMode())) Note(tostring(IsBuildForCustomerMode())) Note(tostring(UnicodeFontsUsed()))"
        " Note(tostring(GetGameManager() == GM)) Note(tostring(GM:IsDebugTasksMode()))");
    // Traced with a=(3,4) and b=(1,2): length 5, 3+1=4, 4-2=2, 3*2=6, 4/2=2, -3. Rect's x2 is its
    // third argument, 3. The angle stays 7 because Lua passes numbers by value.
    EXPECT_EQ("5;4;2;6;2;-3;true;false;3;7;false;true;true;true;false", Calls());
}

// A manager of its own (as player-file tests make) names itself "GM" while
// it lives and hands the name back to the game's manager when it goes.
TEST_F(GameScriptTest, GMNamesTheGameManagerAgainWhenAManagerOfItsOwnGoes)
{
    const TempDir folder;
    // Constructing a CGameManager runs this script relative to the current folder, which is why
    // 'init' is recorded first.
    folder.Put("data/Scripts/GameInit.lua", "Note('init')");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    {
        CGameManager own;
        Run("Note(tostring(GM == GetGameManager()))");
        // While its own manager lives, GM no longer names the game's manager.
        EXPECT_EQ("init;false", Calls());
    }
    // Only EXPECT checks come before this, so the process-wide current folder is always restored.
    std::filesystem::current_path(previous);
    // GM ~= nil keeps a nil GM and a nil GetGameManager() from comparing equal.
    Run("Note(tostring(GM ~= nil and GM == GetGameManager()))");
    EXPECT_EQ("true", Calls());
}

TEST_F(GameScriptTest, CreateAnimationGivesAnAnimationAlsoForShortNamesItCannotLoad)
{
    // The names include ones shorter than an extension and ones with no file behind them. Each
    // must still give a non-nil animation reporting 2 frames.
    Run("for _, name in ipairs({'g', 'ng', 'png', 'Missing.PNG', 'missing.jpg'}) do"
        "    local animation = CreateAnimation(name, 0, 0, 4, 4, 2, 0)"
        "    Note(tostring(animation ~= nil) .. animation:GetFrames())"
        " end");
    EXPECT_EQ("true2;true2;true2;true2;true2", Calls());
}

TEST_F(GameScriptTest, SplineKeysAndResourceLookups)
{
    Run("local effector = AnimationEffector()"
        " MakePositionKeysBySpline(effector, Vector(0, 0), Vector(1, 0), Vector(2, 2), Vector(2, 1), 4, 2.0, 0.5)"
        " effector:SetAnimationTime(0) Note('made')"
        " Note(tostring(GetAnimation('no such animation') == nil)) Note(tostring(GetSprite('no such sprite') == nil))");
    EXPECT_EQ("made;true;true", Calls());
    // Stops here if the valid calls erred, so their errors cannot pass for the negative-step error
    // checked next.
    ASSERT_TRUE(m_errors.empty()) << m_errors.front();

    Run("MakePositionKeysBySpline(AnimationEffector(), Vector(), Vector(), Vector(), Vector(), -1, 1, 0)");
    ASSERT_FALSE(m_errors.empty()) << "a negative step count is a script error";
    EXPECT_NE(std::string::npos, m_errors.front().find("negative step count")) << m_errors.front();
    // Emptied so TearDown's check of no errors still holds.
    m_errors.clear();
}

TEST_F(GameScriptTest, ScriptsCanUseTheFileHelpersLists)
{
    // get(1) yields 'b', so these lists are indexed from zero.
    Run("local parts = ExplodeString('a,b,c', ',') Note(parts:size()) Note(parts:get(1))"
        " local list = vector_string() list:push_back('x') Note(list:size())");
    EXPECT_EQ("3;b;1", Calls());
}

// Music through the game's functions on the dummy audio driver.
class GameMusicTest : public GameScriptTest
{
protected:
    void SetUp() override
    {
        // The audio manager is attached and its device opened before the base SetUp starts the
        // scripts.
        m_audio = new Norvane::CAudioManager;
        m_engine.SetAudioManager(m_audio);
        ASSERT_TRUE(m_audio->OpenDevice());
        ASSERT_TRUE(WriteTone(m_folder.Path() + "/theme.wav", ToneSpec{SoundFileType::Wav16, 1, 8000, 0.5}));
        GameScriptTest::SetUp();
        // Set after the base SetUp, once the script state exists.
        luabind::globals(CScriptManager::Instance()->GetState())["theme_file"] = m_folder.Path() + "/theme.wav";
    }

    TempDir m_folder;
    Norvane::CAudioManager* m_audio = nullptr;
};

TEST_F(GameMusicTest, StoppingWithoutFadeKeepsTheMusicNameAndWithFadeClearsIt)
{
    Run("Note(GetCurrentMusicTrackDuration()) LoadMusic('theme', theme_file) LoadMusic('theme', 'other.wav')"
        " PlayMusic('nothing', false) Note(GetCurrentMusicTrackName())"
        " PlayMusic('theme', false) Note(GetCurrentMusicTrackName())");
    // The duration is 0 before any music plays. Loading 'theme' a second time and playing the
    // unloaded 'nothing' leave the current name empty, which gives ";;" before 'theme'.
    EXPECT_EQ("0;;theme", Calls());
    const host::OutputStreamPtr stream = m_audio->FindMusic("theme")->GetStream();
    ASSERT_NE(nullptr, stream);
    Run("duration = GetCurrentMusicTrackDuration()");
    // The script's duration must equal the stream length over 44100, computed in float.
    EXPECT_FLOAT_EQ(static_cast<float>(stream->GetLength()) / 44100.0f,
                    luabind::object_cast<float>(luabind::globals(CScriptManager::Instance()->GetState())["duration"]));

    Run("StopMusic('theme', false) Note(GetCurrentMusicTrackName())");
    EXPECT_EQ("theme", Calls()) << "stopped at once, still the current music by name";
    EXPECT_FALSE(stream->IsPlaying());
    // RestartMusic makes 'theme' current again. Stopping with a fade clears the name at once, so
    // the brackets enclose nothing.
    Run("RestartMusic('theme') Note(GetCurrentMusicTrackName()) StopMusic('theme', true)"
        " Note('[' .. GetCurrentMusicTrackName() .. ']')");
    EXPECT_EQ("theme;[]", Calls());
}

}  // namespace
