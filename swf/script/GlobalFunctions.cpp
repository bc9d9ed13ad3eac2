// Functions of the global object: timers, number parsing, escaping.
#include "swf/script/Interpreter.h"

#include <cmath>
#include <cstdlib>

#include "swf/PercentEncode.h"
#include "swf/script/Convert.h"

namespace swf {

namespace {
// setInterval(function, ms, args...) or setInterval(object, "method", ms, args...)
Value Schedule(ActionInterpreter& in, CallInfo& c, bool repeat)
{
    const Value first = c.Arg(0);
    size_t delayAt = 1;
    std::string method;
    if (!(first.IsObject() && first.object->Callable())) {
        // The method form needs at least object, name and delay, and a null or undefined object
        // schedules nothing.
        if (first.IsNullish() || c.args.size() < 3)
            return Value();
        method = in.ToString(c.Arg(1));
        delayAt = 2;
    }
    // Extra arguments start just past the delay; std::min keeps the start within the list, so a
    // call with no extras yields an empty vector.
    std::vector<Value> args(c.args.begin() + static_cast<long>(std::min(delayAt + 1, c.args.size())), c.args.end());
    // The same value goes in as both the function and its `this`; with a method name the host
    // object is the one the method is looked up on.
    const int id = in.AddTimer(first, first, method, std::move(args), in.ToNumber(c.Arg(delayAt)), repeat);
    // An id of 0 means no timer was added, and the script then gets undefined instead of a number.
    return id ? Value::Number(id) : Value();
}

Value Unschedule(ActionInterpreter& in, CallInfo& c)
{
    // NaN or infinite ids are ignored; any other number is truncated to an int id.
    const double id = in.ToNumber(c.Arg(0));
    if (std::isfinite(id))
        in.RemoveTimer(static_cast<int>(id));
    return Value();
}

// Maps 0-9 and letters of either case to 0..35; anything else gives 99, which is at least every
// radix allowed, so callers test `Digit(c) < radix` to accept a character.
int Digit(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'z')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'Z')
        return ch - 'A' + 10;
    return 99;
}
} // namespace

void InstallGlobalFunctions(ActionInterpreter& in, Builtins& b)
{
    Object* g = b.global;
    in.Hidden(g, "NaN", Value::Number(NAN));
    in.Hidden(g, "Infinity", Value::Number(INFINITY));
    in.Method(g, "getTimer", [](ActionInterpreter& in, CallInfo&) -> Value {
        // The host's milliseconds are floored, so scripts see whole numbers.
        return Value::Number(std::floor(in.Host().Timer()));
    });
    in.Method(g, "setInterval", [](ActionInterpreter& in, CallInfo& c) { return Schedule(in, c, true); });
    in.Method(g, "setTimeout", [](ActionInterpreter& in, CallInfo& c) { return Schedule(in, c, false); });
    in.Method(g, "clearInterval", Unschedule);
    in.Method(g, "clearTimeout", Unschedule);
    in.Method(g, "isNaN", [](ActionInterpreter& in, CallInfo& c) -> Value {
        return Value::Bool(std::isnan(in.ToNumber(c.Arg(0))));
    });
    in.Method(g, "isFinite", [](ActionInterpreter& in, CallInfo& c) -> Value {
        return Value::Bool(std::isfinite(in.ToNumber(c.Arg(0))));
    });
    in.Method(g, "parseFloat", [](ActionInterpreter& in, CallInfo& c) -> Value {
        const SharedText text = in.WalkedText(c.Arg(0));
        const std::string& s = text;
        const char* start = s.c_str();
        while (*start == ' ' || *start == '\t' || *start == '\n' || *start == '\r')
            ++start;
        char* stop = nullptr;
        // strtod stops at the first character it cannot use, so trailing text is ignored, as in
        // "3.5px" giving 3.5.
        const double d = std::strtod(start, &stop);
        // Only decimal text; strtod would also read hexadecimal and "inf".
        if (stop == start || (*start && (start[0] == 'i' || start[0] == 'I' || start[0] == 'n' || start[0] == 'N')))
            return Value::Number(NAN);
        // Text that strtod read as hexadecimal yields 0, as if parsing stopped at the leading "0";
        // "0x1A" gives 0.
        for (const char* p = start; p < stop; ++p)
            if (*p == 'x' || *p == 'X')
                return Value::Number(0);
        return Value::Number(d);
    });
    in.Method(g, "parseInt", [](ActionInterpreter& in, CallInfo& c) -> Value {
        const SharedText text = in.WalkedText(c.Arg(0));
        const std::string& s = text;
        size_t i = 0;
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r'))
            ++i;
        bool negative = false;
        if (i < s.size() && (s[i] == '-' || s[i] == '+'))
            negative = s[i++] == '-';
        // An undefined radix is 0, which means the prefix chooses the base.
        int radix = c.Arg(1).IsUndefined() ? 0 : ToInt32(in.ToNumber(c.Arg(1)));
        // A "0x" prefix is skipped when the radix is unset or already 16: "0x1F" becomes radix 16
        // and reads 1 and F, giving 31.
        if ((radix == 0 || radix == 16) && i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
            radix = 16;
            i += 2;
        } else if (radix == 0 && i + 1 < s.size() && s[i] == '0') {
            radix = 8; // a leading zero is octal, as the reference says
        }
        if (radix == 0)
            radix = 10;
        if (radix < 2 || radix > 36)
            return Value::Number(NAN);
        double n = 0;
        size_t digits = 0;
        // Digits are read until the first one invalid for the radix, so "12z" in base 10 gives 12.
        for (; i < s.size() && Digit(s[i]) < radix; ++i, ++digits)
            n = n * radix + Digit(s[i]);
        // No digit after the sign or prefix, as in "-" or "0x", gives NaN.
        if (digits == 0)
            return Value::Number(NAN);
        return Value::Number(negative ? -n : n);
    });
    in.Method(g, "escape", [](ActionInterpreter& in, CallInfo& c) -> Value {
        const SharedText text = in.WalkedText(c.Arg(0));
        const std::string& s = text;
        // Capped cuts the encoded text to the length cap and counts it as data made by the run.
        return Value::String(in.Capped(PercentEncode(s)));
    });
    in.Method(g, "unescape", [](ActionInterpreter& in, CallInfo& c) -> Value {
        const SharedText text = in.WalkedText(c.Arg(0));
        const std::string& s = text;
        std::string out;
        for (size_t i = 0; i < s.size(); ++i) {
            // Only a percent sign followed by two hex digits is decoded, as in "%41" to byte 65;
            // any other '%' is copied as is.
            if (s[i] == '%' && i + 2 < s.size() && Digit(s[i + 1]) < 16 && Digit(s[i + 2]) < 16) {
                out += static_cast<char>(Digit(s[i + 1]) * 16 + Digit(s[i + 2]));
                i += 2;
            } else {
                out += s[i];
            }
        }
        return Value::String(out);
    });
}

} // namespace swf
