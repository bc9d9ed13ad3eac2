// The mouse helpers go through the engine's platform layer: they read what
// the window reported and move the mouse through the window.
#include <gtest/gtest.h>

#include "Norvane/Core/MousePosition.h"
#include "framework/Engine.h"
#include "platform/PalFixture.h"
#include "support/SdlEvents.h"

namespace {

bool EndAfterOneFrame()
{
    return true;
}

class MousePositionTest : public PalFixture {
protected:
    void Configure() override { pal->System_SetStateBool(PAL_DONTSUSPEND, true); }

    // Lets the window handle every queued event.
    void RunFrame()
    {
        pal->System_SetStateFunc(PAL_FRAMEFUNC, EndAfterOneFrame);
        ASSERT_TRUE(pal->System_Start());
    }
};

}  // namespace

TEST(MousePositionWithoutEngine, ReadsZeroAndMovesNothing)
{
    ASSERT_EQ(nullptr, TIRQFramework::CEngine::Instance());
    EXPECT_EQ((Norvane::SPoint{0.0f, 0.0f}), Norvane::GetMousePosition());
    Norvane::SetMousePosition(10.0f, 10.0f);
}

TEST_F(MousePositionTest, ReadsWhatTheWindowReportedAndMovesTheMouse)
{
    TIRQFramework::CEngine engine;
    sdl_events::PushMotion(20, 30);
    RunFrame();
    EXPECT_EQ((Norvane::SPoint{20.0f, 30.0f}), Norvane::GetMousePosition());

    Norvane::SetMousePosition(5.0f, 6.0f);
    RunFrame();
    EXPECT_EQ((Norvane::SPoint{5.0f, 6.0f}), Norvane::GetMousePosition());
}
