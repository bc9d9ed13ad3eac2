#include "Norvane/Core/Registration/ScriptRegistrations.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Core/Timer/Timer.h"

namespace Norvane {

// Scripts get timers from the objects that own them; they may only clear them.
void RegisterTimerBindings()
{
    luabind::module(CScriptManager::Instance()->GetState())[
        luabind::class_<Timer>("Timer").def("Clear", &Timer::Clear)
    ];
}

}  // namespace Norvane
