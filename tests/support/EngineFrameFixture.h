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
#include "platform/QueuedInputFixture.h"
#include "support/EngineFrame.h"
#include "support/EntityTestSupport.h"

class EngineFrameFixture : public QueuedInputFixture
{
protected:
    void SetUp() override
    {
        QueuedInputFixture::SetUp();
        engine = std::make_unique<testsupport::TestEngine>();
        session.Begin(pal);
    }

    void TearDown() override
    {
        session.End();
        engine.reset();
        QueuedInputFixture::TearDown();
    }

    void SetActive(bool active)
    {
        pal->WindowProc({host::MsgActivate, active ? host::ActivateActive : host::ActivateInactive, 0});
    }

    // Takes the queued events and runs the engine's frame once, then
    // inFrame, as the game's own update runs its script calls: inside the
    // platform layer's frame, where the window counts as active.
    void RunFrame(const std::function<void()>& inFrame = {}) { testsupport::RunEngineFrame(pal, inFrame); }

    std::unique_ptr<testsupport::TestEngine> engine;
    Norvane::CScriptManager* scripts = Norvane::CScriptManager::Instance();
    testsupport::EngineFrameSession session;
    std::vector<std::string>& scriptErrors = session.errors;
};
