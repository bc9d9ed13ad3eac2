// What a script may keep: the values it gets from a getter that belong to
// something else (timers, sprites, pictures, particle systems, tasks) fail
// with a script error once their owner ends or replaces them, and play goes
// on; one picture serves many objects of a level. Run on the offscreen
// device, so that the sanitizer build sees every read of freed memory.

#include <gtest/gtest.h>

#include <string>

#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/EntityRef.h"
#include "src/Screens/Level/LevelScreen.h"
#include "src/Screens/Level/PlayField/GameObject.h"
#include "src/Screens/Level/PlayField/PlayField.h"
#include "support/CountOf.h"
#include "support/EngineFrame.h"
#include "tests/game/PlayFieldFixture.h"

namespace {

using testsupport::PlayFieldFixture;
using testsupport::RunEngineFrame;

// Three objects of one picture, a fourth from the first one's picture, and
// a task for the first three.
const char* const kOnePictureScene = R"(
local picture = CreateAnimationByTextureName(box)
for i, name in ipairs({'a', 'b', 'c'}) do
    play_field:CreateObject(name, picture, 40 * i, 40, 1, 0, 1, 1)
end
play_field:CreateObject('d', play_field:GetObject('a'):GetAnimation(), 160, 40, 1, 0, 1, 1)
local task = CTask('TASK_CUP')
for _, name in ipairs({'a', 'b', 'c'}) do task:AddObject(name) end
play_field:GetLevelScreen():AddTask(task)
)";

class ScriptHeldValuesTest : public PlayFieldFixture
{
protected:
    // A script error with this text was reported (with its traceback).
    bool Reported(const std::string& text) const
    {
        for (const std::string& line : scriptErrors)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    void EndLevel()
    {
        Run("play_field:GetLevelScreen():DestroySelf()");
        for (int i = 0; i < 3; ++i)
            Frame();
        level = nullptr;
    }
};

TEST_F(ScriptHeldValuesTest, OnePictureServesManyObjectsThroughAFindAndTheLevelsEnd)
{
    Load(kOnePictureScene);
    for (const char* name : {"a", "b", "c", "d"})
        ASSERT_TRUE(PlayField()->HasObject(name)) << name;
    EXPECT_EQ("b", NameAt(80, 40));

    // The first object goes: the others still show their pictures.
    Run("play_field:DeleteObject('a')");
    Frame();
    EXPECT_EQ("b", NameAt(80, 40));
    EXPECT_EQ("c", NameAt(120, 40));
    EXPECT_EQ("d", NameAt(160, 40));

    // A find takes one away to the panel; then the level ends.
    Run("play_field:OnObjectFound(play_field:GetObject('b'))");
    Calls();
    Frame();
    EXPECT_EQ("c", NameAt(120, 40));
    EndLevel();
    EXPECT_TRUE(scriptErrors.empty()) << scriptErrors.front();
}

TEST_F(ScriptHeldValuesTest, APictureNobodyOwnsIsTakenOverAndOneWithAnOwnerIsCopied)
{
    Load("picture = CreateAnimationByTextureName(box)\n"
         "first = play_field:CreateObject('first', picture, 40, 40, 1, 0, 1, 1)\n"
         "second = play_field:CreateObject('second', picture, 80, 40, 1, 0, 1, 1)\n");
    CGameObject* first = PlayField()->GetObject("first");
    CGameObject* second = PlayField()->GetObject("second");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->GetAnimation(), second->GetAnimation());
    Run("same = first:GetAnimation() == picture");
    EXPECT_TRUE(luabind::object_cast<bool>(luabind::globals(scripts->GetState())["same"]))
        << "the first object took the script's picture itself";
    Run("first = nil second = nil picture = nil");
}

// Pictures of owners other than game objects: an object given one shows a
// copy of its own, whichever of the two ends first, while the other still
// shows its picture.
TEST_F(ScriptHeldValuesTest, AnObjectGivenAPictureOfAnotherOwnerShowsItsOwnCopy)
{
    struct Owner {
        const char* name;
        const char* make;  // makes owner and sets held to its picture
    };
    const Owner owners[] = {
        {"slider numbers", "owner = CreateSlider() owner:SetXY(100, 100) owner:SetNumbersTexture(box, 8, 8)"
                           " held = owner:GetNumbersAnimation()"},
        {"animation entity", "owner = CreateAnimation(CreateScreen(), box) owner:SetXY(100, 100)"
                             " held = owner:GetAnimation()"},
    };
    const char* const ends[][2] = {{"play_field:DeleteObject('e')", "owner:Destroy()"},
                                   {"owner:Destroy()", "play_field:DeleteObject('e')"}};
    Load("");
    for (const Owner& owner : owners) {
        for (const auto& order : ends) {
            SCOPED_TRACE(std::string(owner.name) + ", first " + order[0]);
            Run(owner.make);
            Run("play_field:CreateObject('e', held, 40, 40, 1, 0, 1, 1)");
            ASSERT_TRUE(PlayField()->HasObject("e"));
            const palAnimation* held = luabind::object_cast<palAnimation*>(luabind::globals(scripts->GetState())["held"]);
            EXPECT_NE(held, PlayField()->GetObject("e")->GetAnimation());
            for (const char* end : order) {
                Run(end);
                Frame();
                RunEngineFrame(pal, [this] { app->Manager().Render(); });
            }
            Run("owner = nil held = nil collectgarbage('collect')");
            Frame();
        }
    }
    EXPECT_TRUE(scriptErrors.empty()) << scriptErrors.front();
}

// ---- Buttons ----

TEST_F(ScriptHeldValuesTest, AButtonTellsNothingToAListenerScreenThatIsGone)
{
    Load("");
    // The listener screen is no parent of the button: nothing ends the
    // button with it.
    Run("picture = CreateAnimationByTextureName(box) listener = CreateScreen()"
        " button = CreateButton(picture, picture, picture, 'b', listener) button:SetXY(20, 30)"
        " listener:Destroy()");
    Frame();
    Frame();
    MoveMouse(20, 30);
    Click(20, 30);
    Run("hovered = button:IsMouseOver()");
    EXPECT_TRUE(luabind::object_cast<bool>(luabind::globals(scripts->GetState())["hovered"]));
    MoveMouse(10, 10);
    EXPECT_TRUE(scriptErrors.empty()) << scriptErrors.front();
    Run("button:Destroy() button = nil listener = nil picture = nil");
}

TEST_F(ScriptHeldValuesTest, AButtonWithoutAnOverSpriteHitTestsWithTheSpriteItHasNow)
{
    Load("");
    Run("picture = CreateAnimationByTextureName(box)"
        " button = CreateButton(picture, picture, picture, 'b', nil) button:SetXY(20, 30)");
    Frame();
    RunEngineFrame(pal, [this] { app->Manager().Render(); });  // the up sprite is drawn
    // No over sprite: the hit test takes the drawn one, which a setter replaces.
    Run("button:SetSpriteOver('') button:SetSpriteUp(CreateAnimationByTextureName(box))");
    MoveMouse(20, 30);
    Run("hovered = button:IsMouseOver()");
    EXPECT_TRUE(luabind::object_cast<bool>(luabind::globals(scripts->GetState())["hovered"]));
    Run("button:Destroy() button = nil picture = nil");
}

// ---- Values a script passes in ----

TEST_F(ScriptHeldValuesTest, TheScreenTakesNoPartOfACompositionAsItsElement)
{
    Load("");
    Run("sequence = CreateCompositionSequence() element = CreateCompositionElement(box)"
        " sequence:AddElement(element) screen = CreateScreen() sequence:AttachTo(screen)"
        " screen:AttachElement(element) screen:AttachElement(element:GetEffector())"
        " other = CreateCompositionElement(box) screen:AttachElement(other:GetEffector())");
    EXPECT_EQ(3, CountOf(log.Text(), "the entity belongs to a composition"));
    Run("attached = element:GetParent() == nil");
    EXPECT_TRUE(luabind::object_cast<bool>(luabind::globals(scripts->GetState())["attached"]));
    Run("screen:Destroy()");
    for (int i = 0; i < 3; ++i)
        Frame();
    Run("sequence = nil element = nil screen = nil other = nil collectgarbage('collect')");
    EXPECT_TRUE(scriptErrors.empty()) << scriptErrors.front();
}

// An element's own effector stays the element's whatever the script did to
// its parent link first: a screen refuses it, and it is deleted once, with
// the element.
TEST_F(ScriptHeldValuesTest, AScreenRefusesAnElementsOwnEffectorWhateverItsParentLink)
{
    const char* const unlinks[] = {"", "effector:Detach()", "effector:AttachTo(CreateScreen())",
                                   "element:DestroyEffectors()", "element:DestroyChildren()"};
    Load("");
    for (const char* unlink : unlinks) {
        SCOPED_TRACE(unlink);
        const int refusals = CountOf(log.Text(), "the entity belongs to a composition");
        Run(std::string("screen = CreateScreen() element = CreateCompositionElement(box)"
                        " effector = element:GetEffector() ") +
            unlink + " screen:AttachElement(effector)");
        EXPECT_EQ(refusals + 1, CountOf(log.Text(), "the entity belongs to a composition"));
        const luabind::object globals = luabind::globals(scripts->GetState());
        EXPECT_NE(luabind::object_cast<TIRQFramework::CEntity*>(globals["screen"]),
                  luabind::object_cast<TIRQFramework::CEntity*>(globals["effector"])->GetParent());
        Run("element:Destroy() screen:Destroy()");
        for (int i = 0; i < 3; ++i)
            Frame();
        Run("screen = nil element = nil effector = nil collectgarbage('collect')");
    }
    EXPECT_TRUE(scriptErrors.empty()) << scriptErrors.front();
}

TEST_F(ScriptHeldValuesTest, SplineKeysWithoutAnEffectorAreAScriptError)
{
    Load("");
    Run("MakePositionKeysBySpline(nil, Vector(0, 0), Vector(1, 1), Vector(2, 2), Vector(3, 3), 4, 1, 0)");
    EXPECT_TRUE(Reported("MakePositionKeysBySpline: no effector"));
    scriptErrors.clear();
}

TEST_F(ScriptHeldValuesTest, ARotatedVectorIsTheScriptsOwnVector)
{
    Load("");
    Run("local v = Vector(1, 0) same = v:Rotate(0) == v"
        " rotated = Vector(0, 2):Rotate(0) collectgarbage('collect') x = rotated.x + rotated.y");
    lua_State* L = scripts->GetState();
    EXPECT_TRUE(luabind::object_cast<bool>(luabind::globals(L)["same"]));
    EXPECT_FLOAT_EQ(2.0f, luabind::object_cast<float>(luabind::globals(L)["x"]));
    Run("rotated = nil");
}

TEST_F(ScriptHeldValuesTest, FixAngleReturnsForEveryNumberAndRefusesNonFiniteOnes)
{
    Load("");
    Run("fix_angle(2 ^ 27) fix_angle(-2 ^ 100) fix_angle(3.4e38) fix_angle(1)");
    EXPECT_EQ(0, CountOf(log.Text(), "fix_angle"));
    Run("fix_angle(1 / 0) fix_angle(-1 / 0) fix_angle(0 / 0)");
    EXPECT_EQ(3, CountOf(log.Text(), "fix_angle: the angle is not a finite number"));
    EXPECT_TRUE(scriptErrors.empty()) << scriptErrors.front();
}

// ---- A value kept past its owner ----

struct HeldValueCase {
    const char* name;
    const char* obtain;  // sets the global "held"
    const char* end;     // ends or replaces its owner
    const char* use;
    const char* error;
};

void PrintTo(const HeldValueCase& c, std::ostream* out) { *out << c.name; }

class HeldValueTest : public ScriptHeldValuesTest, public ::testing::WithParamInterface<HeldValueCase>
{
};

TEST_P(HeldValueTest, UseAfterItsOwnerEndsIsAScriptErrorAndPlayGoesOn)
{
    const HeldValueCase& row = GetParam();
    Load(std::string(kOnePictureScene) +
         "spark = play_field:GetObject('c'):AddParticleSystem('none.psi', '', false)\n"
         "button = CreateButton(CreateAnimationByTextureName(box), CreateAnimationByTextureName(box),"
         " CreateAnimationByTextureName(box), 'button', nil)\n");
    const Norvane::CEntityRef<CLevelScreen> alive(level);
    Run(std::string("held = nil ") + row.obtain);
    Run("obtained = held ~= nil");
    ASSERT_TRUE(luabind::object_cast<bool>(luabind::globals(scripts->GetState())["obtained"]));
    ASSERT_TRUE(scriptErrors.empty()) << scriptErrors.front();

    Run(row.end);
    for (int i = 0; i < 3; ++i)
        Frame();
    ASSERT_TRUE(scriptErrors.empty()) << scriptErrors.front();

    Norvane::CScriptManager::ForgetReportedErrors();
    Run(row.use);
    EXPECT_TRUE(Reported(row.error)) << "the use is refused";
    scriptErrors.clear();

    // Play goes on.
    Frame();
    Run("after = CreateScreen() after:Destroy() after = nil");
    Frame();
    EXPECT_TRUE(scriptErrors.empty()) << scriptErrors.front();
    Run("held = nil spark = nil button = nil collectgarbage('collect')");
    if (alive.Get())
        EndLevel();
    level = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Getters, HeldValueTest,
    ::testing::Values(
        HeldValueCase{"ScreenTimerClear", "screen = CreateScreen() held = screen:GetTimer()", "screen:Destroy()",
                      "held:Clear()", "attempt to use a deleted Timer"},
        HeldValueCase{"ScreenTimerInTimer", "screen = CreateScreen() held = screen:GetTimer()", "screen:Destroy()",
                      "Timer('print', 1, held)", "attempt to use a deleted Timer"},
        HeldValueCase{"ScreenTimerInTimerDoString", "screen = CreateScreen() held = screen:GetTimer()",
                      "screen:Destroy()", "TimerDoString('x = 1', 1, held)", "attempt to use a deleted Timer"},
        HeldValueCase{"PlayFieldTimer", "held = play_field:GetTimer()",
                      "play_field:GetLevelScreen():DestroySelf()", "held:Clear()",
                      "attempt to use a deleted Timer"},
        HeldValueCase{"PlayFieldTimerInTimerDoString", "held = play_field:GetTimer()",
                      "play_field:GetLevelScreen():DestroySelf()", "TimerDoString('x = 1', 0, held)",
                      "attempt to use a deleted Timer"},
        HeldValueCase{"LevelTask", "held = play_field:GetLevelScreen():GetTask('a')",
                      "play_field:GetLevelScreen():DestroySelf()", "held:GetNumberOfObjects()",
                      "attempt to use a deleted CTask"},
        HeldValueCase{"ButtonSpriteUpReplaced", "held = button:GetSpriteUp()",
                      "button:SetSpriteUp(CreateAnimationByTextureName(box))", "held:GetWidth()",
                      "attempt to use a deleted spr"},
        HeldValueCase{"ButtonSpriteOverDeleted", "held = button:GetSpriteOver()", "button:Destroy()",
                      "held:GetWidth()", "attempt to use a deleted spr"},
        HeldValueCase{"ButtonSpriteDownAsArgument", "held = button:GetSpriteDown()", "button:Destroy()",
                      "SetSpriteColor(held, '0xFFFFFFFF')", "attempt to use a deleted spr"},
        HeldValueCase{"AnimEntityAnimationDeleted", "entity = CreateAnimation(CreateScreen(), box) "
                      "held = entity:GetAnimation()", "entity:Destroy()", "held:GetWidth()",
                      "attempt to use a deleted"},
        HeldValueCase{"AnimEntityAnimationReplaced", "entity = CreateAnimation(CreateScreen(), box) "
                      "held = entity:GetAnimation()", "entity:SetAnimRef('no such animation')",
                      "held:Play()", "attempt to use a deleted"},
        HeldValueCase{"GameObjectAnimationReplaced", "held = play_field:GetObject('c'):GetAnimation()",
                      "play_field:GetObject('c'):SetAnimation(play_field:GetObject('b'):GetAnimation())",
                      "held:GetWidth()", "attempt to use a deleted"},
        HeldValueCase{"GameObjectAnimationDeleted", "held = play_field:GetObject('b'):GetAnimation()",
                      "play_field:DeleteObject('b')", "play_field:CreateObject('e', held, 0, 0, 0, 0, 1, 1)",
                      "attempt to use a deleted"},
        HeldValueCase{"ParticleSystem", "held = spark:GetParticleSystem()", "spark:Destroy()", "held:Fire()",
                      "attempt to use a deleted palParticleSystem"},
        HeldValueCase{"ParticleSystemOfAGameObjectReset", "held = spark:GetParticleSystem()",
                      "play_field:GetObject('c'):ResetParticleSystem()", "held:Stop(true)",
                      "attempt to use a deleted palParticleSystem"},
        HeldValueCase{"ParticleSystemInfo", "held = spark:GetParticleSystem().info", "spark:Destroy()",
                      "held.fDirection = 1", "attempt to use a deleted palParticleSystemInfo"},
        HeldValueCase{"ParticleSystemInfoRead", "held = spark:GetParticleSystem().info",
                      "play_field:GetLevelScreen():DestroySelf()", "x = held.fDirection",
                      "attempt to use a deleted palParticleSystemInfo"}),
    [](const ::testing::TestParamInfo<HeldValueCase>& info) { return std::string(info.param.name); });

}  // namespace
