// Script class of the menu screen.
#include "Norvane/Core/Registration/ScriptRegistrations.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "src/Screens/MenuScreen.h"

namespace Norvane {

namespace {

// The screen registers itself with the entity manager, which owns it.
CMenuScreen* CreateMenuScreen(const std::string& name)
{
    return new CMenuScreen(name);
}

}  // namespace

void RegisterMenuScreenBindings()
{
    using namespace luabind;
    module(CScriptManager::Instance()->GetState())[
        EntityScriptClass<CMenuScreen, CScreenEx>("CMenuScreen"),
        def("CreateMenuScreen", &CreateMenuScreen)
    ];
}

}  // namespace Norvane
