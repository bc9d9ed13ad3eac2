#pragma once
// Points the game manager's player list and state files into a test's own
// folder. The manager places them under the published engine's data folder;
// with none they would be written beside the test program, where every
// shard of every run writes.

#include <string>

#include "src/Base/GameManager.h"

namespace testsupport {

// engine: the published test engine (any with UseDataFolder); folder: the
// test's temporary folder. The manager is the process's one.
template <class Engine>
void KeepPlayerFilesIn(Engine& engine, const std::string& folder)
{
    engine.UseDataFolder(folder + "/");
    CGameManager::Instance().SetUsersFile("data\\users.xml");
}

}  // namespace testsupport
