// Function: call and apply, with `this` given by the caller.
#include "swf/script/Interpreter.h"

#include <algorithm>

#include "swf/script/Limits.h"

namespace swf {

void InstallFunctionClass(ActionInterpreter& in, Builtins& b)
{
    Object* proto = b.function;
    Object* ctor = in.NewFunction([](ActionInterpreter&, CallInfo& c) -> Value { return c.Arg(0); }, proto);
    in.Hidden(b.global, "Function", Value::Of(ctor));
    in.Method(proto, "call", [](ActionInterpreter& in, CallInfo& c) -> Value {
        std::vector<Value> args(c.args.begin() + std::min<size_t>(1, c.args.size()), c.args.end());
        return in.CallValue(c.self, c.Arg(0), args);
    });
    in.Method(proto, "apply", [](ActionInterpreter& in, CallInfo& c) -> Value {
        const Value list = c.Arg(1);
        // The call copies the items, once it has counted them.
        if (list.IsObject() && list.object->kind == Object::Kind::Array)
            return in.CallValue(c.self, c.Arg(0), list.object->items);
        return in.CallValue(c.self, c.Arg(0), {});
    });
    in.Method(proto, "toString", [](ActionInterpreter&, CallInfo&) -> Value { return Value::String("[type Function]"); });
}

} // namespace swf
