// Script class of the menu screen.
#include "src/Base/GameScriptRegistrations.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "src/Screens/MenuScreen.h"
#include "src/Screens/NamedScreenFactory.h"

namespace Norvane {

void RegisterMenuScreenBindings()
{
    using namespace luabind;
    module(CScriptManager::Instance()->GetState())[
        EntityScriptClass<CMenuScreen, CScreenEx>("CMenuScreen"),
        def("CreateMenuScreen", &CreateNamedScreen<CMenuScreen>)
    ];
}

}  // namespace Norvane
