// The main loop driven frame by frame on a stepped clock and scripted
// window messages, with a real window and device behind it.
#include <string>
#include <vector>

#include "LoopDrivers.h"
#include "PalFixture.h"
#include "host/VirtualKeys.h"
#include "host/Window.h"

namespace {

// What the callbacks saw; callbacks are plain functions, so this is global.
struct Recorder {
    std::vector<std::string> events;
    std::vector<float> deltas;
    std::vector<int> fps;
    int frames = 0;
    int quitAtFrame = 1;
    bool allowExit = true;
    int exitCalls = 0;
    float gainedAt = -1.0f;
    std::function<void(int)> onFrame;
};
Recorder rec;

bool Frame() {
    ++rec.frames;
    rec.events.push_back("frame");
    rec.deltas.push_back(PAL_Impl::Instance()->Timer_GetDelta());
    rec.fps.push_back(PAL_Impl::Instance()->Timer_GetFPS());
    if (rec.onFrame)
        rec.onFrame(rec.frames);
    return rec.frames >= rec.quitAtFrame;
}
bool Render() {
    rec.events.push_back("render");
    return false;
}
bool FocusLost() {
    rec.events.push_back("lost");
    return false;
}
bool FocusGain() {
    rec.events.push_back("gain");
    rec.gainedAt = PAL_Impl::Instance()->Timer_GetTime();
    return false;
}
bool Exit() {
    ++rec.exitCalls;
    return rec.allowExit;
}

host::WindowMessage Activate(bool active) {
    return {host::MsgActivate, active ? host::ActivateActive : host::ActivateInactive, 0};
}

class MainLoopTest : public PalFixture {
protected:
    void Configure() override {
        rec = Recorder();
        pal->UseClock(&clock);
        pal->UseMessageSource(&messages);
        pal->System_SetStateFunc(PAL_FRAMEFUNC, Frame);
        pal->System_SetStateFunc(PAL_RENDERFUNC, Render);
        pal->System_SetStateFunc(PAL_FOCUSLOSTFUNC, FocusLost);
        pal->System_SetStateFunc(PAL_FOCUSGAINFUNC, FocusGain);
        pal->System_SetStateFunc(PAL_EXITFUNC, Exit);
    }

    int CountEvents(const std::string& name) const {
        int count = 0;
        for (const std::string& event : rec.events)
            count += event == name;
        return count;
    }

    SteppedClock clock;
    ScriptedMessages messages;
};

TEST_F(MainLoopTest, FrameTimeFollowsTheMeasuredGapWithLimitsForLongFrames) {
    const struct {
        int fpsLimit;
        uint32_t gapMs;
        float expected;
    } cases[] = {
        {0, 1, 0.001f},     {0, 17, 0.017f},  {0, 200, 0.2f},    {0, 201, 0.01f},
        {0, 250, 0.01f},    {60, 17, 0.017f}, {60, 250, 0.016f}, {100, 5000, 0.01f},
    };
    for (const auto& c : cases) {
        rec.frames = 0;
        rec.deltas.clear();
        rec.quitAtFrame = 2;
        pal->System_SetStateInt(PAL_FPS, c.fpsLimit);
        // After the first frame, let the clock run on so that the next
        // measurement sees exactly the gap.
        rec.onFrame = [&](int frame) {
            if (frame == 1)
                clock.Advance(c.gapMs - 1);
        };
        ASSERT_TRUE(pal->System_Start());
        ASSERT_EQ(rec.deltas.size(), 2u);
        EXPECT_FLOAT_EQ(rec.deltas[1], c.expected) << "limit " << c.fpsLimit << ", gap " << c.gapMs;
    }
}

TEST_F(MainLoopTest, FramesStartAtLeastOneMillisecondApartWithoutSleepingWhenUnlimited) {
    SteppedClock slowClock(7);  // many readings per millisecond: the loop has to spin
    pal->UseClock(&slowClock);
    rec.quitAtFrame = 20;
    ASSERT_TRUE(pal->System_Start());
    ASSERT_EQ(rec.deltas.size(), 20u);
    for (float delta : rec.deltas)
        EXPECT_GE(delta, 0.001f);
    EXPECT_EQ(slowClock.Sleeps(), 0);
}

TEST_F(MainLoopTest, FrameLimitSleepsWhileTheNextFrameIsFarAndRunsAtTheFixedDelta) {
    pal->System_SetStateInt(PAL_FPS, 50);  // 20 ms
    rec.quitAtFrame = 5;
    ASSERT_TRUE(pal->System_Start());
    for (size_t i = 1; i < rec.deltas.size(); ++i)
        EXPECT_FLOAT_EQ(rec.deltas[i], 0.020f);
    EXPECT_GT(clock.Sleeps(), 0);
}

TEST_F(MainLoopTest, FramesPerSecondCountsTheFramesOfTheLastFullSecond) {
    // Frames start 10 ms apart: a reading for the gap, one for the start.
    rec.onFrame = [&](int) { clock.Advance(8); };
    rec.quitAtFrame = 102;
    ASSERT_TRUE(pal->System_Start());
    EXPECT_EQ(rec.fps[99], 0);    // frame 100 still lies in the first second
    EXPECT_EQ(rec.fps[100], 100);  // frame 101 starts the next one
    EXPECT_EQ(pal->Timer_GetFPS(), 100);
    EXPECT_NEAR(pal->Timer_GetTime(), 0.001f + 101 * 0.009f, 1e-4);
}

TEST_F(MainLoopTest, RenderFollowsEachFrameUntilTheFrameThatQuits) {
    rec.quitAtFrame = 3;
    EXPECT_FALSE(pal->System_IsActive());
    ASSERT_TRUE(pal->System_Start());
    EXPECT_EQ(rec.events, (std::vector<std::string>{"frame", "render", "frame", "render", "frame"}));
    EXPECT_FALSE(pal->System_IsActive());
}

TEST_F(MainLoopTest, InactiveWindowRunsNoFramesButStillHandlesMessages) {
    rec.quitAtFrame = 2;
    rec.onFrame = [&](int frame) {
        if (frame == 1)
            messages.PostMessage(Activate(false));
    };
    messages.whenIdle = [](int polls, host::WindowMessage& next) {
        if (polls != 50)
            return false;
        next = Activate(true);
        return true;
    };
    ASSERT_TRUE(pal->System_Start());
    EXPECT_EQ(rec.events, (std::vector<std::string>{"frame", "render", "lost", "gain", "frame"}));
    EXPECT_GE(clock.Sleeps(), 40);
}

TEST_F(MainLoopTest, DontSuspendKeepsFramesRunningWhileInactive) {
    pal->System_SetStateBool(PAL_DONTSUSPEND, true);
    rec.quitAtFrame = 4;
    rec.onFrame = [&](int frame) {
        if (frame == 1)
            messages.PostMessage(Activate(false));
    };
    ASSERT_TRUE(pal->System_Start());
    EXPECT_EQ(rec.events, (std::vector<std::string>{"frame", "render", "lost", "frame", "render", "frame", "render",
                                                    "frame"}));
}

TEST_F(MainLoopTest, CloseRequestsAskTheExitCallbackOnce) {
    const struct {
        const char* name;
        host::WindowMessage message;
        bool allowExit;
        bool closes;
    } cases[] = {
        {"close command refused", {host::MsgSysCommand, host::SysCommandClose, 0}, false, false},
        {"Alt+F4 refused", {host::MsgSysKeyDown, host::VkF4, 1 << 29}, false, false},
        {"close command agreed", {host::MsgSysCommand, host::SysCommandClose, 0}, true, true},
        {"Alt+F4 agreed", {host::MsgSysKeyDown, host::VkF4, 1 << 29}, true, true},
    };
    for (const auto& c : cases) {
        rec.frames = 0;
        rec.exitCalls = 0;
        rec.allowExit = c.allowExit;
        rec.quitAtFrame = 3;
        messages.PostMessage(c.message);
        ASSERT_TRUE(pal->System_Start()) << c.name;
        EXPECT_EQ(rec.exitCalls, 1) << c.name;
        EXPECT_EQ(rec.frames, c.closes ? 0 : 3) << c.name;
    }
}

TEST_F(MainLoopTest, RefusedCloseKeepsTheWindowActive) {
    rec.allowExit = false;
    rec.onFrame = [&](int frame) {
        if (frame == 1)
            pal->WindowProc({host::MsgSysCommand, host::SysCommandClose, 0});
        EXPECT_TRUE(pal->System_IsActive());
    };
    rec.quitAtFrame = 2;
    ASSERT_TRUE(pal->System_Start());
    EXPECT_EQ(rec.exitCalls, 1);
}

TEST_F(MainLoopTest, NestedStartKeepsTheWindowActiveUntilTheOuterLoopEnds) {
    rec.quitAtFrame = 3;
    static bool activeAfterInner;
    rec.onFrame = [&](int frame) {
        if (frame == 1) {
            pal->System_Start();  // runs frames 2 and 3, then returns
            activeAfterInner = pal->System_IsActive();
            rec.quitAtFrame = 4;
        }
    };
    ASSERT_TRUE(pal->System_Start());
    EXPECT_TRUE(activeAfterInner);
    EXPECT_FALSE(pal->System_IsActive());
    EXPECT_EQ(rec.frames, 4);
}

TEST_F(MainLoopTest, StartNeedsAFrameCallback) {
    pal->System_SetStateFunc(PAL_FRAMEFUNC, nullptr);
    EXPECT_FALSE(pal->System_Start());
    EXPECT_STREQ(pal->System_GetErrorMessage(), "System_Start: No frame function defined");
}

TEST_F(MainLoopTest, AFrameCallbackRemovedWhileRunningEndsTheLoop) {
    rec.quitAtFrame = 100;
    rec.onFrame = [&](int frame) {
        if (frame == 2)
            pal->System_SetStateFunc(PAL_FRAMEFUNC, nullptr);
    };
    EXPECT_TRUE(pal->System_Start());
    EXPECT_EQ(rec.frames, 2);
    EXPECT_EQ(CountEvents("render"), 2) << "the frame that removed it is drawn";
    EXPECT_STREQ(pal->System_GetErrorMessage(), "System_Start: No frame function defined");
}

TEST(MainLoopWithoutWindow, StartNeedsInitiate) {
    PAL* pal = palCreate(PAL_VERSION);
    pal->System_SetStateFunc(PAL_FRAMEFUNC, Frame);
    EXPECT_FALSE(pal->System_Start());
    EXPECT_STREQ(pal->System_GetErrorMessage(), "System_Start: System_Initiate wasn't called");
    pal->Release();
}

// Full screen through focus changes, with callbacks around mode switches
// that record what they are asked.
class FullScreenFocusTest : public MainLoopTest {
protected:
    void Configure() override {
        MainLoopTest::Configure();
        pal->System_SetStateBool(PAL_WINDOWED, false);
        pal->System_SetStateFunc(PAL_MODECHANGINGFUNC, [] {
            // Where a window is not allowed, the application refuses here
            // with its "cannot switch" warning.
            rec.events.push_back("asked");
            return false;
        });
        pal->System_SetStateFunc(PAL_MODECHANGEDFUNC, [] {
            rec.events.push_back(PAL_Impl::Instance()->System_GetStateBool(PAL_WINDOWED) ? "windowed" : "full");
            return true;
        });
    }
};

TEST_F(FullScreenFocusTest, FocusLossOnlyDeactivatesAndFullScreenStays) {
    rec.quitAtFrame = 30;
    rec.onFrame = [&](int frame) {
        clock.Advance(99);  // 0.1 s frames
        if (frame == 2 || frame == 10)
            messages.PostMessage(Activate(false));  // two Alt+Tabs away
    };
    messages.whenIdle = [](int polls, host::WindowMessage& next) {
        if (polls != 5 && polls != 20)
            return false;
        next = Activate(true);
        return true;
    };
    ASSERT_TRUE(pal->System_Start());
    EXPECT_EQ(CountEvents("lost"), 2);
    EXPECT_EQ(CountEvents("gain"), 2);
    EXPECT_FALSE(pal->System_GetStateBool(PAL_WINDOWED));
    EXPECT_EQ(CountEvents("asked"), 0) << "no switch was asked for, so no warning";
    EXPECT_EQ(CountEvents("windowed") + CountEvents("full"), 0);
    EXPECT_FALSE(pal->GetWindow()->IsMinimized());
}

}  // namespace
