// Start-up's read of the player list with many players: the list file, then
// one state file per listed player, each checked against its checksum.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "src/Base/GameManager.h"
#include "tests/bench/ManyPlayers.h"

namespace {

void LoadPlayerList(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    bench_players::GameWithManyPlayers game(count);
    for (auto _ : state) {
        CGameManager manager;
        manager.SetUsersFile(bench_players::GameWithManyPlayers::kUsersFile);
        manager.LoadPlayers();
        if (manager.GetProfilesCount() != count) {
            state.SkipWithError(("players were not loaded: " + manager.last_players_load_result_ + " " + std::to_string(manager.GetProfilesCount())).c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}

}  // namespace

BENCHMARK(LoadPlayerList)->Arg(1000)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
