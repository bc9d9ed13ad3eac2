// The frame pacer's smoothing and its whole-frame-rate targets.
#include <gtest/gtest.h>

#include "platform/FramePacer.h"

TEST(FramePacer, SteadyWorkSettlesJustBelowItAndWaitsForTheWholeRate)
{
    CFramePacer pacer;
    int extra = 0;
    for (int i = 0; i < 2000; ++i)
        extra = pacer.Update(20, 0);
    EXPECT_NEAR(19.99998f, pacer.Average(), 0.00001f);
    EXPECT_LT(pacer.Average(), 20.0f);
    EXPECT_EQ(19, extra);
    // A fixed delta counts against the wait.
    EXPECT_EQ(9, pacer.Update(20, 10));
    EXPECT_EQ(0, pacer.Update(20, 25));
}

TEST(FramePacer, SmoothingFollowsLongFramesFastAndShortOnesSlowly)
{
    struct Case { const char* name; int settleAt; int next; float expected; };
    const Case cases[] = {
        {"sudden long frame", 20, 100, 32.0f},       // 0.4 of the 80 ms jump
        {"slightly short frame", 20, 19, -0.001f},   // 0.001 of the 1 ms drop
        {"much shorter frame", 20, 10, -0.5f},       // the usual 0.05
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFramePacer pacer;
        for (int i = 0; i < 2000; ++i)
            pacer.Update(c.settleAt, 0);
        const float before = pacer.Average();
        pacer.Update(c.next, 0);
        EXPECT_NEAR(c.expected, pacer.Average() - before, 0.0005f);
    }
}

TEST(FramePacer, TargetsAreFrameTimesOfWholeFrameRates)
{
    // An average that settles at n gives n / (1 - (1000 mod n) / 1000).
    struct Case { int work; int expected; };
    // Steady work settles just below itself; work beyond a second has no
    // whole rate below it and is waited for as it is.
    const Case cases[] = {{41, 40}, {18, 17}, {1, 0}, {0, 0}, {1001, 1000}, {1500, 1499}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.work);
        CFramePacer pacer;
        int extra = 0;
        for (int i = 0; i < 3000; ++i)
            extra = pacer.Update(c.work, 0);
        EXPECT_EQ(c.expected, extra);
    }
}
