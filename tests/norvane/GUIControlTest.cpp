// The control base driven by real queued input events over several frames:
// hover and press arbitration over the one control list, key equivalents,
// actions, and script callbacks that make and delete controls mid-walk.

#include "Norvane/AppKit/ControlRegistry.h"
#include "Norvane/AppKit/GUIControl.h"
#include "Norvane/AppKit/ProgressBar.h"
#include "Norvane/Engine/Audio/AudioManager.h"
#include "framework/SoundTrack.h"
#include "host/AudioStream.h"
#include "support/AudioFixtures.h"
#include "support/EngineFrameFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Norvane::CGUIControl;
using namespace sdl_events;

std::vector<std::string>* s_events = nullptr;

// A control that notes every notification it gets as "name:event".
class CProbeControl : public CGUIControl
{
public:
    void OnMouseOver(bool over) override { Note(over ? "over" : "out"); }
    void OnLeftButton(bool down) override
    {
        Note(down ? "left down" : "left up");
        CGUIControl::OnLeftButton(down);
    }
    void OnRightButton(bool down) override { Note(down ? "right down" : "right up"); }

private:
    void Note(const char* event)
    {
        if (s_events)
            s_events->push_back(GetName() + ":" + event);
    }
};

// A control that tells the script global "OnTestHover" (when set) of every
// hover change.
class CScriptControl : public CGUIControl
{
public:
    void OnMouseOver(bool over) override
    {
        Norvane::CScriptManager* scripts = Norvane::CScriptManager::Instance();
        if (luabind::globals(scripts->GetState())["OnTestHover"])
            Norvane::CallScriptFunction<void>(scripts, "OnTestHover", this, over);
        // This control may be gone now: nothing of it is touched.
    }
};

void RegisterWithTheManager(TIRQFramework::CEntity* entity)
{
    TIRQFramework::CEngine::Instance()->GetEntityManager()->RegisterEntity(entity);
}

void BindTestControls()
{
    static bool bound = false;
    if (bound)
        return;
    bound = true;
    luabind::module(Norvane::CScriptManager::Instance()->GetState())[
        Norvane::EntityScriptClass<CScriptControl, CGUIControl>("TestControl").def(luabind::constructor<>()),
        luabind::def("TestRegisterControl", &RegisterWithTheManager)
    ];
}

class GUIControlTest : public EngineFrameFixture
{
protected:
    void SetUp() override
    {
        EngineFrameFixture::SetUp();
        s_events = &events;
        BindTestControls();
        scripts->DoString("guiActions = ''\n"
                          "for _, n in ipairs({'A', 'B', 'C'}) do\n"
                          "  _G['TestGuiAction' .. n] = function() guiActions = guiActions .. n end\n"
                          "end\n");
        Move(20, 20);
    }

    void TearDown() override
    {
        s_events = nullptr;
        scripts->DoString("OnTestHover = nil guiActions = nil");
        EngineFrameFixture::TearDown();
    }

    // A registered probe centred on (x, y), 20 x 20 pixels; admitted with
    // the next frame, so probes are updated in the order they were added.
    CProbeControl* Add(const std::string& name, float layer = 0, float z = 0, float x = 20, float y = 20)
    {
        CProbeControl* control = new CProbeControl;
        control->SetName(name);
        control->SetRect(0, 0, 20, 20);
        control->SetXY(x, y);
        control->SetLayer(layer);
        control->SetZ(z);
        control->SetAction("TestGuiAction" + name);
        engine->Manager().RegisterEntity(control);
        return control;
    }

    void Move(int x, int y) { PushMotion(x, y); }

    // The notifications of one frame, in order, joined by ", ".
    std::string Frame()
    {
        events.clear();
        RunFrame();
        std::string joined;
        for (const std::string& e : events)
            joined += (joined.empty() ? "" : ", ") + e;
        return joined;
    }

    std::string Actions() { return luabind::object_cast<std::string>(luabind::globals(scripts->GetState())["guiActions"]); }

    std::vector<std::string> events;
};

TEST_F(GUIControlTest, HoverAndPressArbitration)
{
    struct Case {
        const char* name;
        float layerA, zA, layerB, zB;  // A is updated before B
        const char* firstUpdate;       // the notifications of the first frame both are updated
        const char* steady;            // of every later frame with the mouse over both
        const char* press;             // of the frame the left button goes down
        bool aHovered;
    };
    const Case cases[] = {
        {"higher layer wins", 5, 0, 3, 0, "B:out, A:over", "B:out", "B:out, A:left down", true},
        {"higher layer wins, updated last", 3, 0, 5, 0, "A:out, B:over", "A:out", "A:out, B:left down", false},
        {"same layer, higher z wins", 1, 10, 1, 20, "A:out, B:over", "A:out", "A:out, B:left down", false},
        {"same layer, higher z wins, updated first", 1, 20, 1, 10, "B:out, A:over", "B:out", "B:out, A:left down",
         true},
        // Equal: each wins its own update; the one updated last ends hovered.
        {"same layer and z", 2, 5, 2, 5, "B:out, A:over, A:out, B:over", "B:out, A:over, A:out, B:over",
         "B:out, A:over, A:left down, A:out, B:over, B:left down", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CProbeControl* a = Add("A", c.layerA, c.zA);
        CProbeControl* b = Add("B", c.layerB, c.zB);
        EXPECT_EQ("", Frame());  // admission
        EXPECT_EQ(c.firstUpdate, Frame());
        EXPECT_EQ(c.steady, Frame());
        EXPECT_EQ(c.steady, Frame());
        PushButton(true, SDL_BUTTON_LEFT, 20, 20);
        EXPECT_EQ(c.press, Frame());
        EXPECT_EQ(c.aHovered, a->IsHovered());
        EXPECT_EQ(!c.aHovered, b->IsHovered());
        PushButton(false, SDL_BUTTON_LEFT, 20, 20);
        Frame();
        a->Destroy();
        b->Destroy();
        Frame();
        ASSERT_TRUE(Norvane::GUIControlRegistry().empty());
    }
}

TEST_F(GUIControlTest, SteadyHoverIsToldOnce)
{
    Add("A", 5);
    Add("B", 3);
    Frame();
    EXPECT_EQ("B:out, A:over", Frame());
    EXPECT_EQ("B:out", Frame());
    EXPECT_EQ("B:out", Frame());
    Move(50, 40);
    EXPECT_EQ("A:out", Frame());
    EXPECT_EQ("", Frame());
}

TEST_F(GUIControlTest, CompetitorsThatAreNotShownNeverTakeTheHover)
{
    // B is only in the control list (never updated itself) and would win by
    // its layer; each case puts it out of the competition.
    struct Case {
        const char* name;
        void (*prepare)(CProbeControl& b, TIRQFramework::CEntity& parent);
        bool takesHover;
    };
    const Case cases[] = {
        {"shown (the baseline)", [](CProbeControl&, TIRQFramework::CEntity&) {}, true},
        {"hidden", [](CProbeControl& b, TIRQFramework::CEntity&) { b.Hide(); }, false},
        {"not visible", [](CProbeControl& b, TIRQFramework::CEntity&) { b.SetVisible(false); }, false},
        {"paused", [](CProbeControl& b, TIRQFramework::CEntity&) { b.Stop(); }, false},
        {"destroyed", [](CProbeControl& b, TIRQFramework::CEntity&) { b.Destroy(); }, false},
        {"under a hidden parent", [](CProbeControl& b, TIRQFramework::CEntity& p) { b.AttachTo(&p); p.Hide(); },
         false},
        {"under a paused parent", [](CProbeControl& b, TIRQFramework::CEntity& p) { b.AttachTo(&p); p.Stop(); },
         false},
        // A button's title over its button.
        {"out of the arbitration", [](CProbeControl& b, TIRQFramework::CEntity&) { b.SetInHoverArbitration(false); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CProbeControl* a = Add("A", 1);
        TIRQFramework::CEntity parent;
        CProbeControl b;
        b.SetName("B");
        b.SetRect(0, 0, 20, 20);
        b.SetXY(20, 20);
        b.SetLayer(9);
        c.prepare(b, parent);
        Frame();  // admission
        for (int frame = 0; frame < 3; ++frame) {
            EXPECT_EQ(c.takesHover ? "" : frame == 0 ? "A:over" : "", Frame());
            EXPECT_EQ(!c.takesHover, a->IsHovered()) << "frame " << frame;
        }
        a->Destroy();
        b.Detach();
        Frame();
    }
}

TEST_F(GUIControlTest, HiddenControlThatIsStillUpdatedNeverTakesTheHover)
{
    CProbeControl* shown = Add("A", 1);
    CProbeControl* hidden = Add("B", 9);  // updated after A, on a higher layer
    hidden->SetVisible(false);
    Frame();
    EXPECT_EQ("A:over", Frame());
    EXPECT_EQ("", Frame());  // not told out and over again every frame
    EXPECT_EQ("", Frame());
    EXPECT_TRUE(shown->IsHovered());
    EXPECT_FALSE(hidden->IsHovered());

    // Hidden while hovered: it lets the hover go.
    hidden->SetVisible(true);
    EXPECT_EQ("A:out, A:out, B:over", Frame());
    hidden->SetVisible(false);
    EXPECT_EQ("A:over, B:out", Frame());
    EXPECT_EQ("", Frame());
}

TEST_F(GUIControlTest, ProgressBarCompetesButNeverTakesTheHoverItself)
{
    CProbeControl* below = Add("A", 1);
    Norvane::CProgressBar* bar = new Norvane::CProgressBar;
    bar->SetRect(0, 0, 20, 20);
    bar->SetXY(20, 20);
    bar->SetLayer(9);
    engine->Manager().RegisterEntity(bar);
    Frame();
    EXPECT_EQ("", Frame());  // the bar over it keeps the hover from A
    EXPECT_FALSE(below->IsHovered());
    EXPECT_FALSE(bar->IsHovered());
    PushButton(true, SDL_BUTTON_LEFT, 20, 20);
    PushButton(false, SDL_BUTTON_LEFT, 20, 20);
    EXPECT_EQ("", Frame());
    EXPECT_EQ("", Actions());

    bar->SetVisible(false);
    EXPECT_EQ("A:over", Frame());
}

TEST_F(GUIControlTest, ControlOutOfTheArbitrationIsNeverHovered)
{
    CProbeControl* title = Add("T", 9);
    title->SetInHoverArbitration(false);
    CProbeControl* button = Add("B", 1);
    Frame();
    EXPECT_EQ("B:over", Frame());
    PushButton(true, SDL_BUTTON_LEFT, 20, 20);
    PushButton(false, SDL_BUTTON_LEFT, 20, 20);
    EXPECT_EQ("B:left down, B:left up", Frame());
    EXPECT_EQ("B", Actions());
    EXPECT_FALSE(title->IsHovered());
    EXPECT_TRUE(button->IsHovered());
}

TEST_F(GUIControlTest, PressMoveOffReleaseFiresNothing)
{
    struct Step {
        const char* name;
        void (*input)();
        const char* events;
        const char* actions;  // fired so far
    };
    const Step steps[] = {
        {"admitted", [] {}, "", ""},
        {"hovered", [] {}, "A:over", ""},
        {"pressed", [] { PushButton(true, SDL_BUTTON_LEFT, 20, 20); }, "A:left down", ""},
        {"held", [] {}, "", ""},
        {"moved off", [] { PushMotion(50, 40); }, "A:out", ""},
        {"released off", [] { PushButton(false, SDL_BUTTON_LEFT, 50, 40); }, "A:left up", ""},
        {"back on", [] { PushMotion(20, 20); }, "A:over", ""},
        {"pressed again", [] { PushButton(true, SDL_BUTTON_LEFT, 20, 20); }, "A:left down", ""},
        {"released on", [] { PushButton(false, SDL_BUTTON_LEFT, 20, 20); }, "A:left up", "A"},
        {"click within a frame",
         [] {
             PushButton(true, SDL_BUTTON_LEFT, 20, 20);
             PushButton(false, SDL_BUTTON_LEFT, 20, 20);
         },
         "A:left down, A:left up", "AA"},
        {"right press", [] { PushButton(true, SDL_BUTTON_RIGHT, 20, 20); }, "A:right down", "AA"},
        {"right held", [] {}, "", "AA"},
        {"right held, moved off", [] { PushMotion(50, 40); }, "A:out", "AA"},
        {"right released", [] { PushButton(false, SDL_BUTTON_RIGHT, 50, 40); }, "A:right up", "AA"},
    };
    CProbeControl* a = Add("A");
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.input();
        EXPECT_EQ(step.events, Frame());
        EXPECT_EQ(step.actions, Actions());
        if (std::string(step.name).rfind("right held", 0) == 0)
            EXPECT_TRUE(a->IsRightPressed());
    }
    EXPECT_FALSE(a->IsRightPressed());
}

TEST_F(GUIControlTest, ActionPlaysItsSoundWhenItFires)
{
    TempDir folder;
    const std::string tone = folder.Path() + "/click.wav";
    ASSERT_TRUE(WriteTone(tone, ToneSpec()));
    Norvane::CAudioManager* audio = new Norvane::CAudioManager;
    engine->SetAudioManager(audio);
    if (!audio->OpenDevice())
        GTEST_SKIP() << "no audio driver";
    ASSERT_TRUE(audio->LoadSound("click", tone, 1.0f));
    auto playing = [audio] { return audio->FindSound("click")->GetStream()->IsPlaying(); };

    CProbeControl* a = Add("A");
    a->SetActionSound("click");
    Frame();
    Frame();
    // A press moved off before its release: no action, no sound.
    PushButton(true, SDL_BUTTON_LEFT, 20, 20);
    Frame();
    PushMotion(50, 40);
    PushButton(false, SDL_BUTTON_LEFT, 50, 40);
    Frame();
    EXPECT_FALSE(playing());
    // A click on it: the action and its sound.
    PushMotion(20, 20);
    Frame();
    PushButton(true, SDL_BUTTON_LEFT, 20, 20);
    PushButton(false, SDL_BUTTON_LEFT, 20, 20);
    Frame();
    EXPECT_EQ("A", Actions());
    EXPECT_TRUE(playing());
    // Disabled: neither.
    audio->StopSound("click");
    a->SetEnabled(false);
    PushButton(true, SDL_BUTTON_LEFT, 20, 20);
    PushButton(false, SDL_BUTTON_LEFT, 20, 20);
    Frame();
    EXPECT_EQ("A", Actions());
    EXPECT_FALSE(playing());
}

TEST_F(GUIControlTest, KeyEquivalents)
{
    struct Case {
        const char* name;
        int key;
        void (*prepare)(CProbeControl& a);
        bool covered;
        const char* actions;
    };
    const int kKey = 'K';
    const Case cases[] = {
        {"shown", kKey, [](CProbeControl&) {}, false, "A"},
        {"hidden", kKey, [](CProbeControl& a) { a.Hide(); }, false, "A"},
        {"covered by another control", kKey, [](CProbeControl&) {}, true, "A"},
        {"disabled", kKey, [](CProbeControl& a) { a.SetEnabled(false); }, false, ""},
        {"no key equivalent (0)", 0, [](CProbeControl&) {}, false, ""},
        {"no key equivalent (-1)", -1, [](CProbeControl&) {}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scripts->DoString("guiActions = ''");
        CProbeControl* a = Add("A", 1);
        CProbeControl* cover = c.covered ? Add("C", 5) : nullptr;
        a->SetKeyEquivalent(c.key);
        c.prepare(*a);
        Frame();
        Frame();
        EXPECT_EQ("", Actions());
        PushKey(true, SDLK_k, SDL_SCANCODE_K, KMOD_NONE, "k");
        Frame();
        EXPECT_EQ(c.actions, Actions()) << "on the frame the key went down";
        Frame();
        EXPECT_EQ(c.actions, Actions()) << "only once while held";
        PushKey(false, SDLK_k, SDL_SCANCODE_K);
        Frame();
        a->Destroy();
        if (cover)
            cover->Destroy();
        Frame();
    }
}

TEST_F(GUIControlTest, HitRectangleFollowsTheEntity)
{
    CProbeControl control;
    control.SetRect(100, 100, 50, 20);
    const struct {
        float x, y;
        bool hit;
    } before[] = {{100, 100, true}, {150, 120, true}, {99.9f, 110, false}, {150.1f, 110, false}, {120, 120.1f, false}};
    for (const auto& p : before)
        EXPECT_EQ(p.hit, control.TestPoint(p.x, p.y)) << p.x << "," << p.y;

    TIRQFramework::CEntity parent;
    parent.SetXY(300, 200);
    control.AttachTo(&parent);
    control.SetXY(100, 100);  // screen (400, 300)
    const struct {
        float x, y;
        bool hit;
    } after[] = {{375, 290, true}, {425, 310, true}, {374.9f, 300, false}, {425.1f, 300, false}, {400, 289.9f, false}};
    for (const auto& p : after)
        EXPECT_EQ(p.hit, control.TestPoint(p.x, p.y)) << p.x << "," << p.y;
    // Moving the parent moves the child's rectangle too.
    parent.SetXY(0, 0);
    EXPECT_TRUE(control.TestPoint(100, 100));
    control.Detach();
}

TEST_F(GUIControlTest, ScriptNames)
{
    scripts->DoString(
        "local c = TestControl()\n"
        "assert(c:GetTag() == -1 and c:GetKeyEquivalent() == -1 and c:IsEnabled(), 'defaults')\n"
        "c:SetTag(7) c:SetKeyEquivalent(65) c:SetEnabled(false)\n"
        "assert(c:GetTag() == 7 and c:GetKeyEquivalent() == 65 and not c:IsEnabled(), 'set')\n"
        "c:SetRect(10, 10, 20, 5)\n"
        "assert(c:TestPoint(30, 15) and not c:TestPoint(31, 15), 'TestPoint')\n"
        "c:SetAttribute('Font name', 'fonts/a.fnt') c:SetAttribute('Speed', 2.5)\n"
        "c:SetAttribute('Speed', 'fast')\n"
        "c:SetActionSound('click')\n"
        "scriptControl = c\n");
    luabind::object held = luabind::globals(scripts->GetState())["scriptControl"];
    CGUIControl* control = luabind::object_cast<CGUIControl*>(held);
    ASSERT_NE(nullptr, control);
    const CGUIControl::AttributeValue* font = control->FindAttribute("Font name");
    ASSERT_NE(nullptr, font);
    EXPECT_EQ("fonts/a.fnt", std::get<std::string>(*font));
    EXPECT_EQ("fast", std::get<std::string>(*control->FindAttribute("Speed")));
    EXPECT_EQ(nullptr, control->FindAttribute("Missing"));
    control->SetAttribute("Speed", 3.0f);
    EXPECT_EQ(3.0f, std::get<float>(*control->FindAttribute("Speed")));
    held = luabind::object();
    scripts->DoString("scriptControl = nil collectgarbage('collect')");
}

TEST_F(GUIControlTest, ActionCallbackAndGlobalFunction)
{
    scripts->DoString(
        "callbackGot = {}\n"
        "local c = TestControl()\n"
        "c:SetAction('first', function(action) table.insert(callbackGot, action) end)\n"
        "c:SetAction('second')\n"
        "actionControl = c\n"
        "function plainAction() table.insert(callbackGot, 'global') end\n"
        "local d = TestControl() d:SetAction('plainAction') actionControl2 = d\n");
    lua_State* L = scripts->GetState();
    luabind::object_cast<CGUIControl*>(luabind::globals(L)["actionControl"])->FireAction();
    luabind::object_cast<CGUIControl*>(luabind::globals(L)["actionControl2"])->FireAction();
    scripts->DoString("callbackJoined = table.concat(callbackGot, ',')");
    EXPECT_EQ("second,global", luabind::object_cast<std::string>(luabind::globals(L)["callbackJoined"]));

    // A failing callback is a reported script error; play goes on.
    scripts->DoString("actionControl:SetAction('x', function() error('callback broke') end)");
    luabind::object_cast<CGUIControl*>(luabind::globals(L)["actionControl"])->FireAction();
    ASSERT_FALSE(scriptErrors.empty());
    EXPECT_NE(std::string::npos, scriptErrors.front().find("callback broke"));
    scriptErrors.clear();
    scripts->DoString("actionControl = nil actionControl2 = nil collectgarbage('collect')");
}

TEST_F(GUIControlTest, HoverCallbacksThatMakeAndDeleteControlsMidWalk)
{
    // The winner's walk tells every loser "out"; each loser's callback drops
    // and collects every control the script owns (itself included, so it is
    // deleted inside its own callback), makes new ones that join the walk,
    // and destroys a registered control.
    scripts->DoString(
        "made = 0\n"
        "owned = {}\n"
        "local function control(layer)\n"
        "  local c = TestControl() c:SetRect(0, 0, 20, 20) c:SetXY(20, 20) c:SetLayer(layer) return c\n"
        "end\n"
        "function OnTestHover(c, over)\n"
        "  if over then return end\n"
        "  for k in pairs(owned) do owned[k] = nil end\n"
        "  collectgarbage('collect')\n"
        "  if made < 60 then\n"
        "    for i = 1, 3 do made = made + 1 owned[made] = control(1) end\n"
        "  end\n"
        "  if victim then victim:Destroy() victim = nil end\n"
        "end\n"
        "winner = control(10) TestRegisterControl(winner)\n"
        "for i = 1, 3 do made = made + 1 owned[made] = control(1) end\n"
        "victim = control(2) TestRegisterControl(victim)\n");
    for (int frame = 0; frame < 6; ++frame) {
        RunFrame();
        for (CGUIControl* control : Norvane::GUIControlRegistry())
            ASSERT_NE(nullptr, control) << "a hole outlived the walk";
    }
    scripts->DoString("assert(winner:IsVisible() and made >= 60, 'made ' .. made)");
    CGUIControl* winner = luabind::object_cast<CGUIControl*>(luabind::globals(scripts->GetState())["winner"]);
    ASSERT_NE(nullptr, winner);
    EXPECT_TRUE(winner->IsHovered());
    scripts->DoString("OnTestHover = nil owned = nil winner:Destroy() winner = nil collectgarbage('collect')");
    RunFrame();
    EXPECT_TRUE(Norvane::GUIControlRegistry().empty());
}

}  // namespace
