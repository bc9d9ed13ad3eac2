// Frames per second of drawing a crowded 1024 x 768 movie (300 shapes with
// solid, gradient and bitmap fills and outlines, moving and turning every
// frame, 10 frames looped) at each quality, with shapes kept as images
// between frames ("kept") and filled anew every frame ("filled").
// items_per_second is the frame rate. RenderBusy times frames once the
// loop has been played twice (images are made on a transform's second
// sighting); RenderBusyCold times those first 20 frames of a fresh player.
//
// RenderPiled draws movies made to cost as much as they can under the
// default drawing budget: 19,990 full-stage boxes at 20 % alpha; 300 such
// boxes each with a 255-pixel, 15-pass blur or glow, and 300 with each
// other kind of filter that blurs (its blur soon left out, the rest drawn
// sharp); 300 and 3,000 with a colour matrix; 300 with the multiply and
// the difference blend modes; 40 small glowing buttons. Each iteration draws twice
// with a fresh player; worst_cpu_ms is the most CPU time one Render took.
//
// RenderOutlines draws outlines of many edges each going across the whole
// stage: a script's line zigzagging 10,000 and 20,000 times, fills of
// 20,000 and 45,000 edges and of 10,000 curves, each drawn twice with a
// fresh player; and a movie's own 5,000-segment stroke fading in over 30
// frames, where after_first_cpu_ms is the worst Render after the first;
// and 2,000 tiny copies of a 45,000-edge fill inside 14 nested glowing
// clips, drawn three times, each layer sized by what it draws.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "swf/Player.h"
#include "tests/swf/SwfFixtures.h"
#include "tools/swfwriter/SwfAssembler.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kWarmFrames = 20;

bool Start(benchmark::State& state, const swftest::Bytes& file, swf::Player& player)
{
    if (!player.Load(file.data(), file.size())) {
        state.SkipWithError("fixture did not load");
        return false;
    }
    player.SetQuality(static_cast<swf::Quality>(state.range(0)));
    player.SetShapeImages(state.range(1) != 0);
    static const char* kNames[] = {"low", "medium", "high"};
    state.SetLabel(std::string(kNames[state.range(0)]) + (state.range(1) ? " kept" : " filled"));
    return true;
}

void Frame(swf::Player& player, std::vector<uint32_t>& pixels)
{
    player.Advance(1.0 / player.FrameRate());
    player.Render(pixels.data(), kWidth, kHeight, kWidth * 4);
    benchmark::DoNotOptimize(pixels.data());
}

void RenderBusy(benchmark::State& state)
{
    const swftest::Bytes file = swftest::Busy(kWidth, kHeight, 300);
    swf::Player player;
    if (!Start(state, file, player))
        return;
    std::vector<uint32_t> pixels(kWidth * kHeight);
    for (int i = 0; i < kWarmFrames; ++i)
        Frame(player, pixels);
    for (auto _ : state)
        Frame(player, pixels);
    state.SetItemsProcessed(state.iterations());
}

void RenderBusyCold(benchmark::State& state)
{
    const swftest::Bytes file = swftest::Busy(kWidth, kHeight, 300);
    std::vector<uint32_t> pixels(kWidth * kHeight);
    for (auto _ : state) {
        state.PauseTiming();
        auto player = std::make_unique<swf::Player>();
        if (!Start(state, file, *player))
            return;
        state.ResumeTiming();
        for (int i = 0; i < kWarmFrames; ++i)
            Frame(*player, pixels);
        state.PauseTiming();
        player.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kWarmFrames);
}

double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

void RenderPiled(benchmark::State& state)
{
    using namespace swftest;
    // The widest, most passed blurs each kind takes: the frame's blur
    // budget is spent on the first few, the rest are drawn without.
    const Filters::Flags kWide{false, false, true, false, 15}, kWideInner{true, false, true, false, 15};
    const std::vector<std::pair<uint8_t, Color>> kRamp = {{0, {0, 0, 255, 0}}, {128, {0, 255, 0}}, {255, {255, 255, 0}}};
    const std::vector<float> kSwapRedBlue = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    const struct {
        const char* label;
        int boxes;
        Bytes filters;
        int blendMode = -1;
        int side = 0; // px; 0: the whole stage
    } kinds[] = {
        {"19,990 boxes", 19990, {}},
        {"300 blurred boxes", 300, Filters::List({Filters::Blur(255, 255, 15)})},
        {"300 glowing boxes", 300, Filters::List({Filters::Glow({0, 0, 255}, 255, 255, 2, kWide)})},
        {"300 boxes with a drop shadow", 300, Filters::List({Filters::DropShadow({0, 0, 0}, 255, 255, 0.8, 40, 2, kWide)})},
        {"300 boxes with an inner glow", 300, Filters::List({Filters::Glow({0, 0, 255}, 255, 255, 2, kWideInner)})},
        {"300 boxes with a bevel", 300,
         Filters::List({Filters::BevelLike(3, {0, 0, 0}, {255, 255, 255}, {}, 255, 255, 0.8, 40, 2, kWideInner)})},
        {"300 boxes with a gradient glow", 300, Filters::List({Filters::BevelLike(4, {}, {}, kRamp, 255, 255, 0, 0, 2, kWide)})},
        {"300 boxes with a gradient bevel", 300,
         Filters::List({Filters::BevelLike(7, {}, {}, kRamp, 255, 255, 0.8, 40, 2, kWideInner)})},
        {"300 boxes with a colour matrix", 300, Filters::List({Filters::ColorMatrix(kSwapRedBlue)})},
        {"3,000 boxes with a colour matrix", 3000, Filters::List({Filters::ColorMatrix(kSwapRedBlue)})},
        {"300 boxes multiplied", 300, {}, 3},
        {"300 boxes in difference", 300, {}, 7},
        {"40 glowing 40-pixel buttons", 40, Filters::List({Filters::Glow({0, 0, 255}, 8, 8, 1)}), -1, 40},
    };
    const auto& kind = kinds[state.range(0)];
    const Bytes file = kind.side ? SquaresInRows(kWidth, kHeight, kind.side, kind.boxes, {kind.filters})
                                 : PiledBoxes(kWidth, kHeight, kind.boxes, kind.filters, kind.blendMode);
    state.SetLabel(kind.label);
    std::vector<uint32_t> pixels(kWidth * kHeight);
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto player = std::make_unique<swf::Player>();
        if (!player->Load(file.data(), file.size())) {
            state.SkipWithError("fixture did not load");
            return;
        }
        state.ResumeTiming();
        for (int i = 0; i < 2; ++i) {
            const double start = CpuSeconds();
            player->Render(pixels.data(), kWidth, kHeight, kWidth * 4);
            worst = std::max(worst, CpuSeconds() - start);
            benchmark::DoNotOptimize(pixels.data());
        }
    }
    state.counters["worst_cpu_ms"] = worst * 1000;
}

// Point i of a zigzag across the stage, in pixels: steps of 389 and 613
// pixels wrapping at the stage's edges, so its segments cross one another
// everywhere. With `square` the zigzag keeps to a square that many pixels
// wide mid-stage.
int ZigzagX(int i, int square = kWidth)
{
    return (kWidth - square) / 2 + static_cast<int>((static_cast<int64_t>(i) * 389) % square);
}
int ZigzagY(int i, int square = kHeight)
{
    return (kHeight - square) / 2 + static_cast<int>((static_cast<int64_t>(i) * 613) % square);
}

// A script that draws a 4-pixel line zigzagging across the stage.
swftest::Bytes ZigzagScriptLine(int segments)
{
    swftest::MovieWriter w(kWidth, kHeight, 30);
    const std::string n = std::to_string(segments), wide = std::to_string(kWidth), high = std::to_string(kHeight);
    swftest::DoAction(w, swftest::Assembler::Build(R"(
        push 1, "d", 2, "_root"; getVariable; push "createEmptyMovieClip"; callMethod; store 1; pop
        push 100, 0x2040C0, 4, 3; push r:1; push "lineStyle"; callMethod; pop
        push 0, 0, 2; push r:1; push "moveTo"; callMethod; pop
        push 1; store 2; pop
        top:
        push r:2, 613; multiply; push )" + high + R"(; modulo
        push r:2, 389; multiply; push )" + wide + R"(; modulo
        push 2; push r:1; push "lineTo"; callMethod; pop
        push r:2, 1; add2; store 2; pop
        push r:2, )" + n + R"(; greater; not; if top
        stop)"));
    w.ShowFrame();
    return w.File(swftest::Container::Zlib);
}

// A shape of one fill whose edges (or curves) zigzag across the stage.
swftest::Bytes ZigzagFill(int edges, bool curves)
{
    swftest::MovieWriter w(kWidth, kHeight, 30);
    swftest::ShapeBuilder s;
    s.Style(0, s.Solid({40, 160, 60, 200}), 0);
    s.MoveTo(0, 0);
    for (int i = 1; i < edges; ++i) {
        if (curves)
            s.CurveTo(ZigzagX(2 * i + 7) * 20, ZigzagY(3 * i + 5) * 20, ZigzagX(i) * 20, ZigzagY(i) * 20);
        else
            s.LineTo(ZigzagX(i) * 20, ZigzagY(i) * 20);
    }
    s.LineTo(0, 0);
    w.Shape(1, s);
    w.PlaceNew(1, 1);
    w.ShowFrame();
    return w.File(swftest::Container::Zlib);
}

// A 5,000-segment 2-pixel stroke of the movie's own zigzagging across a
// square of 96 pixels, its alpha going from 0 to full over 30 frames.
swftest::Bytes FadingStroke()
{
    constexpr int kSegments = 5000, kFrames = 30;
    swftest::MovieWriter w(kWidth, kHeight, 30);
    swftest::ShapeBuilder s;
    s.Style(0, 0, s.Line(40, {200, 30, 30}));
    s.MoveTo(ZigzagX(0, 96) * 20, ZigzagY(0, 96) * 20);
    for (int i = 1; i <= kSegments; ++i)
        s.LineTo(ZigzagX(i, 96) * 20, ZigzagY(i, 96) * 20);
    w.Shape(1, s);
    for (int f = 0; f < kFrames; ++f) {
        swftest::Place p;
        p.character = f == 0 ? 1 : -1;
        p.move = f > 0;
        p.hasCx = true;
        p.cx.ma = 256 * (f + 1) / kFrames;
        w.PlaceObject2(p);
        w.ShowFrame();
    }
    return w.File(swftest::Container::Zlib);
}

// `copies` small copies of a fill of `edges` edges in a clip, nested in
// `levels` clips each with a glow.
swftest::Bytes GlowingCopies(int edges, int copies, int levels)
{
    swftest::MovieWriter w(kWidth, kHeight, 30);
    swftest::ShapeBuilder s;
    s.Style(0, s.Solid({40, 160, 60, 200}), 0);
    s.MoveTo(0, 0);
    for (int i = 1; i < edges; ++i)
        s.LineTo(ZigzagX(i) * 20, ZigzagY(i) * 20);
    s.LineTo(0, 0);
    w.Shape(1, s);
    swftest::MovieWriter inner(kWidth, kHeight, 30);
    for (int i = 0; i < copies; ++i) {
        swftest::Place p;
        p.depth = static_cast<uint16_t>(i + 1);
        p.character = 1;
        p.hasMatrix = true;
        p.matrix.a = p.matrix.d = 0.01;
        p.matrix.tx = (i % 100) * 200;
        p.matrix.ty = (i / 100) * 200;
        inner.PlaceObject2(p);
    }
    inner.ShowFrame();
    w.Sprite(2, inner);
    const swftest::Bytes glow = swftest::Filters::List({swftest::Filters::Glow({0, 0, 255}, 2, 2, 1)});
    for (int level = 0; level < levels; ++level) {
        swftest::MovieWriter outer(kWidth, kHeight, 30);
        swftest::Place p;
        p.character = 2 + level;
        p.filters = glow;
        outer.PlaceObject3(p);
        outer.ShowFrame();
        w.Sprite(static_cast<uint16_t>(3 + level), outer);
    }
    swftest::Place p;
    p.character = 2 + levels;
    p.filters = glow;
    w.PlaceObject3(p);
    w.ShowFrame();
    return w.File(swftest::Container::Zlib);
}

void RenderOutlines(benchmark::State& state)
{
    const struct {
        const char* label;
        swftest::Bytes file;
        int frames;
    } kinds[] = {
        {"script line of 10,000 segments", ZigzagScriptLine(10000), 2},
        {"script line of 20,000 segments", ZigzagScriptLine(20000), 2},
        {"fill of 20,000 edges", ZigzagFill(20000, false), 2},
        {"fill of 45,000 edges", ZigzagFill(45000, false), 2},
        {"fill of 10,000 curves", ZigzagFill(10000, true), 2},
        {"5,000-segment stroke fading in", FadingStroke(), 30},
        {"2,000 copies of a 45,000-edge fill in 14 glowing clips", GlowingCopies(45000, 2000, 13), 3},
    };
    const auto& kind = kinds[state.range(0)];
    state.SetLabel(kind.label);
    std::vector<uint32_t> pixels(kWidth * kHeight);
    double worst = 0, worstAfterFirst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto player = std::make_unique<swf::Player>();
        if (!player->Load(kind.file.data(), kind.file.size())) {
            state.SkipWithError("fixture did not load");
            return;
        }
        state.ResumeTiming();
        for (int i = 0; i < kind.frames; ++i) {
            if (i > 0 && kind.frames > 2)
                player->Advance(1.0 / player->FrameRate());
            const double start = CpuSeconds();
            player->Render(pixels.data(), kWidth, kHeight, kWidth * 4);
            const double spent = CpuSeconds() - start;
            worst = std::max(worst, spent);
            if (i > 0)
                worstAfterFirst = std::max(worstAfterFirst, spent);
            benchmark::DoNotOptimize(pixels.data());
        }
    }
    state.counters["worst_cpu_ms"] = worst * 1000;
    state.counters["after_first_cpu_ms"] = worstAfterFirst * 1000;
}

BENCHMARK(RenderBusy)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(RenderBusyCold)->ArgsProduct({{2}, {0, 1}})->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(RenderPiled)->DenseRange(0, 12)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(RenderOutlines)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
