// Frames per second of drawing a crowded 1024 x 768 movie (300 shapes with
// solid, gradient and bitmap fills and outlines, moving every frame) at
// each quality. items_per_second is the frame rate.
#include <benchmark/benchmark.h>

#include <vector>

#include "swf/Player.h"
#include "tests/swf/SwfFixtures.h"

namespace {

void RenderBusy(benchmark::State& state)
{
    const swftest::Bytes file = swftest::Busy(1024, 768, 300);
    swf::Player player;
    if (!player.Load(file.data(), file.size())) {
        state.SkipWithError("fixture did not load");
        return;
    }
    player.SetQuality(static_cast<swf::Quality>(state.range(0)));
    std::vector<uint32_t> pixels(1024 * 768);
    for (auto _ : state) {
        player.Advance(1.0 / player.FrameRate());
        player.Render(pixels.data(), 1024, 768, 1024 * 4);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations());
    static const char* kNames[] = {"low", "medium", "high"};
    state.SetLabel(kNames[state.range(0)]);
}

BENCHMARK(RenderBusy)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
