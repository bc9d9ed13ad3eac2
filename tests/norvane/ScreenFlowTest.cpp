// Screens and the screen controller through the real script host, on a
// stepped 16 ms clock: when each screen finishes and is deleted, who has the
// focus, and the stack as screens come and go.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Norvane/AppKit/ScreenController.h"
#include "Norvane/AppKit/ScreenEntity.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/EntityManager.h"
#include "framework/MovieEntity.h"
#include "support/EntityTestSupport.h"
#include "support/LogInTempFolder.h"

namespace {

using namespace Norvane;
using TIRQFramework::CCountBase;
using TIRQFramework::CEntity;

const float kFrame = 0.016f;

class ScreenFlowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CScriptManager::ForgetReportedErrors();
        CScriptManager::SetConsole([this](const std::string& line) { errors.push_back(line); }, [] {});
        luabind::globals(scripts->GetState())["controller"] = &controller;
        Run("finishes = {} frame = 0"
            " function ScreenDidFinish(s) finishes[#finishes + 1] = s:GetName() .. '@' .. frame end");
    }

    void TearDown() override
    {
        Run("ScreenDidFinish = nil ScreenButtonMouseEnter = nil controller = nil"
            " A, B, C, gone = nil collectgarbage('collect')");
        CScriptManager::SetConsole(nullptr, nullptr);
    }

    void Run(const std::string& text) { scripts->DoString(text); }

    // One frame of the clock; returns the live entity count after it.
    int Step()
    {
        ++frame;
        luabind::globals(scripts->GetState())["frame"] = frame;
        engine.Manager().Update(kFrame);
        return CCountBase::GetCount();
    }

    std::vector<std::string> Finishes()
    {
        std::vector<std::string> result;
        luabind::object list = luabind::globals(scripts->GetState())["finishes"];
        for (luabind::iterator it(list), end; it != end; ++it)
            result.push_back(luabind::object_cast<std::string>(*it));
        return result;
    }

    CScreenEx* Global(const char* name)
    {
        return luabind::object_cast<CScreenEx*>(luabind::globals(scripts->GetState())[name]);
    }

    std::vector<std::string> StackNames() const
    {
        std::vector<std::string> names;
        for (CScreenEx* screen : controller.GetScreens())
            names.push_back(screen ? screen->GetName() : "<gone>");
        return names;
    }

    testsupport::LogInTempFolder log;
    testsupport::TestEngine engine;
    CScreenController controller;
    CScriptManager* scripts = CScriptManager::Instance();
    std::vector<std::string> errors;
    int frame = 0;
};

TEST_F(ScreenFlowTest, FadingDestroyFinishesAtOnceAndDeletesAfterTheFadeThenTheScreenBelowGetsTheFocus)
{
    Run("A = CreateScreen() A:SetName('A') controller:SetCurrentScreen(A)"
        " B = CreateScreen() B:SetName('B') B:SetFadeSpeedMultiplier(2.0) controller:SetCurrentScreen(B)");
    CScreenEx* a = Global("A");
    CScreenEx* b = Global("B");
    EXPECT_EQ(b, controller.GetCurrentScreen());
    EXPECT_TRUE(b->HasFocus());
    EXPECT_FALSE(a->HasFocus());
    const int live = CCountBase::GetCount();

    Step();  // both admitted at the end of this pass
    Run("B:ScreenDestroy() B:ScreenDestroy() B:Finish()");
    EXPECT_EQ(std::vector<std::string>{"B@1"}, Finishes());

    // 0.032 of opacity a frame: the 32nd update reaches 0 and destroys the
    // screen, the next pass deletes it.
    int deletedAt = 0;
    while (frame < 60 && !deletedAt)
        if (Step() < live)
            deletedAt = frame;
    EXPECT_EQ(34, deletedAt);
    EXPECT_EQ(live - 1, CCountBase::GetCount());
    EXPECT_EQ(std::vector<std::string>{"B@1"}, Finishes());
    EXPECT_EQ(a, controller.GetCurrentScreen());
    EXPECT_TRUE(a->HasFocus());
    EXPECT_EQ(std::vector<std::string>{"A"}, StackNames());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ScreenFlowTest, ScreenStandingTwiceOnTheStackLeavesItWholeAndIsReportedWhileItStillExists)
{
    Run("A = CreateScreen() A:SetName('A') C = CreateScreen() C:SetName('C')"
        " controller:SetCurrentScreen(A) controller:SetCurrentScreen(C)"
        " controller:SetCurrentScreen(A) controller:SetCurrentScreen(A)"
        " function ScreenDidFinish(s) gone = s finishes[#finishes + 1] = s:GetName() .. '@' .. frame end");
    EXPECT_EQ((std::vector<std::string>{"A", "C", "A"}), StackNames());
    CScreenEx* c = Global("C");
    const int live = CCountBase::GetCount();
    Step();
    Run("A:Destroy()");  // at once, without finishing first
    EXPECT_TRUE(Finishes().empty());
    EXPECT_EQ(live - 1, Step());
    // Reported in the pass that deleted it, with a reference that named it
    // then and fails cleanly now.
    EXPECT_EQ(std::vector<std::string>{"A@2"}, Finishes());
    EXPECT_EQ(std::vector<std::string>{"C"}, StackNames());
    EXPECT_EQ(c, controller.GetCurrentScreen());
    EXPECT_TRUE(c->HasFocus());
    Run("ok, message = pcall(function() return gone:GetName() end)"
        " assert(not ok and string.find(message, 'deleted entity'), tostring(message))");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// At shutdown the controller lets its screens go: those deleted afterwards
// finish and go without telling it (no script call, no new current screen).
TEST_F(ScreenFlowTest, ReleasedScreensGoWithoutTellingTheController)
{
    Run("A = CreateScreen() A:SetName('A') controller:SetCurrentScreen(A)"
        " B = CreateScreen() B:SetName('B') controller:SetCurrentScreen(B)");
    CScreenEx* a = Global("A");
    CScreenEx* b = Global("B");
    Step();
    controller.ReleaseScreens();
    EXPECT_EQ(nullptr, a->GetDelegate());
    EXPECT_EQ(nullptr, b->GetDelegate());

    Run("B:Destroy()");
    Step();
    EXPECT_TRUE(Finishes().empty());
    EXPECT_EQ(nullptr, controller.GetCurrentScreen());
    EXPECT_FALSE(a->HasFocus()) << "the screen below is not made current";
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ScreenFlowTest, FailingScreenDidFinishIsReportedAndTheFlowGoesOn)
{
    Run("function ScreenDidFinish(s) error('flow broke at ' .. s:GetName()) end"
        " A = CreateScreen() A:SetName('A') controller:SetCurrentScreen(A)");
    Step();
    Run("A:Destroy()");
    const int live = CCountBase::GetCount();
    EXPECT_EQ(live - 1, Step());
    ASSERT_EQ(1u, errors.size());
    EXPECT_NE(std::string::npos, errors[0].find("flow broke at A"));
    EXPECT_EQ(nullptr, controller.GetCurrentScreen());
    EXPECT_TRUE(controller.GetScreens().empty());
    errors.clear();
}

TEST_F(ScreenFlowTest, WithoutTheGlobalNothingIsCalledAndNullLeavesNoCurrentScreen)
{
    Run("ScreenDidFinish = nil A = CreateScreen() controller:SetCurrentScreen(A) A:Finish()");
    CScreenEx* a = Global("A");
    EXPECT_TRUE(a->IsFinished());
    controller.SetCurrentScreen(nullptr);
    EXPECT_EQ(nullptr, controller.GetCurrentScreen());
    EXPECT_FALSE(a->HasFocus());
    EXPECT_EQ(1u, controller.GetScreens().size());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The fade speed reads back as set (1 by default, not clamped) and is the
// opacity a fade takes away per second.
TEST_F(ScreenFlowTest, FadeSpeedMultiplierReadsBackAndSetsTheFadeRate)
{
    Run("A = CreateScreen() speed = A:GetFadeSpeedMultiplier() A:SetFadeSpeedMultiplier(-3)"
        " negative = A:GetFadeSpeedMultiplier() A:Destroy()");
    EXPECT_EQ(1.0f, luabind::object_cast<float>(luabind::globals(scripts->GetState())["speed"]));
    EXPECT_EQ(-3.0f, luabind::object_cast<float>(luabind::globals(scripts->GetState())["negative"]));
    for (const float speed : {0.5f, 2.0f, 4.0f}) {
        SCOPED_TRACE(speed);
        Run("A = CreateScreen() A:SetFadeSpeedMultiplier(" + std::to_string(speed) +
            ") speed = A:GetFadeSpeedMultiplier()");
        EXPECT_EQ(speed, luabind::object_cast<float>(luabind::globals(scripts->GetState())["speed"]));
        Step();
        Run("A:ScreenHide()");
        for (int i = 0; i < 5; ++i)
            Step();
        EXPECT_NEAR(1.0f - speed * 5 * kFrame, Global("A")->GetOpacity(), 1e-4f);
        Run("A:Destroy() A = nil");
        Step();
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ScreenFlowTest, HideEndsHiddenAndPausedAndShowFadesBackIn)
{
    Run("A = CreateScreen() A:SetFadeSpeedMultiplier(4)");
    CScreenEx* a = Global("A");
    CEntity* child = new CEntity;
    engine.Manager().RegisterEntity(child);
    child->AttachTo(a);
    Step();
    Run("A:ScreenHide()");
    EXPECT_TRUE(child->GetPausedFlag());
    for (int i = 0; i < 16; ++i)
        Step();
    EXPECT_TRUE(a->GetHiddenFlag());
    EXPECT_TRUE(a->GetPausedFlag());
    EXPECT_FALSE(a->IsDestroyed());
    a->Show();
    EXPECT_FALSE(a->GetHiddenFlag());
    EXPECT_FALSE(a->GetPausedFlag());
    EXPECT_FALSE(child->GetPausedFlag());
    EXPECT_TRUE(a->IsFadingIn());
    for (int i = 0; i < 16; ++i)
        Step();
    EXPECT_FLOAT_EQ(1.0f, a->GetOpacity());
    EXPECT_FALSE(a->IsFadingIn());
}

TEST_F(ScreenFlowTest, StoppingAScreenPausesItsMoviesAndNotItsOtherChildren)
{
    Run("A = CreateScreen()");
    CScreenEx* a = Global("A");
    CEntity* movie = new TIRQFramework::CMovieEntity;
    CEntity* plain = new CEntity;
    for (CEntity* child : {movie, plain}) {
        engine.Manager().RegisterEntity(child);
        child->AttachTo(a);
    }
    a->Stop();
    EXPECT_TRUE(a->GetPausedFlag());
    EXPECT_TRUE(movie->GetPausedFlag());
    EXPECT_FALSE(plain->GetPausedFlag());
    plain->Stop();
    a->Go();
    EXPECT_FALSE(a->GetPausedFlag());
    EXPECT_FALSE(movie->GetPausedFlag());
    EXPECT_TRUE(plain->GetPausedFlag());
}

TEST_F(ScreenFlowTest, ScreenTimerRunsOnTheScreensOwnUpdates)
{
    Run("A = CreateScreen()");
    CScreenEx* a = Global("A");
    int runs = 0;
    a->GetTimer().Add([&runs] { ++runs; }, 0.5f, "", false, 0.0f, -1.0f, false);
    Step();  // admitted
    for (int i = 0; i < 20; ++i)
        Step();
    a->Stop();  // a paused screen is not updated
    for (int i = 0; i < 20; ++i)
        Step();
    EXPECT_EQ(0, runs);
    a->Go();
    for (int i = 0; i < 20; ++i)
        Step();
    EXPECT_EQ(1, runs);
}

TEST_F(ScreenFlowTest, ButtonEnterAndLeaveReachTheScriptGlobals)
{
    Run("entered = '' function ScreenButtonMouseEnter(name) entered = entered .. name end A = CreateScreen()");
    CScreenEx* a = Global("A");
    a->OnButtonMouseEnter("ok");
    a->OnButtonMouseLeave("ok");  // not defined: a reported script error
    EXPECT_EQ("ok", luabind::object_cast<std::string>(luabind::globals(scripts->GetState())["entered"]));
    EXPECT_EQ(1u, errors.size());
    errors.clear();
}

}  // namespace
