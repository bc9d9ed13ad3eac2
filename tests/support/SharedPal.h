#pragma once
// One platform instance (a small window, no sound) for the whole test
// program, started when first asked for and never released: process-wide
// caches that keep textures of the platform layer, such as the resource
// cache, stay valid from test to test when the program runs all its tests in
// one process.
//
// The instance is the process's only one, so every test reaches the same
// one: a test that runs the game's own engine starts it in the game's states
// and shuts it down with the engine, a game application that reads player
// settings switches it to full screen, and the mouse stays where the last
// test's input left it. Each request therefore hands it out as a freshly
// started one would be: started, windowed, running while inactive, the
// mouse at the window's top left corner and no input queued.

#include <SDL.h>

#include "platform/PAL.h"

namespace testsupport {

inline PAL* SharedStartedPal()
{
    static PAL* const pal = palCreate(PAL_VERSION);
    pal->System_SetStateBool(PAL_WINDOWED, true);
    pal->System_SetStateBool(PAL_DONTSUSPEND, true);
    if (!pal->System_GetStateHwnd(PAL_HWND)) {
        pal->System_SetStateBool(PAL_USESOUND, false);
        pal->System_SetStateInt(PAL_SCREENWIDTH, 64);
        pal->System_SetStateInt(PAL_SCREENHEIGHT, 48);
        if (!pal->System_Initiate())
            return nullptr;
    }
    // The cursor goes to the corner; one frame takes the move it makes.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    pal->Input_SetMousePos(0.0f, 0.0f);
    pal->System_SetStateFunc(PAL_FRAMEFUNC, [] { return true; });
    if (!pal->System_Start())
        return nullptr;
    return pal;
}

}  // namespace testsupport
