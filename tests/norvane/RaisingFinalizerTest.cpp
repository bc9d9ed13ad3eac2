// Script finalizers (__gc) that raise, run by a collector that steps at the
// first allocation of every call from the program into the scripts: each
// error is reported like any script error, the call gives its result or the
// empty value, and the program goes on.

#include "Norvane/Core/Script/ScriptManager.h"
#include "support/LogInTempFolder.h"
#include "support/RaisingGarbage.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

extern "C" {
#include <lua.h>
}

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace Norvane;

// Script values the rows call, taken before the garbage is made, so that
// the helper under test makes the first allocation of its row.
luabind::object heldFinalizerAdd;
luabind::object heldFinalizerTarget;
int finalizerTouchesSeen = 0;

class RaisingFinalizerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CScriptManager::ForgetReportedErrors();
        CScriptManager::SetConsole([this](const std::string& line) { console.push_back(line); }, [] {});
        L = scripts->GetState();
        depth = lua_gettop(L);
        scripts->DoString("finalizerTarget = { base = 10 }\n"
                          "function finalizerTarget:Add(n) return self.base + n end\n"
                          "function finalizerAdd(a, b) return a + b end\n"
                          "function finalizerJoin(a, b) return a .. b end\n"
                          "finalizerTouches = 0\n"
                          "function finalizerTouch() finalizerTouches = finalizerTouches + 1 end\n"
                          "finalizerNumber = 42\n");
        heldFinalizerAdd = scripts->GetGlobal("finalizerAdd");
        heldFinalizerTarget = scripts->GetGlobal("finalizerTarget");
        finalizerTouchesSeen = 0;
        scripts->DoString(raising_garbage::kScript);
        ASSERT_TRUE(console.empty()) << console.front();
    }

    void TearDown() override
    {
        scripts->DoString("collectgarbage('setpause', 200) collectgarbage('setstepmul', 200) collectgarbage('restart')");
        // Whatever garbage is left raises inside these protected collections,
        // not in the next test.
        for (int i = 0; i < 3000; ++i) {
            console.clear();
            scripts->DoString("collectgarbage('collect')");
            if (console.empty())
                break;
        }
        heldFinalizerAdd = luabind::object();
        heldFinalizerTarget = luabind::object();
        CScriptManager::SetConsole(nullptr, nullptr);
        EXPECT_EQ(depth, lua_gettop(L)) << "the stack depth changed";
    }

    // The collector steps at the next allocation, wherever that falls.
    void StepAtNextAllocation() { lua_gc(L, LUA_GCRESTART, 0); }

    // Read through the host, whose reads are protected: a read of the test's
    // own may fall on a collector step too.
    int FinalizerRuns()
    {
        for (;;) {
            if (auto runs = luabind::object_cast_nothrow<int>(scripts->GetGlobal("finalizerRuns")))
                return *runs;
        }
    }

    int ReportedFinalizerErrors() const
    {
        int count = 0;
        for (const std::string& line : console)
            count += line.find("finalizer raised") != std::string::npos;
        return count;
    }

    testsupport::LogInTempFolder log;
    CScriptManager* scripts = CScriptManager::Instance();
    lua_State* L = nullptr;
    std::vector<std::string> console;
    int depth = 0;
};

struct HelperCall {
    const char* name;
    // One call of the helper; true when it gave the value it gives with no
    // finalizer in the way.
    bool (*call)(CScriptManager&);
};

void PrintTo(const HelperCall& c, std::ostream* out)
{
    *out << c.name;
}

class HelperUnderRaisingFinalizers : public RaisingFinalizerTest, public ::testing::WithParamInterface<HelperCall>
{};

// Called until every finalizer has run: each call either works or fails
// with a finalizer's error, which is reported; once the garbage is gone,
// the helper works.
TEST_P(HelperUnderRaisingFinalizers, ReportsTheErrorsAndGoesOn)
{
    const HelperCall& c = GetParam();
    int calls = 0;
    int failed = 0;
    int failedSilently = 0;
    for (; FinalizerRuns() < 3000 && calls < 20000; ++calls) {
        StepAtNextAllocation();
        const size_t reportedBefore = console.size();
        if (!c.call(*scripts)) {
            ++failed;
            failedSilently += console.size() == reportedBefore;
        }
    }
    EXPECT_EQ(3000, FinalizerRuns()) << "after " << calls << " calls";
    EXPECT_GT(failed, 0) << "no call met a raising finalizer";
    EXPECT_EQ(0, failedSilently) << "of " << failed << " failed calls";
    EXPECT_GT(ReportedFinalizerErrors(), 0);
    EXPECT_NE(std::string::npos, log.Text().find("finalizer raised"));

    StepAtNextAllocation();
    EXPECT_TRUE(c.call(*scripts)) << "the helper works once the garbage is gone";
    console.clear();
    StepAtNextAllocation();
    EXPECT_TRUE(c.call(*scripts));
    EXPECT_TRUE(console.empty()) << console.front();
}

// Whether the script's touch count grew since the last look.
bool TouchedSinceLastCall(CScriptManager& s)
{
    const int touches = luabind::object_cast_nothrow<int>(s.GetGlobal("finalizerTouches")).get_value_or(-1);
    const bool touched = touches > finalizerTouchesSeen;
    finalizerTouchesSeen = std::max(touches, finalizerTouchesSeen);
    return touched;
}

const HelperCall kHelperCalls[] = {
    {"GetGlobal", [](CScriptManager& s) {
         return luabind::object_cast_nothrow<int>(s.GetGlobal("finalizerNumber")).get_value_or(0) == 42;
     }},
    {"PushGlobal", [](CScriptManager& s) {
         lua_State* L = s.GetState();
         if (!s.PushGlobal("finalizerNumber"))
             return false;
         const bool found = lua_tonumber(L, -1) == 42;
         lua_pop(L, 1);
         return found;
     }},
    {"SetGlobalText", [](CScriptManager& s) {
         return s.SetGlobal("finalizerText", std::string("a text made at the call")) &&
                luabind::type(s.GetGlobal("finalizerText")) == LUA_TSTRING;
     }},
    {"SetGlobalObject", [](CScriptManager& s) {
         return s.SetGlobal("finalizerCopy", heldFinalizerTarget) &&
                luabind::type(s.GetGlobal("finalizerCopy")) == LUA_TTABLE;
     }},
    {"CallFunction", [](CScriptManager& s) {
         s.CallFunction("finalizerTouch");
         return TouchedSinceLastCall(s);
     }},
    {"CallScriptFunction", [](CScriptManager& s) {
         return CallScriptFunction<int>(&s, "finalizerAdd", 2, 3) == 5;
     }},
    {"CallScriptFunctionText", [](CScriptManager& s) {
         return CallScriptFunction<std::string>(&s, "finalizerJoin", std::string("left "), 7) == "left 7";
     }},
    {"CallScriptObject", [](CScriptManager& s) {
         return CallScriptObject<int>(heldFinalizerAdd, 4, 5) == 9;
     }},
    {"CallScriptMethod", [](CScriptManager& s) {
         return CallScriptMethod<int>(heldFinalizerTarget, "Add", 1) == 11;
     }},
    {"DoString", [](CScriptManager& s) {
         s.DoString("finalizerTouches = finalizerTouches + 1");
         return TouchedSinceLastCall(s);
     }},
};

INSTANTIATE_TEST_SUITE_P(Helpers, HelperUnderRaisingFinalizers, ::testing::ValuesIn(kHelperCalls),
                         [](const ::testing::TestParamInfo<HelperCall>& info) { return info.param.name; });

// A script file is loaded and run inside the protection too: loading
// allocates the chunk's name and its functions.
TEST_F(RaisingFinalizerTest, ScriptFilesRunAndTheirErrorsStayReported)
{
    TempDir dir;
    const std::string file = dir.Put("finalizer.lua", "finalizerFileRuns = (finalizerFileRuns or 0) + 1\n");
    for (int calls = 0; FinalizerRuns() < 3000 && calls < 20000; ++calls) {
        StepAtNextAllocation();
        scripts->DoFile(file);
    }
    EXPECT_EQ(3000, FinalizerRuns());
    EXPECT_GT(ReportedFinalizerErrors(), 0);

    console.clear();
    scripts->DoString("finalizerFileRuns = 0");
    StepAtNextAllocation();
    scripts->DoFile(file);
    EXPECT_EQ(1, luabind::object_cast_nothrow<int>(scripts->GetGlobal("finalizerFileRuns")).get_value_or(0));
    EXPECT_TRUE(console.empty()) << console.front();
}

}  // namespace
