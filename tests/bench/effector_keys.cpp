// Building position keys along a curve: a script asks for many thousands of
// steps in one call, inside a frame, in either direction of time; and keys
// set one by one in ascending, descending or mixed time order.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "framework/AnimationEffector.h"

namespace {

// range(1): 1 runs the curve forwards in time, 0 backwards (a negative
// duration).
void PositionKeysBySpline(benchmark::State& state)
{
    const int steps = static_cast<int>(state.range(0));
    const float duration = state.range(1) ? 10.0f : -10.0f;
    for (auto _ : state) {
        TIRQFramework::CAnimationEffector effector;
        TIRQFramework::MakePositionKeysBySpline(&effector, palVector(0, 0), palVector(100, 0), palVector(100, 100),
                                                palVector(0, 100), steps, duration, 0.0f);
        benchmark::DoNotOptimize(effector.GetKeyCount(TIRQFramework::CAnimationEffector::TRACK_X));
    }
    state.SetItemsProcessed(state.iterations() * (steps + 1));
}

enum EKeyOrder { ASCENDING, DESCENDING, SHUFFLED };

// range(0) keys on one track in the order range(1), each time twice (the
// second replaces the first).
void SetKeys(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    if (state.range(1) == DESCENDING)
        std::reverse(order.begin(), order.end());
    else if (state.range(1) == SHUFFLED)
        std::shuffle(order.begin(), order.end(), std::mt19937(7));
    for (auto _ : state) {
        TIRQFramework::CAnimationEffector effector;
        for (int pass = 0; pass < 2; ++pass)
            for (int i : order)
                effector.SetKey(TIRQFramework::CAnimationEffector::TRACK_X, 0.01f * float(i), float(pass));
        benchmark::DoNotOptimize(effector.GetKeyCount(TIRQFramework::CAnimationEffector::TRACK_X));
    }
    state.SetItemsProcessed(state.iterations() * 2 * count);
}

}  // namespace

BENCHMARK(PositionKeysBySpline)
    ->Args({20000, 1})
    ->Args({100000, 1})
    ->Args({20000, 0})
    ->Args({100000, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SetKeys)
    ->Args({10000, ASCENDING})
    ->Args({10000, DESCENDING})
    ->Args({10000, SHUFFLED})
    ->Args({40000, DESCENDING})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
