#pragma once
// The player files of a game application (not started) in a test's own
// folder, and game managers reading and writing them, as at start-up.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "src/Base/GameApp.h"
#include "src/Base/GameManager.h"
#include "support/LogInTempFolder.h"
#include "support/FileNames.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

namespace playerfiles {

namespace fs = std::filesystem;

// A game application (not started) whose data folder lies in a temporary
// folder, and game managers reading and writing its player files there.
class PlayerProfilesTest : public ::testing::Test
{
protected:
    PlayerProfilesTest()
    {
        m_folder.Put("data/Scripts/Constants.lua", "IS_COLLECTORS_EDITION = nil\n");
        m_folder.Put("data/Scripts/GameInit.lua", "");
        fs::current_path(m_folder.Path());
        m_app = std::make_unique<GameApp>();
    }
    ~PlayerProfilesTest() override
    {
        m_app.reset();
        fs::current_path(m_previous);
    }

    // A manager that has read the files, as at start-up.
    std::unique_ptr<CGameManager> Load()
    {
        auto manager = std::make_unique<CGameManager>();
        manager->SetUsersFile("data\\users.xml");
        manager->LoadPlayers();
        return manager;
    }

    fs::path PlayersFolder() const
    {
        return fs::path(m_folder.Path()) / "data-home" / "Taldor Game Studios" / "Vantrel Quillmere" / "SE" / "data";
    }
    fs::path StateFile(const std::string& name) const { return PlayersFolder() / (name + "_state.xml"); }
    fs::path UsersFile() const { return PlayersFolder() / "users.xml"; }

    void Write(const fs::path& path, const std::string& bytes) const
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // The names of the files in the players' folder.
    std::vector<std::string> Files() const { return FileNamesIn(PlayersFolder()); }

    // Two players with progress and settings, Bob current, saved.
    void SaveTwoPlayers()
    {
        auto manager = Load();
        ASSERT_TRUE(manager->AddPlayer("Anna"));
        ASSERT_TRUE(manager->AddPlayer("Bob"));
        manager->GetPlayer("Anna")->gameState.SetState("door", "open");
        manager->GetPlayer("Bob")->gameState.AddState("found", "key", "Level1");
        manager->SetCurrPlayer("Bob", true);
        manager->SetMusicVolume(0.25f);
        manager->SetShowCustomCursor(false);
        manager->SavePlayers();
    }

    fs::path m_previous = fs::current_path();
    TempDir m_folder;
    ScopedEnv m_dataHome{"XDG_DATA_HOME", m_folder.Path() + "/data-home"};
    testsupport::LogInTempFolder m_log;
    std::unique_ptr<GameApp> m_app;
};

// Root reads everything: the cases of files out of reach run held to
// permission bits, as any other user's do.
class HeldToPermissionBits : public PlayerProfilesTest
{
protected:
    void SetUp() override
    {
        if (!m_unprivileged.Holds())
            GTEST_SKIP() << m_unprivileged.WhyNot();
    }

    testsupport::Unprivileged m_unprivileged;
};

}  // namespace playerfiles
