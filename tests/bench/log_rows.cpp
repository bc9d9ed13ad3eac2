// Rows per second written to the HTML game log, from one thread and from
// four at once (textures load on a worker while the main thread reports).
// Each row is written over the page's closing tags on disk, so the figure
// is mostly file work; the rows of the threads share the log's lock.
#include <benchmark/benchmark.h>

#include <string>
#include <thread>
#include <vector>

#include "Norvane/Core/Log/Log.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int kRowsPerThread = 200;

void LogRows(benchmark::State& state)
{
    TempDir folder;
    CLog& log = CLog::Instance();
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        log.Open(folder.Path() + "/Log.html");  // a short page for every round
        state.ResumeTiming();
        std::vector<std::thread> writers;
        for (int t = 0; t < threads; ++t)
            writers.emplace_back([&log, t] {
                for (int i = 0; i < kRowsPerThread; ++i)
                    log.Info("texture " + std::to_string(t) + "." + std::to_string(i) + " loaded");
            });
        for (std::thread& writer : writers)
            writer.join();
    }
    state.SetItemsProcessed(state.iterations() * threads * kRowsPerThread);
}

}  // namespace

BENCHMARK(LogRows)->Arg(1)->Arg(4)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
