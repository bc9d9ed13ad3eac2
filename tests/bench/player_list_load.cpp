// Start-up's read of the player list with many players: the list file, then
// one state file per listed player, each checked against its checksum.
#include <benchmark/benchmark.h>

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

void LoadPlayerList(benchmark::State& state)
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
    for (auto _ : state) {
        CGameManager manager;
        manager.SetUsersFile("data\\users.xml");
        manager.LoadPlayers();
        if (manager.GetProfilesCount() != count) {
            state.SkipWithError(("players were not loaded: " + manager.last_players_load_result_ + " " + std::to_string(manager.GetProfilesCount())).c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
    app.reset();
    std::filesystem::current_path(previous);
}

}  // namespace

BENCHMARK(LoadPlayerList)->Arg(1000)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
