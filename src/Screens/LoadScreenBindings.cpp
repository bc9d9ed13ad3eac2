// Script class of the loading screen.
#include "Norvane/AppKit/ProgressBar.h"
#include "src/Base/GameScriptRegistrations.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "src/Screens/LoadScreen.h"
#include "src/Screens/NamedScreenFactory.h"

namespace Norvane {

void RegisterLoadScreenBindings()
{
    using namespace luabind;
    module(CScriptManager::Instance()->GetState())[
        EntityScriptClass<CLoadScreen, CScreenEx>("LoadScreen")
            .def("GetProgressBar", &CLoadScreen::GetProgressBar)
            .def("SetProgressBar", &CLoadScreen::SetProgressBar),
        def("CreateLoadScreen", &CreateNamedScreen<CLoadScreen>)
    ];
}

}  // namespace Norvane
