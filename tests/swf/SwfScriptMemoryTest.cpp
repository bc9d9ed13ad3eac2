// The memory a movie's scripts hold: a text is held once however many
// values hold it, the data limits count it by its bytes, and a step whose
// allocation fails stops its scripts while the movie goes on.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "tests/swf/SwfScriptSupport.h"

using namespace swftest;

namespace {

std::string Repeated(const std::string& code, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
        all += code;
    return all;
}

// Assembler text that sets `a` to an array holding 64 KiB of text once.
std::string ArrayOfALongText()
{
    return S("x") + "store 1\npop\n" + Repeated("push r:1, r:1\nadd2\nstore 1\npop\n", 16) + S("a") + "push r:1, 1\n" +
           S("Array") + "newObject\nsetVariable\n";
}

// a = a.concat(a)
const std::string kDoubling = S("a") + CallOn(Var("a"), "concat", {Var("a")}) + "setVariable\n";

std::string Forever(const std::string& code) { return "top: " + code + "jump top\n"; }

// Frame 1 runs `script` and traces "ready", frame 2 runs `later`, frame
// 3 traces "next".
Bytes ThreeFrames(const std::string& script, const std::string& later)
{
    MovieWriter w(100, 100, 10, 8);
    DoAction(w, Assembler::Build(script + S("ready") + "trace"));
    w.ShowFrame();
    DoAction(w, Assembler::Build(later));
    w.ShowFrame();
    DoAction(w, Assembler::Build(S("next") + "trace\nstop"));
    w.ShowFrame();
    return w.File();
}

// 4,096 items of one 64 KiB text are 64 KiB of text, kept from run to
// run: copied into each item they were 256 MiB, more than the scripts may hold.
TEST(SwfScriptMemory, AnArrayOfOneTextHoldsItOnce)
{
    TraceRecorder r;
    r.player.SetScriptTimeLimit(1e9);
    r.player.SetCollectAfterEveryRun(true);
    const std::string later = Get(Var("a"), "length") + "trace\n" + Get(Get(Var("a"), "4095"), "length") + "trace\n";
    ASSERT_TRUE(Load(r.player, ThreeFrames(ArrayOfALongText() + Repeated(kDoubling, 12), later)));
    r.player.Advance(0.1);
    r.player.Advance(0.1);
    EXPECT_TRUE(r.log.empty()) << r.log.front();
    EXPECT_EQ(r.traces, (std::vector<std::string>{"ready", "4096", "65536", "next"}));
}

// Arrays made ever longer, or long ones made again and again, stop at the
// data limit of a run, before they take the machine's memory.
TEST(SwfScriptMemory, EndlessLongArraysStopAtTheDataLimit)
{
    const std::string fresh = S("a") + N("0") + S("Array") + "newObject\nsetVariable\n";
    const struct {
        const char* name;
        std::string script;
    } cases[] = {
        {"an array of one text doubled", ArrayOfALongText() + Forever(kDoubling)},
        {"arrays lengthened", Forever(fresh + Var("a") + S("length") + N("1048575") + "setMember\n")},
        {"arrays made long", Forever(S("a") + N("1048575") + N("1") + S("Array") + "newObject\nsetVariable\n")},
        {"an item set far past the end", Forever(fresh + Var("a") + N("1048575") + N("1") + "setMember\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TraceRecorder r;
        r.player.SetScriptTimeLimit(1e9);
        ASSERT_TRUE(Load(r.player, ThreeFrames(c.script, "")));
        r.player.Advance(0.1);
        r.player.Advance(0.1);
        EXPECT_EQ(CountLines(r.log, "made too much data"), 1u);
        EXPECT_EQ(r.traces, (std::vector<std::string>{"next"}));
    }
}

// An allocation that fails while a script runs (here in the trace
// handler) stops the scripts of that step with the data limit's line.
TEST(SwfScriptMemory, AFailedAllocationStopsTheScriptsOfTheStep)
{
    TraceRecorder r;
    r.player.SetTraceHandler([&](const std::string& text) {
        if (text == "fail")
            throw std::bad_alloc();
        r.traces.push_back(text);
    });
    const std::string later = S("fail") + "trace\n" + S("after") + "trace\n";
    ASSERT_TRUE(Load(r.player, ThreeFrames("", later)));
    r.player.Advance(0.1);
    r.player.Advance(0.1);
    EXPECT_EQ(CountLines(r.log, "made too much data"), 1u);
    EXPECT_EQ(r.traces, (std::vector<std::string>{"ready", "next"}));
}

} // namespace
