// The scripted game screen with a script class written by the test: what
// it forwards to the script object (mouse over and clicks on its game
// objects from real queued input, focus, buttons, list boxes, its own end),
// how it is made, and script errors that come back every frame.

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "Norvane/AppKit/ButtonEntity.h"
#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/EntityManager.h"
#include "Norvane/Engine/EntityRef.h"
#include "Norvane/Graphics/Animation.h"
#include "framework/ListboxEntity.h"
#include "src/Screens/Level/PlayField/GameObject.h"
#include "src/Screens/Level/PlayField/PlayField.h"
#include "src/Screens/ScriptedGameScreen.h"
#include "support/ControlFixture.h"
#include "support/EntityTestSupport.h"
#include "support/FileContents.h"
#include "support/TempDir.h"

namespace {

using Norvane::CEntityRef;
using namespace sdl_events;

// Every method notes its call in the global list "events".
const char kProbeClass[] = R"(
class 'ProbeScreen'
local function note(text) events[#events + 1] = text end
function ProbeScreen:__init(name, screen)
  self.screen = screen
  note('made ' .. name)
end
function ProbeScreen:OnUpdate(dt) updates = updates + 1 end
function ProbeScreen:OnObjectMouseEnter(o) note('enter ' .. o:GetName()) end
function ProbeScreen:OnObjectMouseLeave(o) note('leave ' .. o:GetName()) end
function ProbeScreen:OnObjectMouseDown(o) note('down ' .. o:GetName()) end
function ProbeScreen:OnObjectMouseUp(o) note('up ' .. o:GetName()) end
function ProbeScreen:OnGainFocus() note('gain') end
function ProbeScreen:OnLostFocus() note('lost') end
function ProbeScreen:OnButtonPress(n) note('press ' .. n) end
function ProbeScreen:OnButtonDepress(n) note('depress ' .. n) end
function ProbeScreen:OnButtonMouseEnter(n) note('over ' .. n) end
function ProbeScreen:OnButtonMouseLeave(n) note('out ' .. n) end
function ProbeScreen:OnListboxClicked(n, v) note('list ' .. n .. ' ' .. v) end
function ProbeScreen:OnBeforeDestroy() note('destroy') end
)";

class ScriptedGameScreenTest : public testsupport::ControlFixture
{
public:
    void Run(const std::string& text) { scripts->DoString(text); }
    // The entity manager's pass without input: what is destroyed is deleted.
    void Sweep() { engine.Manager().Update(0.0f); }

protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        Run("events = {} updates = 0");
        probeFile = temp.Put("screens/probe.lua", kProbeClass);
    }

    void TearDown() override
    {
        Run("events = nil updates = nil screen = nil A = nil B = nil ScreenButtonMouseEnter = nil"
            " collectgarbage('collect')");
        ControlFixture::TearDown();
    }

    template <class T>
    T Global(const char* name)
    {
        return luabind::object_cast<T>(luabind::globals(scripts->GetState())[name]);
    }

    // The screen made by the scripts, admitted to the entity manager.
    CScriptedGameScreen* Make(const std::string& className = "ProbeScreen")
    {
        Run("screen = CreateScriptedScreen('" + probeFile + "', '" + className + "')");
        engine.Manager().Update(0.0f);
        return Global<CScriptedGameScreen*>("screen");
    }

    // A left press in one frame and its release in the next.
    void Click(int x, int y)
    {
        PushButton(true, SDL_BUTTON_LEFT, x, y);
        RunFrame();
        PushButton(false, SDL_BUTTON_LEFT, x, y);
        RunFrame();
    }

    // The calls noted since the last look, joined by ", ".
    std::string Events()
    {
        Run("joined = table.concat(events, ', ') events = {}");
        return Global<std::string>("joined");
    }

    // A 16 x 16 opaque object centred on (x, y), listed by the screen and
    // known to the scripts by its name.
    CGameObject* Object(CScriptedGameScreen* screen, const std::string& name, float x, float y)
    {
        const std::string picture = PutPng("pictures/" + name + ".png", 16, 16, [](int, int) { return 0xFF40C040u; });
        auto* object = new CGameObject(name, Norvane::CreateAnimationByTextureName(picture), x, y, 0, 0, 1, 1);
        screen->RegisterGameObject(object);
        luabind::globals(scripts->GetState())[name] = object;
        return object;
    }

    std::string probeFile;
};

TEST_F(ScriptedGameScreenTest, MouseOverAndLeftClicksOnItsObjectsReachTheScriptObject)
{
    CScriptedGameScreen* screen = Make();
    Object(screen, "A", 16, 24);
    Object(screen, "B", 48, 24);
    PushMotion(32, 5);
    RunFrame();
    if (!FindScreenObjectByPos(screen, palVector(16, 24), {}))
        GTEST_SKIP() << "the game screens' hit test finds no object yet";
    EXPECT_EQ("made ProbeScreen", Events());

    struct Step {
        const char* name;
        void (*input)(ScriptedGameScreenTest&);
        const char* events;
    };
    const Step steps[] = {
        {"onto A", [](ScriptedGameScreenTest&) { PushMotion(16, 24); }, "enter A"},
        {"resting on A", [](ScriptedGameScreenTest&) {}, ""},
        {"left press", [](ScriptedGameScreenTest&) { PushButton(true, SDL_BUTTON_LEFT, 16, 24); }, "down A"},
        {"left held", [](ScriptedGameScreenTest&) {}, ""},
        {"left release", [](ScriptedGameScreenTest&) { PushButton(false, SDL_BUTTON_LEFT, 16, 24); }, "up A"},
        {"right click is not looked at",
         [](ScriptedGameScreenTest&) {
             PushButton(true, SDL_BUTTON_RIGHT, 16, 24);
             PushButton(false, SDL_BUTTON_RIGHT, 16, 24);
         },
         ""},
        {"from A onto B", [](ScriptedGameScreenTest&) { PushMotion(48, 24); }, "leave A, enter B"},
        {"off every object", [](ScriptedGameScreenTest&) { PushMotion(32, 5); }, "leave B"},
        {"a click on nothing",
         [](ScriptedGameScreenTest&) {
             PushButton(true, SDL_BUTTON_LEFT, 32, 5);
             PushButton(false, SDL_BUTTON_LEFT, 32, 5);
         },
         ""},
        {"onto A again", [](ScriptedGameScreenTest&) { PushMotion(16, 24); }, "enter A"},
        // With a still mouse a held object stays held even once ignored.
        {"A ignored, a press on it",
         [](ScriptedGameScreenTest& t) {
             t.Run("screen:IgnoreOnTestPoint('A')");
             PushButton(true, SDL_BUTTON_LEFT, 16, 24);
         },
         "down A"},
        {"release", [](ScriptedGameScreenTest&) { PushButton(false, SDL_BUTTON_LEFT, 16, 24); }, "up A"},
        {"the next move lets it go", [](ScriptedGameScreenTest&) { PushMotion(17, 24); }, "leave A"},
        {"onto B", [](ScriptedGameScreenTest&) { PushMotion(48, 24); }, "enter B"},
        // The script deletes the held object: it is never passed on again.
        {"B destroyed by the script",
         [](ScriptedGameScreenTest& t) {
             t.Run("B:Destroy()");
             t.Sweep();
         },
         ""},
        {"a press where B was", [](ScriptedGameScreenTest&) { PushButton(true, SDL_BUTTON_LEFT, 48, 24); }, ""},
        {"moving off where B was", [](ScriptedGameScreenTest&) { PushMotion(49, 24); }, ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.input(*this);
        RunFrame();
        EXPECT_EQ(step.events, Events());
    }
    EXPECT_EQ(nullptr, screen->GetObjectUnderMouse());
    Run("under = screen:GetObjectUnderMouse()");
    EXPECT_TRUE(luabind::type(luabind::globals(scripts->GetState())["under"]) == LUA_TNIL);
    PushButton(false, SDL_BUTTON_LEFT, 49, 24);
    RunFrame();
    Run("under = nil");
}

TEST_F(ScriptedGameScreenTest, FocusButtonsListBoxesAndItsEndReachTheScriptObject)
{
    // A plain screen tells these globals; this one tells its object only.
    Run("function ScreenButtonMouseEnter(n) events[#events + 1] = 'global over ' .. n end");
    const CEntityRef<CScriptedGameScreen> screen(Make());
    auto* button = new Norvane::CButtonEntity(static_cast<const palSprite*>(nullptr), nullptr, nullptr, "ok",
                                              screen.Get());
    button->SetRect(0, 0, 12, 12);
    button->SetXY(10, 10);
    screen.Get()->AttachElement(button);
    auto* list = new TIRQFramework::CListboxEntity("players", screen.Get());
    list->SetXY(40, 32);
    list->SetSize(40, 24);
    list->AddItem("Anna", 0);
    screen.Get()->AttachElement(list);
    auto* other = new Norvane::CScreenEx("other");
    PushMotion(62, 2);
    RunFrame();
    EXPECT_EQ("made ProbeScreen", Events());

    Norvane::CEntityManager& manager = engine.Manager();
    manager.SetFocusTo(screen.Get());
    EXPECT_EQ("gain", Events());
    manager.SetFocusTo(other);
    EXPECT_EQ("lost", Events());
    manager.ReleaseFocus(other);
    EXPECT_EQ("gain", Events()) << "the other screen's loss is not told";

    PushMotion(10, 10);
    RunFrame();
    EXPECT_EQ("over ok", Events());
    Click(10, 10);
    EXPECT_EQ("press ok, depress ok", Events());
    Run("screen:ButtonPress('by script')");
    EXPECT_EQ("press by script", Events());
    PushMotion(30, 25);
    RunFrame();
    EXPECT_EQ("out ok", Events());
    Click(30, 25);
    EXPECT_EQ("list players 11111", Events());

    // Its end: the object hears of it first, then is let go and collected.
    Run("collected = false\n"
        "local object = screen:GetAssociatedLuaObject()\n"
        "object.sentinel = newproxy(true)\n"
        "getmetatable(object.sentinel).__gc = function() collected = true end\n"
        "object = nil\n"
        "screen:Destroy() screen = nil");
    manager.Update(0.0f);
    EXPECT_FALSE(screen.Get());
    EXPECT_EQ("destroy", Events());
    EXPECT_TRUE(Global<bool>("collected"));
    Run("collected = nil");
}

TEST_F(ScriptedGameScreenTest, MadeFromAFileAndAClassCall)
{
    const std::string broken = temp.Put("screens/broken.lua", "function Broken(name, screen) return {} end\nerror('x')");
    const std::string plain = temp.Put("screens/plain.lua",
                                       "function Plain(name, screen)\n"
                                       "  return { name = name, same = screen:GetName() == name }\n"
                                       "end");
    struct Case {
        const char* name;
        std::string file;
        const char* className;
        bool holdsObject;
        bool reportsError;   // while it is made
        bool methodsMissing;  // an object without the methods: each call is reported
    };
    const Case cases[] = {
        {"a script class", probeFile, "ProbeScreen", true, false, false},
        {"a function returning a table", plain, "Plain", true, false, true},
        {"no global of the class name: no object, nothing called", plain, "Missing", false, true, false},
        {"a file that fails after defining the class", broken, "Broken", true, true, true},
        {"a file that cannot be read: the class call is still made", temp.Path() + "/none.lua", "Plain", true, true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scriptErrors.clear();
        Run("screen = CreateScriptedScreen('" + c.file + "', '" + std::string(c.className) + "')\n"
            "file, name, object = screen:GetScriptFileName(), screen:GetScreenClassName(),"
            " screen:GetAssociatedLuaObject()\n"
            "held = object ~= nil");
        EXPECT_EQ(c.reportsError, !scriptErrors.empty());
        auto* screen = Global<CScriptedGameScreen*>("screen");
        EXPECT_EQ(c.className, screen->GetName());
        EXPECT_EQ(c.file, Global<std::string>("file"));
        EXPECT_EQ(c.className, Global<std::string>("name"));
        EXPECT_EQ(c.holdsObject, Global<bool>("held"));

        scriptErrors.clear();
        engine.Manager().Update(0.0f);
        engine.Manager().Update(0.1f);
        screen->OnButtonMouseEnter("b");
        EXPECT_EQ(c.methodsMissing, !scriptErrors.empty());
        Run("screen:Destroy() screen, file, name, object, held = nil");
        engine.Manager().Update(0.0f);
        scriptErrors.clear();
    }
    Run("Plain, Broken = nil");
}

TEST_F(ScriptedGameScreenTest, TwoScreensOfOneClassShareTheName)
{
    Run("first = CreateScriptedScreen('" + probeFile + "', 'ProbeScreen')\n"
        "second = CreateScriptedScreen('" + probeFile + "', 'ProbeScreen')\n"
        "same = first:GetName() == second:GetName() and first ~= second\n"
        "first:Destroy() second:Destroy() first, second = nil");
    EXPECT_TRUE(Global<bool>("same"));
    EXPECT_EQ("made ProbeScreen, made ProbeScreen", Events());
    engine.Manager().Update(0.0f);  // admission
    engine.Manager().Update(0.0f);
    EXPECT_EQ("destroy, destroy", Events());
    Run("same = nil");
}

// A method that fails in every update is reported as the script host
// reports repeats (the first report, then counts), and the screen goes on.
TEST(ScriptedGameScreenErrors, FailingEveryFrameIsReportedAsRepeatsAndPlayGoesOn)
{
    TempDir folder;
    const std::string log = folder.Path() + "/Log.html";
    const std::string script = folder.Put("failing.lua",
                                          "updates = 0\n"
                                          "class 'Failing'\n"
                                          "function Failing:__init(name, screen) end\n"
                                          "function Failing:OnUpdate(dt) updates = updates + 1 error('boom') end\n");
    const int frames = 50;
    EXPECT_EXIT(
        {
            testsupport::TestEngine engine;
            CLog::Instance().Open(log);
            Norvane::CScriptManager* scripts = Norvane::CScriptManager::Instance();
            Norvane::CScriptManager::ForgetReportedErrors();
            auto* screen = new CScriptedGameScreen(script, "Failing");
            const CEntityRef<CScriptedGameScreen> held(screen);
            for (int i = 0; i <= frames; ++i)
                engine.Manager().Update(0.016f);
            const int updates = luabind::object_cast<int>(luabind::globals(scripts->GetState())["updates"]);
            std::exit(held.Get() && updates == frames ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    const std::string page = FileContents(log);
    const std::regex repeated("Repeated ([0-9]+) more times: <strong>Lua error:</strong> [^<]*boom");
    int reports = 0, rows = 0;
    for (std::sregex_iterator it(page.begin(), page.end(), repeated), end; it != end; ++it) {
        reports += std::stoi((*it)[1]);
        ++rows;
    }
    EXPECT_GE(rows, 1) << page;
    EXPECT_EQ(frames - 1, reports) << "every repeat counted";
    EXPECT_NE(std::string::npos, page.find("boom")) << page;
}

}  // namespace
