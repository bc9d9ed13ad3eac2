// Scripts that would run forever or eat the machine: each limit stops the
// script with one log line, and the movie plays on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/swf/SwfScriptSupport.h"

using namespace swftest;

namespace {

// A constant pool of 16,000 one-letter strings (a jump can pass it).
std::string BigPool()
{
    std::string pool = "pool \"x\"";
    for (int i = 1; i < 16000; ++i)
        pool += ", \"x\"";
    return pool + "\n";
}

// `passes` times: a new constant pool and a function defined after it,
// kept in the array "kept" (made when there is none).
std::string PoolsKeptByFunctions(int passes)
{
    return "push \"kept\"; getVariable; typeof; push \"object\"; stringEquals; if made\n"
           "push \"kept\", 0, \"Array\"; newObject; setVariable\n"
           "made: push 0; store 1; pop\n"
           "top: push r:1, " + std::to_string(passes) + "; less2; not; if end\n" + BigPool() +
           "push \"kept\"; getVariable; dup; push \"length\"; getMember; function () { }; setMember\n"
           "push r:1; increment; store 1; pop; jump top\n"
           "end: push \"kept\"; getVariable; push \"length\"; getMember; trace\n";
}

TEST(SwfScriptLimits, EachLimitStopsTheScriptWithOneLine)
{
    struct Case {
        const char* name;
        const char* script;
        const char* line;
    };
    std::vector<Case> cases = {
        {"endless loop", "top: jump top", "ran too long"},
        {"endless recursion", "function f() { push 0, \"f\"; callFunction } push 0, \"f\"; callFunction",
         "nested too deeply"},
        {"endless pushing", "top: push 1; jump top", "stack is full"},
        {"endless objects", "top: push 0, \"Object\"; newObject; pop; jump top", "too many objects"},
        {"a string doubled forever", "push \"ab\"; store 1; top: push r:1, r:1; add2; store 1; pop; jump top",
         "string longer than the limit"},
        {"copies of a long string", R"(push "ab"; store 1
             grow: push r:1, r:1; add2; store 1; stringlength; push 500000; less2; if grow
             top: push r:1; jump top)",
         "too much data"},
        {"an array grown past its length", "push \"a\", 0, \"Array\"; newObject; setVariable\n"
                                           "push \"a\"; getVariable; push 2000000, 1; setMember",
         "past its length limit"},
    };
    // Kept by a function's local variable, they are dropped when the run stops.
    const std::string pools = "function f() { push \"kept\"; definelocal2\n" + PoolsKeptByFunctions(1000) +
                              "} push 0, \"f\"; callFunction";
    cases.push_back({"constant pools kept by functions", pools.c_str(), "too much data"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TraceRecorder r;
        // Frame 2 tells that the movie went on.
        MovieWriter w(100, 100, 10, 10);
        DoAction(w, Assembler::Build(c.script));
        w.ShowFrame();
        DoAction(w, Assembler::Build("push \"next\"; trace; stop"));
        w.ShowFrame();
        ASSERT_TRUE(Load(r.player, w.File()));
        r.player.Advance(0.1);
        EXPECT_EQ(CountLines(r.log, c.line), 1u) << (r.log.empty() ? "" : r.log.front());
        EXPECT_EQ(r.traces, (std::vector<std::string>{"next"}));
    }
}

// What functions keep of the pools they were defined after counts as held
// between runs: a movie that keeps adding them is stopped.
TEST(SwfScriptLimits, PoolsHeldByFunctionsCountAgainstTheHeldDataCap)
{
    TraceRecorder r;
    MovieWriter w(100, 100, 10, 10);
    DoAction(w, Assembler::Build(PoolsKeptByFunctions(100)));
    w.ShowFrame();
    w.ShowFrame();
    ASSERT_TRUE(Load(r.player, w.File()));
    for (int i = 0; i < 10; ++i)
        r.player.Advance(0.1);
    EXPECT_EQ(CountLines(r.log, "hold too much memory"), 1u);
    EXPECT_LT(r.traces.size(), 10u);
    ASSERT_FALSE(r.traces.empty());
    EXPECT_EQ(r.traces.front(), "100");
}

} // namespace
