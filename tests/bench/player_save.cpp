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
#include <fstream>
#include <memory>
#include <string>

#include "Norvane/Core/XML/XMLDocument.h"
#include "framework/Engine.h"
#include "host/FileSystem.h"
#include "src/Base/GameApp.h"
#include "src/Base/GameManager.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

typedef Norvane::XMLDocument::XMLElement XMLElement;

// The text of a saved document whose root holds the element and its
// checksum, as the game writes it.
std::string SavedText(const std::string& rootName, const std::shared_ptr<XMLElement>& element,
                      const std::string& path)
{
    Norvane::XMLDocument document(rootName);
    document.GetRootElement()->AddElement(element);
    auto checksum = std::make_shared<XMLElement>("Checksum");
    checksum->AddAttribute("Value", CGameManager::ComputeChecksum(element.get()));
    document.GetRootElement()->AddElement(checksum);
    document.Save(path);
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A list of count players and their state files in the players' folder.
void PutPlayers(const std::string& folder, int count)
{
    std::filesystem::create_directories(folder);
    auto data = std::make_shared<XMLElement>("Data");
    auto tags = std::make_shared<XMLElement>("Tags");
    data->AddElement(tags);
    const std::string state = SavedText("GameState", data, folder + "state.xml");

    auto profiles = std::make_shared<XMLElement>("Profiles");
    profiles->AddAttribute("CurrentPlayer", "Player 0");
    for (int i = 0; i < count; ++i) {
        const std::string name = "Player " + std::to_string(i);
        auto entry = std::make_shared<XMLElement>("Player");
        entry->AddAttribute("Name", name);
        profiles->AddElement(entry);
        std::ofstream(folder + CGameManager::StateFileName(name), std::ios::binary) << state;
    }
    SavedText("Players", profiles, folder + "users.xml");
}

// What one save took: its wall-clock time, and the processor time its
// process spent (which a busy machine does not inflate).
struct SaveTimes {
    double seconds = -1;  // negative when the save failed
    double processorSeconds = 0;
};

double ProcessorSeconds()
{
    struct rusage usage;
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const struct timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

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
        const double processorBefore = ProcessorSeconds();
        const auto start = std::chrono::steady_clock::now();
        const bool saved = manager.SavePlayers();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        SaveTimes measured;
        measured.seconds = saved ? took.count() : -1;
        measured.processorSeconds = ProcessorSeconds() - processorBefore;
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
    // A game application, not started, whose data folder lies in folder.
    TempDir folder;
    folder.Put("data/Scripts/Constants.lua", "IS_COLLECTORS_EDITION = nil\n");
    folder.Put("data/Scripts/GameInit.lua", "");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    ScopedEnv dataHome("XDG_DATA_HOME", folder.Path() + "/data-home");
    auto app = std::make_unique<GameApp>();
    const int count = static_cast<int>(state.range(0));
    PutPlayers(host::MapWindowsPath(TIRQFramework::CEngine::Instance()->GetDataFolder() + "data\\"), count);
    {
        CGameManager manager;
        manager.SetUsersFile("data\\users.xml");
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
    app.reset();
    std::filesystem::current_path(previous);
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
