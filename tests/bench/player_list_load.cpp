// Start-up's read of the player list with many players: the list file, then
// one state file per listed player, each checked against its checksum; and
// the same list when every state file is out of reach (a link to a drive
// that is not mounted), where each player's side files are looked for too.
// The processor time per player (cpu_us_per_player) stays flat as the count
// grows when the cost is linear.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "src/Base/GameManager.h"
#include "tests/bench/ManyPlayers.h"

namespace {

void LoadPlayers(benchmark::State& state, bench_players::StateFiles files)
{
    const int count = static_cast<int>(state.range(0));
    bench_players::GameWithManyPlayers game(count, files);
    double processorSeconds = 0;
    for (auto _ : state) {
        CGameManager manager;
        manager.SetUsersFile(bench_players::GameWithManyPlayers::kUsersFile);
        const double before = bench_players::ProcessorSeconds();
        manager.LoadPlayers();
        processorSeconds += bench_players::ProcessorSeconds() - before;
        if (manager.GetProfilesCount() != count) {
            state.SkipWithError(("players were not loaded: " + manager.last_players_load_result_ + " " +
                                 std::to_string(manager.GetProfilesCount()))
                                    .c_str());
            break;
        }
    }
    state.counters["cpu_us_per_player"] =
        processorSeconds * 1e6 / std::max<double>(1, static_cast<double>(state.iterations()) * count);
    state.SetItemsProcessed(state.iterations() * count);
}

void LoadPlayerList(benchmark::State& state)
{
    LoadPlayers(state, bench_players::StateFiles::Sound);
}

void LoadPlayerListOutOfReach(benchmark::State& state)
{
    LoadPlayers(state, bench_players::StateFiles::OutOfReach);
}

}  // namespace

BENCHMARK(LoadPlayerList)->Arg(1000)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LoadPlayerListOutOfReach)->Arg(1000)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
