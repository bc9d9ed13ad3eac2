#pragma once
// A game application, not started, whose data folder lies in a temporary
// folder and holds a list of many players with their state files, as the
// game writes them: what the player-list benchmarks load and save.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <sys/resource.h>

#include "Norvane/Core/XML/XMLDocument.h"
#include "framework/Engine.h"
#include "host/FileSystem.h"
#include "src/Base/GameApp.h"
#include "src/Base/GameManager.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace bench_players {

typedef Norvane::XMLDocument::XMLElement XMLElement;

// The text of a saved document whose root holds the element and its
// checksum, as the game writes it.
inline std::string SavedText(const std::string& rootName, const std::shared_ptr<XMLElement>& element,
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

// How the players' state files stand.
enum class StateFiles { Sound, OutOfReach };

// A list of count players and their state files in the players' folder;
// out of reach, each is a link to a drive that is not mounted.
inline void PutPlayers(const std::string& folder, int count, StateFiles files = StateFiles::Sound)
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
        const std::string path = folder + CGameManager::StateFileName(name);
        if (files == StateFiles::OutOfReach)
            std::filesystem::create_symlink("/unmounted drive/" + CGameManager::StateFileName(name), path);
        else
            std::ofstream(path, std::ios::binary) << state;
    }
    SavedText("Players", profiles, folder + "users.xml");
}

// The application and its players' folder; the list file is
// "data\\users.xml" of the data folder.
class GameWithManyPlayers
{
public:
    explicit GameWithManyPlayers(int count, StateFiles files = StateFiles::Sound)
        : previous_(std::filesystem::current_path())
    {
        folder_.Put("data/Scripts/Constants.lua", "IS_COLLECTORS_EDITION = nil\n");
        folder_.Put("data/Scripts/GameInit.lua", "");
        std::filesystem::current_path(folder_.Path());
        app_ = std::make_unique<GameApp>();
        PutPlayers(host::MapWindowsPath(TIRQFramework::CEngine::Instance()->GetDataFolder() + "data\\"), count, files);
    }
    ~GameWithManyPlayers()
    {
        app_.reset();
        std::filesystem::current_path(previous_);
    }

    static constexpr const char* kUsersFile = "data\\users.xml";

private:
    TempDir folder_;
    std::filesystem::path previous_;
    ScopedEnv dataHome_{"XDG_DATA_HOME", folder_.Path() + "/data-home"};
    std::unique_ptr<GameApp> app_;
};

// The processor time the process has spent so far, in seconds (which a
// busy machine does not inflate).
inline double ProcessorSeconds()
{
    struct rusage usage;
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const struct timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace bench_players
