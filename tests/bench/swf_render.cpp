// Frames per second of drawing a crowded 1024 x 768 movie (300 shapes with
// solid, gradient and bitmap fills and outlines, moving and turning every
// frame, 10 frames looped) at each quality, with shapes kept as images
// between frames ("kept") and filled anew every frame ("filled").
// items_per_second is the frame rate. RenderBusy times frames once the
// loop has been played twice (images are made on a transform's second
// sighting); RenderBusyCold times those first 20 frames of a fresh player.
//
// RenderPiled draws movies made to cost as much as they can under the
// default drawing budget: 19,990 full-stage boxes at 20 % alpha, and 300
// such boxes each with a 255-pixel, 15-pass blur or glow. Each iteration
// draws twice with a fresh player; worst_cpu_ms is the most CPU time one
// Render took.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "swf/Player.h"
#include "tests/swf/SwfFixtures.h"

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
    const struct {
        const char* label;
        int boxes;
        Bytes filters;
    } kinds[] = {
        {"19,990 boxes", 19990, {}},
        {"300 blurred boxes", 300, Filters::List({Filters::Blur(255, 255, 15)})},
        {"300 glowing boxes", 300, Filters::List({Filters::Glow({0, 0, 255}, 255, 255, 2, {false, false, true, false, 15})})},
    };
    const auto& kind = kinds[state.range(0)];
    const Bytes file = PiledBoxes(kWidth, kHeight, kind.boxes, kind.filters);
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

BENCHMARK(RenderBusy)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(RenderBusyCold)->ArgsProduct({{2}, {0, 1}})->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(RenderPiled)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
