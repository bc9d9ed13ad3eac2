#pragma once
// A started platform layer that keeps running while inactive and starts
// with an empty event queue, for tests that push SDL input events and then
// run frames one at a time.

#include "PalFixture.h"
#include "support/SdlEvents.h"

class QueuedInputFixture : public PalFixture {
protected:
    void Configure() override { pal->System_SetStateBool(PAL_DONTSUSPEND, true); }

    void SetUp() override
    {
        PalFixture::SetUp();
        // Only the events a test pushes: none left over from window set-up.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // Takes every queued event, then runs one frame of frameFunc, which
    // must answer true.
    void RunOneFrame(bool (*frameFunc)())
    {
        pal->System_SetStateFunc(PAL_FRAMEFUNC, frameFunc);
        EXPECT_TRUE(pal->System_Start());
    }
};
