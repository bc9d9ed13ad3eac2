// Script class of the menu screen.
#include "Norvane/Core/Registration/ScriptRegistrations.h"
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
