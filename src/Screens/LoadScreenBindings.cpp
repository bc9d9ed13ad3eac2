// Script class of the loading screen.
#include "Norvane/AppKit/ProgressBar.h"
#include "Norvane/Core/Registration/ScriptRegistrations.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "src/Screens/LoadScreen.h"

namespace Norvane {

namespace {

// The screen registers itself with the entity manager, which owns it.
CLoadScreen* CreateLoadScreen(const std::string& name)
{
    return new CLoadScreen(name);
}

}  // namespace

void RegisterLoadScreenBindings()
{
    using namespace luabind;
    module(CScriptManager::Instance()->GetState())[
        EntityScriptClass<CLoadScreen, CScreenEx>("LoadScreen")
            .def("GetProgressBar", &CLoadScreen::GetProgressBar)
            .def("SetProgressBar", &CLoadScreen::SetProgressBar),
        def("CreateLoadScreen", &CreateLoadScreen)
    ];
}

}  // namespace Norvane
