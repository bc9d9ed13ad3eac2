#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Core/Timer/Timer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace timer_test {

using Norvane::Timer;

const float kUnlimited = Norvane::IAction::kUnlimitedLifetime;

struct TimerCase {
    const char* name;
    float delay;
    bool repeat;
    float interval;
    float lifetime;
    float frame;                 // every update's frame time
    std::vector<int> calls;      // the updates (from 1) in which the callback runs
    int removedIn;               // the update that removes the action, 0 for never
};

void PrintTo(const TimerCase& c, std::ostream* out)
{
    *out << c.name;
}

class TimerCases : public ::testing::TestWithParam<TimerCase> {};

TEST_P(TimerCases, CallsAndRemovalFollowTheFrames)
{
    const TimerCase& c = GetParam();
    const int updates = 12;
    Timer timer;
    int update = 0;
    std::vector<int> calls;
    int removedIn = 0;
    auto action = timer.Add([&] { calls.push_back(update); }, c.delay, "", c.repeat, c.interval, c.lifetime, false);
    for (update = 1; update <= updates; ++update) {
        timer.Update(c.frame);
        // The timer's own reference is gone once the action is removed.
        if (removedIn == 0 && action.use_count() == 1)
            removedIn = update;
    }
    EXPECT_EQ(c.calls, calls);
    EXPECT_EQ(c.removedIn, removedIn);
}

const TimerCase kCases[] = {
    {"DelayRunsDownOverFrames", 1.0f, false, 0, 0, 0.3f, {5}, 6},
    {"DelayOverOneLongFrame", 0.5f, false, 0, 0, 2.0f, {2}, 3},
    {"NoDelayNoLifetime", 0, false, 0, 0, 0.1f, {1}, 2},
    {"LifetimeMinusOneMeansOneCall", 0, false, 0, -1, 0.1f, {1}, 2},
    {"UnlimitedLifetime", 0, false, 0, kUnlimited, 0.1f, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 0},
    {"OtherNegativeLifetimeNeverCalls", 0, false, 0, -2, 0.1f, {}, 1},
    {"LifetimeSpansFrames", 0, false, 0, 0.25f, 0.1f, {1, 2, 3}, 4},
    {"RepeatAfterInterval", 0, true, 0.25f, 0, 0.1f, {1, 6, 11}, 0},
    {"RepeatOverLongFrames", 0, true, 0.25f, 0, 1.0f, {1, 4, 7, 10}, 0},
    {"RepeatWithIntervalZeroRunsOnce", 0, true, 0, 0, 0.1f, {1}, 0},
    {"PauseReachingExactlyZeroStartsOver", 0, true, 0.5f, 0, 0.25f, {1}, 0},
};

INSTANTIATE_TEST_SUITE_P(Actions, TimerCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Timer, TimeDependentActionGetsFrameTimesWhileItsDurationRuns)
{
    Timer timer;
    std::vector<float> frames;
    auto action = timer.Add([&](float dt) { frames.push_back(dt); }, 0.75f, 0.0f, "", false, 0.0f, -1.0f, false);
    for (int update = 0; update < 4; ++update)
        timer.Update(0.25f);
    EXPECT_EQ(std::vector<float>(4, 0.25f), frames);
    EXPECT_EQ(2, action.use_count());
    timer.Update(0.25f);
    EXPECT_EQ(1, action.use_count());
    EXPECT_EQ(4u, frames.size());
}

TEST(Timer, ClearInsideCallbackStillLetsThisPassFinish)
{
    Timer timer;
    std::string calls;
    timer.Add([&] { calls += "a"; timer.Clear(); }, 0, "", false, 0, kUnlimited, false);
    auto b = timer.Add([&] { calls += "b"; }, 0, "", false, 0, kUnlimited, false);
    auto c = timer.Add([&] { calls += "c"; }, 0, "", false, 0, kUnlimited, false);

    timer.Update(0.1f);
    EXPECT_EQ("abc", calls);
    EXPECT_EQ(1, b.use_count());
    EXPECT_EQ(1, c.use_count());
    timer.Update(0.1f);
    EXPECT_EQ("abc", calls);
}

TEST(Timer, ActionAddedDuringUpdateStartsWithTheNextUpdate)
{
    Timer timer;
    std::string calls;
    timer.Add([&] {
        calls += "a";
        timer.Add([&] { calls += "n"; }, 0, "", false, 0, 0, false);
    }, 0, "", false, 0, 0, false);

    timer.Update(0.1f);
    EXPECT_EQ("a", calls);
    timer.Update(0.1f);
    EXPECT_EQ("an", calls);
}

TEST(Timer, ClearAndDestructionRunNoCallbackAndReleaseActions)
{
    std::string calls;
    std::shared_ptr<Norvane::Action> kept;
    {
        Timer timer;
        kept = timer.Add([&] { calls += "x"; }, 1.0f, "", false, 0, 0, false);
        timer.Add([&] { calls += "y"; }, 1.0f, "", false, 0, 0, false);
        timer.SetPaused(true);  // the owner's business: the timer ignores it
        timer.Update(0.5f);
        EXPECT_TRUE(timer.IsPaused());
        EXPECT_FLOAT_EQ(0.5f, kept->GetDelay());
    }
    EXPECT_EQ("", calls);
    EXPECT_EQ(1, kept.use_count());
    kept->Finish();  // the timer is gone: nothing left to remove
    kept->Update(1.0f);
    EXPECT_EQ("", calls);
}

TEST(Timer, ScriptsClearTimersTheyAreGiven)
{
    auto* scripts = Norvane::CScriptManager::Instance();
    scripts->DoString("function ClearGivenTimer(timer) timer:Clear() end");
    Timer timer;
    std::string calls;
    auto action = timer.Add([&] { calls += "x"; }, 0, "", false, 0, kUnlimited, false);
    // Timers reach scripts as checked handles only.
    Norvane::CallScriptFunction<void>(scripts, "ClearGivenTimer", Norvane::HandleOf(&timer, nullptr));
    EXPECT_EQ(1, action.use_count());
    timer.Update(0.1f);
    EXPECT_EQ("", calls);
}

}  // namespace timer_test
