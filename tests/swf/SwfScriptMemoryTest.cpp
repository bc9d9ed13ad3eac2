// The memory a movie's scripts hold: a text is held once however many
// values hold it, the data limits count it by its bytes, built-ins copy a
// list only once its length is checked, and a step whose allocation fails
// stops its scripts while the movie goes on.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "swf/AllocationSeam.h"
#include "tests/swf/SwfScriptSupport.h"

using namespace swftest;

// The sanitizer runtime's allocation hooks; absent from other builds.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                          void (*)(const volatile void*)) __attribute__((weak));

namespace {

// The largest single allocation this thread makes while `watching`.
thread_local bool watching = false;
thread_local size_t largest = 0;

void SeeAllocation(const volatile void*, size_t size)
{
    if (watching && size > largest)
        largest = size;
}

void SeeFree(const volatile void*) {}

bool AllocationsSeen()
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks &&
                                  __sanitizer_install_malloc_and_free_hooks(SeeAllocation, SeeFree) != 0;
    return installed;
}

std::string Repeated(const std::string& code, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
        all += code;
    return all;
}

// Assembler text that leaves "x" 2^doublings times in register 1.
std::string LongText(int doublings)
{
    return S("x") + "store 1\npop\n" + Repeated("push r:1, r:1\nadd2\nstore 1\npop\n", doublings);
}

// Assembler text that sets `a` to an array holding 64 KiB of text once.
std::string ArrayOfALongText()
{
    return LongText(16) + S("a") + "push r:1, 1\n" + S("Array") + "newObject\nsetVariable\n";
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
        ASSERT_TRUE(Load(r.player, ThreeFrames(c.script, "")));
        r.player.Advance(0.1);
        r.player.Advance(0.1);
        EXPECT_EQ(CountLines(r.log, "made too much data"), 1u);
        EXPECT_EQ(r.traces, (std::vector<std::string>{"next"}));
    }
}

// The parts a split makes are text made: their bytes count against the
// data limit of a run as other made text does, not one item a part.
TEST(SwfScriptMemory, PartsOfASplitCountTheirText)
{
    // A String object of "x" 1,048,576 times (so that no text is pushed
    // to call it), then 200 splits of it by a separator it lacks, each a
    // copy of the whole text: 200 MiB where the run may make 128.
    const std::string big = LongText(20) + S("big") + "push r:1, 1\n" + S("String") + "newObject\nsetVariable\n";
    const std::string splits = "push 0\nstore 2\npop\ntop: " + CallOn(Var("big"), "split", {S("y")}) +
                               "pop\npush r:2\nincrement\nstore 2\npush 200\nless2\nif top\n";
    TraceRecorder r;
    ASSERT_TRUE(Load(r.player, ThreeFrames(big, splits + S("after") + "trace\n")));
    r.player.Advance(0.1);
    r.player.Advance(0.1);
    EXPECT_EQ(CountLines(r.log, "made too much data"), 1u);
    EXPECT_EQ(r.traces, (std::vector<std::string>{"ready", "next"}));
}

// A built-in given a script list checks its length, and the time left,
// before it copies the list: a call on a list of a million items that it
// refuses, or has no time for, copies none of it. One that reads a few
// characters of a text, or its start, reads them where the text is.
TEST(SwfScriptMemory, ListsAndTextsAreCopiedOnlyOnceTheirLengthIsChecked)
{
    if (!AllocationsSeen())
        GTEST_SKIP() << "allocations are seen through the sanitizer runtime's hooks only";
    const size_t kItems = 1048575;
    // `a` of a million items and `b` of none; `h` a text of a million bytes.
    const std::string lists = S("a") + N(std::to_string(kItems)) + N("1") + S("Array") + "newObject\nsetVariable\n" +
                              S("b") + N("0") + S("Array") + "newObject\nsetVariable\n";
    const std::string text = LongText(20) + S("h") + "push r:1\nsetVariable\n";
    const std::string broadcaster = lists + S("o") + N("0") + S("Object") + "newObject\nsetVariable\n" +
                                    CallOn(Var("AsBroadcaster"), "initialize", {Var("o")}) + "pop\n" + Var("o") +
                                    S("_listeners") + Var("a") + "setMember\n";
    const auto call = [](const std::string& object, const std::string& method, const std::vector<std::string>& args) {
        return CallOn(object, method, args) + "pop\n";
    };
    const struct {
        const char* name;
        std::string setup;
        std::string call;
        double timeLimit;
    } cases[] = {
        {"beginGradientFill", lists, call(Var("_root"), "beginGradientFill", {S("linear"), Var("a"), Var("a"), Var("a"), Var("b")}),
         1e9},
        {"sort, out of time", lists, call(Var("a"), "sort", {}), 0},
        {"sortOn, out of time", lists, call(Var("a"), "sortOn", {S("x")}), 0},
        {"sortOn by a list of names, out of time", lists, call(Var("b"), "sortOn", {Var("a")}), 0},
        {"sortOn with a list of options, out of time", lists, call(Var("b"), "sortOn", {S("x"), Var("a")}), 0},
        {"concat, out of time", lists, call(Var("a"), "concat", {}), 0},
        {"apply, out of time", lists, call("function () { }\n", "apply", {"push null\n", Var("a")}), 0},
        {"broadcastMessage, out of time", broadcaster, call(Var("o"), "broadcastMessage", {S("m")}), 0},
        {"charAt", text, call(Var("h"), "charAt", {N("5")}), 1e9},
        {"charCodeAt", text, call(Var("h"), "charCodeAt", {N("5")}), 1e9},
        {"indexOf", text, call(Var("h"), "indexOf", {S("y")}), 1e9},
        {"lastIndexOf", text, call(Var("h"), "lastIndexOf", {S("y")}), 1e9},
        {"slice", text, call(Var("h"), "slice", {N("0"), N("1")}), 1e9},
        {"substring", text, call(Var("h"), "substring", {N("0"), N("1")}), 1e9},
        {"substr", text, call(Var("h"), "substr", {N("0"), N("1")}), 1e9},
        {"toString", text, call(Var("h"), "toString", {}), 1e9},
        {"parseInt", text, call(Var("_global"), "parseInt", {Var("h")}), 1e9},
        {"parseFloat", text, call(Var("_global"), "parseFloat", {Var("h")}), 1e9},
        {"the length action", text, Var("h") + "mbstringlength\npop\n", 1e9},
        {"the substring action", text, Var("h") + N("1") + N("1") + "mbstringextract\npop\n", 1e9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TraceRecorder r;
        ASSERT_TRUE(Load(r.player, ThreeFrames(c.setup, c.call)));
        r.player.SetScriptTimeLimit(c.timeLimit);
        largest = 0;
        watching = true;
        r.player.Advance(0.1);
        watching = false;
        EXPECT_LT(largest, kItems);
        r.player.Advance(0.1);
        EXPECT_EQ(r.traces.back(), "next");
    }
}

// An allocation that fails while a script runs (here in the trace
// handler) stops the scripts of that step with the data limit's line; so
// does a text or list made too long, and anything else raised there stops
// them with a line of its own. None leaves the player.
TEST(SwfScriptMemory, AFailedAllocationStopsTheScriptsOfTheStep)
{
    const struct {
        const char* name;
        std::function<void()> raise;
        const char* line;
    } cases[] = {
        {"bad_alloc", [] { throw std::bad_alloc(); }, "made too much data"},
        {"length_error", [] { throw std::length_error("long"); }, "made too much data"},
        {"out_of_range", [] { throw std::out_of_range("range"); }, "a script failed and was stopped: range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TraceRecorder r;
        r.player.SetTraceHandler([&](const std::string& text) {
            if (text == "fail")
                c.raise();
            r.traces.push_back(text);
        });
        const std::string later = S("fail") + "trace\n" + S("after") + "trace\n";
        ASSERT_TRUE(Load(r.player, ThreeFrames("", later)));
        EXPECT_NO_THROW(r.player.Advance(0.1));
        EXPECT_NO_THROW(r.player.Advance(0.1));
        EXPECT_EQ(CountLines(r.log, c.line), 1u);
        EXPECT_EQ(r.traces, (std::vector<std::string>{"ready", "next"}));
    }
}

// Assembler text that gives `object` (a fragment pushing it) a property
// `name` whose getter traces "fail".
std::string FailingGetter(const std::string& object, const std::string& name)
{
    return "push null\nfunction () {\n" + S("fail") + "trace\n}\n" + S(name) + N("3") + object + S("addProperty") +
           "callMethod\npop\n";
}

// A movie whose first frame runs `setup` and stops; from then on every
// frame runs `each` and traces "frame".
Bytes EveryFrame(const std::string& setup, const std::string& each)
{
    const std::string handler =
        Var("_root") + S("onEnterFrame") + "function () {\n" + each + S("frame") + "trace\n}\nsetMember\n";
    return ScriptFile(setup + handler + "stop", 8);
}

// Assembler text running `body` `times` times (register 3 counts them).
std::string Loop(const std::string& body, int times)
{
    return "push 0\nstore 3\npop\nloop: " + body + "push r:3\nincrement\nstore 3\npush " + std::to_string(times) +
           "\nless2\nif loop\n";
}

// n = n + 1
const std::string kNextN = S("n") + Var("n") + "increment\nsetVariable\n";
// A text of 4 KiB in `t`, an object in `o`, and n = 1.
const std::string kStageSetup = LongText(12) + S("t") + "push r:1\nsetVariable\n" + S("o") + N("0") + S("Object") +
                                "newObject\nsetVariable\n" + S("n") + N("1") + "setVariable\n";

// clip.lineStyle(1), clip.beginFill(red), then 500 curves: 64 KB of drawing.
std::string Drawn(const std::string& clip)
{
    return CallOn(clip, "lineStyle", {N("1")}) + "pop\n" + CallOn(clip, "beginFill", {N("16711680")}) + "pop\n" +
           Loop(CallOn(clip, "curveTo", {"push r:3\n", N("0"), "push r:3\n", N("10")}) + "pop\n", 500);
}
// c = a new clip at depth n, drawn on.
const std::string kNewDrawing = S("c") +
                                CallOn(Var("_root"), "createEmptyMovieClip", {S("c") + Var("n") + "add2\n", Var("n")}) +
                                "setVariable\n" + Drawn(Var("c")) + kNextN;
// f = a new field at depth n holding t: 4,096 characters, about 90 KB laid out.
const std::string kNewField = S("f") +
                              CallOn(Var("_root"), "createTextField",
                                     {S("f") + Var("n") + "add2\n", Var("n"), N("0"), N("0"), N("100"), N("20")}) +
                              "setVariable\n" + Var("f") + S("text") + Var("t") + "setMember\n" + kNextN;
// Twenty properties of o named by distinct 4 KiB texts.
const std::string kLongNames = Loop(Var("o") + Var("t") + Var("n") + "add2\n" + N("1") + "setMember\n" + kNextN, 20);
const std::string kNewObject = S("o") + N("0") + S("Object") + "newObject\nsetVariable\n";
// Twenty clips named by distinct 4 KiB texts, at depths n on, or at 0 to 19
// (where they take the places of those made there before).
std::string NamedClips(const std::string& depth)
{
    return Loop(CallOn(Var("_root"), "createEmptyMovieClip", {Var("t") + Var("n") + "add2\n", depth}) + "pop\n" + kNextN,
                20);
}

constexpr size_t kSmallDataLimit = 1u << 20;
constexpr int kFramesPlayed = 40;

// Plays a movie that runs `each` every frame, under the small data bound.
::testing::AssertionResult PlayAtASmallDataLimit(TraceRecorder& r, const std::string& each)
{
    r.player.SetDataLimit(kSmallDataLimit);
    if (!Load(r.player, EveryFrame(kStageSetup, each)))
        return ::testing::AssertionFailure() << "the movie did not load";
    for (int i = 0; i < kFramesPlayed; ++i)
        r.player.Advance(0.1);
    return ::testing::AssertionSuccess();
}

// What scripts keep on the stage (drawings, text fields, the names of
// clips) and in long property names counts against the data the scripts
// may hold: a movie that makes more of it every frame is stopped with one
// line.
TEST(SwfScriptMemory, DataKeptOnTheStageAndInNamesCountsAgainstTheHeldDataCap)
{
    const struct {
        const char* name;
        std::string each;
    } cases[] = {
        {"a drawn clip a frame", kNewDrawing},
        {"two fields a frame", kNewField + kNewField},
        {"twenty properties named by long texts a frame", kLongNames},
        {"twenty clips named by long texts a frame", NamedClips(Var("n"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TraceRecorder r;
        ASSERT_TRUE(PlayAtASmallDataLimit(r, c.each));
        EXPECT_EQ(CountLines(r.log, "hold too much memory"), 1u);
        EXPECT_GT(r.traces.size(), 2u);
        EXPECT_LT(r.traces.size(), static_cast<size_t>(kFramesPlayed) / 2);
    }
}

// Such data counts only while it is kept: a movie that makes as much
// every frame and drops it again plays on.
TEST(SwfScriptMemory, DataDroppedAgainIsNoLongerCounted)
{
    const struct {
        const char* name;
        std::string each;
    } cases[] = {
        {"a drawn clip a frame, the last one removed", CallOn(Var("c"), "removeMovieClip") + "pop\n" + kNewDrawing},
        {"one clip cleared and drawn again",
         CallOn(Var("_root"), "clear") + "pop\n" + Drawn(Var("_root"))},
        {"two fields a frame, the last ones removed",
         CallOn(Var("f"), "removeTextField") + "pop\n" + CallOn(Var("g"), "removeTextField") + "pop\n" + kNewField +
             S("g") + Var("f") + "setVariable\n" + kNewField},
        {"twenty properties named by long texts a frame, on a new object", kNewObject + kLongNames},
        {"twenty clips named by long texts a frame, in the places of the last ones", NamedClips("push r:3\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TraceRecorder r;
        ASSERT_TRUE(PlayAtASmallDataLimit(r, c.each));
        EXPECT_TRUE(r.log.empty()) << r.log.front();
        EXPECT_EQ(r.traces.size(), static_cast<size_t>(kFramesPlayed));
    }
}

// A button "btn" over (20..60) pixels; frame 1 runs `setup`, frame 2
// places a sprite, frame 3 traces "next".
Bytes EntriesMovie(const std::string& setup)
{
    MovieWriter w(100, 100, 10, 8);
    ShapeBuilder s;
    s.Box(400, 400, 1200, 1200, s.Solid({255, 0, 0}));
    w.ShapeWithBounds(1, s, 400, 400, 1200, 1200);
    DefineButton2(w, 10, {{1 | 2 | 4 | 8, 1, 1, Mat()}}, {});
    MovieWriter inner(100, 100);
    inner.ShowFrame();
    w.Sprite(20, inner);
    Place button;
    button.character = 10;
    button.name = "btn";
    w.PlaceObject2(button);
    DoAction(w, Assembler::Build(setup + S("ready") + "trace"));
    w.ShowFrame();
    Place sprite;
    sprite.character = 20;
    sprite.depth = 2;
    w.PlaceObject2(sprite);
    w.ShowFrame();
    DoAction(w, Assembler::Build(S("next") + "trace\nstop"));
    w.ShowFrame();
    return w.File();
}

// The player finds handlers, broadcasters and registered classes by
// reading members, which runs their getters: an allocation that fails in
// one stops the scripts of that step as one in a handler does, and leaves
// neither the load, the step nor the mouse event that read it.
TEST(SwfScriptMemory, AFailedAllocationInAGetterThePlayerReadsStaysInTheStep)
{
    const std::string clip = Get(Var("_root"), "c");
    const auto quiet = [](swf::Player&) {};
    const struct {
        const char* name;
        std::string setup;
        std::function<void(swf::Player&)> poke;
    } cases[] = {
        {"onEnterFrame", FailingGetter(Var("_root"), "onEnterFrame"), quiet},
        {"onUnload of a removed clip",
         CallOn(Var("_root"), "createEmptyMovieClip", {S("c"), N("10")}) + "pop\n" + FailingGetter(clip, "onUnload") +
             CallOn(clip, "removeMovieClip") + "pop\n",
         quiet},
        {"onRollOver of a button", FailingGetter(Var("btn"), "onRollOver"),
         [](swf::Player& p) { p.MouseMove(40, 40, false); }},
        {"Mouse.broadcastMessage", FailingGetter(Var("Mouse"), "broadcastMessage"),
         [](swf::Player& p) { p.MouseMove(10, 10, false); }},
        {"Object.registerClass, for a placed sprite", FailingGetter(Var("Object"), "registerClass"), quiet},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TraceRecorder r;
        bool failed = false;
        r.player.SetTraceHandler([&](const std::string& text) {
            if (text == "fail" && !failed) {
                failed = true;
                throw std::bad_alloc();
            }
            r.traces.push_back(text);
        });
        const auto play = [&] {
            EXPECT_TRUE(Load(r.player, EntriesMovie(c.setup)));
            c.poke(r.player);
            r.player.Advance(0.1);
            r.player.Advance(0.1);
        };
        EXPECT_NO_THROW(play());
        EXPECT_TRUE(failed);
        EXPECT_EQ(CountLines(r.log, "made too much data"), 1u);
        ASSERT_FALSE(r.traces.empty());
        EXPECT_EQ(r.traces.front(), "ready");
        EXPECT_EQ(r.traces.back(), "next");
    }
}

// Memory that runs out outside the scripts' guard (while the player lists
// the clips whose scripts a step runs, draws or loads) stops the movie with
// one line: the call returns as usual, and the player plays a movie again.
// The line is written once the movie is freed, and memory failing again
// while it is written (the log's own) stops nothing more.
TEST(SwfScriptMemory, AFailedAllocationOutsideTheScriptsStopsTheMovie)
{
    const Bytes file = ThreeFrames("", "");
    const struct {
        const char* name;
        swf::AllocationSite site;
        std::function<void(swf::Player&)> call;
    } cases[] = {
        {"listing the clips whose scripts run", swf::AllocationSite::FrameScriptList,
         [](swf::Player& p) { p.Advance(0.1); }},
        {"rendering", swf::AllocationSite::Render,
         [](swf::Player& p) {
             std::vector<uint32_t> pixels(100 * 100);
             EXPECT_FALSE(p.Render(pixels.data(), 100, 100, 400));
         }},
        {"loading", swf::AllocationSite::Load, [&](swf::Player& p) { EXPECT_FALSE(Load(p, file)); }},
    };
    for (const auto& c : cases)
        for (const bool rowFails : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (rowFails ? ", and again while the line is written" : ""));
            std::vector<std::string> log, traces;
            bool loadedAtLine = true;
            TestPlayer player([&](const std::string& line) {
                if (line.find("the movie is stopped") != std::string::npos) {
                    loadedAtLine = player.IsLoaded();
                    if (rowFails)
                        throw std::bad_alloc();
                }
                log.push_back(line);
            });
            player.SetTraceHandler([&](const std::string& text) { traces.push_back(text); });
            ASSERT_TRUE(Load(player, file));
            swf::FailNextAllocationAt(c.site);
            EXPECT_NO_THROW(c.call(player));
            EXPECT_EQ(CountLines(log, "the movie is stopped: memory ran out"), rowFails ? 0u : 1u);
            EXPECT_FALSE(loadedAtLine) << "the movie is freed first";
            EXPECT_FALSE(player.IsLoaded());
            EXPECT_FALSE(player.IsPlaying());
            traces.clear();
            ASSERT_TRUE(Load(player, file));
            player.Advance(0.1);
            player.Advance(0.1);
            EXPECT_EQ(traces, (std::vector<std::string>{"ready", "next"}));
        }
}

} // namespace
