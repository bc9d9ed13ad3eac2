// The first save of a run with many players, as at exit: one state file per
// player, then the list file, all written atomically into the players'
// folder. Each save runs in a process of its own, forked from the one that
// loaded the players, so that it is the first save of its run: whatever the
// writes do once per process (the sweep's listing of a folder for
// temporaries that killed writers left) is paid in full by every
// measurement. The time per player stays flat as the count grows when the
// cost is linear.
//
// Run it on a RAM disk (TMPDIR=/dev/shm), where the files' flushes to disk
// cost nothing and the engine's own work shows. On a busy machine the
// processor time per player (cpu_us_per_player) tells more than the
// wall-clock time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "src/Base/GameManager.h"
#include "tests/bench/ManyPlayers.h"

#include <sys/wait.h>
#include <unistd.h>

namespace {

// What one save took: its wall-clock time, and the processor time its
// process spent (which a busy machine does not inflate).
struct SaveTimes {
    double seconds = -1;  // negative when the save failed
    double processorSeconds = 0;
};

// The manager's SavePlayers, run in a new process.
SaveTimes FirstSave(CGameManager& manager)
{
    SaveTimes times;
    int channel[2];
    if (::pipe(channel) != 0)
        return times;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const double processorBefore = bench_players::ProcessorSeconds();
        const auto start = std::chrono::steady_clock::now();
        const bool saved = manager.SavePlayers();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        SaveTimes measured;
        measured.seconds = saved ? took.count() : -1;
        measured.processorSeconds = bench_players::ProcessorSeconds() - processorBefore;
        const bool sent = ::write(channel[1], &measured, sizeof measured) == sizeof measured;
        ::_exit(sent ? 0 : 1);  // nothing of the parent's state is torn down here
    }
    ::close(channel[1]);
    if (child < 0 || ::read(channel[0], &times, sizeof times) != sizeof times)
        times = SaveTimes();
    ::close(channel[0]);
    int status = 0;
    if (child > 0)
        ::waitpid(child, &status, 0);
    return times;
}

void SavePlayersFirstTime(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    bench_players::GameWithManyPlayers game(count);
    {
        CGameManager manager;
        manager.SetUsersFile(bench_players::GameWithManyPlayers::kUsersFile);
        manager.LoadPlayers();
        if (manager.GetProfilesCount() != count) {
            state.SkipWithError(("players were not loaded: " + manager.last_players_load_result_).c_str());
        } else {
            double processorSeconds = 0;
            for (auto _ : state) {
                const SaveTimes times = FirstSave(manager);
                if (times.seconds < 0) {
                    state.SkipWithError("the players were not saved");
                    break;
                }
                state.SetIterationTime(times.seconds);
                processorSeconds += times.processorSeconds;
            }
            // Flat across the counts when the cost is linear.
            state.counters["cpu_us_per_player"] =
                processorSeconds * 1e6 / std::max<double>(1, static_cast<double>(state.iterations()) * count);
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}

}  // namespace

BENCHMARK(SavePlayersFirstTime)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(20000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
