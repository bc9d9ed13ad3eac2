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
#include <benchmark/benchmark.h>

#include <algorithm>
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

} // namespace

BENCHMARK_MAIN();
