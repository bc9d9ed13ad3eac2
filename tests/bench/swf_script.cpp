// Time of one frame of a scripted movie: 584 clips three levels deep (8
// on the stage, 8 in each of those, 8 in each of those), and an
// onEnterFrame handler that reads a constant pool of 2,000 strings,
// defines a function and then, `range(0)` times, writes and reads
// variables of nested clips by slash and dot paths and calls the function
// (which writes one more). items_per_second counts those passes.
//
// Children found by name among many: a main timeline holding range(0)
// empty clips made by its first frame, and an onEnterFrame handler that
// reads 1,000 of them by name and calls a method of the main timeline as
// often (each method is looked for among the children first). And the
// first frame alone: making range(0) clips one after the other.
//
// Built-ins that take long: a movie whose onEnterFrame handler calls one
// of them in an endless loop (sorting 262,145 items, joining them,
// searching 1 MiB of text for a 512 KiB needle, splitting text into
// characters, setting a field's text or markup of 786 KB, applying
// functions to 262,145 items, parsing and escaping 1 MiB of text,
// resizing and listing an array of 1 Mi items, doubling an array of one
// 1 MiB text, sorting and joining items of one or two 1 MiB texts,
// sorting on a list of 1 Mi names, tracing 1 MiB of text, tracing a list
// that holds itself, comparing and tracing the path of 15 clips named by
// long texts, listing the names of an object into a stack all but
// full...), and one whose unload handlers seek the main timeline back and
// forth. The time limit of a step (a second) stops each, or a limit of
// data or of nesting; worst_s is the longest Advance, worst_cpu_s its CPU
// time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>

#include "swf/Player.h"
#include "tests/swf/SwfFixtures.h"
#include "tools/swfwriter/SwfActionWriter.h"
#include "tools/swfwriter/SwfAssembler.h"

namespace {

using namespace swftest;

constexpr int kFanOut = 8;
constexpr int kPoolSize = 2000;

// The sprite `id` holding kFanOut instances of `child` named c0, c1...
void Holder(MovieWriter& w, uint16_t id, uint16_t child)
{
    MovieWriter s(100, 100);
    for (int i = 0; i < kFanOut; ++i) {
        Place p;
        p.character = child;
        p.depth = static_cast<uint16_t>(i + 1);
        p.name = "c" + std::to_string(i);
        s.PlaceObject2(p);
    }
    s.ShowFrame();
    w.Sprite(id, s);
}

std::string Handler(int passes)
{
    // The names the code uses come first; the rest of the pool pads it out.
    std::string pool = R"(pool "/c3/c4/c5:v", "_root.c3.c4.c5.v", "/c1/c2/c7:v", "_root.c5.c6.c1.w", "f", )"
                       R"("_root.c2.c3.c4.x")";
    for (int i = 6; i < kPoolSize; ++i)
        pool += ", \"pad" + std::to_string(i) + "\"";
    return "push \"onEnterFrame\"\nfunction2 () 3 0 {\n" + pool + R"(
        function2 f(r1:a) 2 0 { push c:5, r:1; setVariable; push r:1, 1; add2; return }
        push 0; store 1; pop
        loop: push r:1, )" + std::to_string(passes) + R"(; less2; not; if end
        push c:0, r:1; setVariable
        push c:1; getVariable; pop
        push c:2; getVariable; pop
        push c:3, r:1; setVariable
        push r:1, 1, c:4; callFunction; pop
        push r:1; increment; store 1; pop
        jump loop
        end: push c:5; getVariable; trace
    }
    setVariable)";
}

Bytes ScriptedTree(int passes)
{
    MovieWriter w(200, 200, 30, 8);
    MovieWriter leaf(100, 100);
    leaf.ShowFrame();
    w.Sprite(10, leaf);
    Holder(w, 11, 10);
    Holder(w, 12, 11);
    for (int i = 0; i < kFanOut; ++i) {
        Place p;
        p.character = 12;
        p.depth = static_cast<uint16_t>(i + 1);
        p.name = "c" + std::to_string(i);
        w.PlaceObject2(p);
    }
    DoAction(w, Assembler::Build(Handler(passes)));
    w.ShowFrame();
    return w.File();
}

void ScriptFrame(benchmark::State& state)
{
    const Bytes file = ScriptedTree(static_cast<int>(state.range(0)));
    std::string logged, traced;
    swf::Player player([&](const std::string& line) { logged += line + "\n"; });
    player.SetTraceHandler([&](const std::string& text) { traced = text; });
    // The handler runs from the first frame on; its last call leaves the
    // value of the last pass.
    player.Load(file.data(), file.size());
    player.Advance(1.0 / player.FrameRate());
    if (!logged.empty() || traced != std::to_string(state.range(0) - 1)) {
        state.SkipWithError(("the script went wrong: " + traced + " " + logged).c_str());
        return;
    }
    for (auto _ : state)
        player.Advance(1.0 / player.FrameRate());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(ScriptFrame)->Arg(100)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

constexpr int kLookups = 1000;

Bytes ManyChildren(int clips)
{
    MovieWriter w(200, 200, 30, 8);
    const std::string count = std::to_string(clips);
    const std::string step = std::to_string(std::max(1, clips / kLookups));
    DoAction(w, Assembler::Build(R"(
        push 0; store 1; pop
        make: push r:1, )" + count + R"(; less2; not; if made
        push r:1, "c", r:1; add2; push 2, "_root"; getVariable; push "createEmptyMovieClip"; callMethod; pop
        push r:1; increment; store 1; pop; jump make
        made: push "onEnterFrame"
        function2 () 3 0 {
            push 0; store 1; pop
            loop: push r:1, )" + std::to_string(kLookups) + R"(; less2; not; if end
            push "_root"; getVariable; push "c", r:1, )" + step + R"(; multiply; add2; getMember; pop
            push 0, "_root"; getVariable; push "getNextHighestDepth"; callMethod; pop
            push r:1; increment; store 1; pop; jump loop
            end: push "_root"; getVariable; push "c0"; getMember; typeof; trace
        }
        setVariable)"));
    w.ShowFrame();
    return w.File();
}

void ChildLookups(benchmark::State& state)
{
    const Bytes file = ManyChildren(static_cast<int>(state.range(0)));
    std::string logged, traced;
    swf::Player player([&](const std::string& line) { logged += line + "\n"; });
    player.SetTraceHandler([&](const std::string& text) { traced = text; });
    player.Load(file.data(), file.size());
    player.Advance(1.0 / player.FrameRate());
    if (!logged.empty() || traced != "movieclip") {
        state.SkipWithError(("the script went wrong: " + traced + " " + logged).c_str());
        return;
    }
    for (auto _ : state)
        player.Advance(1.0 / player.FrameRate());
    state.SetItemsProcessed(state.iterations() * kLookups);
}

BENCHMARK(ChildLookups)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void MakeClips(benchmark::State& state)
{
    const Bytes file = ManyChildren(static_cast<int>(state.range(0)));
    std::string logged;
    for (auto _ : state) {
        swf::Player player([&](const std::string& line) { logged += line + "\n"; });
        player.Load(file.data(), file.size());
    }
    if (!logged.empty())
        state.SkipWithError(("the script went wrong: " + logged).c_str());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(MakeClips)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Assembler text that sets the variable `name` to `text` doubled `times` times.
std::string Doubled(const std::string& name, const std::string& text, int times)
{
    std::string code = "push \"" + text + "\"; store 1; pop\n";
    for (int i = 0; i < times; ++i)
        code += "push r:1, r:1; add2; store 1; pop\n";
    return code + "push \"" + name + "\", r:1; setVariable\n";
}

// `name` = `text`.split(separator)
std::string Split(const std::string& name, const std::string& text, const std::string& separator)
{
    return "push \"" + name + "\", \"" + separator + "\", 1, \"" + text +
           "\"; getVariable; push \"split\"; callMethod; setVariable\n";
}

// object.method(args...): `args` pushes them, last first.
std::string Call(const std::string& object, const std::string& method, const std::string& args = "", int count = 0)
{
    return args + "\npush " + std::to_string(count) + ", \"" + object + "\"; getVariable; push \"" + method +
           "\"; callMethod; pop\n";
}

// A field "t" on the main timeline, kept in the variable t.
const char* const kField = R"(push 100, 100, 0, 0, 1, "t", 6, "_root"; getVariable; push "createTextField"; callMethod; pop
    push "t", "_root"; getVariable; push "t"; getMember; setVariable
)";

std::string SetMember(const std::string& object, const std::string& name, const std::string& value)
{
    return "push \"" + object + "\"; getVariable; push \"" + name + "\", \"" + value +
           "\"; getVariable; setMember\n";
}

// object.method.apply(self, a)
std::string Apply(const std::string& object, const std::string& method, const std::string& self)
{
    return "push \"a\"; getVariable\n" + self + "\npush 2, \"" + object + "\"; getVariable; push \"" + method +
           "\"; getMember; push \"apply\"; callMethod; pop\n";
}

struct SlowCase {
    const char* name;
    std::string setup; // the first frame, before "ready" is traced
    std::string body;  // what the handler's endless loop repeats
    std::string start = ""; // what the handler does before its loop
};

// c: 15 clips nested in one another, each named by "x" 2^doublings times.
std::string DeepClips(int doublings)
{
    std::string code = Doubled("h", "x", doublings) + "push \"c\", \"_root\"; getVariable; setVariable\n";
    for (int i = 0; i < 15; ++i)
        code += "push \"c\", 1, \"h\"; getVariable; push 2, \"c\"; getVariable; push \"createEmptyMovieClip\"; "
                "callMethod; setVariable\n";
    return code;
}

// o: an object of `count` properties, named by their number after the
// text in p (made first by `prefix`).
std::string ManyNamed(const std::string& prefix, int count)
{
    return "push \"o\", 0, \"Object\"; newObject; setVariable\n" + prefix +
           R"(push 0; store 2; pop
    name: push "o"; getVariable; push "p"; getVariable; push r:2; add2; push 1; setMember
    push r:2; increment; store 2; push )" + std::to_string(count) + R"(; less2; if name
)";
}

// The handler's stack all but full: 65,534 nulls left by a loop (the null
// enumerate2 pushes first leaves room for one name).
const char* const kNearlyFullStack = R"(push 0; store 3; pop
    fill: push null, r:3; increment; store 3; push 65534; less2; if fill
)";

// Lists the names of o, and takes them off the stack again.
const char* const kListNames = "push \"o\"; getVariable; enumerate2\nnames: push null; equals2; not; if names\n";

std::vector<SlowCase> SlowCases()
{
    // 262,145 items: "x" 262,144 times, then "".
    const std::string items = Doubled("s", "x,", 18) + Split("a", "s", ",");
    const std::string compare = R"(push "cmp"; function (p, q) { push 0; return }; setVariable
)";
    // 1 MiB of "a"; needles of 512 KiB that match all but their last
    // character, or their first: "aa...ab" and "baa...a".
    const std::string haystack = Doubled("h", "a", 20) + Doubled("n", "a", 19) +
                                 R"(push "m", "b", 524287, 1, 2, "n"; getVariable; push "substr"; callMethod; add2; setVariable
    push "n", 524287, 1, 2, "n"; getVariable; push "substr"; callMethod; push "b"; add2; setVariable
)";
    // 2,048 items holding one text of 1 MiB: [s] doubled 11 times.
    std::string longItems = Doubled("s", "x", 20) + "push \"a\", \"s\"; getVariable; push 1; initArray; setVariable\n";
    for (int i = 0; i < 11; ++i)
        longItems += "push \"a\", \"a\"; getVariable; push 1, \"a\"; getVariable; push \"concat\"; callMethod; setVariable\n";
    // 2,048 items holding two texts of 1 MiB in turn, alike but for the end.
    std::string twoLongTexts = Doubled("s", "x", 20) +
                               "push \"a\", \"s\"; getVariable; push \"y\"; add2; push \"s\"; getVariable; push 2; initArray; setVariable\n";
    for (int i = 0; i < 10; ++i)
        twoLongTexts += "push \"a\", \"a\"; getVariable; push 1, \"a\"; getVariable; push \"concat\"; callMethod; setVariable\n";
    // 64 objects, and a list of 1 Mi names (all undefined) to sort them on.
    const std::string manyNames = R"(push "n", 1048575, 1, "Array"; newObject; setVariable
    push "a", 0, "Array"; newObject; setVariable
    push 0; store 2; pop
    make: push r:2, 64; less2; not; if made
    push "a"; getVariable; push r:2, 0, "Object"; newObject; setMember
    push r:2; increment; store 2; pop; jump make
    made:
)";
    // [s, s] with s of 1 MiB, and that pair nested in pairs 15 times.
    std::string nested = Doubled("s", "x", 20) + "push \"a\", \"s\"; getVariable; push \"s\"; getVariable; push 2; initArray; setVariable\n";
    for (int i = 0; i < 15; ++i)
        nested += "push \"a\", \"a\"; getVariable; push \"a\"; getVariable; push 2; initArray; setVariable\n";
    return {
        {"sort", items, Call("a", "sort")},
        {"sort numeric", items, Call("a", "sort", "push 16", 1)},
        {"sort compare", items + compare, Call("a", "sort", "push \"cmp\"; getVariable", 1)},
        {"sortOn", items, Call("a", "sortOn", "push \"length\"", 1)},
        {"join", items, Call("a", "join", "push \"-\"", 1)},
        {"splice", items, Call("a", "splice", "push \"y\", 1, 1", 3)},
        {"concat", items, Call("a", "concat", "push 1", 1)},
        {"reverse", items, Call("a", "reverse")},
        {"indexOf", haystack, Call("h", "indexOf", "push \"n\"; getVariable", 1)},
        {"lastIndexOf", haystack, Call("h", "lastIndexOf", "push \"m\"; getVariable", 1)},
        {"split 64 Ki characters", Doubled("s", "x", 16), Call("s", "split", "push \"\"", 1)},
        {"split 1 MiB", Doubled("s", "x", 20), Call("s", "split", "push \"\"", 1)},
        {"split by a separator", Doubled("s", "x,", 19), Call("s", "split", "push \",\"", 1)},
        {"text 786 KB", kField + Doubled("s", "abc", 18), SetMember("t", "text", "s")},
        {"htmlText 786 KB", kField + Doubled("s", "a<b>c ", 17) + "push \"t\"; getVariable; push \"html\", true; setMember\n",
         SetMember("t", "htmlText", "s")},
        {"fromCharCode.apply", items, Apply("String", "fromCharCode", "push null")},
        {"push.apply", items + "push \"b\", 0, \"Array\"; newObject; setVariable\n",
         Apply("b", "push", "push \"b\"; getVariable")},
        {"function.apply", items + "push \"f\"; function () { }; setVariable\n", Apply("_root", "f", "push null")},
        {"escape 1 MiB", Doubled("h", "a", 20), Call("_global", "escape", "push \"h\"; getVariable", 1)},
        {"unescape 1 MiB", Doubled("h", "%41", 19), Call("_global", "unescape", "push \"h\"; getVariable", 1)},
        {"parseFloat 1 MiB", Doubled("d", "1234567890", 17), Call("_global", "parseFloat", "push \"d\"; getVariable", 1)},
        {"parseInt 1 MiB", Doubled("d", "1234567890", 17), Call("_global", "parseInt", "push \"d\"; getVariable", 1)},
        {"Math.sqrt 1 MiB", Doubled("d", "1234567890", 17), Call("Math", "sqrt", "push \"d\"; getVariable", 1)},
        {"length 1 Mi and 0", "push \"a\", 0, \"Array\"; newObject; setVariable\n",
         "push \"a\"; getVariable; push \"length\", 1048575; setMember\n"
         "push \"a\"; getVariable; push \"length\", 0; setMember\n"},
        {"for..in 1 Mi items", "push \"a\", 0, \"Array\"; newObject; setVariable\n"
                                "push \"a\"; getVariable; push \"length\", 1048575; setMember\n",
         "push \"a\"; getVariable; enumerate2\nnames: push null; equals2; not; if names\n"},
        {"concat of 1 MiB text", Doubled("s", "x", 20) + "push \"a\", \"s\"; getVariable; push 1, \"Array\"; newObject; setVariable\n",
         "push \"a\", \"a\"; getVariable; push 1, \"a\"; getVariable; push \"concat\"; callMethod; setVariable\n"},
        {"sort 2,048 of one 1 MiB text", longItems, Call("a", "sort")},
        {"sort 2,048 of one 1 MiB text, case ignored", longItems, Call("a", "sort", "push 1", 1)},
        {"sortOn 1 Mi names", manyNames, Call("a", "sortOn", "push \"n\"; getVariable", 1)},
        {"join nested 1 MiB texts", nested, Call("a", "join")},
        {"sort 2,048 of two 1 MiB texts", twoLongTexts, Call("a", "sort")},
        {"sort 2,048 of two 1 MiB texts, case ignored", twoLongTexts, Call("a", "sort", "push 1", 1)},
        {"trace 1 MiB", Doubled("s", "x", 20), "push \"s\"; getVariable; trace\n"},
        {"trace a list that holds itself",
         "push \"a\", 0, 1; initArray; setVariable\npush \"a\"; getVariable; push 0, \"a\"; getVariable; setMember\n",
         "push \"a\"; getVariable; trace\n"},
        {"path of 15 clips named by 64 KiB compared", DeepClips(16), "push \"c\"; getVariable; push \"x\"; stringEquals; pop\n"},
        {"path of 15 clips named by 64 KiB traced", DeepClips(16), "push \"c\"; getVariable; trace\n"},
        {"path of 15 clips named by 1 MiB compared", DeepClips(20), "push \"c\"; getVariable; push \"x\"; stringEquals; pop\n"},
        {"path of 15 clips named by 1 MiB traced", DeepClips(20), "push \"c\"; getVariable; trace\n"},
        {"for..in 65,535 names, stack all but full", ManyNamed("push \"p\", \"\"; setVariable\n", 65535), kListNames,
         kNearlyFullStack},
        // As many as one run may make.
        {"for..in 32,767 names of 520 bytes, stack all but full", ManyNamed(Doubled("p", "y", 9), 32767), kListNames,
         kNearlyFullStack},
    };
}

Bytes SlowMovie(const SlowCase& c)
{
    MovieWriter w(200, 200, 30, 8);
    DoAction(w, Assembler::Build(c.setup + "push \"onEnterFrame\"\nfunction () {\n" + c.start + "top: " + c.body +
                                 "jump top\n}\nsetVariable\npush \"ready\"; trace; stop"));
    w.ShowFrame();
    return w.File();
}

// A main timeline of two frames, the first placing `shapes` shapes and a
// clip whose unload handler sends the main timeline to frame 1 and back
// to frame 2 (where the clip is gone again): each seek places or removes
// them all, and each removal of the clip runs its handler once more.
Bytes SeekingUnloads(int shapes)
{
    MovieWriter w(200, 200, 30, 8);
    ShapeBuilder box;
    box.Box(0, 0, 200, 200, box.Solid({255, 0, 0}));
    w.Shape(1, box);
    MovieWriter empty(100, 100);
    empty.ShowFrame();
    w.Sprite(2, empty);
    for (int i = 0; i < shapes; ++i)
        w.PlaceNew(1, static_cast<uint16_t>(i + 2));
    PlaceWithHandlers(w, 2, 1, "c",
                      {{0x04 /* unload */, Assembler::Build(R"(push 1, 1, "_root"; getVariable; push "gotoAndStop"; callMethod; pop
                          push 2, 1, "_root"; getVariable; push "gotoAndStop"; callMethod; pop)")}});
    DoAction(w, Assembler::Build("push \"ready\"; trace"));
    w.ShowFrame();
    w.Remove(1);
    for (int i = 0; i < shapes; ++i)
        w.Remove(static_cast<uint16_t>(i + 2));
    w.ShowFrame();
    return w.File();
}

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void RunSlowMovie(benchmark::State& state, const std::string& name, const Bytes& file)
{
    std::vector<std::string> logged;
    std::string traced;
    swf::Player player([&](const std::string& line) { logged.push_back(line); });
    player.SetTraceHandler([&](const std::string& text) { traced = text; });
    if (!player.Load(file.data(), file.size()) || traced != "ready") {
        state.SkipWithError(("the movie went wrong: " + (logged.empty() ? traced : logged.front())).c_str());
        return;
    }
    double worst = 0, worstCpu = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double startCpu = ThreadCpuSeconds();
        player.Advance(1.0 / player.FrameRate());
        worst = std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        worstCpu = std::max(worstCpu, ThreadCpuSeconds() - startCpu);
    }
    state.counters["worst_s"] = worst;
    state.counters["worst_cpu_s"] = worstCpu;
    // What stopped it.
    state.SetLabel(name + ": " + (logged.empty() ? "not stopped" : logged.back().substr(0, 70)));
}

void SlowBuiltin(benchmark::State& state)
{
    const SlowCase c = SlowCases()[static_cast<size_t>(state.range(0))];
    RunSlowMovie(state, c.name, SlowMovie(c));
}

BENCHMARK(SlowBuiltin)->DenseRange(0, 39)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void SeekingUnloadHandlers(benchmark::State& state)
{
    RunSlowMovie(state, "seeks", SeekingUnloads(static_cast<int>(state.range(0))));
}

BENCHMARK(SeekingUnloadHandlers)->Arg(1000)->Iterations(6)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
