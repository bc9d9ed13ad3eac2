#include "Norvane/Core/Registration/ScriptRegistrations.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Core/Timer/Timer.h"

namespace Norvane {

// Scripts get timers from the objects that own them; they may only clear them.
void RegisterTimerBindings()
{
    DeclareCheckedScriptValue<Timer>();
    luabind::module(CScriptManager::Instance()->GetState())[
        luabind::class_<Timer, CScriptValueHolder<Timer>>("Timer").def("Clear", &Timer::Clear)
    ];
}

}  // namespace Norvane
