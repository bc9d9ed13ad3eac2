// Frame stepping of animations on a fixed frame time.
#include "platform/Animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Plays a 4-frame animation at 10 frames per second in the given mode and
// records the frame after each of n updates of 0.1 s.
struct PlayedFrames {
    std::vector<int> frames;
    bool playing;
};

PlayedFrames PlayFor(int mode, int updates, int frames = 4, float fps = 10.0f)
{
    palAnimation animation(0, frames, fps, 0, 0, 16, 16);
    animation.SetMode(mode);
    animation.Play();
    PlayedFrames run;
    for (int i = 0; i < updates; ++i) {
        animation.Update(0.1f);
        run.frames.push_back(animation.GetFrame());
    }
    run.playing = animation.IsPlaying();
    return run;
}

TEST(AnimationTest, EveryModeStepsAsItsBitsSay)
{
    struct Case {
        int mode;
        std::vector<int> frames;  // the first update only starts the clock
        bool playing;
    } cases[] = {
        {PALANIM_FORWARD, {0, 1, 2, 3, 3, 3}, false},
        {PALANIM_REVERSE, {3, 2, 1, 0, 0, 0}, false},
        {PALANIM_PINGPONG, {0, 1, 2, 3, 2, 1, 0, 0, 0}, false},
        {PALANIM_REVERSE | PALANIM_PINGPONG, {3, 2, 1, 0, 1, 2, 3, 3, 3}, false},
        {PALANIM_LOOP, {0, 1, 2, 3, 0, 1, 2, 3, 0}, true},
        {PALANIM_REVERSE | PALANIM_LOOP, {3, 2, 1, 0, 3, 2, 1, 0, 3}, true},
        {PALANIM_PINGPONG | PALANIM_LOOP, {0, 1, 2, 3, 2, 1, 0, 1, 2}, true},
        {PALANIM_REVERSE | PALANIM_PINGPONG | PALANIM_LOOP, {3, 2, 1, 0, 1, 2, 3, 2, 1}, true},
    };
    for (const Case& c : cases) {
        PlayedFrames run = PlayFor(c.mode, int(c.frames.size()));
        EXPECT_EQ(run.frames, c.frames) << "mode " << c.mode;
        EXPECT_EQ(run.playing, c.playing) << "mode " << c.mode;
    }
}

TEST(AnimationTest, FirstUpdateAfterPlayNeverStepsThenLongFramesCatchUp)
{
    palAnimation animation(0, 10, 10.0f, 0, 0, 16, 16);
    animation.Play();
    animation.Update(100.0f);
    EXPECT_EQ(animation.GetFrame(), 0);
    animation.Update(0.35f);
    EXPECT_EQ(animation.GetFrame(), 3) << "three whole frame times in one update";
    animation.Update(0.05f);
    EXPECT_EQ(animation.GetFrame(), 4) << "the remainder was kept";

    animation.Stop();
    animation.Update(1.0f);
    EXPECT_EQ(animation.GetFrame(), 4);
    animation.Resume();
    animation.Update(0.1f);
    EXPECT_EQ(animation.GetFrame(), 5) << "Resume goes on from the stopped frame";
}

TEST(AnimationTest, FrameNumbersWrapIntoTheStrip)
{
    palAnimation animation(0, 10, 12.0f, 0, 0, 64, 64);
    struct Case {
        int set, shown;
    } cases[] = {{-1, 9}, {10, 0}, {23, 3}, {-11, 9}, {5, 5}};
    for (const Case& c : cases) {
        animation.SetFrame(c.set);
        EXPECT_EQ(animation.GetFrame(), c.shown) << c.set;
    }
    animation.Rewind(true);
    EXPECT_EQ(animation.GetFrame(), 9);
    animation.Rewind();
    EXPECT_EQ(animation.GetFrame(), 0);
    animation.SetSpeed(25.0f);
    EXPECT_FLOAT_EQ(animation.GetSpeed(), 25.0f);
}

TEST(AnimationTest, AnimationsThatCannotStepStandStill)
{
    struct Case {
        const char* what;
        int frames;
        float fps;
        float frameWidth;
    } cases[] = {
        {"no frames", 0, 10.0f, 16},
        {"zero frames per second", 4, 0.0f, 16},
        {"negative frames per second", 4, -5.0f, 16},
        {"frame narrower than a texel", 4, 10.0f, 0.5f},
    };
    for (const Case& c : cases) {
        palAnimation animation(0, c.frames, c.fps, 0, 0, c.frameWidth, 16);
        animation.SetMode(PALANIM_LOOP);
        animation.Play();
        animation.SetFrame(2);
        for (int i = 0; i < 5; ++i)
            animation.Update(0.1f);
        // Besides these, the sanitizers stop the test at any division by 0.
        if (c.frames == 0)
            EXPECT_EQ(animation.GetFrame(), 0) << c.what;
        else if (c.fps <= 0.0f)
            EXPECT_EQ(animation.GetFrame(), 2) << c.what;
    }
    palAnimation still(0, 4, 0.0f, 0, 0, 16, 16);
    EXPECT_EQ(still.GetSpeed(), 0.0f);
}

} // namespace

// One update of many frame times ends where as many single-frame updates
// end, in every mode, for strips of every length; the frame time is a power
// of two, so both count the same number of frames.
TEST(AnimationTest, ManyFramesInOneUpdateEndWhereSingleStepsEnd)
{
    const float fps = 1024.0f;
    const int modes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    const int frameCounts[] = {0, 1, 2, 3, 7};
    const int stepCounts[] = {1, 63, 64, 65, 100, 4099};
    for (int mode : modes) {
        for (int frames : frameCounts) {
            for (int steps : stepCounts) {
                palAnimation once(0, frames, fps, 0, 0, 16, 16);
                palAnimation single(0, frames, fps, 0, 0, 16, 16);
                for (palAnimation* a : {&once, &single}) {
                    a->SetMode(mode);
                    a->Play();
                    a->Update(0.0f);
                }
                once.Update(float(steps) / fps);
                for (int i = 0; i < steps; ++i)
                    single.Update(1.0f / fps);
                const std::string what = "mode " + std::to_string(mode) + ", " + std::to_string(frames) +
                                         " frames, " + std::to_string(steps) + " steps";
                EXPECT_EQ(once.GetFrame(), single.GetFrame()) << what;
                EXPECT_EQ(once.IsPlaying(), single.IsPlaying()) << what;
            }
        }
    }
}

// Frame times far below the precision of the time that passed, from a huge
// rate or a huge time step, end in the state the count of frames gives.
TEST(AnimationTest, HugeRatesAndTimeStepsEndAtOnce)
{
    struct Case {
        const char* what;
        int mode;
        float fps, dt;
        int frame;
        bool playing;
    } cases[] = {
        {"huge rate, stops at the end", PALANIM_FORWARD, 1e30f, 1.0f, 6, false},
        {"huge rate, ping-pong to the start", PALANIM_PINGPONG, 1e30f, 1.0f, 0, false},
        {"huge time step, stops at the end", PALANIM_FORWARD, 12.0f, 1e30f, 6, false},
        {"largest time step, reverse stops", PALANIM_REVERSE, 12.0f, 3.4e38f, 0, false},
        // 2^40 frames wrap 7 frames to 2^40 mod 7 = 2.
        {"many frames wrap", PALANIM_LOOP, 1024.0f, 1073741824.0f, 2, true},
    };
    for (const Case& c : cases) {
        palAnimation animation(0, 7, c.fps, 0, 0, 16, 16);
        animation.SetMode(c.mode);
        animation.Play();
        animation.Update(0.0f);
        animation.Update(c.dt);
        EXPECT_EQ(animation.GetFrame(), c.frame) << c.what;
        EXPECT_EQ(animation.IsPlaying(), c.playing) << c.what;
    }
    palAnimation looping(0, 7, 1e30f, 0, 0, 16, 16);
    looping.Play();
    looping.Update(0.0f);
    for (int i = 0; i < 3; ++i)
        looping.Update(1.0f);
    EXPECT_TRUE(looping.IsPlaying());
}

TEST(AnimationTest, RatesAndTimeStepsThatAreNoNumbersChangeNothing)
{
    const float refused[] = {std::nanf(""), INFINITY, -INFINITY, -5.0f};
    for (float fps : refused) {
        palAnimation animation(0, 4, 10.0f, 0, 0, 16, 16);
        animation.SetSpeed(fps);
        EXPECT_FLOAT_EQ(animation.GetSpeed(), 10.0f) << fps;
        EXPECT_FALSE(palIsFrameRate(fps)) << fps;
    }
    for (float dt : {std::nanf(""), INFINITY}) {
        palAnimation animation(0, 4, 10.0f, 0, 0, 16, 16);
        animation.Play();
        animation.Update(0.0f);
        animation.Update(dt);
        animation.Update(0.1f);
        EXPECT_EQ(animation.GetFrame(), 1) << dt << " left the clock as it was";
    }
}
