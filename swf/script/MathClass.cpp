// Math: constants and functions of numbers.
#include "swf/script/Interpreter.h"

#include <cmath>
#include <random>

namespace swf {

namespace {
// Every Math function converts its arguments through the interpreter's ToNumber, reading them with
// c.Arg so that an index past the last argument still yields a value to convert.
double Arg(ActionInterpreter& in, const CallInfo& c, size_t i) { return in.ToNumber(c.Arg(i)); }

// Turns a one-argument double function into a native method; only the first argument is converted
// and any further ones are ignored.
template <double (*F)(double)> Value One(ActionInterpreter& in, CallInfo& c) { return Value::Number(F(Arg(in, c, 0))); }

// Halves round toward positive infinity: 2.5 gives floor(3.0) = 3, while -2.5 gives floor(-2.0) =
// -2, not the -3 that std::round would give.
double Round(double d) { return std::floor(d + 0.5); }
} // namespace

// Math is a plain object whose prototype is the Object prototype, stored on the global object
// through Hidden; it has no constructor.
void InstallMathClass(ActionInterpreter& in, Builtins& b)
{
    Object* math = in.NewObject(b.object);
    in.Hidden(b.global, "Math", Value::Of(math));
    const std::pair<const char*, double> constants[] = {{"E", M_E},         {"LN10", M_LN10},       {"LN2", M_LN2},
                                                        {"LOG10E", M_LOG10E}, {"LOG2E", M_LOG2E},     {"PI", M_PI},
                                                        {"SQRT1_2", M_SQRT1_2}, {"SQRT2", M_SQRT2}};
    for (const auto& [name, value] : constants)
        in.Hidden(math, name, Value::Number(value));
    const std::pair<const char*, Native> functions[] = {
        {"abs", One<std::fabs>},   {"acos", One<std::acos>}, {"asin", One<std::asin>}, {"atan", One<std::atan>},
        {"ceil", One<std::ceil>},  {"cos", One<std::cos>},   {"exp", One<std::exp>},   {"floor", One<std::floor>},
        {"log", One<std::log>},    {"round", One<Round>},    {"sin", One<std::sin>},   {"sqrt", One<std::sqrt>},
        {"tan", One<std::tan>},
    };
    for (const auto& [name, f] : functions)
        in.Method(math, name, f);
    in.Method(math, "atan2", [](ActionInterpreter& in, CallInfo& c) -> Value {
        return Value::Number(std::atan2(Arg(in, c, 0), Arg(in, c, 1)));
    });
    in.Method(math, "pow", [](ActionInterpreter& in, CallInfo& c) -> Value {
        return Value::Number(std::pow(Arg(in, c, 0), Arg(in, c, 1)));
    });
    in.Method(math, "max", [](ActionInterpreter& in, CallInfo& c) -> Value {
        // With no arguments max gives -Infinity, the loop's starting value, so the loop below
        // would give the same result.
        if (c.args.empty())
            return Value::Number(-INFINITY);
        double r = -INFINITY;
        for (size_t i = 0; i < c.args.size(); ++i) {
            const double d = Arg(in, c, i);
            // A NaN argument ends the call at once and later arguments are not converted;
            // std::max(r, NaN) would return r and lose the NaN.
            if (std::isnan(d))
                return Value::Number(NAN);
            r = std::max(r, d);
        }
        return Value::Number(r);
    });
    in.Method(math, "min", [](ActionInterpreter& in, CallInfo& c) -> Value {
        if (c.args.empty())
            return Value::Number(INFINITY);
        double r = INFINITY;
        for (size_t i = 0; i < c.args.size(); ++i) {
            const double d = Arg(in, c, i);
            if (std::isnan(d))
                return Value::Number(NAN);
            r = std::min(r, d);
        }
        return Value::Number(r);
    });
    in.Method(math, "random", [](ActionInterpreter&, CallInfo&) -> Value {
        // One generator, seeded once from random_device on the first call, is shared by every
        // later call.
        static std::mt19937 random(std::random_device{}());
        // The distribution gives values from 0 up to but not including 1.
        return Value::Number(std::uniform_real_distribution<double>(0, 1)(random));
    });
}

} // namespace swf
