// The hint effect: four emitters circling the hinted object, the countdown
// and the one burst that ends it, and the Z the scripts choose.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/Entities/ParticleSystemEntity.h"
#include "src/Screens/Level/PlayField/GameObject.h"
#include "src/Screens/Level/PlayField/Hint.h"
#include "support/EntityTestSupport.h"
#include "support/LogInTempFolder.h"

namespace {

using Norvane::CParticleSystemEntity;
using Norvane::CScriptManager;

const float kPi = 3.14159265358979f;

struct Point {
    float x, y;
};

// Each test gets a fresh script whose GetHintZ answers the target's Z plus 10, a new Hint and a
// target at (100, 50) with Z 3, so a started hint's Z is 13.
class HintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CScriptManager::ForgetReportedErrors();
        // Script console lines are gathered into errors, and TearDown fails a test that leaves any
        // there.
        CScriptManager::SetConsole([this](const std::string& line) { errors.push_back(line); }, [] {});
        Run("function GetHintZ(target) return target:GetZ() + 10 end");
        hint = new Hint;
        target = new CGameObject("vase", nullptr, 100, 50, 3, 0, 1, 1);
    }

    void TearDown() override
    {
        // The global lives in the shared script state, so it is removed before the next test's
        // SetUp defines it again.
        Run("GetHintZ = nil");
        CScriptManager::SetConsole(nullptr, nullptr);
        // gtest streams the message only when the check fails, so front() is read only when errors
        // holds a line.
        EXPECT_TRUE(errors.empty()) << errors.front();
    }

    void Run(const std::string& text) { CScriptManager::Instance()->DoString(text); }

    // Emitter positions relative to the hint.
    std::vector<Point> EmitterPositions() const
    {
        std::vector<Point> points;
        // Each emitter's parent is the hint (checked in the first test), so these coordinates are
        // offsets from the hint's position.
        for (CParticleSystemEntity* emitter : hint->GetEmitters())
            points.push_back({emitter->GetX(), emitter->GetY()});
        return points;
    }

    static void ExpectNear(const std::vector<Point>& expected, const std::vector<Point>& actual)
    {
        // A failed ASSERT here returns only from this helper; the calling test goes on.
        ASSERT_EQ(expected.size(), actual.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_NEAR(expected[i].x, actual[i].x, 1e-3f) << "emitter " << i;
            EXPECT_NEAR(expected[i].y, actual[i].y, 1e-3f) << "emitter " << i;
        }
    }

    // Whether every emitter has the burst's settings.
    bool AllBurst() const
    {
        for (CParticleSystemEntity* emitter : hint->GetEmitters())
            if (emitter->GetParticleSystem()->info.nEmission != Hint::kBurstEmission)
                return false;
        // An empty emitter list answers false, so a hint that was never started never counts as
        // burst.
        return !hint->GetEmitters().empty();
    }

    testsupport::LogInTempFolder log;
    testsupport::TestEngine engine;
    std::vector<std::string> errors;
    Hint* hint = nullptr;
    CGameObject* target = nullptr;
};

TEST_F(HintTest, StartsHiddenAndPausedThenCirclesTheTargetAtHalfATurnASecond)
{
    EXPECT_TRUE(hint->GetPausedFlag());
    EXPECT_TRUE(hint->GetEmitters().empty());

    hint->Start(target);
    EXPECT_FALSE(hint->GetPausedFlag());
    EXPECT_FALSE(hint->GetHiddenFlag());
    EXPECT_FLOAT_EQ(100.0f, hint->GetScrX());
    EXPECT_FLOAT_EQ(50.0f, hint->GetScrY());
    EXPECT_FLOAT_EQ(13.0f, hint->GetZ()) << "the Z the script gives";
    // The countdown starts at 4 seconds.
    EXPECT_FLOAT_EQ(4.0f, hint->GetCountdown());
    for (CParticleSystemEntity* emitter : hint->GetEmitters()) {
        EXPECT_EQ(hint, emitter->GetParent());
        EXPECT_TRUE(emitter->IsRegistered());
    }
    // The four emitters start a quarter turn apart on a circle of radius 60.
    ExpectNear({{60, 0}, {0, 60}, {-60, 0}, {0, -60}}, EmitterPositions());

    // Half a turn a second for 0.5 s is a quarter turn, so each emitter moves to the next one's
    // place: (60, 0) goes to (0, 60).
    hint->Update(0.5f);
    ExpectNear({{0, 60}, {-60, 0}, {0, -60}, {60, 0}}, EmitterPositions());
    EXPECT_FLOAT_EQ(3.5f, hint->GetCountdown());

    // The mark stays where it was put when its object moves away.
    target->SetXY(10, 10);
    // The hint keeps the screen position it took at Start, not the target's new one.
    hint->Update(0.1f);
    EXPECT_FLOAT_EQ(100.0f, hint->GetScrX());
    EXPECT_FLOAT_EQ(50.0f, hint->GetScrY());
}

TEST_F(HintTest, TheCountdownEndsInOneBurstWithItsOwnSettingsAndThePresetsOthers)
{
    hint->Start(target);
    // Settings the preset would give, which the burst keeps.
    for (CParticleSystemEntity* emitter : hint->GetEmitters()) {
        emitter->GetParticleSystem()->info.fDirection = 1.25f;
        emitter->GetParticleSystem()->info.fGravityMax = 7.0f;
        emitter->GetParticleSystem()->info.nEmission = 50;
    }
    // After 3.9 s the countdown is 0.1. The next 0.1 s brings it to 0, and 0 must count as
    // finished.
    hint->Update(3.9f);
    EXPECT_FALSE(AllBurst());
    hint->Update(0.1f);
    ASSERT_TRUE(AllBurst()) << "a countdown at exactly 0 bursts";
    for (CParticleSystemEntity* emitter : hint->GetEmitters()) {
        const palParticleSystem& system = *emitter->GetParticleSystem();
        const palParticleSystemInfo& info = system.info;
        EXPECT_FLOAT_EQ(0.8f, info.fLifetime);
        EXPECT_FLOAT_EQ(2 * kPi, info.fSpread);
        EXPECT_FLOAT_EQ(20.0f, info.fSpeedMin);
        EXPECT_FLOAT_EQ(30.0f, info.fSpeedMax);
        EXPECT_FLOAT_EQ(1.0f, info.fParticleLifeMin);
        EXPECT_FLOAT_EQ(2.0f, info.fParticleLifeMax);
        EXPECT_FLOAT_EQ(1.25f, info.fDirection);
        EXPECT_FLOAT_EQ(7.0f, info.fGravityMax);
        // An age of 0 shows the particle system was restarted for the burst.
        EXPECT_FLOAT_EQ(0.0f, system.GetAge()) << "fired again";
    }

    // Neither a later update nor a second finish bursts again.
    CParticleSystemEntity* first = hint->GetEmitters().front();
    // A second burst would set fSpeedMin back to 20, so a 5 still there after Update and Finish
    // shows no burst ran.
    first->GetParticleSystem()->info.fSpeedMin = 5.0f;
    hint->Update(1.0f);
    hint->Finish();
    EXPECT_FLOAT_EQ(5.0f, first->GetParticleSystem()->info.fSpeedMin);
    EXPECT_FALSE(hint->GetHiddenFlag()) << "the hint stays shown while the burst dies out";
}

TEST_F(HintTest, FinishingEarlyOrALongFrameBurstsAtOnceAndOnlyOnce)
{
    struct Case {
        const char* what;
        bool finish;
        float dt;
    } cases[] = {{"a click on the target", true, 0.0f}, {"a frame longer than the countdown", false, 10.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hint->Start(target);
        // Start resets the countdown to 4 in each case, and 1 s leaves 3. Then either Finish ends
        // it, or a 10 s frame takes it to about -7. That is why the check below is "at most 0".
        hint->Update(1.0f);
        if (c.finish)
            hint->Finish();
        else
            hint->Update(c.dt);
        EXPECT_TRUE(AllBurst());
        EXPECT_LE(hint->GetCountdown(), 0.0f);

        CParticleSystemEntity* first = hint->GetEmitters().front();
        // This is the same marker as in the test above: a repeated burst would overwrite the 5.
        first->GetParticleSystem()->info.fSpeedMin = 5.0f;
        hint->Update(4.0f);
        EXPECT_FLOAT_EQ(5.0f, first->GetParticleSystem()->info.fSpeedMin) << "no second burst";
    }
}

TEST_F(HintTest, ASecondStartReplacesTheEmittersAndSurvivesOnesDestroyedMeanwhile)
{
    hint->Start(target);
    std::vector<CParticleSystemEntity*> old = hint->GetEmitters();
    // The update runs halfway through the countdown, so the reset to 4 by the second Start can be
    // seen.
    hint->Update(2.0f);

    auto* other = new CGameObject("cup", nullptr, 20, 30, 0, 0, 1, 1);
    hint->Start(other);
    for (CParticleSystemEntity* emitter : old)
        EXPECT_TRUE(emitter->IsDestroyed());
    EXPECT_EQ(4u, hint->GetEmitters().size());
    EXPECT_FLOAT_EQ(4.0f, hint->GetCountdown());
    EXPECT_FLOAT_EQ(20.0f, hint->GetScrX());
    ExpectNear({{60, 0}, {0, 60}, {-60, 0}, {0, -60}}, EmitterPositions());

    // Emitters a script destroys are passed over once they are gone.
    hint->GetEmitters()[1]->Destroy();
    // The destroyed emitter drops out of GetEmitters only after the manager's updates; this test
    // runs two before counting.
    engine.Manager().Update(0.0f);
    engine.Manager().Update(0.0f);
    EXPECT_EQ(3u, hint->GetEmitters().size());
    hint->Update(0.5f);
    hint->Finish();
    EXPECT_TRUE(AllBurst());
}

// A number from GetHintZ is used as it is. A string or no value falls back to kDefaultZ quietly. A
// raised error or a missing function also falls back, but is reported on the console.
TEST_F(HintTest, AZThatTheScriptsDoNotGiveIsTheDefault)
{
    struct Case {
        const char* script;
        float z;
        bool reported;
    } cases[] = {
        {"function GetHintZ(target) return 7.5 end", 7.5f, false},
        {"function GetHintZ(target) return 'high' end", Hint::kDefaultZ, false},
        {"function GetHintZ(target) end", Hint::kDefaultZ, false},
        {"function GetHintZ(target) error('no z here') end", Hint::kDefaultZ, true},
        {"GetHintZ = nil", Hint::kDefaultZ, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Run(c.script);
        // Z is zeroed so that each case reads the Z set by its own Start, not the one left by the
        // case before.
        hint->SetZ(0.0f);
        hint->Start(target);
        EXPECT_FLOAT_EQ(c.z, hint->GetZ());
        EXPECT_EQ(c.reported, !errors.empty());
        errors.clear();
        // Errors and earlier reports are cleared so the next case's reported flag is judged on its
        // own.
        CScriptManager::ForgetReportedErrors();
    }
}

}  // namespace
