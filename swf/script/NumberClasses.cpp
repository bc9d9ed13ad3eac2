// Number and Boolean: conversions, wrappers and their constants.
#include "swf/script/Interpreter.h"

#include <cfloat>
#include <cmath>

#include "swf/script/Convert.h"

namespace swf {

namespace {
// On a wrapper of the given kind this returns the wrapped primitive; on anything else it returns
// the receiver unchanged. That way toString on 5 and on new Number(5) both reach a number through
// the caller's conversion.
Value Primitive(const CallInfo& c, Object::Kind kind)
{
    if (c.self.IsObject() && c.self.object->kind == kind)
        return c.self.object->primitive;
    return c.self;
}
} // namespace

void InstallNumberClasses(ActionInterpreter& in, Builtins& b)
{
    Object* number = in.NewObject(b.object);
    number->kind = Object::Kind::Number;
    number->primitive = Value::Number(0);
    b.number = number;
    Object* numberCtor = in.NewFunction(
        [](ActionInterpreter& in, CallInfo& c) -> Value {
            // With no argument the value is 0; Number("12") gives 12 through ToNumber.
            const Value n = Value::Number(c.args.empty() ? 0 : in.ToNumber(c.args[0]));
            // A plain call, or a construct whose receiver is not an object, yields the bare
            // number. Only a construct turns its receiver into a Number wrapper holding it.
            if (!c.construct || !c.self.IsObject())
                return n;
            c.self.object->kind = Object::Kind::Number;
            c.self.object->primitive = n;
            return c.self;
        },
        number);
    in.Hidden(b.global, "Number", Value::Of(numberCtor));
    // MIN_VALUE is the smallest positive subnormal double, not DBL_MIN, the smallest normal one.
    const std::pair<const char*, double> constants[] = {{"MAX_VALUE", DBL_MAX},
                                                        {"MIN_VALUE", 4.9406564584124654e-324},
                                                        {"NaN", NAN},
                                                        {"NEGATIVE_INFINITY", -INFINITY},
                                                        {"POSITIVE_INFINITY", INFINITY}};
    for (const auto& [name, value] : constants)
        in.Hidden(numberCtor, name, Value::Number(value));
    in.Method(number, "toString", [](ActionInterpreter& in, CallInfo& c) -> Value {
        const double d = in.ToNumber(Primitive(c, Object::Kind::Number));
        // A radix that is undefined or not finite falls back to 10. A finite one is truncated to
        // int, so 2.9 gives 2, and it is passed to NumberText unchecked.
        const double radix = c.Arg(0).IsUndefined() ? 10 : in.ToNumber(c.Arg(0));
        return Value::String(NumberText(d, std::isfinite(radix) ? static_cast<int>(radix) : 10));
    });
    in.Method(number, "valueOf", [](ActionInterpreter& in, CallInfo& c) -> Value {
        return Value::Number(in.ToNumber(Primitive(c, Object::Kind::Number)));
    });

    Object* boolean = in.NewObject(b.object);
    boolean->kind = Object::Kind::Boolean;
    boolean->primitive = Value::Bool(false);
    b.boolean = boolean;
    Object* booleanCtor = in.NewFunction(
        [](ActionInterpreter& in, CallInfo& c) -> Value {
            // Boolean() with no argument is false; otherwise ToBool decides. Under version 7 rules
            // "0" is true, while before 7 it goes through ToNumber and is false.
            const Value v = Value::Bool(!c.args.empty() && in.ToBool(c.args[0]));
            if (!c.construct || !c.self.IsObject())
                return v;
            c.self.object->kind = Object::Kind::Boolean;
            c.self.object->primitive = v;
            return c.self;
        },
        boolean);
    in.Hidden(b.global, "Boolean", Value::Of(booleanCtor));
    in.Method(boolean, "toString", [](ActionInterpreter& in, CallInfo& c) -> Value {
        return Value::String(in.ToBool(Primitive(c, Object::Kind::Boolean)) ? "true" : "false");
    });
    in.Method(boolean, "valueOf", [](ActionInterpreter& in, CallInfo& c) -> Value {
        return Value::Bool(in.ToBool(Primitive(c, Object::Kind::Boolean)));
    });
}

} // namespace swf
