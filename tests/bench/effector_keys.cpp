// Building position keys along a curve: a script asks for many thousands of
// steps in one call, inside a frame.
#include <benchmark/benchmark.h>

#include "framework/AnimationEffector.h"

namespace {

void PositionKeysBySpline(benchmark::State& state)
{
    const int steps = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TIRQFramework::CAnimationEffector effector;
        TIRQFramework::MakePositionKeysBySpline(&effector, palVector(0, 0), palVector(100, 0), palVector(100, 100),
                                                palVector(0, 100), steps, 10.0f, 0.0f);
        benchmark::DoNotOptimize(effector.GetKeyCount(TIRQFramework::CAnimationEffector::TRACK_X));
    }
    state.SetItemsProcessed(state.iterations() * (steps + 1));
}

}  // namespace

BENCHMARK(PositionKeysBySpline)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
