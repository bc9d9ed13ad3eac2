// The game's global script registration: the file helpers and the list
// classes they hand out, which the engine's own bindings (the preload
// manager's lists among them) rely on. The game manager class joins it when
// it is built.
#include "Norvane/Core/FileUtilsBindings.h"
#include "Norvane/Core/Registration/ScriptRegistrations.h"
#include "Norvane/Core/Script/ScriptManager.h"

namespace Norvane {

void RegisterGameManagerBindings()
{
    RegisterFileUtilsBindings(CScriptManager::Instance()->GetState());
}

}  // namespace Norvane
