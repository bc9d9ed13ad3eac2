// The seeded random numbers, bit for bit.
#include <gtest/gtest.h>

#include <climits>

#include "host/Clock.h"
#include "platform/PAL_Impl.h"

namespace {

class RandomTest : public ::testing::Test {
protected:
    void SetUp() override { pal = palCreate(PAL_VERSION); ASSERT_NE(pal, nullptr); }
    void TearDown() override { pal->Release(); }
    PAL* pal = nullptr;
};

}  // namespace

TEST_F(RandomTest, FixedSeedGivesTheKnownSequence)
{
    pal->Random_Seed(1);
    EXPECT_EQ(9, pal->Random_Int(0, 9));  // seed 2745024 after the first step

    pal->Random_Seed(12345);
    const int expected[] = {0, 67, 40, 71, 76, 4};
    for (int value : expected)
        EXPECT_EQ(value, pal->Random_Int(0, 99));

    // One seed is shared by all callers: reseeding repeats the sequence.
    pal->Random_Seed(12345);
    EXPECT_EQ(0, pal->Random_Int(0, 99));
    EXPECT_EQ(67 + 10, pal->Random_Int(10, 109));
}

TEST_F(RandomTest, SeedZeroTakesTheClock)
{
    struct StoppedClock : host::Clock {
        uint32_t Milliseconds() override { return 1; }
        void Sleep(uint32_t) override {}
    } clock;
    static_cast<PAL_Impl*>(pal)->UseClock(&clock);
    pal->Random_Seed(0);
    EXPECT_EQ(9, pal->Random_Int(0, 9));  // as after Random_Seed(1)
    static_cast<PAL_Impl*>(pal)->UseClock(nullptr);
}

TEST_F(RandomTest, FloatsCoverTheRangeWithItsTopIncluded)
{
    pal->Random_Seed(1880880705);  // the next step's high 16 bits are all set
    EXPECT_EQ(1.0f, pal->Random_Float(0.0f, 1.0f));
    pal->Random_Seed(1);
    for (int i = 0; i < 1000; ++i) {
        const float f = pal->Random_Float(-2.0f, 3.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 3.0f);
    }
}

TEST_F(RandomTest, ReversedAndFullRangesNeverDivideByZero)
{
    pal->Random_Seed(1);
    EXPECT_EQ(9, pal->Random_Int(9, 0));  // taken the right way round
    pal->Random_Seed(1);
    const int swapped = pal->Random_Int(1, 0);  // max = min - 1 made the range 0
    EXPECT_TRUE(swapped == 0 || swapped == 1) << swapped;
    pal->Random_Seed(7);
    EXPECT_EQ(-2143454508, pal->Random_Int(INT_MIN, INT_MAX));
    for (int i = 0; i < 100; ++i) {
        const int v = pal->Random_Int(5, 5);
        ASSERT_EQ(5, v);
    }
}
