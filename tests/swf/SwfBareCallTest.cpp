// Functions called by bare name: one found on a clip (the timeline that
// runs the script, or a with-object) is called on that clip, so
// `stop()` or `getBytesLoaded()` written as plain calls act on it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/swf/SwfScriptSupport.h"

using namespace swftest;

namespace {

using Lines = std::vector<std::string>;

// Three frames: the first runs `script`, the second traces "frame 2" and
// the third stops.
Bytes ThreeFrames(const std::string& script)
{
    MovieWriter w(100, 100, 10, 8);
    DoAction(w, Assembler::Build(script));
    w.ShowFrame();
    DoAction(w, Assembler::Build(R"(push "frame 2"; trace)"));
    w.ShowFrame();
    DoAction(w, Assembler::Build("stop"));
    w.ShowFrame();
    return w.File();
}

TEST(SwfBareCalls, AClipMethodFoundThroughTheScopeChainActsOnItsClip)
{
    const char* const traceFrame = R"(push "_currentframe"; getVariable; trace)";
    const struct {
        const char* name;
        std::string script;
        Lines expected; // after the load and two steps
    } cases[] = {
        {"stop()", R"(push 0, "stop"; callFunction; pop)", {}},
        {"play()", R"(stop; push 0, "play"; callFunction; pop)", {"frame 2"}},
        {"gotoAndPlay(3)", std::string(R"(push 3, 1, "gotoAndPlay"; callFunction; pop
            )") + traceFrame,
         {"3"}},
        {"getBytesLoaded()", R"(stop; push 0, "getBytesLoaded"; callFunction; push 0; greater; trace)", {"true"}},
        {"getBytesTotal()", R"(stop; push 0, "getBytesTotal"; callFunction; push 0; greater; trace)", {"true"}},
        {"getNextHighestDepth()", R"(stop; push 0, "getNextHighestDepth"; callFunction; trace)", {"0"}},
        {"createEmptyMovieClip()", R"(stop; push 1, "a", 2, "createEmptyMovieClip"; callFunction; pop
            push "a"; getVariable; typeof; trace)",
         {"movieclip"}},
        // tellTarget: the target's own variables and methods.
        {"a function kept on the target", R"(stop; push 1, "a", 2, "createEmptyMovieClip"; callFunction; pop
            push "a"; getVariable; push "k"; function () { push "this"; getVariable; push "_name"; getMember; trace }
            setMember
            settarget "a"; push 0, "k"; callFunction; pop; settarget "")",
         {"a"}},
        // with: a function found on the with-object gets it as `this`.
        {"a clip method inside with", R"(stop; push 1, "a", 2, "createEmptyMovieClip"; callFunction; pop
            push 4, "b", 2, "a"; getVariable; push "createEmptyMovieClip"; callMethod; pop
            push "a"; getVariable; with { push 0, "getNextHighestDepth"; callFunction; trace })",
         {"5"}},
        {"an object's function inside with", R"(stop; push "o"; push 0; initObject; setVariable
            push "o"; getVariable; push "f"
            function () { push "this"; getVariable; push "o"; getVariable; strictEquals; trace }
            setMember
            push "o"; getVariable; with { push 0, "f"; callFunction; pop })",
         {"true"}},
        // A global function keeps the timeline it was made on as `this`.
        {"a global function", R"(stop; push "_global"; getVariable; push "g"
            function () { push "this"; getVariable; trace }
            setMember
            push 0, "g"; callFunction; pop)",
         {"_level0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TraceRecorder r;
        ASSERT_TRUE(Load(r.player, ThreeFrames(c.script)));
        r.player.Advance(0.1);
        r.player.Advance(0.1);
        EXPECT_EQ(r.traces, c.expected);
    }
}

} // namespace
