// Script access to player records: the class "SPlayer" with the read-only
// "name" and the read-write "gameState". Reading "gameState" gives the
// record's own store (the record stays alive while a script holds it);
// assigning copies a store, path included, into the record. Scripts get
// records from the game and cannot make them.
#include <luabind/luabind.hpp>

#include "Norvane/Core/Registration/ScriptRegistrations.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Saving/Player.h"

namespace Norvane {

void RegisterPlayerBindings()
{
    using namespace luabind;
    module(CScriptManager::Instance()->GetState())[
        class_<SPlayer>("SPlayer")
            .def_readonly("name", &SPlayer::name)
            .def_readwrite("gameState", &SPlayer::gameState)
    ];
}

}  // namespace Norvane
