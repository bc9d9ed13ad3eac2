// Scripts that would run forever or eat the machine: each limit stops the
// script with one log line, and the movie plays on.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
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

// a = [0]; a[0] = a: a list that holds itself.
const char* const kListHoldingItself = "push \"a\", 0, 1; initArray; setVariable\n"
                                       "push \"a\"; getVariable; push 0, \"a\"; getVariable; setMember\n";

// o, an object whose `member` is `method` of `ctor`'s prototype: a built-in
// that turns its `this` into text or a number, so converting o calls it again.
std::string ConvertingItselfBy(const std::string& member, const std::string& ctor, const std::string& method)
{
    return "push \"o\", 0, \"Object\"; newObject; setVariable\n"
           "push \"o\"; getVariable; push \"" + member + "\", \"" + ctor + "\"; getVariable; "
           "push \"prototype\"; getMember; push \"" + method + "\"; getMember; setMember\n";
}

// Each row is a test of its own: some take long in the sanitizer build, and
// as separate tests they are dealt out over the test shards.
struct LimitCase {
    std::string name;
    std::string script;
    std::string line;
    // Calls nested too deeply stop the movie's scripts for good: frame 2
    // traces nothing then.
    std::vector<std::string> traces = {"next"};
    int tagDepth = 0; // the call depth a ScriptLimits tag sets; 0: no tag
};

// A ScriptLimits tag: calls nest `depth` levels, and no timeout of its own.
void AddScriptLimits(MovieWriter& w, int depth)
{
    Bits limits;
    limits.U16(static_cast<uint16_t>(depth));
    limits.U16(0);
    w.Add(65, limits.bytes);
}

std::vector<LimitCase> LimitCases()
{
    return {
        {"EndlessLoop", "top: jump top", "ran too long"},
        {"EndlessPushing", "top: push 1; jump top", "stack is full"},
        {"EndlessObjects", "top: push 0, \"Object\"; newObject; pop; jump top", "too many objects"},
        {"AStringDoubledForever", "push \"ab\"; store 1; top: push r:1, r:1; add2; store 1; pop; jump top",
         "string longer than the limit"},
        {"CopiesOfALongString", R"(push "ab"; store 1
             grow: push r:1, r:1; add2; store 1; stringlength; push 500000; less2; if grow
             top: push r:1; jump top)",
         "too much data"},
        {"AnArrayGrownPastItsLength", "push \"a\", 0, \"Array\"; newObject; setVariable\n"
                                      "push \"a\"; getVariable; push 2000000, 1; setMember",
         "past its length limit"},
        // Kept by a function's local variable, they are dropped when the run stops.
        {"ConstantPoolsKeptByFunctions",
         "function f() { push \"kept\"; definelocal2\n" + PoolsKeptByFunctions(1000) +
             "} push 0, \"f\"; callFunction",
         "too much data"},
        // Built-ins that call built-ins again, through conversions or a
        // getter, nest as deep as calls may.
        {"AListHoldingItselfTraced", std::string(kListHoldingItself) + "push \"a\"; getVariable; trace",
         "nested too deeply", {}},
        {"AListHoldingItselfAddedToText", std::string(kListHoldingItself) + "push \"\", \"a\"; getVariable; add2; pop",
         "nested too deeply", {}},
        {"AListHoldingItselfJoined",
         std::string(kListHoldingItself) + "push 0, \"a\"; getVariable; push \"join\"; callMethod; pop",
         "nested too deeply", {}},
        {"AListHoldingItselfAsText",
         std::string(kListHoldingItself) + "push 0, \"a\"; getVariable; push \"toString\"; callMethod; pop",
         "nested too deeply", {}},
        {"AToStringTurningItsObjectIntoText",
         ConvertingItselfBy("toString", "String", "toUpperCase") + "push \"o\"; getVariable; trace",
         "nested too deeply", {}},
        {"AValueOfTurningItsObjectIntoANumber",
         ConvertingItselfBy("valueOf", "Number", "valueOf") + "push 0, \"o\"; getVariable; add2; pop",
         "nested too deeply", {}},
        {"AGetterOfToStringTurningItsObjectIntoText",
         "push \"o\", 0, \"Object\"; newObject; setVariable\n"
         "push null, \"String\"; getVariable; push \"prototype\"; getMember; push \"toUpperCase\"; getMember\n"
         "push \"toString\", 3, \"o\"; getVariable; push \"addProperty\"; callMethod; pop\n"
         "push \"o\"; getVariable; trace",
         "nested too deeply", {}},
        // Deeper than the thread's stack bears: on on stacks of their own.
        {"AListHoldingItselfTracedUnderTheHighestDepth", std::string(kListHoldingItself) + "push \"a\"; getVariable; trace",
         "nested too deeply", {}, 4096},
    };
}

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

class SwfScriptLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(SwfScriptLimit, StopsTheScriptWithOneLine)
{
    const LimitCase& c = GetParam();
    TraceRecorder r;
    // Frame 2 tells that the movie went on.
    MovieWriter w(100, 100, 10, 10);
    if (c.tagDepth > 0)
        AddScriptLimits(w, c.tagDepth);
    DoAction(w, Assembler::Build(c.script));
    w.ShowFrame();
    DoAction(w, Assembler::Build("push \"next\"; trace; stop"));
    w.ShowFrame();
    ASSERT_TRUE(Load(r.player, w.File()));
    r.player.Advance(0.1);
    EXPECT_EQ(CountLines(r.log, c.line), 1u) << (r.log.empty() ? "" : r.log.front());
    EXPECT_EQ(r.traces, c.traces);
}

INSTANTIATE_TEST_SUITE_P(Each, SwfScriptLimit, ::testing::ValuesIn(LimitCases()),
                         [](const ::testing::TestParamInfo<LimitCase>& info) { return info.param.name; });

// A movie whose first frame calls sum(n), a function that recurses n
// levels deep through `call`: callFunction, a method, Function.call, a
// getter or valueOf. Its second frame traces "next".
Bytes RecursionMovie(int n, const std::string& call, int tagDepth)
{
    MovieWriter w(100, 100, 10, 8);
    if (tagDepth > 0)
        AddScriptLimits(w, tagDepth);
    // sum(n): 0 for n < 1, else n + sum(n - 1); `o` holds it as a method,
    // a getter of "down" (reading n from o.n) and a valueOf.
    const std::string below = "push \"n\"; getVariable; push 1; subtract\n";
    std::string recurse;
    if (call == "function")
        recurse = below + "push 1, \"sum\"; callFunction";
    else if (call == "method")
        recurse = below + "push 1, \"o\"; getVariable; push \"sum\"; callMethod";
    else if (call == "Function.call")
        recurse = below + "push null, 2, \"sum\"; getVariable; push \"call\"; callMethod";
    else if (call == "getter")
        recurse = "push \"o\"; getVariable; push \"n\"; " + below + "setMember\n"
                  "push \"o\"; getVariable; push \"down\"; getMember";
    else // valueOf: 0 + o, o.n being n - 1
        recurse = "push \"o\"; getVariable; push \"n\"; " + below + "setMember\n"
                  "push 0, \"o\"; getVariable; add2";
    const std::string script = "function sum(n) {\n"
                               "push \"n\"; getVariable; push 1; less2; not; if more\n"
                               "push 0; return\n"
                               "more: " + recurse + "\npush \"n\"; getVariable; add2; return\n}\n"
                               "function down() { push \"o\"; getVariable; push \"n\"; getMember; push 1, \"sum\"; "
                               "callFunction; return }\n"
                               "push \"o\", 0, \"Object\"; newObject; setVariable\n"
                               "push \"o\"; getVariable; push \"sum\", \"sum\"; getVariable; setMember\n"
                               "push \"o\"; getVariable; push \"valueOf\", \"down\"; getVariable; setMember\n"
                               "push null, \"down\"; getVariable; push \"down\", 3, \"o\"; getVariable; "
                               "push \"addProperty\"; callMethod; pop\n"
                               "push " + std::to_string(n) + ", 1, \"sum\"; callFunction; trace";
    DoAction(w, Assembler::Build(script));
    w.ShowFrame();
    DoAction(w, Assembler::Build("push \"next\"; trace; stop"));
    w.ShowFrame();
    return w.File();
}

// Calls nest as deep as the movie's limit (256, or its ScriptLimits tag's);
// one more stops the movie's scripts for good with one line. A row a test,
// dealt out over the shards like the limits above.
struct NestingCase {
    int n;
    const char* call;
    int tagDepth; // 0: no ScriptLimits tag
    bool fits;
};

// sum(n) makes n + 1 nested calls; by a getter or valueOf, 2n + 1.
const NestingCase kNestingCases[] = {
    {100, "function", 0, true},         {255, "function", 0, true},       {256, "function", 0, false},
    {255, "method", 0, true},           {256, "method", 0, false},        {255, "Function.call", 0, true},
    {127, "getter", 0, true},           {128, "getter", 0, false},        {127, "valueOf", 0, true},
    {9, "function", 10, true},          {10, "function", 10, false},      {999, "function", 1000, true},
    {1000, "function", 1000, false},    {999, "Function.call", 1000, true}, {499, "getter", 1000, true},
    {499, "valueOf", 1000, true},
    // A tag's limit is taken up to 4,096; levels past what the thread's
    // stack holds run on stacks of their own.
    {4095, "function", 65535, true},    {4096, "function", 65535, false}, {4095, "Function.call", 4096, true},
    {2047, "getter", 4096, true},       {2047, "valueOf", 4096, true},
};

std::string NestingCaseName(const ::testing::TestParamInfo<NestingCase>& info)
{
    std::string call = info.param.call;
    call.erase(std::remove(call.begin(), call.end(), '.'), call.end());
    return std::to_string(info.param.n) + "LevelsBy" + call + "Tag" + std::to_string(info.param.tagDepth);
}

void PrintTo(const NestingCase& c, std::ostream* out)
{
    *out << c.n << " levels by " << c.call << ", tag " << c.tagDepth;
}

class SwfScriptNesting : public ::testing::TestWithParam<NestingCase> {};

TEST_P(SwfScriptNesting, CallsNestUpToTheLimitAndOneMoreStopsTheScripts)
{
    const NestingCase& c = GetParam();
    TraceRecorder r;
    ASSERT_TRUE(Load(r.player, RecursionMovie(c.n, c.call, c.tagDepth)));
    r.player.Advance(0.1);
    r.player.Advance(0.1);
    if (c.fits) {
        EXPECT_EQ(r.traces, (std::vector<std::string>{std::to_string(c.n * (c.n + 1) / 2), "next"}));
        EXPECT_TRUE(r.log.empty()) << r.log.front();
    } else {
        EXPECT_EQ(r.traces, std::vector<std::string>{});
        EXPECT_EQ(CountLines(r.log, "nested too deeply"), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Each, SwfScriptNesting, ::testing::ValuesIn(kNestingCases), NestingCaseName);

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

// The scripts of one step of the player stop once they have run past the
// time limit, with one line; the rest of that step's scripts are skipped
// and the next step runs its own.
TEST(SwfScriptLimits, ScriptsOfOneStepStopPastTheTimeLimit)
{
    TraceRecorder r;
    r.player.SetScriptTimeLimit(0);
    MovieWriter w(100, 100, 10, 8);
    DoAction(w, Assembler::Build("top: jump top"));
    DoAction(w, Assembler::Build("push \"same step\"; trace"));
    w.ShowFrame();
    DoAction(w, Assembler::Build("push \"next\"; trace; stop"));
    w.ShowFrame();
    ASSERT_TRUE(Load(r.player, w.File()));
    r.player.Advance(0.1);
    EXPECT_EQ(CountLines(r.log, "ran longer than"), 1u);
    EXPECT_EQ(CountLines(r.log, "ran too long"), 0u) << "stopped by the clock, not by the count of actions";
    EXPECT_EQ(r.traces, (std::vector<std::string>{"next"}));
}

// The limit is the player's setting (a second unless set), or the movie's
// ScriptLimits timeout when that is lower.
TEST(SwfScriptLimits, TheTimeLimitIsTheSettingOrTheMoviesLowerTimeout)
{
    struct Case {
        double setting; // negative: not set
        int tagTimeout; // negative: no tag
        double limit;
    };
    const Case cases[] = {
        {-1, -1, 1}, {-1, 5, 1}, {10, -1, 10}, {10, 3, 3}, {2, 3, 2}, {10, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("setting " + std::to_string(c.setting) + ", tag " + std::to_string(c.tagTimeout));
        MovieWriter w(100, 100, 10, 8);
        if (c.tagTimeout >= 0) {
            Bits limits;
            limits.U16(256);
            limits.U16(static_cast<uint16_t>(c.tagTimeout));
            w.Add(65, limits.bytes);
        }
        w.ShowFrame();
        swf::Player player;
        if (c.setting >= 0)
            player.SetScriptTimeLimit(c.setting);
        ASSERT_TRUE(Load(player, w.File()));
        EXPECT_EQ(player.ScriptTimeLimit(), c.limit);
    }
}

} // namespace
