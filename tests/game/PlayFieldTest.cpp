// The play field of a level built from a test-written level script: its
// objects, the pixel-exact hit test, the mouse calls to the level's script
// object driven by queued input, tools, finds, hints and pausing, and
// objects that a script destroys while the play field holds them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <luabind/luabind.hpp>

#include "Norvane/AppKit/GameScreen.h"
#include "Norvane/Core/Console/Console.h"
#include "Norvane/Core/Script/RegisterOnce.h"
#include "Norvane/Engine/Audio/AudioManager.h"
#include "Norvane/Graphics/Animation.h"
#include "framework/MovieEntity.h"
#include "src/Screens/Level/Inventory/Inventory.h"
#include "src/Screens/Level/PlayField/GameObject.h"
#include "src/Screens/Level/PlayField/Hint.h"
#include "support/AudioFixtures.h"
#include "support/CountOf.h"
#include "tests/game/PlayFieldFixture.h"

namespace {

using Norvane::CScriptManager;

// Two overlapping squares of equal Z, a square with a hole, two squares at
// one place of which the later lies higher, three squares that never hit
// over the right part of a low square.
const char* const kScene = R"(
local function make(name, picture, x, y, z)
    return play_field:CreateObject(name, CreateAnimationByTextureName(picture), x, y, z, 0, 1, 1)
end
make('first', box, 16, 16, 5)
make('second', box, 22, 16, 5)
make('ring', ring, 48, 16, 1)
make('low', box, 16, 36, 1)
make('high', box, 16, 36, 2)
make('below', box, 52, 36, 0)
make('hidden', box, 48, 36, 9):Hide()
make('faded', box, 48, 36, 9):SetOpacity(0)
make('ignored', box, 48, 36, 9)
play_field:IgnoreOnTestPoint('ignored')
play_field:IgnoreOnTestPoint('ignored')
)";

// Adds name-based helpers to the play-field fixture for the tests below.
class PlayFieldTest : public testsupport::PlayFieldFixture
{
protected:
    // Looks the object up by name in the play field. It gives null for names the field does not
    // hold.
    CGameObject* Object(const std::string& name) { return PlayField()->GetObject(name); }

    // Keeps the list's order, so a comparison of names also checks the order of the objects.
    std::vector<std::string> Names(const CPlayField::ObjectList& objects)
    {
        std::vector<std::string> names;
        for (CGameObject* object : objects)
            names.push_back(object->GetName());
        return names;
    }
};

// A point, the name expected there ("nil" for nothing), and the reason printed when the check
// fails.
struct HitCase {
    float x, y;
    const char* hit;
    const char* why;
};

// The box is 16 x 16 with its hot spot at the centre, so an object at x covers pixels x-8 to x+7.
// "first" at 16 covers 8..23 and "second" at 22 covers 14..29, so (18, 16) lies in both and (24,
// 16) lies only in "second". The ring's hole spans texels 4..11, which is 44..51 on screen, so 48
// misses and 41 (texel 1) hits. At y 36, the Z-9 objects span 40..55 and "below" spans 44..59, so
// (42, 36) finds nothing.
TEST_F(PlayFieldTest, TheHitTestIsPixelExactAndTakesTheTopmostTheEarliestOnATie)
{
    Load(kScene);
    const HitCase cases[] = {
        {10, 16, "first", "one object"},
        {18, 16, "first", "equal Z: the one created first"},
        {27, 16, "second", "only the second"},
        {24, 16, "second", "the first's right edge is outside it"},
        {48, 16, "nil", "a transparent texel"},
        {41, 16, "ring", "an opaque texel of the same picture"},
        {16, 36, "high", "the greater Z, created later"},
        {48, 36, "below", "hidden, faded and ignored objects lie over it"},
        {42, 36, "nil", "only hidden, faded and ignored objects"},
        {100, 100, "nil", "outside every picture"},
    };
    for (const HitCase& c : cases)
        EXPECT_EQ(c.hit, NameAt(c.x, c.y)) << c.why << " at " << c.x << ", " << c.y;

    // The same hit test called from the script takes a Vector and returns nil on a miss.
    Run("hit = play_field:FindObjectByPos(Vector(27, 16)):GetName()"
        " missed = play_field:FindObjectByPos(Vector(48, 16)) == nil");
    EXPECT_EQ("second", luabind::object_cast<std::string>(luabind::globals(scripts->GetState())["hit"]));
    EXPECT_TRUE(luabind::object_cast<bool>(luabind::globals(scripts->GetState())["missed"]));

    // Ignored twice, not ignored once: not ignored.
    PlayField()->DoNotIgnoreOnTestPoint("ignored");
    // One un-ignore undoes two ignores, so "ignored" (Z 9) now covers "below".
    EXPECT_EQ("ignored", NameAt(48, 36));
    // Ignoring a task's objects ignores "first" and "high", so (18, 16) gives "second" and (16,
    // 36) gives "low". Un-ignoring a task that holds only "high" restores "high" and leaves
    // "first" ignored.
    Run("local task = CTask('TASK') task:AddObject('first') task:AddObject('high')"
        " play_field:IgnoreTaskObjectsOnTestPoint(task)");
    EXPECT_EQ("second", NameAt(18, 16));
    EXPECT_EQ("low", NameAt(16, 36));
    Run("local task = CTask('TASK') task:AddObject('high') play_field:DoNotIgnoreTaskObjectsOnTestPoint(task)");
    EXPECT_EQ("high", NameAt(16, 36));
    EXPECT_TRUE(PlayField()->IsIgnoredOnTestPoint("first"));
}

TEST_F(PlayFieldTest, GameScreensShareTheHitTestWithTheirOwnIgnoreList)
{
    Load("");
    // Three boxes sit at (20, 20): "back" and "front" at Z 1 and "other" lowered to Z 0.5. With
    // nothing ignored, the tie at Z 1 goes to "back", which was created first. Each ignore set
    // then drops a winner in turn, and the duplicate "back" collapses in the std::set.
    Norvane::CGameScreen* screen = new Norvane::CGameScreen("screen");
    const std::string box = Square(false);
    for (const char* name : {"back", "front", "other"})
        screen->CreateObject(name, Norvane::CreateAnimationByTextureName(box), 20, 20, 1, 0, 1, 1);
    screen->GetObject("other")->SetZ(0.5f);

    auto at = [&](const std::set<std::string>& ignored) {
        CGameObject* object = FindScreenObjectByPos(screen, palVector(20, 20), ignored);
        return object ? object->GetName() : std::string("nil");
    };
    EXPECT_EQ("back", at({}));
    EXPECT_EQ("front", at({"back"}));
    EXPECT_EQ("other", at({"back", "back", "front"}));
    EXPECT_EQ("nil", at({"back", "front", "other"}));
    // A point outside every picture and a null screen both give nullptr.
    EXPECT_EQ(nullptr, FindScreenObjectByPos(screen, palVector(40, 40), {}));
    EXPECT_EQ(nullptr, FindScreenObjectByPos(nullptr, palVector(20, 20), {}));
}

TEST_F(PlayFieldTest, ObjectsAreNamedChildrenListedByTheLevelAndNamesAreUnique)
{
    // The second 'lamp' returns the existing object, so "same" is true. A log row names the
    // duplicate, with the spelling and tab characters the code writes.
    Load(R"(
        made = play_field:CreateObject('lamp', CreateAnimationByTextureName(box), 5, 6, 7, 90, 2, 3)
        again = play_field:CreateObject('lamp', CreateAnimationByTextureName(ring), 0, 0, 0, 0, 1, 1)
        play_field:CreateObject('book', CreateAnimationByTextureName(box), 1, 1, 1, 0, 1, 1)
        same = made == again
        named = play_field:GetName()
    )");
    const luabind::object globals = luabind::globals(scripts->GetState());
    EXPECT_TRUE(luabind::object_cast<bool>(globals["same"]));
    Run("play_field:GetTimer():Clear()");
    // The play field's name is the script file it was loaded from.
    EXPECT_EQ("level.lua", luabind::object_cast<std::string>(globals["named"]));
    EXPECT_NE(std::string::npos,
              log.Text().find("Trying to create object with dublicating name, \t\t\t\t\t\t reference to existing "
                              "object returned instead - lamp"));

    CGameObject* lamp = Object("lamp");
    ASSERT_NE(nullptr, lamp);
    // The 90 passed as the angle is stored as pi / 2 radians.
    EXPECT_NEAR(std::acos(-1.0f) / 2, lamp->GetAngle(), 1e-6f) << "degrees become radians";
    EXPECT_EQ(PlayField(), lamp->GetParent());
    EXPECT_EQ(lamp, level->GetObject("lamp"));
    EXPECT_EQ(PlayField(), Object("book")->GetParent());
    // Objects are listed and attached in creation order, so the newest one is the last child.
    EXPECT_EQ(Object("book"), PlayField()->GetChilds().back()) << "the newest object is the last child";
    EXPECT_EQ((std::vector<std::string>{"lamp", "book"}), Names(PlayField()->GetObjects()));

    // Removed: out of the scene, alive. Deleted: out of the scene, destroyed.
    PlayField()->RemoveObject("lamp");
    // RemoveObject detaches the object without destroying it, so the lamp pointer stays valid.
    // DeleteObject below destroys the book as well.
    EXPECT_FALSE(lamp->IsDestroyed());
    EXPECT_EQ(nullptr, lamp->GetParent());
    EXPECT_FALSE(level->HasObject("lamp"));
    EXPECT_FALSE(PlayField()->HasObject("lamp"));
    CGameObject* book = Object("book");
    Run("play_field:DeleteObject('book') gone = play_field:HasObject('book')");
    EXPECT_FALSE(luabind::object_cast<bool>(globals["gone"]));
    EXPECT_TRUE(book->IsDestroyed());
    EXPECT_TRUE(PlayField()->GetObjects().empty());

    // Names the play field does not hold: nil and a Warning row.
    Run("missing = play_field:GetObject('nothing') == nil play_field:DeleteObject('nothing')");
    // RemoveObject of an unknown name is tolerated, like GetObject and DeleteObject from the
    // script.
    PlayField()->RemoveObject("nothing");
    EXPECT_TRUE(luabind::object_cast<bool>(globals["missing"]));
    EXPECT_TRUE(Logged("there is no object \"nothing\""));
}

TEST_F(PlayFieldTest, TheMouseTellsTheLevelWhatItEntersLeavesAndPresses)
{
    Load(kScene);
    MoveMouse(10, 16);
    // Unlike the panel, the play field repeats the enter call for every frame the mouse rests on
    // an object. The first frame gives two.
    EXPECT_EQ("OnObjectMouseEnter(first);OnObjectMouseEnter(first)", Calls()) << "twice on the first frame";
    Frame();
    EXPECT_EQ("OnObjectMouseEnter(first)", Calls());
    EXPECT_EQ(Object("first"), PlayField()->GetObjectUnderMouse());

    MoveMouse(27, 16);
    // Moving from "first" to "second" within one frame gives a leave, then two enters.
    EXPECT_EQ("OnObjectMouseLeave(first);OnObjectMouseEnter(second);OnObjectMouseEnter(second)", Calls());

    // Click takes two frames, and each frame repeats the enter, so the enters interleave with down
    // and up. Left is button 1 and right is button 2.
    struct ClickCase {
        int x, y;
        Uint8 button;
        const char* calls;
    } clicks[] = {
        {27, 16, SDL_BUTTON_LEFT,
         "OnObjectMouseEnter(second);OnObjectMouseDown(second,1);OnObjectMouseEnter(second);"
         "OnObjectMouseUp(second,1)"},
        {27, 16, SDL_BUTTON_RIGHT,
         "OnObjectMouseEnter(second);OnObjectMouseDown(second,2);OnObjectMouseEnter(second);"
         "OnObjectMouseUp(second,2)"},
        // A press over nothing calls nothing; its release still tells.
        {48, 16, SDL_BUTTON_LEFT, "OnObjectMouseUp(nil,1)"},
    };
    for (const ClickCase& c : clicks) {
        MoveMouse(c.x, c.y);
        Calls();
        Click(c.x, c.y, c.button);
        EXPECT_EQ(c.calls, Calls()) << c.x << ", " << c.y << " button " << int(c.button);
    }
    // The last click was at (48, 16), the ring's transparent hole, so nothing is under the mouse.
    EXPECT_EQ(nullptr, PlayField()->GetObjectUnderMouse());

    // Presses and releases of one frame: left before right, down before up.
    MoveMouse(27, 16);
    Calls();
    // The events are queued as right down, right up and left up. The calls still come as left up
    // first, then right down and up, so the order is set by the button rather than by the queue.
    sdl_events::PushButton(true, SDL_BUTTON_RIGHT, 27, 16);
    sdl_events::PushButton(false, SDL_BUTTON_RIGHT, 27, 16);
    sdl_events::PushButton(false, SDL_BUTTON_LEFT, 27, 16);
    Frame();
    EXPECT_EQ("OnObjectMouseEnter(second);OnObjectMouseUp(second,1);OnObjectMouseDown(second,2);"
              "OnObjectMouseUp(second,2)",
              Calls());
    MoveMouse(48, 16);
    Calls();

    // The mouse position goes to the level as it moves.
    Run("function level:OnMouseMove(from, to) Note('OnMouseMove', from.x .. ' ' .. from.y, to.x .. ' ' .. to.y) end");
    MoveMouse(40, 30);
    EXPECT_EQ("OnMouseMove(48 16,40 30)", Calls());
    // A script may ask between frames, at the position the engine holds.
    app->SetMousePos(10, 16);
    Run("play_field:UpdateObjectUnderMouse()");
    EXPECT_EQ("OnMouseMove(40 30,10 16);OnObjectMouseEnter(first)", Calls());
}

TEST_F(PlayFieldTest, AToolInHandIsAppliedWithEitherButtonAndAPausedFieldHearsNoPress)
{
    Load(kScene);
    // The inventory holds no tool of that name: only the name is taken.
    Run("play_field:SetTool('saw') tool = play_field:GetTool()");
    EXPECT_EQ("saw", luabind::object_cast<std::string>(luabind::globals(scripts->GetState())["tool"]));
    EXPECT_TRUE(Logged("the inventory holds no tool \"saw\""));
    MoveMouse(10, 16);
    Calls();
    for (Uint8 button : {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT}) {
        Click(10, 16, button);
        const std::string n = button == SDL_BUTTON_LEFT ? "1" : "2";
        // With a tool in hand, a press on an object becomes OnToolApply in place of
        // OnObjectMouseDown, for either button. The release still gives OnObjectMouseUp.
        EXPECT_EQ("OnObjectMouseEnter(first);OnToolApply(saw,first);OnObjectMouseEnter(first);OnObjectMouseUp(first," +
                      n + ")",
                  Calls());
    }

    // Stopped: not updated, so neither mouse calls nor the timer; a press
    // reaching it anyway applies a tool but is no object press.
    int timed = 0;
    // This timer entry only counts how often it fires, to show whether the field's update ran.
    PlayField()->GetTimer().Add([&timed] { ++timed; }, 0.0f, "", false, 0.0f, -1.0f, false);
    // While stopped, the queued click and move produce no calls and the timer does not fire.
    Run("play_field:Stop()");
    EXPECT_TRUE(PlayField()->IsPaused());
    Click(10, 16);
    MoveMouse(27, 16);
    EXPECT_EQ("", Calls());
    EXPECT_EQ(0, timed);
    // Direct calls still reach a stopped field, and the object under the mouse is still "first".
    // The left press applies the saw. With the tool cleared, the right press gives nothing, and
    // its release gives OnObjectMouseUp.
    PlayField()->MouseButton(1, true);
    PlayField()->SetTool("");
    PlayField()->MouseButton(2, true);
    PlayField()->MouseButton(2, false);
    EXPECT_EQ("OnToolApply(saw,first);OnObjectMouseUp(first,2)", Calls());

    // After Go, one frame fires the timer once and catches up on the move to (27, 16) made during
    // the pause.
    Run("play_field:Go()");
    Frame();
    EXPECT_EQ(1, timed);
    EXPECT_EQ("OnObjectMouseLeave(first);OnObjectMouseEnter(second);OnObjectMouseEnter(second)", Calls());
}

TEST_F(PlayFieldTest, AToolTakenInHandIsLiftedAndDetachedAndLooksThroughTheOtherInventoryObjects)
{
    Load(std::string(kScene) + R"(
        local function tool(name, x) return play_field:CreateObject(name, CreateAnimationByTextureName(box), x, 16, 3, 0, 1, 1) end
        play_field:OnToolFound('saw', tool('saw', 10), nil)
        play_field:OnToolFound('key', tool('key', 27), nil)
    )");
    // Both tools found during loading are now held by the inventory.
    CInventory* inventory = level->GetInventory();
    CGameObject* saw = inventory->FindToolInfo("saw")->GetTool();
    CGameObject* key = inventory->FindToolInfo("key")->GetTool();
    inventory->SetToolsVisible(true, 0.0f);
    // (60, 46) lies outside every scene object, and this frame is the field's first update, which
    // delivers the deferred OnToolFound calls.
    MoveMouse(60, 46);
    EXPECT_EQ("OnToolFound(saw);OnToolFound(key)", Calls()) << "at the play field's first update";
    // The tools, in their slots now, are put over the scene's "first" and
    // "second".
    saw->SetScrXY(10, 16);
    key->SetScrXY(27, 16);
    MoveMouse(10, 16);
    // With no tool in hand, the inventory takes the mouse over the tool, and the play field
    // reports nothing under it.
    ASSERT_EQ(saw, inventory->GetObjectUnderMouse());
    EXPECT_EQ(nullptr, PlayField()->GetObjectUnderMouse()) << "no tool in hand: the inventory covers the scene";

    const float sawLayer = saw->GetLayer(), keyLayer = key->GetLayer();
    // Taking the saw notes OnSetTool, raises its layer by 1 and detaches it from its parent.
    Run("play_field:SetTool('saw')");
    EXPECT_EQ("OnSetTool(saw)", Calls());
    EXPECT_FLOAT_EQ(sawLayer + 1, saw->GetLayer());
    EXPECT_EQ(nullptr, saw->GetParent()) << "free to follow the mouse";
    saw->SetScrXY(10, 16);
    Frame();
    // The hit test skips the tool in hand, so nothing is reported at the saw's position over
    // "first".
    EXPECT_EQ(nullptr, PlayField()->GetObjectUnderMouse()) << "over the tool in hand itself";
    MoveMouse(27, 16);
    // It also skips the other inventory tool at (27, 16) and finds "second" beneath it.
    EXPECT_EQ(Object("second"), PlayField()->GetObjectUnderMouse()) << "the tool looks through another tool";

    // Taking another tool lifts it and leaves the first; putting it back
    // lowers the one in hand.
    PlayField()->SetTool("key");
    EXPECT_FLOAT_EQ(keyLayer + 1, key->GetLayer());
    EXPECT_FLOAT_EQ(sawLayer + 1, saw->GetLayer());
    PlayField()->SetTool("");
    EXPECT_FLOAT_EQ(keyLayer, key->GetLayer());
    EXPECT_EQ("", PlayField()->GetTool());

    // A tool whose object a script destroyed: only its name is taken.
    saw->Destroy();
    // Two frames let the destroyed saw go away. Taking 'saw' afterwards keeps only the name and
    // logs the miss.
    Frame();
    Frame();
    PlayField()->SetTool("saw");
    EXPECT_EQ("saw", PlayField()->GetTool());
    EXPECT_TRUE(Logged("the inventory holds no tool \"saw\""));
    // Clears the tool and drains the calls noted so far.
    PlayField()->SetTool("");
    Calls();
}

TEST_F(PlayFieldTest, StoppingTheFieldStopsItsMoviesAndSoundsOnly)
{
    Load(kScene);
    auto* movie = new TIRQFramework::CMovieEntity;
    app->Manager().RegisterEntity(movie);
    movie->AttachTo(PlayField());
    // Stop pauses the movie attached to the field but not the scene's game objects. Go unpauses
    // the movie, while the hint stays paused.
    PlayField()->Stop();
    EXPECT_TRUE(movie->GetPausedFlag());
    EXPECT_FALSE(Object("first")->GetPausedFlag());
    PlayField()->Go();
    EXPECT_FALSE(movie->GetPausedFlag());
    EXPECT_FALSE(PlayField()->IsPaused());
    EXPECT_TRUE(PlayField()->GetHint()->GetPausedFlag()) << "the idle hint is no medium: it stays paused";
}

TEST_F(PlayFieldTest, AFoundObjectIsToldLeavesTheSceneAndLivesOn)
{
    Load(kScene);
    // Finds of objects a task holds (the level refuses any other); one name
    // stays to find, so the level is not complete.
    Run("local task = CTask('TASK_CUP') for _, name in ipairs({'first', 'ring', 'never'}) do task:AddObject(name) end"
        " play_field:GetLevelScreen():AddTask(task)");
    MoveMouse(10, 16);
    Calls();
    CGameObject* first = Object("first");
    Run("play_field:OnObjectFound(play_field:GetObject('first'))");
    // The find of the object under the mouse gives a leave, the find itself, then a second leave.
    // The object stays alive and registered but is detached from the field and the level.
    EXPECT_EQ("OnObjectMouseLeave(first);OnObjectFound(first);OnObjectMouseLeave(first)", Calls())
        << "left as found, and again as the object under the mouse leaving the scene";
    EXPECT_FALSE(first->IsDestroyed());
    EXPECT_TRUE(first->IsRegistered());
    EXPECT_EQ(nullptr, first->GetParent());
    EXPECT_FALSE(level->HasObject("first"));
    EXPECT_FALSE(PlayField()->HasObject("first"));
    EXPECT_EQ(nullptr, PlayField()->GetObjectUnderMouse());

    // Not under the mouse: one leave.
    Run("play_field:OnObjectFound(play_field:GetObject('ring'))");
    EXPECT_EQ("OnObjectMouseLeave(ring);OnObjectFound(ring)", Calls());
    Frame();
    EXPECT_EQ("", Calls()) << "the found object is no longer in the scene";

    // An object of the level screen's own named as one of the scene's: the
    // scene's stays.
    Norvane::CGameObjectBase* other =
        level->CreateObject("low", Norvane::CreateAnimationByTextureName(Square(false)), 0, 0, 0, 0, 1, 1);
    PlayField()->OnObjectFound(dynamic_cast<CGameObject*>(other));
    EXPECT_EQ("OnObjectMouseLeave(low);OnObjectFound(low)", Calls());
    ASSERT_TRUE(PlayField()->HasObject("low"));
    EXPECT_EQ(PlayField(), Object("low")->GetParent());
}

TEST_F(PlayFieldTest, AToolFoundWhileTheLevelLoadsReachesTheLevelAtTheFirstUpdate)
{
    // A tool found during loading is not passed on at once. Its OnToolFound arrives with the first
    // update (the MoveMouse frame) and only once.
    Load("play_field:OnToolFound('key', play_field:CreateObject('key', CreateAnimationByTextureName(box), 5, 5, 0, 0, 1, 1), nil)");
    EXPECT_EQ("", Calls());
    MoveMouse(60, 46);
    EXPECT_EQ("OnToolFound(key)", Calls());
    Frame();
    EXPECT_EQ("", Calls());

    // Once the level exists, OnToolFound reaches the script immediately.
    Run("play_field:OnToolFound('saw', play_field:GetObject('key'), play_field:GetObject('key'))");
    EXPECT_EQ("OnToolFound(key)", Calls()) << "once the level exists: at once";
}

TEST_F(PlayFieldTest, DebugSwitchPrintsEachObjectEntered)
{
    Load(kScene);
    Norvane::CConsole* console = Norvane::CConsole::Instance();
    // Script errors printed to the console are collected in scriptErrors for this test.
    CScriptManager::SetConsole([this](const std::string& line) { scriptErrors.push_back(line); }, [] {});
    Run("SetTrackObjectUnderMouse(true) tracking = GetTrackObjectUnderMouse()");
    EXPECT_TRUE(luabind::object_cast<bool>(luabind::globals(scripts->GetState())["tracking"]));
    // The mouse rests on "first" for two frames, yet the console line appears once, so a line is
    // printed only when an object is entered.
    MoveMouse(10, 16);
    Frame();
    Run("SetTrackObjectUnderMouse(false)");
    EXPECT_FALSE(CPlayField::GetTrackObjectUnderMouse());
    // With tracking off, entering "second" prints nothing.
    MoveMouse(27, 16);
    std::vector<std::string> lines(console->GetOutputLines().begin(), console->GetOutputLines().end());
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "Obj under mouse:first")) << "once it is entered";
    EXPECT_EQ(0, std::count(lines.begin(), lines.end(), "Obj under mouse:second"));
}

TEST_F(PlayFieldTest, HintsGoToTheOneCandidateOrNeverTwiceInARowToTheSame)
{
    // The test hands the app an audio manager and loads a "hint" sound from a freshly written 0.5
    // s tone, so that whether the hint plays a sound can be checked.
    auto* audio = new Norvane::CAudioManager;
    app->SetAudioManager(audio);
    ASSERT_TRUE(audio->OpenDevice());
    const std::string tone = folder.Path() + "/hint.wav";
    ASSERT_TRUE(WriteTone(tone, ToneSpec{SoundFileType::Wav16, 1, 8000, 0.5}));
    ASSERT_TRUE(audio->LoadSound("hint", tone, 1.0f));
    auto sounding = [audio] { return audio->FindSound("hint")->GetStream()->IsPlaying(); };

    Load(kScene);
    Hint* hint = PlayField()->GetHint();
    ASSERT_NE(nullptr, hint);
    // Before any hint, the hint is a hidden child of the play field at its default Z.
    EXPECT_EQ(PlayField(), hint->GetParent());
    EXPECT_TRUE(hint->GetHiddenFlag());
    EXPECT_FLOAT_EQ(Hint::kDefaultZ, hint->GetZ());

    Run("hint_objects = {'ring'}");
    // With one candidate, every hint goes to it, even three times in a row. The hint stands at the
    // ring's x of 48, with the Z of 130 that GetHintZ returns.
    for (int i = 0; i < 3; ++i) {
        PlayField()->ShowHint();
        EXPECT_EQ(Object("ring"), PlayField()->GetHintTarget());
    }
    EXPECT_TRUE(sounding());
    EXPECT_FLOAT_EQ(48.0f, hint->GetScrX());
    EXPECT_FLOAT_EQ(130.0f, hint->GetZ());

    // The unknown name 'nothing' is logged and passed over. Across 20 hints the target never
    // repeats, including the first pick after the ring, and both real objects are used.
    Run("hint_objects = {'first', 'second', 'nothing'}");
    CGameObject* previous = PlayField()->GetHintTarget();
    std::set<std::string> chosen;
    for (int i = 0; i < 20; ++i) {
        PlayField()->ShowHint();
        CGameObject* target = PlayField()->GetHintTarget();
        ASSERT_NE(nullptr, target);
        EXPECT_NE(previous, target);
        chosen.insert(target->GetName());
        previous = target;
    }
    EXPECT_EQ((std::set<std::string>{"first", "second"}), chosen);
    EXPECT_TRUE(Logged("there is no object \"nothing\""));

    // An empty list leaves the last target in place and plays no sound, which was stopped just
    // before.
    Run("hint_objects = {}");
    audio->StopSound("hint");
    PlayField()->ShowHint();
    EXPECT_EQ(previous, PlayField()->GetHintTarget()) << "no candidate: no hint";
    EXPECT_FALSE(sounding());
    // A plain Lua table is not a vector_string, so it gives no candidates and no hint.
    Run("function GetAdditionalHintObjects() return {'first'} end");
    PlayField()->ShowHint();
    EXPECT_EQ(previous, PlayField()->GetHintTarget()) << "a table is no list of names";
}

TEST_F(PlayFieldTest, HintsGoToTheLevelsObjectsStillShownUnlessTheScriptNamesOthers)
{
    Load(std::string(kScene) + R"(
        local task = CTask('TASK')
        for _, name in ipairs({'first', 'second', 'ring', 'low', 'hidden'}) do task:AddObject(name) end
        play_field:GetLevelScreen():AddTask(task)
        play_field:GetObject('second'):SetOpacity(0)
    )");
    // Shown task objects: "first", "ring" and "low" ("second" is transparent,
    // "hidden" hidden); the script's names take some away, and stand in when
    // they take them all.
    struct Case {
        const char* names;
        std::set<std::string> targets;
    } cases[] = {
        {"{}", {"first", "ring", "low"}},
        {"{'ring', 'high'}", {"first", "low"}},
        {"{'first', 'ring', 'low'}", {"first", "ring", "low"}},
        {"{'first', 'ring', 'low', 'high'}", {"first", "ring", "low", "high"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names);
        Run(std::string("hint_objects = ") + c.names);
        std::set<std::string> targets;
        // Forty hints per case are run so that every possible target is likely to be chosen.
        for (int i = 0; i < 40; ++i) {
            PlayField()->ShowHint();
            targets.insert(PlayField()->GetHintTarget()->GetName());
        }
        EXPECT_EQ(c.targets, targets);
    }
}

// The countdown of the play field's hint, for the level script to read.
CPlayField* s_hintedField = nullptr;
// The test sets s_hintedField before the script can call this function, and clears it afterwards.
float HintCountdown()
{
    return s_hintedField->GetHint()->GetCountdown();
}

TEST_F(PlayFieldTest, ClickingTheHintedObjectEndsTheHintBeforeTheScriptHearsOfIt)
{
    Load(kScene);
    s_hintedField = PlayField();
    // The function is bound only on its first registration in this script state, so repeated runs
    // do not bind it twice.
    if (Norvane::FirstRegistration(scripts->GetState(), "PlayFieldTest.HintCountdown"))
        luabind::module(scripts->GetState())[luabind::def("HintCountdown", &HintCountdown)];
    // The hint targets "second", and the script notes the hint's countdown at the moment a press
    // reaches it.
    Run("hint_objects = {'second'} function level:OnObjectMouseDown(o, b) Note('Down', HintCountdown()) end");
    PlayField()->ShowHint();
    MoveMouse(10, 16);
    Click(10, 16);
    // Clicking "first" leaves the hint running. Its 4 s loses three 0.02 s frames (one move and
    // two click frames), giving 3.94.
    EXPECT_NEAR(4.0f - 3 * 0.02f, PlayField()->GetHint()->GetCountdown(), 1e-4f) << "another object: the hint goes on";
    MoveMouse(27, 16);
    Calls();
    Click(27, 16);
    // Clicking the hinted object ends the hint before the script's down call, so the script reads
    // 0.
    EXPECT_NE(std::string::npos, Calls().find("Down(0"));
    s_hintedField = nullptr;
}

// A find of no object says so in the log; a found object that the script
// destroys while it hears of the find still counts for its task, so that
// the level can be completed.
TEST_F(PlayFieldTest, AFindOfNoObjectIsLoggedAndOneDestroyedInItsOwnCallbackStillCounts)
{
    Load(kScene);
    // A find with no object only writes a log row.
    Run("play_field:OnObjectFound(nil)");
    EXPECT_TRUE(Logged("OnObjectFound: there is no object to find")) << log.Text();

    // The callback deletes the found object, yet the task still counts it. OnLastItemFound
    // follows, and no task objects remain.
    Run("local task = CTask('TASK_CUP') task:AddObject('first') play_field:GetLevelScreen():AddTask(task)"
        " function level:OnObjectFound(o) Note('OnObjectFound', o) play_field:DeleteObject(o:GetName()) end"
        " function level:OnLastItemFound(name) Note('OnLastItemFound', name) end"
        " play_field:OnObjectFound(play_field:GetObject('first'))");
    EXPECT_EQ("OnObjectMouseLeave(first);OnObjectFound(first);OnLastItemFound(first)", Calls());
    EXPECT_FALSE(level->HasTaskObjects());
}

TEST_F(PlayFieldTest, ObjectsAScriptDestroysAreDroppedWhereverThePlayFieldHoldsThem)
{
    Load(kScene);
    Run("hint_objects = {'first'}");
    PlayField()->ShowHint();
    MoveMouse(10, 16);
    ASSERT_EQ(Object("first"), PlayField()->GetObjectUnderMouse());
    ASSERT_EQ(Object("first"), PlayField()->GetHintTarget());
    Calls();

    // In the object list, under the mouse and the hint's target at once;
    // another one destroyed from inside a call the play field makes.
    Run("play_field:GetObject('first'):Destroy()"
        " function level:OnObjectMouseEnter(o) Note('OnObjectMouseEnter', o)"
        " if o:GetName() == 'second' and play_field:HasObject('ring') then play_field:GetObject('ring'):Destroy() end"
        " end");
    // These frames let the destruction take effect.
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    // Nothing is at (10, 16) any more. At (18, 16), "second" (14..29) takes the press. The hint's
    // target has been dropped.
    Click(10, 16);
    MoveMouse(18, 16);
    Click(18, 16);
    EXPECT_EQ(nullptr, PlayField()->GetHintTarget());
    EXPECT_FALSE(PlayField()->HasObject("first"));
    // Entering "second" triggers the ring's destruction, and the frame after the move to (41, 16)
    // finds the ring gone.
    MoveMouse(27, 16);
    MoveMouse(41, 16);
    Frame();
    EXPECT_FALSE(PlayField()->HasObject("ring"));
    EXPECT_EQ((std::vector<std::string>{"second", "low", "high", "below", "hidden", "faded", "ignored"}),
              Names(PlayField()->GetObjects()));
    const std::string calls = Calls();
    EXPECT_EQ(std::string::npos, calls.find("first")) << calls;
    EXPECT_NE(std::string::npos, calls.find("OnObjectMouseDown(second,1)")) << calls;

    // Every operation by name passes over the names of objects that are gone.
    PlayField()->ShowHint();
    // Name-based calls on the gone names do nothing. Creating "first" again makes a new object
    // without a duplicate warning.
    PlayField()->RemoveObject("first");
    PlayField()->DeleteObject("ring");
    PlayField()->OnObjectFound(nullptr);
    Run("again = play_field:CreateObject('first', CreateAnimationByTextureName(box), 16, 16, 5, 0, 1, 1)");
    EXPECT_EQ(PlayField(), Object("first")->GetParent());
    EXPECT_EQ(std::string::npos, log.Text().find("dublicating name, \t\t\t\t\t\t reference to existing object "
                                                 "returned instead - first"));

    // Told that the object under the mouse leaves, the script puts a new
    // object under its name: the new one stays.
    MoveMouse(27, 16);
    CGameObject* old = Object("second");
    Run("local replaced = false"
        " function level:OnObjectMouseLeave(o) if not replaced then replaced = true play_field:DeleteObject('second')"
        " play_field:CreateObject('second', CreateAnimationByTextureName(box), 22, 16, 5, 0, 1, 1) end end");
    // Removing "second" while it is under the mouse sends a leave, during which the script deletes
    // it and creates a new "second". The new object stays in the field and the old one is
    // destroyed.
    PlayField()->RemoveObject("second");
    EXPECT_TRUE(old->IsDestroyed());
    ASSERT_TRUE(PlayField()->HasObject("second"));
    EXPECT_NE(old, Object("second"));
    EXPECT_EQ(PlayField(), Object("second")->GetParent());
    Calls();
}

TEST_F(PlayFieldTest, DestroyingThePlayFieldSavesThePlayers)
{
    Load("");
    // The players file is removed first, so its presence after one frame shows that destroying the
    // level wrote it.
    std::filesystem::remove(folder.Path() + "/data/users.xml");
    level->Destroy();
    Frame();
    EXPECT_TRUE(std::filesystem::exists(folder.Path() + "/data/users.xml"));
}

// A level whose tasks name objects the player cannot find can never be
// completed: each such name is reported while the level loads.
struct TaskSceneCase {
    // A case gives the scene script that follows the task helper, and the warnings its tasks must
    // produce.
    const char* name;
    const char* scene;
    std::vector<std::string> warnings;
};

void PrintTo(const TaskSceneCase& c, std::ostream* out) { *out << c.name; }

class TaskSceneTest : public PlayFieldTest, public ::testing::WithParamInterface<TaskSceneCase>
{
};

// Each expected warning must appear once, and the count of rows starting "Level \"TestLevel\""
// must equal the number of warnings, so no other task row is written.
TEST_P(TaskSceneTest, TasksTheSceneCannotCompleteAreReportedAtLoad)
{
    Load(std::string("local screen = play_field:GetLevelScreen()\n"
                     "local function task(key, ...)\n"
                     "    local made = CTask(key)\n"
                     "    for _, name in ipairs({...}) do made:AddObject(name) end\n"
                     "    screen:AddTask(made)\n"
                     "end\n") +
         GetParam().scene);
    const std::string page = log.Text();
    for (const std::string& warning : GetParam().warnings)
        EXPECT_EQ(1, CountOf(page, warning)) << page;
    EXPECT_EQ(static_cast<int>(GetParam().warnings.size()), CountOf(page, "Level \"TestLevel\"")) << page;
}

// A hidden object still counts as in the scene. A nil animation and a missing picture file both
// count as having no picture.
INSTANTIATE_TEST_SUITE_P(
    Scenes, TaskSceneTest,
    ::testing::Values(
        TaskSceneCase{"every object shown",
                      "play_field:CreateObject('cup', CreateAnimationByTextureName(box), 8, 8, 1, 0, 1, 1)\n"
                      "play_field:CreateObject('key', CreateAnimationByTextureName(box), 30, 8, 1, 0, 1, 1):Hide()\n"
                      "task('TASK_CUP', 'cup') task('TASK_KEYS', 'key')",
                      {}},
        TaskSceneCase{"an object that is not there",
                      "play_field:CreateObject('cup', CreateAnimationByTextureName(box), 8, 8, 1, 0, 1, 1)\n"
                      "task('TASK_CUP', 'cup', 'saucer')",
                      {"Level \"TestLevel\": the task \"TASK_CUP\" names the object \"saucer\", which is not in the "
                       "scene"}},
        TaskSceneCase{"objects with no picture",
                      "play_field:CreateObject('cup', nil, 8, 8, 1, 0, 1, 1)\n"
                      "play_field:CreateObject('key', CreateAnimationByTextureName('missing.png'), 8, 8, 1, 0, 1, 1)\n"
                      "task('TASK_CUP', 'cup') task('TASK_KEYS', 'key')",
                      {"the task \"TASK_CUP\" names the object \"cup\", which has no picture",
                       "the task \"TASK_KEYS\" names the object \"key\", which has no picture"}},
        TaskSceneCase{"two tasks naming one object",
                      "play_field:CreateObject('cup', CreateAnimationByTextureName(box), 8, 8, 1, 0, 1, 1)\n"
                      "task('TASK_CUP', 'cup') task('TASK_KEYS', 'cup')",
                      {"Level \"TestLevel\": the tasks \"TASK_CUP\" and \"TASK_KEYS\" both name the object \"cup\""}}));

}  // namespace
