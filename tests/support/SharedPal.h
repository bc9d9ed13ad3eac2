#pragma once
// One started platform instance (a small window, no sound) for the whole
// test program, never shut down: process-wide caches that keep textures of
// the platform layer, such as the resource cache, stay valid from test to
// test when the program runs all its tests in one process.

#include "platform/PAL.h"

namespace testsupport {

inline PAL* SharedStartedPal()
{
    static PAL* const pal = [] {
        PAL* started = palCreate(PAL_VERSION);
        started->System_SetStateBool(PAL_WINDOWED, true);
        started->System_SetStateBool(PAL_USESOUND, false);
        started->System_SetStateBool(PAL_DONTSUSPEND, true);
        started->System_SetStateInt(PAL_SCREENWIDTH, 64);
        started->System_SetStateInt(PAL_SCREENHEIGHT, 48);
        if (!started->System_Initiate()) {
            started->Release();
            return static_cast<PAL*>(nullptr);
        }
        return started;
    }();
    return pal;
}

}  // namespace testsupport
