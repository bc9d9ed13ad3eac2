// The key-frame effector over time: a table of key sets, modes and time
// steps with what the target shows after each step; seeking forwards and
// backwards; Bezier keys; track numbers out of range; ending through the
// real entity manager.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Norvane/Engine/EntityManager.h"
#include "Norvane/Engine/EntityRef.h"
#include "framework/AnimationEffector.h"
#include "support/CountOf.h"
#include "support/EntityTestSupport.h"
#include "support/LogInTempFolder.h"

namespace {

using TIRQFramework::CAnimationEffector;
using TIRQFramework::CEntity;

enum { X = 1, Y = 2, ANGLE = 3, OPACITY = 4, SCALE = 5, SCALE_X = 6, SCALE_Y = 7 };

// An effector attached to a plain entity, its target; the fixtures below
// give every test its own pair.
struct Attached {
    Attached() { effector.AttachTo(&target); }
    CEntity target;
    CAnimationEffector effector;
};

class EffectorOnTarget : public ::testing::Test, protected Attached
{
};

struct Key {
    int track;
    float time;
    float value;
};

// What the target shows after one update of dt seconds (dt < 0: no update,
// the state right after Play).
struct Step {
    float dt;
    float x, opacity, scale;
    bool paused;
};

struct TrackCase {
    const char* what;
    std::vector<Key> keys;
    int mode;
    bool smoothX;
    float duration;  // < 0: as the keys make it
    std::vector<Step> steps;
    int modeAfter;   // < 0: not checked
};

void PrintTo(const TrackCase& c, std::ostream* os)
{
    *os << c.what;
}

const float kNoDuration = -1.0f;
const float kAtPlay = -1.0f;

const TrackCase kTrackCases[] = {
    {"linear keys, single play ends on the first frame past the duration",
     {{X, 0, 0}, {X, 1, 10}, {OPACITY, 0, 0}, {OPACITY, 1, 1}, {SCALE, 0, 1}, {SCALE, 1, 3}},
     2, true, kNoDuration,
     {{kAtPlay, 0, 0, 1, false}, {0.25f, 2.5f, 0.25f, 1.5f, false}, {0.5f, 7.5f, 0.75f, 2.5f, false},
      {0.25f, 10, 1, 3, false}, {0.1f, 10, 1, 3, true}},
     -1},
    {"opacity keys 0 and 2 clamp when written, interpolate unclamped",
     {{OPACITY, 0, 0}, {OPACITY, 1, 2}},
     2, true, kNoDuration,
     {{0.25f, 0, 0.5f, 1, false}, {0.25f, 0, 1, 1, false}, {0.25f, 0, 1, 1, false}},
     -1},
    {"keys set out of order play in time order",
     {{X, 1, 10}, {X, 0.5f, 20}, {X, 0, 0}},
     2, true, kNoDuration,
     {{0.25f, 10, 1, 1, false}, {0.25f, 20, 1, 1, false}, {0.25f, 15, 1, 1, false}},
     -1},
    {"smooth off holds each key until the next one is reached",
     {{X, 0, 0}, {X, 0.5f, 5}, {X, 1, 10}},
     2, false, kNoDuration,
     {{0.25f, 0, 1, 1, false}, {0.25f, 5, 1, 1, false}, {0.25f, 5, 1, 1, false}, {0.25f, 10, 1, 1, false}},
     -1},
    {"a frame jumping past two keys writes the first exactly and catches up next frame",
     {{X, 0, 0}, {X, 0.5f, 5}, {X, 1, 10}, {X, 2, 20}},
     2, true, kNoDuration,
     {{1.2f, 5, 1, 1, false}, {0.1f, 10, 1, 1, false}, {0.1f, 14, 1, 1, false}},
     -1},
    {"keys at -1 s and 1 s become a key at 0 s with the value between",
     {{X, -1, 0}, {X, 1, 10}},
     2, true, kNoDuration,
     {{kAtPlay, 5, 1, 1, false}, {0.5f, 7.5f, 1, 1, false}},
     -1},
    {"loop: the time restarts at 0 and the first values show at the wrap",
     {{X, 0, 0}, {X, 1, 10}},
     4, true, kNoDuration,
     {{0.5f, 5, 1, 1, false}, {0.6f, 0, 1, 1, false}, {0.5f, 5, 1, 1, false}},
     4},
    {"ping-pong runs to the end, turns, runs back and turns again",
     {{X, 0, 0}, {X, 1, 10}},
     8, true, kNoDuration,
     {{0.5f, 5, 1, 1, false}, {0.6f, 10, 1, 1, false}, {0.25f, 7.5f, 1, 1, false},
      {0.5f, 2.5f, 1, 1, false}, {0.3f, 0, 1, 1, false}, {0.5f, 5, 1, 1, false}},
     8},
    {"reverse: Play shows the last values, the play ends at the start",
     {{X, 0, 0}, {X, 1, 10}, {OPACITY, 0, 1}, {OPACITY, 1, 0}},
     1, true, kNoDuration,
     {{kAtPlay, 10, 0, 1, false}, {0.25f, 7.5f, 0.25f, 1, false}, {0.5f, 2.5f, 0.75f, 1, false},
      {0.5f, 0, 1, 1, true}},
     1},
    {"reverse loop starts over from the end",
     {{X, 0, 0}, {X, 1, 10}},
     5, true, kNoDuration,
     {{0.5f, 5, 1, 1, false}, {0.6f, 10, 1, 1, false}, {0.25f, 7.5f, 1, 1, false}},
     5},
    {"an animation time below the last key ends early on the last key values",
     {{X, 0, 0}, {X, 2, 20}},
     2, true, 1.0f,
     {{0.5f, 5, 1, 1, false}, {0.6f, 20, 1, 1, true}},
     -1},
    {"scale track writes both scales",
     {{SCALE, 0, 2}, {SCALE, 1, 4}},
     2, true, kNoDuration,
     {{kAtPlay, 0, 1, 2, false}, {0.5f, 0, 1, 3, false}},
     -1},
};

class EffectorTracks : public ::testing::TestWithParam<TrackCase>, protected Attached
{
};

TEST_P(EffectorTracks, TargetShowsKeyValuesOverTime)
{
    const TrackCase& c = GetParam();
    for (const Key& key : c.keys)
        effector.SetKey(key.track, key.time, key.value);
    effector.SetSmoothMode(X, c.smoothX);
    effector.SetMode(c.mode);
    if (c.duration >= 0)
        effector.SetAnimationTime(c.duration);
    EXPECT_TRUE(effector.IsPaused());  // nothing runs before Play
    effector.Play();
    int n = 0;
    for (const Step& step : c.steps) {
        if (step.dt >= 0)
            effector.Update(step.dt);
        SCOPED_TRACE("step " + std::to_string(n++));
        EXPECT_NEAR(step.x, target.GetX(), 1e-4f);
        EXPECT_NEAR(step.opacity, target.GetOpacity(), 1e-4f);
        EXPECT_NEAR(step.scale, target.GetScaleX(), 1e-4f);
        EXPECT_EQ(step.paused, effector.IsPaused());
    }
    if (c.modeAfter >= 0)
        EXPECT_EQ(c.modeAfter, effector.GetMode());
}

INSTANTIATE_TEST_SUITE_P(Table, EffectorTracks, ::testing::ValuesIn(kTrackCases));

TEST(AnimationEffector, SetKeyReplacesSameTimeAndOnlyRaisesDuration)
{
    CAnimationEffector effector;
    effector.SetKey(X, 1, 5);
    effector.SetKey(X, 1, 7);
    EXPECT_EQ(1, effector.GetKeyCount(X));
    effector.SetKey(X, 2, 9);
    effector.SetKey(Y, 0.5f, 1);
    EXPECT_EQ(2, effector.GetKeyCount(X));
    EXPECT_FLOAT_EQ(2, effector.GetAnimationTime());

    CEntity target;
    effector.AttachTo(&target);
    effector.Play();
    EXPECT_FLOAT_EQ(7, target.GetX());  // the second value at 1 s won
    effector.EraseAllKeys();
    EXPECT_EQ(0, effector.GetKeyCount(X));
    EXPECT_FLOAT_EQ(2, effector.GetAnimationTime());
}

TEST_F(EffectorOnTarget, AngleAndEachScaleTrackWriteTheirOwnProperty)
{
    effector.SetKey(ANGLE, 0, 0);
    effector.SetKey(ANGLE, 1, 2);
    effector.SetKey(SCALE_X, 0, 1);
    effector.SetKey(SCALE_X, 1, 3);
    effector.SetKey(SCALE_Y, 0, 2);
    effector.SetKey(SCALE_Y, 1, 0);
    struct Moment {
        const char* what;
        void (*go)(CAnimationEffector&);
        float angle, scaleX, scaleY;
    };
    const Moment moments[] = {
        {"at play", [](CAnimationEffector& e) { e.Play(); }, 0, 1, 2},
        {"half way", [](CAnimationEffector& e) { e.Update(0.5f); }, 1, 2, 1},
        {"sought back", [](CAnimationEffector& e) { e.SetCurrentTime(0.25f); }, 0.5f, 1.5f, 1.5f},
        {"sought on", [](CAnimationEffector& e) { e.SetCurrentTime(0.75f); }, 1.5f, 2.5f, 0.5f},
        {"at the end", [](CAnimationEffector& e) { e.Update(0.5f); }, 2, 3, 0},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.what);
        m.go(effector);
        EXPECT_FLOAT_EQ(m.angle, target.GetAngle());
        EXPECT_FLOAT_EQ(m.scaleX, target.GetScaleX());
        EXPECT_FLOAT_EQ(m.scaleY, target.GetScaleY());
        EXPECT_FLOAT_EQ(0, target.GetX());  // the other tracks are left alone
        EXPECT_FLOAT_EQ(1, target.GetOpacity());
    }
}

TEST(AnimationEffector, KeysOutOfTimeOrderStillReplaceTheirTime)
{
    CAnimationEffector effector;
    for (float time : {1.0f, 3.0f, 2.0f, 3.0f, 1.0f, 2.0f})
        effector.SetKey(X, time, time * 10);
    EXPECT_EQ(3, effector.GetKeyCount(X));
    effector.EraseAllKeys();
    effector.SetKey(X, 0.5f, 1);
    effector.SetKey(X, 0.5f, 2);
    EXPECT_EQ(1, effector.GetKeyCount(X));

    // The same steps twice: the second curve's keys replace the first's.
    effector.EraseAllKeys();
    MakeBezierKeys(&effector, palVector(0, 0), palVector(1, 1), palVector(2, 2), palVector(3, 3), 100, 1, 0);
    MakeBezierKeys(&effector, palVector(0, 0), palVector(1, 1), palVector(2, 2), palVector(3, 3), 100, 1, 0);
    EXPECT_EQ(101, effector.GetKeyCount(X));
}

// Keys come in any order, also after Play sorted them and cut what lay
// before the start; a key set again at its time replaces it in place.
TEST_F(EffectorOnTarget, KeysSetAgainAfterPlayReplaceTheirTime)
{
    for (float time : {4.0f, 3.0f, 2.0f, 1.0f, 0.0f, -1.0f})
        effector.SetKey(X, time, time * 10);
    effector.Play();
    EXPECT_EQ(5, effector.GetKeyCount(X));
    struct Change {
        float time, value;
        int count;
    } changes[] = {{2, 99, 5}, {0, 7, 5}, {2.5f, 50, 6}, {4, 1, 6}, {2, 98, 6}};
    for (const Change& c : changes) {
        effector.SetKey(X, c.time, c.value);
        EXPECT_EQ(c.count, effector.GetKeyCount(X)) << c.time;
        effector.SetCurrentTime(c.time);
        EXPECT_FLOAT_EQ(c.value, target.GetX()) << c.time;
    }
}

TEST(AnimationEffector, WithoutTargetPlayNeitherRewindsNorRuns)
{
    CAnimationEffector effector;
    effector.SetKey(X, 0, 3);
    effector.Play();
    effector.Resume();
    effector.Update(0.5f);
    EXPECT_TRUE(effector.IsPaused());
    EXPECT_FLOAT_EQ(0, effector.GetCurrentTime());
}

TEST_F(EffectorOnTarget, KeysAllBeforeZeroStayAndTheTrackStartsAtOnce)
{
    effector.SetKey(X, -2, 0);
    effector.SetKey(X, -1, 10);
    effector.SetAnimationTime(1);
    effector.Play();
    EXPECT_EQ(2, effector.GetKeyCount(X));
    effector.Update(0.5f);
    EXPECT_FLOAT_EQ(10, target.GetX());
}

// Seeking: whatever the index was, after SetCurrentTime each track shows
// the value at the new time and goes on from there.
struct SeekCase {
    const char* what;
    int mode;
    float playFor;      // updates before the seek
    float seekTo;
    float x, opacity;   // right after the seek
    float thenDt;
    float xAfter;
};

void PrintTo(const SeekCase& c, std::ostream* os)
{
    *os << c.what;
}

const SeekCase kSeekCases[] = {
    {"backwards over a key", 2, 1.5f, 0.5f, 5, 0.25f, 0.25f, 7.5f},
    {"backwards to before the first key", 2, 1.5f, -0.5f, 0, 0, 0.75f, 2.5f},
    {"forwards over a key", 2, 0.25f, 1.75f, 25, 0.875f, 0.1f, 27},
    {"forwards past the end", 2, 0.25f, 2.0f, 30, 1, 0.0f, 30},
    {"reverse, forwards over a key", 1, 1.5f, 1.5f, 20, 0.75f, 0.25f, 15},
    {"reverse, backwards over a key", 1, 0.25f, 0.5f, 5, 0.25f, 0.25f, 2.5f},
    {"before Play", 2, -1, 1.5f, 20, 0.75f, 0.25f, 25},
};

class EffectorSeek : public ::testing::TestWithParam<SeekCase>, protected Attached
{
};

TEST_P(EffectorSeek, EveryTrackShowsTheValueAtTheNewTime)
{
    const SeekCase& c = GetParam();
    effector.SetKey(X, 0, 0);
    effector.SetKey(X, 1, 10);
    effector.SetKey(X, 2, 30);
    effector.SetKey(OPACITY, 0, 0);
    effector.SetKey(OPACITY, 2, 1);
    effector.SetMode(c.mode);
    if (c.playFor >= 0) {
        effector.Play();
        effector.Update(c.playFor);
    }
    effector.SetCurrentTime(c.seekTo);
    EXPECT_NEAR(c.x, target.GetX(), 1e-4f);
    EXPECT_NEAR(c.opacity, target.GetOpacity(), 1e-4f);
    if (c.playFor < 0)
        effector.Resume();
    effector.Update(c.thenDt);
    EXPECT_NEAR(c.xAfter, target.GetX(), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Table, EffectorSeek, ::testing::ValuesIn(kSeekCases));

TEST_F(EffectorOnTarget, BezierKeysFollowTheCurveWithStepsPlusOneKeys)
{
    TIRQFramework::MakeBezierKeys(&effector, palVector(0, 0), palVector(0, 100), palVector(100, 100),
                                  palVector(100, 0), 20, 1.0f, 0.5f);
    EXPECT_EQ(21, effector.GetKeyCount(X));
    EXPECT_EQ(21, effector.GetKeyCount(Y));
    EXPECT_NEAR(1.5f, effector.GetAnimationTime(), 1e-4f);

    effector.Play();
    EXPECT_FLOAT_EQ(0, target.GetX());  // first key: start time, start point
    EXPECT_FLOAT_EQ(0, target.GetY());
    effector.SetCurrentTime(1.0f);      // the middle of the curve: t = 0.5
    EXPECT_NEAR(50, target.GetX(), 1e-3f);
    EXPECT_NEAR(50, target.GetY(), 1e-3f);
    effector.SetCurrentTime(1.5f);      // the last key lies at about 1.5 s
    EXPECT_NEAR(100, target.GetX(), 1e-2f);
    EXPECT_NEAR(100, target.GetY(), 1e-2f);

    CAnimationEffector none;
    TIRQFramework::MakeBezierKeys(&none, palVector(3, 4), palVector(), palVector(9, 9), palVector(), 0, 1.0f, 2.0f);
    EXPECT_EQ(1, none.GetKeyCount(X));
}

TEST_F(EffectorOnTarget, ScriptStepCountsAndTrackNumbersOutsideTheRangeAreRefused)
{
    testsupport::LogInTempFolder log;
    TIRQFramework::MakePositionKeysBySpline(&effector, palVector(), palVector(), palVector(1, 1), palVector(), -1,
                                            1.0f, 0.0f);
    EXPECT_EQ(0, effector.GetKeyCount(X));
    TIRQFramework::MakePositionKeysBySpline(&effector, palVector(), palVector(), palVector(1, 1), palVector(), 4,
                                            1.0f, 0.0f);
    EXPECT_EQ(5, effector.GetKeyCount(X));

    for (int track : {0, 8, -1, 1000}) {
        effector.SetKey(track, 1, 1);
        effector.SetSmoothMode(track, false);
        EXPECT_FALSE(effector.IsSmoothMode(track));
    }
    effector.Play();
    effector.Update(0.5f);
    const std::string text = log.Text();
    EXPECT_EQ(1, CountOf(text, "A negative step count (-1) is refused"));
    EXPECT_EQ(3, CountOf(text, "Track 0 does not exist"));
    EXPECT_EQ(3, CountOf(text, "Track 1000 does not exist"));
    EXPECT_EQ(1, CountOf(text, "SetKey(int, float, float): Track 8 does not exist"));
}

// ---- Through the entity manager ----

class EffectorInManager : public ::testing::Test
{
protected:
    void Frame(float dt = 0.25f) { engine.Manager().Update(dt); }

    testsupport::TestEngine engine;
};

TEST_F(EffectorInManager, DestroyOnEndDeletesOnlyTheEffector)
{
    CEntity* target = new CEntity;
    CAnimationEffector* effector = new CAnimationEffector;
    engine.Manager().RegisterEntity(target);
    engine.Manager().RegisterEntity(effector);
    effector->AttachTo(target);
    effector->SetKey(X, 0, 0);
    effector->SetKey(X, 0.5f, 10);
    effector->SetDestroysOnEnd(true);
    effector->Play();
    EXPECT_FALSE(effector->IsInDrawList());
    Norvane::CEntityRef<CAnimationEffector> watch(effector);

    Frame();  // admitted
    Frame();  // 0.25
    Frame();  // 0.5
    EXPECT_FLOAT_EQ(10, target->GetX());
    EXPECT_TRUE(watch);
    Frame();  // 0.75: ends and destroys itself
    EXPECT_TRUE(watch && !watch.Get()->IsAlive());
    Frame();  // swept
    EXPECT_FALSE(watch);
    EXPECT_TRUE(target->IsAlive());
    EXPECT_FALSE(target->HasChilds());
}

TEST_F(EffectorInManager, PausedTargetSuspendsTheEffector)
{
    CEntity* target = new CEntity;
    CAnimationEffector* effector = new CAnimationEffector;
    engine.Manager().RegisterEntity(target);
    engine.Manager().RegisterEntity(effector);
    effector->AttachTo(target);
    effector->SetKey(X, 0, 0);
    effector->SetKey(X, 1, 10);
    effector->Play();
    Frame(0);
    target->Stop();
    Frame(0.5f);
    EXPECT_FLOAT_EQ(0, target->GetX());
    target->Go();
    Frame(0.5f);
    EXPECT_FLOAT_EQ(5, target->GetX());
}

TEST_F(EffectorInManager, DestroyingTheTargetTakesTheEffectorAlong)
{
    CEntity* target = new CEntity;
    CAnimationEffector* effector = new CAnimationEffector;
    engine.Manager().RegisterEntity(target);
    engine.Manager().RegisterEntity(effector);
    effector->AttachTo(target);
    effector->SetKey(X, 0, 0);
    effector->SetKey(X, 1, 10);
    effector->SetMode(4);
    effector->Play();
    Norvane::CEntityRef<CAnimationEffector> watch(effector);
    Frame();
    target->Destroy();
    Frame();
    EXPECT_FALSE(watch);
}

}  // namespace
