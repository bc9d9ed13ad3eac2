#pragma once

#include <string>

#include <luabind/object.hpp>

namespace Norvane {

// Calls the method `name` of a script object without arguments (the object
// is the receiver). A failure is reported as every script error is, and the
// caller goes on.
void CallScriptObjectFunction(const luabind::object& object, const std::string& name);

}  // namespace Norvane
