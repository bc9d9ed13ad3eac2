// The level screen: its tasks, the flight of every found object to the
// panel on a stepped clock, focus and pause, the ways a level ends, and what
// its script object hears. The scene's objects are made directly on the
// screen; the panel's objects come from a panel script of the test's own.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Norvane/AppKit/Application.h"
#include "Norvane/Core/Resources/PlatformReference.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/Entities/ParticleSystemEntity.h"
#include "Norvane/Engine/EntityManager.h"
#include "Norvane/Engine/EntityRef.h"
#include "framework/AnimationEffector.h"
#include "src/Base/Factory.h"
#include "src/Base/GameManager.h"
#include "src/Screens/Level/Inventory/Inventory.h"
#include "src/Screens/Level/LevelScreen.h"
#include "src/Screens/Level/Panel/Panel.h"
#include "src/Screens/Level/PlayField/GameObject.h"
#include "src/Screens/Level/PlayField/PlayField.h"
#include "src/Screens/MenuScreen.h"
#include "src/Screens/PauseScreen.h"
#include "game/LevelFixture.h"
#include "support/CountOf.h"

namespace {

using Norvane::CEntityRef;
using TIRQFramework::CAnimationEffector;
using testsupport::LevelFixture;

// The flight's key effector: the first effector child of the object.
CAnimationEffector* FlightEffector(TIRQFramework::CEntity* object)
{
    // Returns null when the object has no effector child, which the rejection tests read as "no
    // flight".
    for (TIRQFramework::CEntity* child : object->GetChilds())
        if (auto* effector = dynamic_cast<CAnimationEffector*>(child))
            return effector;
    return nullptr;
}

// A cubic Bezier from a to d with b and c as control points: t = 0 gives a, t = 1 gives d, and t =
// 0.5 weighs the four points 1/8, 3/8, 3/8, 1/8.
palVector Bezier(const palVector& a, const palVector& b, const palVector& c, const palVector& d, float t)
{
    const float u = 1.0f - t;
    return palVector(u * u * u * a.x + 3 * t * u * u * b.x + 3 * t * t * u * c.x + t * t * t * d.x,
                     u * u * u * a.y + 3 * t * u * u * b.y + 3 * t * t * u * c.y + t * t * t * d.y);
}

class LevelScreenTest : public LevelFixture
{
protected:
    void SetUp() override
    {
        LevelFixture::SetUp();
        ASSERT_NE(nullptr, MakeLevel().Get());
        RunFor(kDt);  // the level is taken in by the entity manager
        Level().AddTask(Task("TASK_CUP", {"cup"}));
        Level().AddTask(Task("TASK_KEYS", {"key1", "key2"}));
        // Fills the panel's task lines after the tasks are added, so GetTaskTextPos can answer for
        // them.
        Level().GetPanel()->FillTaskList();
        cup = SceneObject("cup", 100, 200);
        key1 = SceneObject("key1", 300, 120);
        key2 = SceneObject("key2", 500, 260);
    }

    // Valid only while the fixture's level is alive; tests that end the level check level.Get()
    // instead.
    CLevelScreen& Level() { return *level.Get(); }

    // What the play field does with a found object: the level's part, then
    // the object leaves the scene alive.
    void Find(CGameObject* object)
    {
        // The name is copied first because RemoveObject looks the object up by name after the
        // find.
        const std::string name = object->GetName();
        Level().OnObjectFound(object);
        Level().RemoveObject(name);
    }

    void FindAll()
    {
        // key2 comes last, so it is the find that calls OnLastItemFound.
        for (CGameObject* object : {cup, key1, key2})
            Find(object);
    }

    // Made on the level screen in SetUp; the screen owns them.
    CGameObject* cup = nullptr;
    CGameObject* key1 = nullptr;
    CGameObject* key2 = nullptr;
};

// ---- Tasks ----

TEST_F(LevelScreenTest, TasksAreCopiedIndexedByNameAndAnsweredFromScripts)
{
    // The plate task lists plate and key1, so key1 is indexed twice; "late" is added to the
    // script's own task after AddTask, and HasTask answers for a task of an unknown key as well as
    // by key.
    Run("level = GetTestLevel()"
        " local plate = CTask('TASK_PLATE') plate:AddObject('plate') plate:AddObject('key1')"
        " level:AddTask(plate)"
        " plate:AddObject('late')"  // after AddTask: the level's copy does not get it
        " Note(level:GetNTasks()) Note(tostring(level:IsTaskObject('late')))"
        " Note(level:GetTask('key1'):GetTextSingular())"
        " Note(tostring(level:HasTask('TASK_KEYS'))) Note(tostring(level:HasTask(CTask('TASK_NONE'))))"
        " Note(tostring(level:HasTask(plate)))");
    // Three tasks (cup, keys, plate), "late" unknown, key1 now answering the plate task, keys
    // present, TASK_NONE absent, plate present.
    EXPECT_EQ("3;false;TASK_PLATE;true;false;true", Calls()) << "a name indexed twice goes to the later task";

    // The earlier task still lists the name; only the later one is updated.
    Find(key1);
    // Reads the keys task straight from the task list, since GetTask("key1") now answers the plate
    // task.
    int keyTaskLeft = 0;
    for (const CTask& task : Level().GetTasks())
        if (task.GetTextSingular() == "TASK_KEYS")
            keyTaskLeft = task.GetNumberOfObjects();
    EXPECT_EQ(2, keyTaskLeft) << "the earlier task keeps the found name";
    EXPECT_EQ(1, Level().GetTask("key1")->GetNumberOfObjects()) << "the later task lost it";
    EXPECT_TRUE(Level().IsTaskObject("key1")) << "still a task object after the find";

    // "GetTask" answers the level's own copy: a change through it counts.
    Run("level:GetTask('cup'):AddObject('saucer') Note(level:GetTask('cup'):GetNumberOfObjects())");
    EXPECT_EQ("2", Calls());
    // Drops the script's reference to the level.
    Run("level = nil");
}

TEST_F(LevelScreenTest, TaskAddressesStayPutWhileManyTasksAreAdded)
{
    // An address into the level's task store, taken before 300 more tasks are added.
    CTask* early = Level().GetTask("cup");
    ASSERT_NE(nullptr, early);
    for (int i = 0; i < 300; ++i)
        Level().AddTask(Task("TASK_CUP", {"filler" + std::to_string(i)}));
    // The same address after the additions: adding tasks must not move the stored ones.
    EXPECT_EQ(early, Level().GetTask("cup"));
    // Found through the old pointer, the level's task shows the change: no objects left, one
    // flying.
    early->OnObjectFound("cup");
    EXPECT_EQ(0, Level().GetTask("cup")->GetNumberOfObjects());
    EXPECT_EQ(1, early->GetNumberOfFlyingObjects());
}

TEST_F(LevelScreenTest, HasTaskObjectsTurnsFalseAtTheLastFindWhileObjectsStillFly)
{
    // Two of three objects found: tasks remain and nothing is told yet.
    Find(cup);
    Find(key1);
    EXPECT_TRUE(Level().HasTaskObjects());
    EXPECT_EQ("", Calls());
    // The last find ends the task objects at once, though all three objects are still in the air.
    Find(key2);
    EXPECT_FALSE(Level().HasTaskObjects());
    EXPECT_EQ(3, Level().GetFlyingCount());
    EXPECT_EQ("OnLastItemFound key2", Calls()) << "at once, with the name";
}

// One way of naming an object no task accepts, the call that does it, and the warning it must log
// once.
struct RejectedCall {
    const char* name;
    std::function<void(CLevelScreen&, CGameObject* stranger, CGameObject* cup)> call;
    const char* warning;
};

void PrintTo(const RejectedCall& c, std::ostream* out) { *out << c.name; }

class LevelRejectionTest : public LevelScreenTest, public ::testing::WithParamInterface<RejectedCall>
{
};

TEST_P(LevelRejectionTest, NamesNoTaskHoldsAreRejectedWithAWarningRow)
{
    // "stranger" is on no task of this level.
    CGameObject* stranger = SceneObject("stranger", 10, 10);
    GetParam().call(Level(), stranger, cup);
    // Exactly one warning row for the rejected call.
    EXPECT_EQ(1, CountOf(log.Text(), GetParam().warning)) << log.Text();
    EXPECT_EQ(nullptr, FlightEffector(stranger)) << "no flight";
    // Three seconds cover any flight and its fade, so a wrongly counted flight would be left over
    // here.
    RunFor(3.0f);
    EXPECT_EQ(0, Level().GetFlyingCount()) << "the count stays true";
    // The script object never hears of the stranger.
    EXPECT_EQ(std::string::npos, Calls().find("stranger"));
}

INSTANTIATE_TEST_SUITE_P(
    Names, LevelRejectionTest,
    ::testing::Values(
        RejectedCall{"find of an unknown name",
                     [](CLevelScreen& level, CGameObject* stranger, CGameObject*) { level.OnObjectFound(stranger); },
                     "no task holds the object \"stranger\""},
        RejectedCall{"task of an unknown name",
                     [](CLevelScreen& level, CGameObject*, CGameObject*) {
                         // An unknown name gets a null task and a warning.
                         EXPECT_EQ(nullptr, level.GetTask("stranger"));
                     },
                     "no task holds the object \"stranger\""},
        RejectedCall{"second find of a flying object",
                     [](CLevelScreen& level, CGameObject*, CGameObject* cup) {
                         // The second find of the cup, still in flight, is refused, leaving one
                         // flight.
                         level.OnObjectFound(cup);
                         level.OnObjectFound(cup);
                         EXPECT_EQ(1, level.GetFlyingCount());
                     },
                     "is flying already"},
        RejectedCall{"arrival of an object that does not fly",
                     [](CLevelScreen& level, CGameObject* stranger, CGameObject*) {
                         // An arrival reported for an object that never started flying is refused.
                         level.OnObjectAddToPanel(stranger);
                     },
                     "the object is not flying"}));

TEST_F(LevelScreenTest, TaskActiveStatesOfTheCurrentPlayerAreRemovedUnderTheTag)
{
    CGameManager& manager = CGameManager::Instance();
    // An empty name leaves no current player, so the removal below has nothing to work on.
    manager.SetCurrPlayer("", true);
    Level().RemoveTasksActiveStates("Tag");  // no current player: nothing happens

    // The player may remain from an earlier test, so finding it is accepted too.
    ASSERT_TRUE(manager.AddPlayer("Anna") || manager.GetPlayer("Anna"));
    manager.SetCurrPlayer("Anna", true);
    Norvane::CGameState& state = manager.GetCurrPlayer()->gameState;
    // Under "Tag", the entries for this level's two tasks go and the one for another task stays;
    // the entry under "Other" is never touched.
    state.AddState("TaskIsActive", "TestLevel(TASK_CUP)", "Tag");
    state.AddState("TaskIsActive", "TestLevel(TASK_KEYS)", "Tag");
    state.AddState("TaskIsActive", "TestLevel(TASK_OTHER)", "Tag");
    state.AddState("TaskIsActive", "TestLevel(TASK_CUP)", "Other");
    Run("GetTestLevel():RemoveTasksActiveStates('Tag')");
    // Collects the values recorded under a tag, in order.
    auto values = [&state](const std::string& tag) {
        std::vector<std::string> list;
        const auto& record = state.GetState("TaskIsActive", tag);
        for (unsigned i = 0; i < record.GetSize(); ++i)
            list.push_back(record.Get(i));
        return list;
    };
    EXPECT_EQ((std::vector<std::string>{"TestLevel(TASK_OTHER)"}), values("Tag"));
    EXPECT_EQ((std::vector<std::string>{"TestLevel(TASK_CUP)"}), values("Other"));
    // Clears the current player and deletes the test's player so later tests start without one.
    manager.SetCurrPlayer("", true);
    manager.DeletePlayer("Anna");
}

// ---- Flights ----

TEST_F(LevelScreenTest, AFoundObjectGoesOverThePanelPulsesAndFliesOnItsCurve)
{
    Norvane::PlatformReference pal;
    // Seeded so the flight's random draws can be replayed below.
    pal->Random_Seed(4242);
    // The pulse works from this scale: 2 grows to 3 and 2.5 before the move, then shrinks to 0.6.
    cup->SetScale(2.0f);
    // The screen position before the find, where the curve starts.
    const palVector start(cup->GetScrX(), cup->GetScrY());
    Find(cup);

    CPanel* panel = Level().GetPanel();
    // The flight is drawn on the panel's background layer, 10 above the cornice's depth.
    EXPECT_EQ(panel->GetObject("background")->GetLayer(), cup->GetLayer());
    EXPECT_FLOAT_EQ(panel->GetObject("cornice")->GetScrZ() + 10.0f, cup->GetScrZ());
    EXPECT_EQ(nullptr, cup->GetParent()) << "out of the scene, drawn on its own";

    CAnimationEffector* effector = FlightEffector(cup);
    ASSERT_NE(nullptr, effector);
    // 21 keys per track over a flight of 1.85 s.
    EXPECT_EQ(21, effector->GetKeyCount(CAnimationEffector::TRACK_X));
    EXPECT_EQ(21, effector->GetKeyCount(CAnimationEffector::TRACK_Y));
    EXPECT_NEAR(1.85f, effector->GetAnimationTime(), 1e-4);

    // The three draws in order: the panel end's x, then the start's y, then
    // the start's x.
    pal->Random_Seed(4242);
    const float r1 = pal->Random_Float(-256, 256);
    const float r2 = pal->Random_Float(-256, 256);
    const float r3 = pal->Random_Float(-256, 256);
    const palVector end = panel->GetTaskTextPos("TASK_CUP");
    // The control points: near the start moved by the third and second draws, near the end moved
    // by the first draw in x and 200 up in y.
    const palVector nearStart(start.x + r3, start.y + r2);
    const palVector nearEnd(end.x + r1, end.y - 200);

    struct Sample {
        float time, scale;
        float curve;  // where on the curve; -1 before the move
    };
    // Before 1.1 s the object pulses in place; from 1.1 to 1.85 s it moves, so 1.25 s is (1.25 -
    // 1.1) / 0.75 = 0.2 along the curve and 1.475 s is 0.5, while the scale falls linearly from 2
    // to 0.6 (2 - 0.2 × 1.4 = 1.72).
    const Sample samples[] = {
        {0.0f, 2.0f, -1}, {0.3f, 3.0f, -1}, {0.45f, 2.5f, -1}, {0.6f, 2.0f, -1}, {0.9f, 3.0f, -1},
        {1.1f, 2.0f, 0},  {1.25f, 1.72f, 0.2f}, {1.475f, 1.3f, 0.5f}, {1.85f, 0.6f, 1},
    };
    for (const Sample& sample : samples) {
        // Sets the effector's time directly, without stepping the clock.
        effector->SetCurrentTime(sample.time);
        EXPECT_NEAR(sample.scale, cup->GetScale(), 1e-3) << "at " << sample.time;
        const palVector expected = sample.curve < 0 ? start : Bezier(start, nearStart, nearEnd, end, sample.curve);
        EXPECT_NEAR(expected.x, cup->GetX(), 0.05) << "at " << sample.time;
        EXPECT_NEAR(expected.y, cup->GetY(), 0.05) << "at " << sample.time;
    }
}

TEST_F(LevelScreenTest, WithoutThePanelsPartsTheFlightTakesThePanelsLayerAndDepthAndTheLevelStillCompletes)
{
    // With background, cornice and the right button gone, the flight falls back to the panel's own
    // layer (9) and depth (40 + 10).
    CPanel* panel = Level().GetPanel();
    for (const char* name : {"background", "cornice", "button_down_r"})
        panel->DeleteObject(name);
    panel->SetLayer(9.0f);
    panel->SetZ(40.0f);
    // A fourth task, so plate is found before the level's other objects.
    Level().AddTask(Task("TASK_PLATE", {"plate"}));
    CGameObject* plate = SceneObject("plate", 5, 5);
    Find(plate);
    EXPECT_EQ(9.0f, plate->GetLayer());
    EXPECT_FLOAT_EQ(panel->GetScrZ() + 10.0f, plate->GetScrZ());
    FindAll();
    RunFor(2.0f);
    // key2's find ends the tasks; the arrivals follow in find order, plate first, and completion
    // comes after the last arrival.
    EXPECT_EQ("OnLastItemFound key2;OnObjectReachPanel plate;OnObjectReachPanel cup;OnObjectReachPanel key1;"
              "OnObjectReachPanel key2;OnAllItemsFound",
              Calls());
    // One warning per missing panel part.
    const std::string page = log.Text();
    for (const char* name : {"background", "cornice", "button_down_r"})
        EXPECT_NE(std::string::npos, page.find(std::string("the panel has no object \"") + name)) << name;
}

TEST_F(LevelScreenTest, TheTailStartsAt1_1AndTheArrivalAt1_85ThenTheObjectFadesAndGoes)
{
    // The time of the finds, against which the tail and the arrival are measured.
    Mark();
    FindAll();
    EXPECT_EQ("OnLastItemFound key2", Calls());
    const CEntityRef<CGameObject> found(cup);
    Norvane::CGameObjectBase* button = Level().GetPanel()->GetObject("button_down_r");
    // OnAllItemsFound then records whether the right button is hidden.
    SetWatched(button);

    // The tail starts 1.1 s after the finds; no arrival is told yet.
    ExpectAt(1.1f, [&] { return cup->HasParticleSystem(); });
    EXPECT_EQ("", Calls());
    // Calls(false) keeps the recorded lines so the next check can read them.
    ExpectAt(1.85f, [&] { return !Calls(false).empty(); });
    // All three were found in the same frame and arrive together.
    EXPECT_EQ("OnObjectReachPanel cup;OnObjectReachPanel key1;OnObjectReachPanel key2;OnAllItemsFound (hidden)",
              Calls())
        << "the last arrival hides the panel's button, then tells the script";
    EXPECT_EQ(0, Level().GetFlyingCount());
    EXPECT_EQ(0, Level().GetTask("key1")->GetNumberOfFlyingObjects());
    EXPECT_TRUE(button->IsHidden());
    const palVector end = Level().GetPanel()->GetTaskTextPos("TASK_CUP");
    // At arrival the object sits on its task's text position.
    EXPECT_NEAR(end.x, cup->GetX(), 1e-3);
    EXPECT_NEAR(end.y, cup->GetY(), 1e-3);

    // After the arrival the object fades for 0.3 s and is then destroyed, noticed within three
    // frames.
    const double arrival = Now();
    RunUntil([&] { return !found.Get(); }, 1.0f);
    EXPECT_GE(Now() - arrival, 0.3) << "faded for 0.3 s first";
    EXPECT_LT(Now() - arrival, 0.3 + 3 * kDt);
    EXPECT_EQ("", Calls());
}

TEST_F(LevelScreenTest, AFlyingObjectAScriptDestroysArrivesUntoldAndTheLevelStillCompletes)
{
    SetWatched(Level().GetPanel()->GetObject("button_down_r"));
    FindAll();
    Calls();
    // 1.25 s: past the tail's start, before the arrival at 1.85 s.
    RunFor(1.25f);
    const CEntityRef<CGameObject> gone(cup);
    luabind::globals(Norvane::CScriptManager::Instance()->GetState())["flying"] = cup;
    // Destroyed from a script while flying.
    Run("flying:Destroy() flying = nil");
    RunFor(kDt);
    EXPECT_FALSE(gone.Get());
    RunFor(1.0f);
    // The destroyed cup is never told as arriving, yet the level completes when the other two
    // arrive.
    EXPECT_EQ("OnObjectReachPanel key1;OnObjectReachPanel key2;OnAllItemsFound (hidden)", Calls());
    EXPECT_EQ(0, Level().GetFlyingCount());
    EXPECT_EQ(0, Level().GetTask("cup")->GetNumberOfFlyingObjects()) << "its task line is brought up to date";
}

TEST_F(LevelScreenTest, TwoFindsHalfASecondApartCompleteTheLevelAtTheSecondArrival)
{
    // cup and key1 are found at the mark, key2 0.5 s later, so arrivals come at 1.85 s and 2.35 s.
    Mark();
    Find(cup);
    Find(key1);
    RunFor(0.5f);
    Find(key2);
    EXPECT_EQ("OnLastItemFound key2", Calls());
    ExpectAt(1.85f, [&] { return !Calls(false).empty(); });
    EXPECT_EQ("OnObjectReachPanel cup;OnObjectReachPanel key1", Calls());
    // key2 is still flying after the first two arrive.
    EXPECT_EQ(1, Level().GetFlyingCount());
    ExpectAt(2.35f, [&] { return !Calls(false).empty(); });
    EXPECT_EQ("OnObjectReachPanel key2;OnAllItemsFound", Calls());
}

TEST_F(LevelScreenTest, LosingTheFocusFreezesFlightsUntilItReturns)
{
    Find(cup);
    // One second: before the tail's start at 1.1 s.
    RunFor(1.0f);
    const float x = cup->GetX();
    const float scale = cup->GetScale();
    Level().OnFocusLost();
    EXPECT_TRUE(Level().GetPlayField()->IsPaused());
    EXPECT_TRUE(Level().GetPanel()->IsPaused());
    EXPECT_TRUE(Level().GetInventory()->IsPaused());
    // Losing the focus pauses all three parts and the level's timer.
    EXPECT_TRUE(Level().GetTimer().IsPaused());
    // Ten paused seconds change neither the flight's place nor its scale.
    RunFor(10.0f);
    EXPECT_FALSE(cup->HasParticleSystem());
    EXPECT_EQ(x, cup->GetX());
    EXPECT_EQ(scale, cup->GetScale());
    EXPECT_EQ("", Calls());

    Level().OnFocusGain();
    Mark();
    EXPECT_FALSE(Level().GetPlayField()->IsPaused());
    EXPECT_FALSE(Level().GetPanel()->IsPaused());
    EXPECT_FALSE(Level().GetInventory()->IsPaused());
    // Only the remaining time of the flight runs: the tail at 1.1 - 1.0 = 0.1 s, the arrival at
    // 1.85 - 1.0 = 0.85 s.
    ExpectAt(0.1f, [&] { return cup->HasParticleSystem(); });
    ExpectAt(0.85f, [&] { return !Calls(false).empty(); });
    EXPECT_EQ("OnObjectReachPanel cup", Calls());
}

// ---- Pause and buttons ----

TEST_F(LevelScreenTest, PausePausesTheLevelUntilThePauseScreenAnswers)
{
    Find(cup);
    // Half a second into the cup's flight.
    RunFor(0.5f);
    Level().ButtonPress("Pause");
    EXPECT_EQ("", Calls()) << "\"Pause\" never reaches the script";
    // The pause screen exists one frame after the press.
    RunFor(kDt);
    CPauseScreen* pause = FindEntity<CPauseScreen>();
    ASSERT_NE(nullptr, pause);
    // Drawn at layer 50000.
    EXPECT_EQ(50000.0f, pause->GetLayer());
    EXPECT_TRUE(Level().IsLevelPaused());
    EXPECT_TRUE(Level().GetPlayField()->IsPaused()) << "no clicks reach the scene";
    EXPECT_TRUE(Level().GetPanel()->IsPaused());
    EXPECT_TRUE(Level().GetInventory()->IsPaused());
    EXPECT_TRUE(cup->IsPaused());

    // Neither a focus change nor another request ends the pause.
    Level().OnFocusLost();
    Level().OnFocusGain();
    for (const char* text : {"SetPaused", "Other"}) {
        std::string request = text;
        Level().OnRequest(request, 1);
    }
    RunFor(5.0f);
    EXPECT_TRUE(Level().IsLevelPaused());
    EXPECT_EQ("", Calls());

    std::string answer = "SetPaused";
    // "SetPaused" with 0 is the answer that ends the pause.
    Level().OnRequest(answer, 0);
    Mark();
    EXPECT_FALSE(Level().IsLevelPaused());
    EXPECT_FALSE(Level().GetPlayField()->IsPaused());
    // The flight was 0.5 s along, so it arrives 1.85 - 0.5 = 1.35 s after the pause ends.
    ExpectAt(1.35f, [&] { return !Calls(false).empty(); });
    EXPECT_EQ("OnObjectReachPanel cup", Calls());
}

TEST_F(LevelScreenTest, ResumeAndAVanishedPauseScreenEndThePause)
{
    Level().ButtonPress("Pause");
    std::string resume = "Resume";
    // Stopping the screen sets its paused flag, which "Resume" must clear as well.
    Level().Stop();
    Level().OnRequest(resume, 0);
    EXPECT_FALSE(Level().IsLevelPaused());
    EXPECT_FALSE(Level().GetPausedFlag()) << "the screen runs again";

    RunFor(kDt);
    // Removes the pause screen the first press made.
    FindEntity<CPauseScreen>()->Destroy();
    Level().ButtonPress("Pause");
    RunFor(kDt);
    CPauseScreen* pause = FindEntity<CPauseScreen>();
    ASSERT_NE(nullptr, pause);
    // Destroyed without an answer, the screen leaves the level paused until the next frame.
    pause->Destroy();  // gone without an answer, as when it loses the focus
    EXPECT_TRUE(Level().IsLevelPaused());
    RunFor(kDt);
    // One frame later the level sees its pause screen gone and runs again.
    EXPECT_FALSE(Level().IsLevelPaused());
}

TEST_F(LevelScreenTest, AnOpenPauseScreenGoesWithItsLevel)
{
    Level().ButtonPress("Pause");
    RunFor(kDt);
    const CEntityRef<CPauseScreen> pause(FindEntity<CPauseScreen>());
    ASSERT_TRUE(pause.Get());
    // The level is destroyed from a script while its pause screen is open.
    Run("GetTestLevel():Destroy()");
    RunFor(2 * kDt);
    EXPECT_FALSE(level.Get());
    EXPECT_FALSE(pause.Get()) << "it would answer a level that is gone";
}

TEST_F(LevelScreenTest, OtherButtonsAndCloseReachTheScriptObject)
{
    Level().OnButtonPress("Menu");
    Level().ButtonPress("Hint");
    Level().OnButtonMouseEnter("Menu");
    Level().OnButtonMouseLeave("Menu");
    Level().Close();
    // Menu and Hint both reach the script as OnButtonPress, and Close as OnClose.
    EXPECT_EQ("OnButtonPress Menu;OnButtonPress Hint;OnClose", Calls());
    // None of these opens a pause screen.
    EXPECT_EQ(nullptr, FindEntity<CPauseScreen>());
}

// ---- How a level ends ----

struct LevelEnd {
    // Shown as the case's name through PrintTo.
    const char* name;
    // Ends the level; the fixture is passed for the ends that run scripts or step the clock.
    std::function<void(LevelFixture&, CLevelScreen&)> end;
};

void PrintTo(const LevelEnd& c, std::ostream* out) { *out << c.name; }

class LevelEndTest : public LevelScreenTest, public ::testing::WithParamInterface<LevelEnd>
{
};

TEST_P(LevelEndTest, ObjectsInFlightAndTheirTailsEndWithTheLevel)
{
    // A scene object with its own particle system, never found; its tail must end with the level
    // too.
    CGameObject* lamp = SceneObject("lamp", 50, 50);
    const CEntityRef<Norvane::CParticleSystemEntity> sceneTail(lamp->AddParticleSystem("none.psi", "none", false));
    Find(cup);
    // Past the tail's start at 1.1 s, before the arrival at 1.85 s.
    RunFor(1.25f);
    ASSERT_TRUE(cup->HasParticleSystem());
    const CEntityRef<Norvane::CParticleSystemEntity> tail(cup->GetParticleSystem(0));
    const CEntityRef<CGameObject> flying(cup);

    GetParam().end(*this, Level());
    // Two seconds cover every way of ending, fade-outs included.
    RunFor(2.0f);
    EXPECT_FALSE(level.Get());
    EXPECT_FALSE(flying.Get());
    EXPECT_FALSE(tail.Get());
    EXPECT_FALSE(sceneTail.Get());
    EXPECT_EQ("OnDestroy", Calls()) << "no arrival is told";
}

INSTANTIATE_TEST_SUITE_P(
    Ends, LevelEndTest,
    ::testing::Values(LevelEnd{"DestroySelf", [](LevelFixture&, CLevelScreen& level) { level.DestroySelf(); }},
                      LevelEnd{"ScreenDestroy",
                               [](LevelFixture&, CLevelScreen& level) {
                                   // Speeds up the fade-out so the screen is gone within the 2 s
                                   // run.
                                   level.SetFadeSpeedMultiplier(10.0f);
                                   level.ScreenDestroy();
                               }},
                      LevelEnd{"script Destroy",
                               [](LevelFixture& fixture, CLevelScreen&) { fixture.Run("GetTestLevel():Destroy()"); }},
                      LevelEnd{"script DestroySelf",
                               [](LevelFixture& fixture, CLevelScreen&) {
                                   fixture.Run("GetTestLevel():DestroySelf()");
                               }},
                      LevelEnd{"ExitToMenu", [](LevelFixture& fixture, CLevelScreen& level) {
                                   level.ExitToMenu();
                                   fixture.RunFor(LevelFixture::kDt);
                                   // One frame after ExitToMenu the menu screen exists, shown and
                                   // fading in.
                                   auto* menu = fixture.FindEntity<CMenuScreen>();
                                   ASSERT_NE(nullptr, menu);
                                   EXPECT_EQ("MenuScreen", menu->GetName());
                                   EXPECT_FALSE(menu->IsHidden());
                                   EXPECT_GE(menu->GetOpacity(), 0.2f) << "fading in from 0.2";
                                   EXPECT_LT(menu->GetOpacity(), 0.5f);
                               }}));

TEST_F(LevelScreenTest, ALevelEndedByTheScriptsAnswerToAnArrivalTellsNothingMore)
{
    // The recorder calls a hook after noting the call, so the level destroys itself at the first
    // arrival.
    Run("hooks.OnObjectReachPanel = function(self, object) GetTestLevel():DestroySelf() end");
    Find(cup);
    // A 0.25 s gap makes the cup arrive alone, before key1 and key2.
    RunFor(0.25f);
    Find(key1);
    Find(key2);
    Calls();
    RunFor(2.0f);
    EXPECT_EQ("OnObjectReachPanel cup;OnDestroy", Calls()) << "no further arrival, no completion";
    EXPECT_FALSE(level.Get());
}

// ---- Script errors ----

TEST_F(LevelScreenTest, ErrorsOfTheScriptObjectAreReportedAndPlayGoesOn)
{
    // Every method of the new script object raises an error; it is set before MakeLevel so the new
    // level gets it.
    Run("level_object_for_test = setmetatable({}, {__index = function(_, method)"
        "    return function() error('broken ' .. method) end end})");
    // The fixture's level stays the one from SetUp, so this second level is reached only through
    // broken, and test_level now names it.
    const CEntityRef<CLevelScreen> broken = MakeLevel();
    ASSERT_TRUE(broken.Get());
    broken.Get()->AddTask(Task("TASK_CUP", {"vase"}));
    broken.Get()->GetPanel()->FillTaskList();
    CGameObject* vase = SceneObject("vase", 10, 10, broken.Get());
    const CEntityRef<CGameObject> found(vase);
    broken.Get()->OnObjectFound(vase);
    broken.Get()->RemoveObject("vase");
    // 2.5 s cover the flight of 1.85 s and the fade of 0.3 s.
    RunFor(2.5f);
    EXPECT_FALSE(found.Get()) << "arrived, faded and destroyed";
    EXPECT_EQ(0, broken.Get()->GetFlyingCount());
    // The button press and the end call the failing methods too.
    broken.Get()->ButtonPress("Menu");
    broken.Get()->DestroySelf();
    RunFor(kDt);
    EXPECT_FALSE(broken.Get());

    // Taking the errors empties the list that TearDown expects to be empty.
    const std::vector<std::string> reported = TakeErrors();
    for (const char* method : {"OnLastItemFound", "OnObjectReachPanel", "OnAllItemsFound", "OnButtonPress", "OnDestroy"})
        EXPECT_TRUE(Contains(reported, std::string("broken ") + method)) << method;

}

}  // namespace

namespace {

// A level function that gives no object, or one that cannot be asked for a
// method (a number, a table whose lookups fail): each call on it is a
// reported script error and play goes on.
TEST_F(LevelScreenTest, ALevelObjectThatCannotBeAskedForMethodsIsReportedAndPlayGoesOn)
{
    // Each kind is tried on a level of its own, made after the script object is replaced.
    for (const char* object : {"nil", "7", "setmetatable({}, {__index = function(_, k) error('no ' .. k) end})"}) {
        SCOPED_TRACE(object);
        Run(std::string("level_object_for_test = ") + object);
        const CEntityRef<CLevelScreen> odd = MakeLevel();
        ASSERT_TRUE(odd.Get());
        odd.Get()->AddTask(Task("TASK_CUP", {"vase"}));
        odd.Get()->GetPanel()->FillTaskList();
        odd.Get()->OnObjectFound(SceneObject("vase", 10, 10, odd.Get()));
        odd.Get()->RemoveObject("vase");
        RunFor(2.5f);
        EXPECT_EQ(0, odd.Get()->GetFlyingCount());
        odd.Get()->DestroySelf();
        RunFor(kDt);
        EXPECT_FALSE(odd.Get());
        // Each round must report errors; taking them clears the list for the next round and for
        // TearDown.
        EXPECT_FALSE(TakeErrors().empty());
    }
}

}  // namespace
