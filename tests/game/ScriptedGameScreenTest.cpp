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
#include "SteppedScreenFixture.h"
#include "src/Screens/ScriptedGameScreen.h"
#include "support/EntityTestSupport.h"
#include "support/FileContents.h"
#include "support/TempDir.h"

namespace {

using Norvane::CEntityRef;
using namespace sdl_events;

// Every method notes its call in the fixture's call record.
const char kProbeClass[] = R"(
class 'ProbeScreen'
local function note(text) Note(text) end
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
function ProbeScreen:OnBeforeDestroy() note('destroy ' .. self.screen:GetName()) end
)";

class ScriptedGameScreenTest : public testsupport::SteppedScreenFixture
{
public:
    using SteppedScreenFixture::Run;
    // A frame without input: what is destroyed is deleted.
    void Sweep() { Step(0.0f); }

protected:
    void SetUp() override
    {
        SteppedScreenFixture::SetUp();
        Run("updates = 0");
        probeFile = temp.Put("screens/probe.lua", kProbeClass);
    }

    void TearDown() override
    {
        Run("updates = nil screen = nil A = nil B = nil ScreenButtonMouseEnter = nil collectgarbage('collect')");
        SteppedScreenFixture::TearDown();
    }

    // The screen made by the scripts, admitted to the entity manager.
    CScriptedGameScreen* Make(const std::string& className = "ProbeScreen")
    {
        Run("screen = CreateScriptedScreen('" + probeFile + "', '" + className + "')");
        Step(0.0f);
        return Global<CScriptedGameScreen>("screen");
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
    Step();
    ASSERT_NE(nullptr, FindScreenObjectByPos(screen, palVector(16, 24), {}));
    EXPECT_EQ("made ProbeScreen", Calls());

    struct Stage {
        const char* name;
        void (*input)(ScriptedGameScreenTest&);
        const char* calls;
    };
    const Stage stages[] = {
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
        {"from A onto B", [](ScriptedGameScreenTest&) { PushMotion(48, 24); }, "leave A;enter B"},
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
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.name);
        stage.input(*this);
        Step();
        EXPECT_EQ(stage.calls, Calls());
    }
    EXPECT_EQ(nullptr, screen->GetObjectUnderMouse());
    Run("under = screen:GetObjectUnderMouse()");
    EXPECT_TRUE(luabind::type(luabind::globals(scripts->GetState())["under"]) == LUA_TNIL);
    PushButton(false, SDL_BUTTON_LEFT, 49, 24);
    Step();
    Run("under = nil");

    // Scripts ignore names every frame: each is kept once.
    Run("for frame = 1, 1000 do screen:IgnoreOnTestPoint('A') end");
    EXPECT_EQ(1u, screen->GetIgnoredNames().size());
}

TEST_F(ScriptedGameScreenTest, FocusButtonsListBoxesAndItsEndReachTheScriptObject)
{
    // A plain screen tells these globals; this one tells its object only.
    Run("function ScreenButtonMouseEnter(n) Note('global over ' .. n) end");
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
    Step();
    EXPECT_EQ("made ProbeScreen", Calls());

    Norvane::CEntityManager& manager = engine.Manager();
    manager.SetFocusTo(screen.Get());
    EXPECT_EQ("gain", Calls());
    manager.SetFocusTo(other);
    EXPECT_EQ("lost", Calls());
    manager.ReleaseFocus(other);
    EXPECT_EQ("gain", Calls()) << "the other screen's loss is not told";

    PushMotion(10, 10);
    Step();
    EXPECT_EQ("over ok", Calls());
    Click(10, 10);
    EXPECT_EQ("press ok;depress ok", Calls());
    Run("screen:ButtonPress('by script')");
    EXPECT_EQ("press by script", Calls());
    PushMotion(30, 25);
    Step();
    EXPECT_EQ("out ok", Calls());
    Click(30, 25);
    EXPECT_EQ("list players 11111", Calls());

    // Its end: the object hears of it first, then is let go and collected.
    Run("collected = false\n"
        "local object = screen:GetAssociatedLuaObject()\n"
        "object.sentinel = newproxy(true)\n"
        "getmetatable(object.sentinel).__gc = function() collected = true end\n"
        "object = nil\n"
        "screen:Destroy() screen = nil");
    manager.Update(0.0f);
    EXPECT_FALSE(screen.Get());
    EXPECT_EQ("destroy ProbeScreen", Calls()) << "told once, while the screen still answers";
    EXPECT_TRUE(Value<bool>("collected"));
    Run("collected = nil");
}

TEST_F(ScriptedGameScreenTest, MadeFromAFileAndAClassCall)
{
    const std::string broken = temp.Put("screens/broken.lua", "function Broken(name, screen) return {} end\nerror('x')");
    const std::string plain = temp.Put("screens/plain.lua",
                                       "function Plain(name, screen)\n"
                                       "  return { name = name, same = screen:GetName() == name }\n"
                                       "end");
    const std::string odd = temp.Put("screens/odd.lua",
                                     "function GivesNil(name, screen) return nil end\n"
                                     "function GivesNumber(name, screen) return 7 end\n"
                                     "function Strict(name, screen)\n"
                                     "  return setmetatable({}, {__index = function(t, k) error('no ' .. k) end})\n"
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
        {"a class call giving nil: no object, nothing called", odd, "GivesNil", false, false, false},
        // Values that cannot be asked for a method: each call is reported,
        // and the program goes on.
        {"a class call giving a number", odd, "GivesNumber", true, false, true},
        {"an object whose lookups fail", odd, "Strict", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scriptErrors.clear();
        Run("screen = CreateScriptedScreen('" + c.file + "', '" + std::string(c.className) + "')\n"
            "file, name, object = screen:GetScriptFileName(), screen:GetScreenClassName(),"
            " screen:GetAssociatedLuaObject()\n"
            "held = object ~= nil");
        EXPECT_EQ(c.reportsError, !scriptErrors.empty());
        auto* screen = Global<CScriptedGameScreen>("screen");
        EXPECT_EQ(c.className, screen->GetName());
        EXPECT_EQ(c.file, Value<std::string>("file"));
        EXPECT_EQ(c.className, Value<std::string>("name"));
        EXPECT_EQ(c.holdsObject, Value<bool>("held"));

        scriptErrors.clear();
        Step(0.0f);
        Step();
        screen->OnButtonMouseEnter("b");
        EXPECT_EQ(c.methodsMissing, !scriptErrors.empty());
        Run("screen:Destroy() screen, file, name, object, held = nil");
        Step(0.0f);
        scriptErrors.clear();
    }
    Run("Plain, Broken, GivesNil, GivesNumber, Strict = nil");
}

TEST_F(ScriptedGameScreenTest, TwoScreensOfOneClassShareTheName)
{
    Run("first = CreateScriptedScreen('" + probeFile + "', 'ProbeScreen')\n"
        "second = CreateScriptedScreen('" + probeFile + "', 'ProbeScreen')\n"
        "same = first:GetName() == second:GetName() and first ~= second\n"
        "first:Destroy() second:Destroy() first, second = nil");
    EXPECT_TRUE(Value<bool>("same"));
    EXPECT_EQ("made ProbeScreen;made ProbeScreen", Calls());
    Step(0.0f);  // admission
    Step(0.0f);
    EXPECT_EQ("destroy ProbeScreen;destroy ProbeScreen", Calls());
    Run("same = nil");
}

// Deleted with the entity manager at exit, without a sweep: the object is
// still told, once.
TEST(ScriptedGameScreenExit, AScreenDeletedWithTheManagerIsToldOnce)
{
    TempDir folder;
    const std::string script = folder.Put("counting.lua",
                                          "told = 0\n"
                                          "class 'Counting'\n"
                                          "function Counting:__init(name, screen) end\n"
                                          "function Counting:OnBeforeDestroy() told = told + 1 end\n");
    Norvane::CScriptManager* scripts = Norvane::CScriptManager::Instance();
    {
        testsupport::TestEngine engine;
        new CScriptedGameScreen(script, "Counting");
        engine.Manager().Update(0.016f);
        EXPECT_EQ(0, luabind::object_cast<int>(luabind::globals(scripts->GetState())["told"]));
    }
    EXPECT_EQ(1, luabind::object_cast<int>(luabind::globals(scripts->GetState())["told"]));
    scripts->DoString("told = nil Counting = nil");
}

// A method that fails in every update is reported as the script host
// reports repeats (the first report, then counts), and the screen goes on.
TEST(ScriptedGameScreenErrors, FailingEveryFrameIsReportedAsRepeatsAndPlayGoesOn)
{
    TempDir folder(TempDir::sharedWithDeathTest);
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

// A class whose constructor makes a screen of its own class recurses until
// Lua's limit of nested calls: the failure is reported like any script
// error, every frame in between finishes (nothing leaks at exit) and play
// goes on with the screens made so far. Where in a level the limit is met
// depends on the depth the recursion starts from, so it starts from several.
TEST(ScriptedGameScreenErrors, AScreenMadeByItsOwnClassStopsAtTheCallLimit)
{
    TempDir folder(TempDir::sharedWithDeathTest);
    const std::string log = folder.Path() + "/Log.html";
    // A long name of the script (it is read again at every level) moves
    // the collector's steps to other points of the recursion: with it one
    // falls within a few C call levels of the limit, whatever the temporary
    // folder's own length, and the finalizers it runs there must not fail.
    const std::string relative = std::string(120, 'n') + "/recursive.lua";
    const std::string script = folder.Path() + "/" + relative;
    folder.Put(relative, "made = made or 0\n"
                                "class 'Recursive'\n"
                                "function Recursive:__init(name, screen)\n"
                                "  made = made + 1\n"
                                "  self.inner = CreateScriptedScreen('" + script + "', 'Recursive')\n"
                                "end\n"
                                "function Recursive:OnUpdate(dt) updates = updates + 1 end\n");
    EXPECT_EXIT(
        {
            testsupport::TestEngine engine;
            CLog::Instance().Open(log);
            Norvane::CScriptManager* scripts = Norvane::CScriptManager::Instance();
            lua_State* L = scripts->GetState();
            const int depth = lua_gettop(L);
            scripts->DoString("updates, outer = 0, {}\n"
                              "local function Nest(n)\n"
                              "  if n == 0 then return CreateScriptedScreen('" + script + "', 'Recursive') end\n"
                              "  local ok, screen = pcall(Nest, n - 1)\n"
                              "  return screen\n"
                              "end\n"
                              "for start = 0, 7 do outer[#outer + 1] = Nest(start) end\n"
                              "screens = #outer");
            for (int i = 0; i < 3; ++i)
                engine.Manager().Update(0.016f);
            const int screens = luabind::object_cast<int>(luabind::globals(L)["screens"]);
            const int made = luabind::object_cast<int>(luabind::globals(L)["made"]);
            const int updates = luabind::object_cast<int>(luabind::globals(L)["updates"]);
            const bool goesOn = screens == 8 && made > 8 && updates > 0 && lua_gettop(L) == depth;
            std::exit(goesOn ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    const std::string page = FileContents(log);
    EXPECT_NE(std::string::npos, page.find("<strong>Lua error:</strong>")) << page;
}

}  // namespace
