// Effectors with a delayed start and a life window, the self-registering
// effector, and the effector script classes through the real script host:
// ownership of script-made effectors, targets destroyed or collected while
// their effectors run.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/Effectors/AnimationEffectorEx.h"
#include "Norvane/Engine/EntityManager.h"
#include "support/CountOf.h"
#include "support/EntityTestSupport.h"
#include "support/LogInTempFolder.h"

namespace {

using namespace Norvane;
using TIRQFramework::CEntity;

enum { X = 1, OPACITY = 4 };

TEST(AnimationEffectorEx, PlayAtShowsTheFirstValuesAndWaitsForTheDelay)
{
    CEntity target;
    CAnimationEffectorEx effector;
    effector.AttachTo(&target);
    effector.SetKey(OPACITY, 0, 0);
    effector.SetKey(OPACITY, 1, 1);
    effector.PlayAt(1.0f);
    EXPECT_FLOAT_EQ(0, target.GetOpacity());
    EXPECT_FALSE(effector.IsPaused());
    effector.Update(0.5f);
    EXPECT_FLOAT_EQ(0, effector.GetCurrentTime());
    effector.Update(0.75f);  // the delay runs out: the whole step counts
    EXPECT_FLOAT_EQ(0.75f, effector.GetCurrentTime());
    EXPECT_FLOAT_EQ(0.75f, target.GetOpacity());
}

TEST(AnimationEffectorEx, PlayAtWithoutTargetOnlyStoresTheDelay)
{
    CAnimationEffectorEx effector;
    effector.PlayAt(2.0f);
    EXPECT_TRUE(effector.IsDelayedStartPending());
    EXPECT_FLOAT_EQ(2.0f, effector.GetRemainingDelay());
    EXPECT_TRUE(effector.IsPaused());
}

TEST(AnimationEffectorEx, LifeWindowShowsTheTargetOnlyInsideIt)
{
    struct Step {
        float dt;
        bool visible;
    };
    const std::vector<Step> steps = {{0.25f, false}, {0.25f, true}, {0.4f, true}, {0.2f, false}, {1.0f, false}};
    CEntity target;
    CAnimationEffectorEx effector;
    effector.AttachTo(&target);
    effector.SetKey(X, 0, 0);
    effector.SetKey(X, 2, 20);
    effector.SetLifeTime(0.5f, 1.0f);
    effector.Play();
    int n = 0;
    for (const Step& step : steps) {
        effector.Update(step.dt);
        EXPECT_EQ(step.visible, target.IsVisible()) << "step " << n++;
    }
    EXPECT_TRUE(effector.IsPaused());  // ended, and left the target hidden

    effector.SetToStart();
    EXPECT_FALSE(target.IsVisible());
    effector.SetLifeTime(0, 3);
    EXPECT_FLOAT_EQ(3, effector.GetAnimationTime());
    effector.SetToStart();
    EXPECT_TRUE(target.IsVisible());
    effector.SetToFinish();
    EXPECT_TRUE(target.IsVisible());
    EXPECT_FLOAT_EQ(20, target.GetX());
    EXPECT_TRUE(effector.IsPaused());
}

// An entity driven on its own timeline, as a composition element is.
class CTimelineProbe : public CEntity, public CTimelineElement
{
public:
    void SetVisible(bool visible) override { calls.push_back(visible); }
    std::vector<bool> calls;
};

TEST(AnimationEffectorEx, InsideAnOwnersUpdateOnlyATimelineElementIsSwitchedOnItsTimeline)
{
    CTimelineProbe element;
    CEntity plain;
    CAnimationEffectorEx effector;
    effector.SetLifeTime(0.5f, 1.0f);
    effector.SetAnimationTime(2);

    effector.AttachTo(&element);
    effector.Resume();
    CTimelineElement::s_insideUpdate = true;
    effector.Update(0.25f);
    EXPECT_EQ(std::vector<bool>{false}, element.calls);
    EXPECT_TRUE(element.IsVisible());  // its entity flag is not touched

    // Taken from the element and attached to a plain entity: the plain
    // visible flag is switched, whatever the owner's flag says.
    effector.AttachTo(&plain);
    effector.Update(0.0f);
    EXPECT_FALSE(plain.IsVisible());
    effector.Update(0.5f);
    EXPECT_TRUE(plain.IsVisible());
    CTimelineElement::s_insideUpdate = false;
    EXPECT_EQ(1u, element.calls.size());
}

// ---- Script classes ----

testsupport::TestEngine* s_engine = nullptr;

// Calls the script global "OnTestTick" in every update, as entities that
// report to scripts do.
class CTickEntity : public CEntity
{
public:
    void Update(float) override { CallScriptFunction<void>(CScriptManager::Instance(), "OnTestTick"); }
};

class EffectorScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_engine = &engine;
        CScriptManager::ForgetReportedErrors();
        CScriptManager::SetConsole([this](const std::string& line) { console.push_back(line); }, [] {});
        Run("function OnTestTick() end");
    }

    void TearDown() override
    {
        Run("OnTestTick = nil collectgarbage('collect')");
        CScriptManager::SetConsole(nullptr, nullptr);
        s_engine = nullptr;
    }

    void Run(const std::string& text) { scripts->DoString(text); }
    void Frame(float dt = 0.25f) { engine.Manager().Update(dt); }
    CEntity* Find(const std::string& name) { return engine.Manager().FindEntity(name); }

    testsupport::LogInTempFolder log;
    testsupport::TestEngine engine;
    CScriptManager* scripts = CScriptManager::Instance();
    std::vector<std::string> console;
};

TEST_F(EffectorScriptTest, CreatedEffectorFindsItsTargetByNameAndPlays)
{
    CEntity* target = new CEntity;
    target->SetName("box");
    engine.Manager().RegisterEntity(target);
    Frame();
    Run("e = CreateAnimationEffector()"
        " e:AttachTo('nobody')"
        " e:AttachTo('box')"
        " e:SetKey(1, 0, 0) e:SetKey(1, 1, 100) e:SetKey(9, 1, 1) e:SetKey(0, 1, 1)"
        " e:SetSmoothMode(1, true) assert(e:IsSmoothMode(1))"
        " e:SetDestroysOnEnd(true) assert(e:IsDestroysOnEnd())"
        " assert(e:GetAnimationTime() == 1)"
        " e:Play()");
    ASSERT_TRUE(console.empty()) << console.front();
    Frame(0.5f);  // admitted
    Frame(0.5f);
    EXPECT_FLOAT_EQ(50, target->GetX());
    Frame(0.75f);  // ends, destroys itself
    Frame();
    EXPECT_FLOAT_EQ(100, target->GetX());
    EXPECT_FALSE(target->HasChilds());
    const std::string text = log.Text();
    EXPECT_EQ(1, CountOf(text, "Attaching to a NULL object"));
    EXPECT_EQ(1, CountOf(text, "Track 9 does not exist"));
    EXPECT_EQ(1, CountOf(text, "Track 0 does not exist"));

    Run("e:Play()");  // the script kept a reference to the deleted effector
    ASSERT_FALSE(console.empty());
    EXPECT_NE(std::string::npos, console[0].find("attempt to use a deleted entity"));
    Run("e = nil");
}

TEST_F(EffectorScriptTest, ScriptMadeEffectorsAreDeletedOnceByTheirOwner)
{
    const int before = TIRQFramework::CCountBase::GetCount();
    // A plain effector belongs to the script object; the self-registering
    // one to the entity manager, the script object only refers to it.
    Run("plain = AnimationEffector() plain:SetKey(1, 0, 1) plain:SetLifeTime(0, 1)"
        " auto = AutoRegAnimationEffector() auto:SetKey(4, 1, 0)");
    ASSERT_TRUE(console.empty()) << console.front();
    EXPECT_EQ(before + 2, TIRQFramework::CCountBase::GetCount());
    Run("plain = nil auto = nil collectgarbage('collect')");
    EXPECT_EQ(before + 1, TIRQFramework::CCountBase::GetCount());
    Frame();
    ASSERT_EQ(1u, engine.Manager().GetEntities().size());
    engine.Manager().GetEntities()[0]->Destroy();
    Frame();
    EXPECT_EQ(before, TIRQFramework::CCountBase::GetCount());
}

TEST_F(EffectorScriptTest, ScriptDestroyingTheTargetFromACallbackEndsTheEffectorCleanly)
{
    engine.Manager().RegisterEntity(new CTickEntity);
    CEntity* target = new CEntity;
    target->SetName("box");
    engine.Manager().RegisterEntity(target);
    Frame();
    Run("e = CreateAnimationEffector() e:AttachTo('box') e:SetMode(4)"
        " e:SetKey(1, 0, 0) e:SetKey(1, 1, 10) e:Play()"
        " ticks = 0"
        " function OnTestTick() ticks = ticks + 1 if ticks == 3 then e:GetParent():Destroy() end end");
    Frame();
    Frame();
    EXPECT_NE(nullptr, Find("box"));
    EXPECT_FLOAT_EQ(2.5f, target->GetX());
    Frame();  // the callback destroys the target before the effector runs
    Frame();  // both are swept
    Frame();
    EXPECT_EQ(nullptr, Find("box"));
    EXPECT_EQ(1u, engine.Manager().GetEntities().size());
    Run("local ok, message = pcall(function() e:Play() end)"
        " assert(not ok and string.find(message, 'deleted entity', 1, true), message) e = nil");
    EXPECT_TRUE(console.empty()) << console.front();
}

TEST_F(EffectorScriptTest, TargetCollectedByTheScriptLeavesTheEffectorWithoutTarget)
{
    // The target is a script-owned entity (unpaused, so that its children
    // run) that the collector deletes while the registered effector still
    // runs on it.
    Run("target = AnimationEffector() target:Go()"
        " e = CreateAnimationEffector() e:AttachTo(target) e:SetMode(4)"
        " e:SetKey(1, 0, 0) e:SetKey(1, 1, 10) e:Play()");
    Frame();
    Frame();
    Run("assert(target:GetX() == 2.5) target = nil collectgarbage('collect')");
    Frame();
    Frame();
    Run("assert(e:GetParent() == nil) e:Play() e:Destroy() e = nil");
    Frame();
    EXPECT_TRUE(console.empty()) << ::testing::PrintToString(console);
    EXPECT_TRUE(engine.Manager().GetEntities().empty()) << engine.Manager().GetEntities().size();
}

}  // namespace
