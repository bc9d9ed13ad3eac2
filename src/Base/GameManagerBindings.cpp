// The game's script interface: the game manager's class and the game's free
// functions.
#include <luabind/luabind.hpp>

#include "Norvane/Core/Registration/ScriptRegistrations.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "src/Base/GameManager.h"

namespace Norvane {

namespace {

bool IsDebugTasksMode(const CGameManager&)
{
    return false;
}

}  // namespace

void RegisterGameManagerBindings()
{
    using namespace luabind;
    module(CScriptManager::Instance()->GetState())[
        class_<CGameManager, CScreenController>("CGameManager")
            .def("GetPlayer", &CGameManager::GetPlayer)
            .def("GetCurrPlayer", &CGameManager::GetCurrPlayer)
            .def("SetCurrPlayer", &CGameManager::SetCurrPlayer)
            .def("AddPlayer", &CGameManager::AddPlayer)
            .def("DeletePlayer", &CGameManager::DeletePlayer)
            .def("GetLastPlayer", &CGameManager::GetLastPlayer)
            .def("GetProfilesCount", &CGameManager::GetProfilesCount)
            .def("SavePlayers", &CGameManager::SavePlayers)
            .def("GetMusicVolume", &CGameManager::GetMusicVolume)
            .def("SetMusicVolume", &CGameManager::SetMusicVolume)
            .def("GetSoundVolume", &CGameManager::GetSoundVolume)
            .def("SetSoundVolume", &CGameManager::SetSoundVolume)
            .def("GetFullScreen", &CGameManager::GetFullScreen)
            .def("SetFullScreen", &CGameManager::SetFullScreen)
            .def("GetShowCustomCursor", &CGameManager::GetShowCustomCursor)
            .def("SetShowCustomCursor", &CGameManager::SetShowCustomCursor)
            .def("IsDebugTasksMode", &IsDebugTasksMode)
            .def_readwrite("last_players_load_result_", &CGameManager::last_players_load_result_)
    ];
}

}  // namespace Norvane
