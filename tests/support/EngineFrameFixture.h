#pragma once
// A started platform layer (a small offscreen window) with a published test
// engine on it, whose frames a test runs one at a time after queueing real
// input events: each frame takes the queued events, stores the mouse
// position and runs the entity manager's pass, as in the game.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Norvane/Core/Script/ScriptManager.h"
#include "host/WindowMessages.h"
#include "platform/PalFixture.h"
#include "support/EntityTestSupport.h"
#include "support/SdlEvents.h"

class EngineFrameFixture : public PalFixture
{
protected:
    void Configure() override { pal->System_SetStateBool(PAL_DONTSUSPEND, true); }

    void SetUp() override
    {
        PalFixture::SetUp();
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        engine = std::make_unique<testsupport::TestEngine>();
        Norvane::CScriptManager::ForgetReportedErrors();
        Norvane::CScriptManager::SetConsole([this](const std::string& line) { scriptErrors.push_back(line); },
                                            [] {});
        RunFrame();  // takes the window's own first events
    }

    void TearDown() override
    {
        Norvane::CScriptManager::SetConsole(nullptr, nullptr);
        EXPECT_TRUE(scriptErrors.empty()) << scriptErrors.front();
        engine.reset();
        PalFixture::TearDown();
    }

    void SetActive(bool active)
    {
        pal->WindowProc({host::MsgActivate, active ? host::ActivateActive : host::ActivateInactive, 0});
    }

    // Takes the queued events and runs the engine's frame once, then
    // inFrame, as the game's own update runs its script calls: inside the
    // platform layer's frame, where the window counts as active.
    void RunFrame(const std::function<void()>& inFrame = {})
    {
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

    static inline const std::function<void()>* s_inFrame = nullptr;

    std::unique_ptr<testsupport::TestEngine> engine;
    Norvane::CScriptManager* scripts = Norvane::CScriptManager::Instance();
    std::vector<std::string> scriptErrors;
};
