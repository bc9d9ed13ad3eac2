#include "Norvane/Core/Script/ScriptObjectFunction.h"

#include "Norvane/Core/Script/ScriptManager.h"

namespace Norvane {

void CallScriptObjectFunction(const luabind::object& object, const std::string& name)
{
    CallScriptMethod<void>(object, name);
}

}  // namespace Norvane
