#pragma once
// One frame of the published engine on a started platform layer, as the
// game runs it: the platform layer takes the queued input events, then the
// engine's frame stores the mouse position and runs the entity manager's
// pass; then inFrame, inside the platform layer's frame, where the window
// counts as active.

#include <functional>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/EntityManager.h"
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
    EXPECT_TRUE(pal->System_Start()) << pal->System_GetErrorMessage();
    s_inFrame = nullptr;
}

// One frame on a stepped clock: the platform layer takes the queued input
// events, the engine stores the mouse position and the entity manager's pass
// runs with the frame time dt (the engine's own frame takes the platform
// layer's clock).
inline void RunSteppedEngineFrame(PAL* pal, float dt)
{
    static float s_dt = 0.0f;
    s_dt = dt;
    pal->System_SetStateFunc(PAL_FRAMEFUNC, [] {
        TIRQFramework::CEngine* engine = TIRQFramework::CEngine::Instance();
        float x = 0.0f, y = 0.0f;
        engine->GetPAL()->Input_GetMousePos(&x, &y);
        engine->SetMousePos(x, y);
        engine->GetEntityManager()->Update(s_dt);
        return true;
    });
    EXPECT_TRUE(pal->System_Start()) << pal->System_GetErrorMessage();
}

// What a test of engine frames starts and ends with: no input events left
// over from before, the script host's error reports collected (none may be
// left at the end), and a first frame that takes the window's own events.
class EngineFrameSession
{
public:
    void Begin(PAL* pal)
    {
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        Norvane::CScriptManager::ForgetReportedErrors();
        Norvane::CScriptManager::SetConsole([this](const std::string& line) { errors.push_back(line); }, [] {});
        RunEngineFrame(pal);
    }

    void End()
    {
        Norvane::CScriptManager::SetConsole(nullptr, nullptr);
        EXPECT_TRUE(errors.empty()) << errors.front();
    }

    std::vector<std::string> errors;
};

}  // namespace testsupport
