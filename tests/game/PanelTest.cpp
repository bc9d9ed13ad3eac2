// The panel itself: construction from its script, the script interface,
// missing parts, the buttons and the answers, focus loss, and the mouse and
// keyboard on real queued input events.

#include <gtest/gtest.h>

#include <string>

#include "PanelFixture.h"
#include "Norvane/AppKit/TextEntity.h"
#include "src/Screens/Level/PlayField/GameObject.h"
#include "src/Screens/Level/PlayField/PlayField.h"
#include "src/Screens/Level/Task.h"
#include "support/FileContents.h"
#include "support/SdlEvents.h"

namespace {

using Norvane::CGameObjectBase;
using Norvane::CTextEntity;
using paneltest::PanelFixture;

// Adds three helpers to the panel fixture: finding a part's text label, reading script values back
// as text, and running one real platform frame that drains the queued SDL events.
class PanelTest : public PanelFixture
{
protected:
    // Walks the children in order and returns the first one that casts to a text entity, so only
    // the first label is seen. Returns nullptr when the part has none, which is why callers
    // ASSERT_NE before dereferencing.
    static const CTextEntity* TextOn(const CGameObjectBase* object)
    {
        for (const TIRQFramework::CEntity* child : object->GetChilds())
            if (auto* text = dynamic_cast<const CTextEntity*>(child))
                return text;
        return nullptr;
    }

    // A script expression's value as text.
    std::string Eval(const std::string& expression)
    {
        // Every result passes through tostring, so numbers, booleans and nil all come back as
        // strings ("true", "-1", "nil"). The expression is pasted into the call as it stands, so
        // it must be a single valid Lua expression.
        Run("evaluated = tostring(" + expression + ")");
        return luabind::object_cast<std::string>(
            luabind::globals(Norvane::CScriptManager::Instance()->GetState())["evaluated"]);
    }

    // One frame of the platform layer after the queued input events, with
    // the entity manager's pass inside it, as the game runs it.
    void Frame()
    {
        // The frame callback is a captureless lambda, so it can only reach the fixture's app
        // through a static. The static is reassigned on every call so that it always points at the
        // current test's app.
        static paneltest::PanelApp* s_app = nullptr;
        s_app = &app;
        pal->System_SetStateFunc(PAL_FRAMEFUNC, [] {
            s_app->Manager().Update(0.05f);
            return true;
        });
        // System_Start runs the frame callback, which makes the entity manager take one 0.05 s
        // pass after the queued input has been handled.
        EXPECT_TRUE(pal->System_Start());
    }
};

TEST_F(PanelTest, ConstructionRunsTheScriptAndDressesItsParts)
{
    CPanel* panel = MakePanel();
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ(Level(), panel->GetLevelScreen());
    EXPECT_EQ(Level(), panel->GetParent());
    EXPECT_TRUE(panel->IsRegistered());
    // The script sees the mode as its raw value: -1 here matches the PANEL_MODE_NONE checked
    // below.
    EXPECT_EQ("true", Eval("thePanel:GetMode() == -1"));

    // The script dresses "button_down_r" with the localized BACK label at (2, 0, 3) with alignment
    // 10. "left" gets an empty label at (-20, 23).
    const CTextEntity* back = TextOn(Object(panel, "button_down_r"));
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(CLocalization::Instance().GetString("BACK"), back->GetText());
    EXPECT_FLOAT_EQ(2.0f, back->GetX());
    EXPECT_FLOAT_EQ(0.0f, back->GetY());
    EXPECT_FLOAT_EQ(3.0f, back->GetZ());
    EXPECT_EQ(10, back->GetTextAlignment());
    EXPECT_TRUE(back->IsRegistered());
    const CTextEntity* left = TextOn(Object(panel, "left"));
    ASSERT_NE(nullptr, left);
    EXPECT_EQ("", left->GetText());
    EXPECT_FLOAT_EQ(-20.0f, left->GetX());
    EXPECT_FLOAT_EQ(23.0f, left->GetY());

    EXPECT_TRUE(Object(panel, "button_down_l")->GetHiddenFlag());
    // The Z values put the fill (4) above both timer backs (1 and 1.5).
    EXPECT_FLOAT_EQ(1.0f, Object(panel, "timer_back1")->GetZ());
    EXPECT_FLOAT_EQ(1.5f, Object(panel, "timer_back2")->GetZ());
    EXPECT_FLOAT_EQ(4.0f, Object(panel, "timer_filled")->GetZ());
    EXPECT_EQ(PANEL_MODE_NONE, panel->GetMode());
    EXPECT_TRUE(panel->IsHintEnabled());
}

TEST_F(PanelTest, TheScriptInterface)
{
    MakePanel();
    // The script exports the constants and the timer getters: the hidden bar height of 797, and
    // starting timers of 60 and 120.
    EXPECT_EQ("797", Eval("PANEL_BACK_HIDDEN_Y"));
    EXPECT_EQ("true", Eval("thePanel:GetLevelScreen():GetPanel() == thePanel"));
    EXPECT_EQ("60", Eval("GetStartHintTimer()"));
    EXPECT_EQ("120", Eval("GetStartMiniGameTimer()"));
    EXPECT_EQ("-1", Eval("thePanel:GetMode()"));
    EXPECT_EQ("true", Eval("thePanel:IsHintEnabled()"));
    // A countdown of -2 leaves hints enabled, while 5 disables them, so only the 5 case counts as
    // a running delay here.
    Run("thePanel:SetDelayTimer(-2)");
    EXPECT_EQ("true", Eval("thePanel:IsHintEnabled()")) << "a negative countdown";
    Run("thePanel:SetDelayTimer(5)");
    EXPECT_EQ("5", Eval("thePanel:GetDelayTimer()"));
    EXPECT_EQ("false", Eval("thePanel:IsHintEnabled()"));
    EXPECT_EQ("false", Eval("thePanel:IsInMiniGame()"));
    EXPECT_EQ("nil", Eval("thePanel:GetObjectUnderMouse()"));
    // SetMode(3) counts as a mini game, and the script's mode handler notes it as "mode 3".
    Run("thePanel:SetMode(3)");
    EXPECT_EQ("3", Eval("thePanel:GetMode()"));
    EXPECT_EQ("true", Eval("thePanel:IsInMiniGame()"));
    EXPECT_EQ("mode 3", Calls());
    EXPECT_EQ("true", Eval("thePanel:GetObject('cornice'):GetName() == 'cornice'"));

    CPanel* panel = Level()->GetPanel();
    // The ignore list behaves as a set: 1000 adds of one name leave one entry, and a single
    // DoNotIgnoreOnTestPoint clears it.
    Run("for frame = 1, 1000 do thePanel:IgnoreOnTestPoint('cornice') end");
    EXPECT_TRUE(panel->IsIgnoredOnTestPoint("cornice"));
    EXPECT_EQ(1u, panel->GetIgnoredNames().size()) << "a script calling it every frame must not grow the set";
    Run("thePanel:DoNotIgnoreOnTestPoint('cornice')");
    EXPECT_FALSE(panel->IsIgnoredOnTestPoint("cornice")) << "one call undoes any number of adds";

    // FillTaskList makes a text line for the task "BACK". Its x is expected at 32 - 300 = -268.
    Level()->AddTask(CTask("BACK"));
    Run("thePanel:FillTaskList()");
    EXPECT_NE(nullptr, panel->GetTaskText("BACK"));
    EXPECT_EQ("true", Eval("thePanel:GetTaskTextPos('BACK').x == " + std::to_string(int(32 - 300))));
}

// A case gives the only parts the panel script creates, and the names that must each appear
// exactly once in the log.
struct MissingCase {
    const char* what;
    std::vector<std::string> parts;  // the only parts the script makes
    std::vector<std::string> reported;
};

// Lets gtest print a case by its label instead of dumping the struct's bytes.
void PrintTo(const MissingCase& c, std::ostream* os)
{
    *os << c.what;
}

class PanelMissingParts : public PanelFixture, public ::testing::WithParamInterface<MissingCase>
{
};

TEST_P(PanelMissingParts, AreReportedOnceEachAndLeftOut)
{
    const MissingCase& c = GetParam();
    // The panel script is rewritten to create only c.parts before the panel is built.
    PutPanelScript(c.parts);
    CPanel* panel = MakePanel();
    ASSERT_NE(nullptr, panel);
    CLocalization::Instance().AddString("lonely", "A");
    Level()->AddTask(CTask("lonely"));
    // Two rounds of every mode in a mixed order, plus a hint press, a half-second step, a
    // countdown reset, a task-list fill and a position lookup. Each of these reaches for parts.
    // The second round checks that a missing name is not reported a second time.
    for (int round = 0; round < 2; ++round) {
        for (EPanelMode mode : {5, 1, 0, 2, 3, 4, 5, 2, 1})
            panel->SetMode(mode);
        panel->ButtonPress("Hint");
        Step(0.5f);
        panel->SetDelayTimer(0.0f);
        panel->FillTaskList();
        panel->GetTaskTextPos("lonely");
    }
    Calls();
    const std::string page = log.Text();
    for (const std::string& name : c.reported) {
        // The log is HTML, so the quotes appear as &quot; entities. The loop counts every
        // occurrence by restarting the search one past each match.
        const std::string row = "the panel has no object &quot;" + name + "&quot;";
        size_t count = 0;
        for (size_t at = page.find(row); at != std::string::npos; at = page.find(row, at + 1))
            ++count;
        EXPECT_EQ(1u, count) << c.what << ": " << name;
    }
    // A task line is made only when the bar ("background") exists. It exists in every case except
    // the one with no parts.
    EXPECT_EQ(c.parts.empty(), panel->GetTaskText("lonely") == nullptr) << "lines need the bar";
}

// Each reported list is a selection of the missing names, and each of them is checked for exactly
// one log row.
const MissingCase kMissingCases[] = {
    {"no parts at all", {}, {"background", "cornice", "button_down_r", "left", "timer_back2", "button_help", "hint"}},
    {"only the bar", {"background"}, {"cornice", "Shadow", "button_l_hint", "timer_filled", "skip_mouse_over"}},
    {"all but the cornice and the fill",
     {"background", "background_comics", "Shadow", "drop_curtain", "left", "button_l_inventory", "button_l_hint",
      "button_down_l", "button_r", "right", "button_down_r", "button_l_skip", "button_help", "hint",
      "hint_mouse_over", "hint_mouse_pressed", "skip", "skip_mouse_over", "skip_mouse_pressed", "timer_back1",
      "timer_filled"},
     {"cornice", "timer_back2"}},
};

INSTANTIATE_TEST_SUITE_P(Table, PanelMissingParts, ::testing::ValuesIn(kMissingCases));

TEST_F(PanelTest, ExitStopsThePanelUntilTheResumeAnswerArrivesFromTheScript)
{
    CPanel* panel = MakePanel();
    // While paused, the 10 s countdown must not move during a 1 s step. Only the 'Resume' answer
    // unpauses the panel, after which the next 1 s step takes it from 10 to 9.
    panel->SetDelayTimer(10.0f);
    panel->ButtonPress("Exit");
    EXPECT_TRUE(panel->IsPaused());
    Step(1.0f);
    EXPECT_FLOAT_EQ(10.0f, panel->GetDelayTimer()) << "the countdown stands still";

    Run("thePanel:OnAnswer('Something else', 0)");
    EXPECT_TRUE(panel->IsPaused());
    Run("thePanel:OnAnswer('Resume', 0)");
    EXPECT_FALSE(panel->IsPaused());
    Step(1.0f);
    EXPECT_NEAR(9.0f, panel->GetDelayTimer(), 1e-4f);

    // The button listener's press is the same as the panel's own.
    panel->OnButtonPress("Exit");
    EXPECT_TRUE(panel->IsPaused());
}

// A script that settles the mode while it makes the parts: the bar is
// found by then, and nothing is reported missing.
TEST_F(PanelTest, AModeSetWhileTheScriptMakesThePartsMovesTheBar)
{
    // The test then appends a wrapper to the written script. Lua keeps the old PanelOnSceneLoad in
    // a local and redefines the global, so the parts are made first and SetMode(0) runs inside
    // scene loading.
    PutPanelScript({}, true);
    const std::string file = temp.Path() + "/data/Scripts/screens/panel.lua";
    temp.Put("data/Scripts/screens/panel.lua",
             FileContents(file) +
                 "local makeParts = PanelOnSceneLoad\n"
                 "function PanelOnSceneLoad(panel) makeParts(panel) panel:SetMode(0) end\n");
    CPanel* panel = MakePanel();
    ASSERT_NE(nullptr, panel);
    // Mode 0 is PANEL_MODE_INVENTORY.
    EXPECT_EQ(PANEL_MODE_INVENTORY, panel->GetMode());
    EXPECT_EQ("mode 0", Calls());
    Step(0.5f);
    CGameObjectBase* bar = Object(panel, "background");
    // After half a second the bar has moved to the hidden height and is invisible. No part is
    // reported missing, because the bar already existed when the mode was set.
    EXPECT_FLOAT_EQ(PANEL_BACK_HIDDEN_Y, bar->GetY());
    EXPECT_FALSE(bar->IsVisible());
    EXPECT_EQ(std::string::npos, log.Text().find("the panel has no object")) << log.Text();
}

// "Close" asks the level's script object to close the level; other names
// do nothing.
TEST_F(PanelTest, TheCloseButtonAsksTheLevelToClose)
{
    // The level script's object records OnClose. Its metatable hands back a no-op function for
    // every other method, so the level's other calls on it do nothing.
    temp.Put("data/Scripts/level.lua",
             "function Level1(name)\n"
             "  local object = { OnClose = function(self) table.insert(calls, 'close') end }\n"
             "  return setmetatable(object, {__index = function() return function() end end})\n"
             "end\n"
             "function GetAdditionalHintObjects() return vector_string() end\n");
    CPanel* panel = MakePanel();
    ASSERT_NE(nullptr, panel);
    // Drains the calls noted during construction, so the next read shows only the close.
    Calls();
    Run("thePanel:ButtonPress('Close')");
    EXPECT_EQ("close", Calls());
    panel->OnButtonPress("Close");
    EXPECT_EQ("close", Calls()) << "the button listener's press";
    // The name must match exactly: "Closed" neither closes the level nor pauses the panel.
    panel->ButtonPress("Closed");
    EXPECT_EQ("", Calls());
    EXPECT_FALSE(Level()->IsDestroy());
    EXPECT_FALSE(panel->IsPaused());
}

TEST_F(PanelTest, TheExitToMenuAnswerEndsTheLevelAndStopsItsPlayField)
{
    MakePanel();
    CPlayField* playField = Level()->GetPlayField();
    ASSERT_NE(nullptr, playField);
    // The EXIT_TO_MENU answer marks the level for destruction and pauses its play field. After a 3
    // s step the fade has ended and the level is gone.
    Run("thePanel:OnAnswer('EXIT_TO_MENU', 0)");
    EXPECT_TRUE(Level()->IsDestroy()) << "it fades out and is destroyed";
    EXPECT_TRUE(playField->GetPausedFlag());
    Step(3.0f);
    EXPECT_EQ(nullptr, Level()) << "gone with its panel after the fade";
}

TEST_F(PanelTest, TheMouseOverPartsReachesTheScript)
{
    CPanel* panel = MakeShownPanel();
    ASSERT_NE(nullptr, panel);
    // One frame first, so the shown panel has been taken in and its parts can be hit-tested.
    Frame();
    ASSERT_NE(nullptr, FindScreenObjectByPos(panel, palVector(20, 4), {})) << "the hit test finds the hint button";

    // "button_l_hint" stands at (20, 4) and "button_l_inventory" at (12, 4).
    sdl_events::PushMotion(20, 4);
    // Moving onto a part gives one enter. The next frame with the mouse resting on it calls
    // nothing.
    Frame();
    EXPECT_EQ("enter button_l_hint", Calls());
    EXPECT_EQ(Object(panel, "button_l_hint"), panel->GetObjectUnderMouse());
    Frame();
    EXPECT_EQ("", Calls()) << "resting on it calls nothing";

    sdl_events::PushMotion(12, 4);
    Frame();
    // Moving to another part gives a leave that names the part entered next, followed by that
    // part's enter.
    EXPECT_EQ("leave button_l_hint for button_l_inventory;enter button_l_inventory", Calls());

    // Press and release in one frame.
    sdl_events::PushButton(true, SDL_BUTTON_LEFT, 12, 4);
    sdl_events::PushButton(false, SDL_BUTTON_LEFT, 12, 4);
    Frame();
    EXPECT_EQ("down button_l_inventory;up button_l_inventory", Calls());
    sdl_events::PushButton(true, SDL_BUTTON_RIGHT, 12, 4);
    sdl_events::PushButton(false, SDL_BUTTON_RIGHT, 12, 4);
    Frame();
    EXPECT_EQ("", Calls()) << "the right button is not looked at";

    // Losing focus gives a leave "for nothing". The next frame enters the same part again, because
    // the mouse is still over it.
    panel->OnFocusLost();
    EXPECT_EQ("leave button_l_inventory for nothing", Calls());
    Frame();
    EXPECT_EQ("enter button_l_inventory", Calls());

    // Two ignores followed by one un-ignore restore the part, so here too the names form a set.
    panel->IgnoreOnTestPoint("button_l_inventory");
    panel->IgnoreOnTestPoint("button_l_inventory");
    Frame();
    EXPECT_EQ("leave button_l_inventory for nothing", Calls());
    panel->DoNotIgnoreOnTestPoint("button_l_inventory");
    Frame();
    EXPECT_EQ("enter button_l_inventory", Calls());

    // A script destroys the part under the mouse: it is simply gone.
    Run("thePanel:DeleteObject('button_l_inventory')");
    // Two frames let the deleted part go away. After that nothing is under the mouse and no leave
    // is noted for it.
    Frame();
    Frame();
    EXPECT_EQ(nullptr, panel->GetObjectUnderMouse());
    EXPECT_EQ("", Calls());
}

TEST_F(PanelTest, EscapeStartsTheInGameMenuWhileThePanelRuns)
{
    CPanel* panel = MakePanel();
    Frame();
    sdl_events::PushKey(true, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    sdl_events::PushKey(false, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    // Escape pressed and released while the panel runs makes the script note "menu".
    Frame();
    EXPECT_EQ("menu", Calls());

    // Once Exit has paused the panel, Escape produces no call. A focus loss with nothing under the
    // mouse also calls nothing.
    panel->ButtonPress("Exit");
    sdl_events::PushKey(true, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    sdl_events::PushKey(false, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    Frame();
    EXPECT_EQ("", Calls()) << "a stopped panel does not see Escape";
    panel->OnFocusLost();
    EXPECT_EQ("", Calls()) << "nothing under the mouse to leave";
}

}  // namespace
