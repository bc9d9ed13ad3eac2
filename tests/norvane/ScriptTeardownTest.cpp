#include "Norvane/Core/Script/ScriptManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using namespace Norvane;

void SayStateClosed()
{
    std::fputs("script state closed\n", stderr);
}

struct QueueReleaseProbe {
    ~QueueReleaseProbe() { std::fputs("queued call released\n", stderr); }
};

// At exit the script host closes its state (collecting every script object)
// before the deferred-call queue goes with whatever it still holds.
TEST(ScriptTeardown, ScriptHostClosesBeforeTheQueueIsReleased)
{
    EXPECT_EXIT(
        {
            CScriptManager* scripts = CScriptManager::Instance();
            luabind::module(scripts->GetState())[luabind::def("TeardownSayStateClosed", &SayStateClosed)];
            scripts->DoString("teardown_probe = newproxy(true)\n"
                              "getmetatable(teardown_probe).__gc = function() TeardownSayStateClosed() end");
            DeferredCallQueue::Instance().Push([probe = std::make_shared<QueueReleaseProbe>()] {});
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "script state closed\nqueued call released\n");
}

}  // namespace
