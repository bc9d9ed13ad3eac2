// The power status value from SDL's answers.
#include <gtest/gtest.h>

#include <SDL.h>

#include "host/PowerStatus.h"

TEST(PowerStatus, FollowsTheSourceAndTheBatteryCharge)
{
    // State and percent map to one number. Unknown state gives -2. No battery, charging or charged
    // all give -1, whatever the percent. On battery the percent passes through, with -1 becoming
    // 255.
    struct Case { SDL_PowerState state; int percent; int expected; };
    const Case cases[] = {
        {SDL_POWERSTATE_UNKNOWN, 50, -2},
        {SDL_POWERSTATE_NO_BATTERY, -1, -1},
        {SDL_POWERSTATE_CHARGING, 40, -1},
        {SDL_POWERSTATE_CHARGED, 100, -1},
        {SDL_POWERSTATE_ON_BATTERY, 37, 37},
        {SDL_POWERSTATE_ON_BATTERY, 0, 0},
        {SDL_POWERSTATE_ON_BATTERY, -1, 255},  // the battery does not tell
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " " << c.percent);
        EXPECT_EQ(c.expected, host::PowerStatusFrom(c.state, c.percent));
    }
    // The live reading depends on this machine, so it is only checked to fall in one of those
    // ranges.
    const int now = host::ReadPowerStatus();
    EXPECT_TRUE(now == -2 || now == -1 || (now >= 0 && now <= 100) || now == 255) << now;
}
