#pragma once
// One frame of the published engine on a started platform layer, as the
// game runs it: the platform layer takes the queued input events, then the
// engine's frame stores the mouse position and runs the entity manager's
// pass; then inFrame, inside the platform layer's frame, where the window
// counts as active.

#include <functional>

#include <gtest/gtest.h>

#include "framework/Engine.h"
#include "platform/PAL.h"

namespace testsupport {

inline void RunEngineFrame(PAL* pal, const std::function<void()>& inFrame = {})
{
    static const std::function<void()>* s_inFrame = nullptr;
    s_inFrame = &inFrame;
    pal->System_SetStateFunc(PAL_FRAMEFUNC, [] {
        TIRQFramework::CEngine::FrameFunc();
        if (*s_inFrame)
            (*s_inFrame)();
        return true;
    });
    EXPECT_TRUE(pal->System_Start());
    s_inFrame = nullptr;
}

}  // namespace testsupport
