// Calls from the program into script functions, methods and held callbacks:
// results and arguments arrive, and every failure is reported and kept
// inside the call.

#include "Norvane/Core/Script/ScriptManager.h"
#include "support/LogInTempFolder.h"

#include <gtest/gtest.h>

extern "C" {
#include <lua.h>
}

#include <string>
#include <vector>

namespace {

using namespace Norvane;

class ScriptCallTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CScriptManager::ForgetReportedErrors();
        CScriptManager::SetConsole([this](const std::string& line) { console.push_back(line); }, [] {});
        depth = lua_gettop(scripts->GetState());
        scripts->DoString(
            "callLog = {}\n"
            "function callAdd(a, b) return a + b end\n"
            "function callFail(text) error('failed with ' .. text) end\n"
            "callObject = { base = 10 }\n"
            "function callObject:Add(n) return self.base + n end\n"
            "function callObject:Fail() error('method failed') end\n"
            "callNumber = 42\n");
        ASSERT_TRUE(console.empty());
    }

    void TearDown() override
    {
        CScriptManager::SetConsole(nullptr, nullptr);
        EXPECT_EQ(depth, lua_gettop(scripts->GetState())) << "the stack depth changed";
    }

    luabind::object Global(const char* name) { return luabind::globals(scripts->GetState())[name]; }

    bool Reported(const std::string& text) const
    {
        for (const std::string& line : console)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    testsupport::LogInTempFolder log;
    CScriptManager* scripts = CScriptManager::Instance();
    std::vector<std::string> console;
    int depth = 0;
};

TEST_F(ScriptCallTest, ArgumentsAndResultsArrive)
{
    EXPECT_EQ(5, CallScriptFunction<int>(scripts, "callAdd", 2, 3));
    EXPECT_EQ(7, CallScriptObject<int>(Global("callAdd"), 3, 4));
    EXPECT_EQ(15, CallScriptMethod<int>(Global("callObject"), "Add", 5));
    EXPECT_TRUE(console.empty());
}

struct FailingCall {
    const char* name;
    int (*call)(ScriptCallTest&);
    const char* reported;  // on the console (a script error) or in the log
    bool onConsole;
};

void PrintTo(const FailingCall& c, std::ostream* out)
{
    *out << c.name;
}

class FailingScriptCall : public ScriptCallTest, public ::testing::WithParamInterface<FailingCall>
{
public:
    using ScriptCallTest::Global;
};

TEST_P(FailingScriptCall, IsReportedAndGivesTheEmptyValue)
{
    const FailingCall& c = GetParam();
    EXPECT_EQ(0, c.call(*this));
    if (c.onConsole)
        EXPECT_TRUE(Reported(c.reported)) << (console.empty() ? "nothing reported" : console.front());
    else
        EXPECT_NE(std::string::npos, log.Text().find(c.reported));
    // Play goes on: the next call works.
    EXPECT_EQ(5, CallScriptFunction<int>(scripts, "callAdd", 2, 3));
}

const FailingCall kFailingCalls[] = {
    {"CallbackRaises", [](ScriptCallTest& t) {
         return CallScriptObject<int>(static_cast<FailingScriptCall&>(t).Global("callFail"), "x");
     }, "failed with x", true},
    {"CallbackNotCallable", [](ScriptCallTest& t) {
         return CallScriptObject<int>(static_cast<FailingScriptCall&>(t).Global("callNumber"));
     }, "attempt to call a number value", true},
    {"CallbackNeverSet", [](ScriptCallTest&) { return CallScriptObject<int>(luabind::object()); },
     "no script value is held", false},
    {"MethodRaises", [](ScriptCallTest& t) {
         return CallScriptMethod<int>(static_cast<FailingScriptCall&>(t).Global("callObject"), "Fail");
     }, "method failed", true},
    {"MethodMissing", [](ScriptCallTest& t) {
         return CallScriptMethod<int>(static_cast<FailingScriptCall&>(t).Global("callObject"), "Missing");
     }, "attempt to call", true},
    {"FunctionRaises", [](ScriptCallTest& t) {
         return CallScriptFunction<int>(CScriptManager::Instance(), "callFail", std::string("y"));
     }, "failed with y", true},
    {"FunctionMissing", [](ScriptCallTest&) { return CallScriptFunction<int>(CScriptManager::Instance(), "callNone"); },
     "attempt to call a nil value", true},
};

INSTANTIATE_TEST_SUITE_P(Cases, FailingScriptCall, ::testing::ValuesIn(kFailingCalls),
                         [](const ::testing::TestParamInfo<FailingCall>& info) { return info.param.name; });

TEST_F(ScriptCallTest, VoidCallsRunTheirSideEffects)
{
    scripts->DoString("function callNote(text) table.insert(callLog, text) end\n"
                      "function callObject:Note(text) table.insert(callLog, self.base .. text) end\n");
    CallScriptObject(Global("callNote"), std::string("a"));
    CallScriptMethod(Global("callObject"), "Note", std::string("b"));
    CallScriptFunction<void>(scripts, "callNote", std::string("c"));
    scripts->DoString("callJoined = table.concat(callLog, ',')");
    EXPECT_EQ("a,10b,c", luabind::object_cast<std::string>(Global("callJoined")));
}

}  // namespace
