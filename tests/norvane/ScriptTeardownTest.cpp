#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "support/FileContents.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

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

// A store a script made saves itself when the state closes at exit; when
// that save fails, its log row still lands, although the log was made after
// the script host.
TEST(ScriptTeardown, RowsWrittenWhileTheStateClosesStillReachTheLog)
{
    TempDir dir(TempDir::sharedWithDeathTest);
    const std::string log = dir.Path() + "/Log.html";
    // A folder that cannot be made: a file has its name.
    const std::string unwritable = dir.Put("taken") + "/state.xml";
    EXPECT_EXIT(
        {
            CScriptManager* scripts = CScriptManager::Instance();
            CLog::Instance().Open(log);
            scripts->DoString("kept = CGameState('" + unwritable + "')\n"
                              "kept:AddState('door', 'open')");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_NE(std::string::npos, FileContents(log).find("Cannot write the XML file " + unwritable));
}

// Repeats of an error still counted when the program ends are written then.
TEST(ScriptTeardown, OpenCountsOfRepeatedErrorsAreWrittenAtExit)
{
    TempDir dir(TempDir::sharedWithDeathTest);
    const std::string log = dir.Path() + "/Log.html";
    EXPECT_EXIT(
        {
            CLog::Instance().Open(log);
            CScriptManager::ForgetReportedErrors();
            for (int i = 0; i < 4; ++i)
                CScriptManager::Instance()->DoString("error('at the end')");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    const std::string page = FileContents(log);
    EXPECT_NE(std::string::npos, page.find("Repeated 3 more times: <strong>Lua error:</strong> ")) << page;
}

}  // namespace
