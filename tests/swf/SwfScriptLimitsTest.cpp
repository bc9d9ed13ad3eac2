// Scripts that would run forever or eat the machine: each limit stops the
// script with one log line, and the movie plays on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/swf/SwfScriptSupport.h"

using namespace swftest;

namespace {

TEST(SwfScriptLimits, EachLimitStopsTheScriptWithOneLine)
{
    struct Case {
        const char* name;
        const char* script;
        const char* line;
    };
    const std::vector<Case> cases = {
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

} // namespace
