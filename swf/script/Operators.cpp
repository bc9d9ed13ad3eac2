// Conversions and comparisons, with the differences between file versions:
// before 7, undefined is "" and 0, and names ignore case.
#include <cmath>

#include "swf/script/Context.h"
#include "swf/script/Convert.h"

namespace swf {

Value ActionInterpreter::ToPrimitive(const Value& given, bool preferString, bool numberHint)
{
    // Every non-object, a clip included, is already primitive.
    if (!given.IsObject())
        return given;
    // A copy: `given` may be an item of a list the methods called here change.
    const Value v = given;
    Object* o = v.object;
    // Wrappers answer from their stored primitive without calling any method; with preferString,
    // new Number(3) gives "3".
    if (o->kind == Object::Kind::Boolean || o->kind == Object::Kind::Number || o->kind == Object::Kind::String)
        return preferString ? Value::String(ToString(o->primitive)) : o->primitive;
    // A text field reads as its path, as a clip does.
    std::string path;
    if (o->fieldOwner && FieldPath(*o, path))
        return Value::String(path);
    // Text preference, or a Date with no number hint, tries toString before valueOf; otherwise
    // valueOf goes first. The first callable method whose result is not an object wins.
    const bool text = preferString || (o->kind == Object::Kind::Date && !numberHint);
    const char* first = text ? "toString" : "valueOf";
    const char* second = text ? "valueOf" : "toString";
    for (const char* name : {first, second}) {
        const Value fn = Get(v, name);
        if (fn.IsObject() && fn.object->Callable()) {
            const Value r = CallValue(fn, v, {});
            if (!r.IsObject())
                return r;
        }
    }
    // When neither method yields a primitive, the result is fixed text chosen by whether the
    // object is callable.
    return Value::String(o->Callable() ? "[type Function]" : "[object Object]");
}

double ActionInterpreter::ToNumber(const Value& v)
{
    switch (v.type) {
    case Value::Type::Undefined:
    case Value::Type::Null:
        // Before version 7, undefined and null count as 0; from 7 on they are NaN.
        return version_ >= 7 ? NAN : 0;
    case Value::Type::Bool:
        return v.boolean ? 1 : 0;
    case Value::Type::Number:
        return v.number;
    case Value::Type::String: {
        // Long strings are charged by length through Spend before they are parsed.
        Spend(v.string.size() / kTextBytesPerStep);
        const double d = ParseNumber(v.string);
        // Before version 5 unparsable text is 0, so "abc" gives 0; from 5 on it is NaN.
        return std::isnan(d) && version_ < 5 ? 0 : d;
    }
    case Value::Type::Object:
        // The number hint makes a Date try valueOf first.
        return ToNumber(ToPrimitive(v, false, true));
    case Value::Type::Clip:
        return NAN;
    }
    return NAN;
}

std::string ActionInterpreter::ToString(const Value& v)
{
    switch (v.type) {
    case Value::Type::Undefined:
        return version_ >= 7 ? "undefined" : "";
    case Value::Type::Null:
        return "null";
    case Value::Type::Bool:
        return v.boolean ? "true" : "false";
    case Value::Type::Number:
        return NumberText(v.number);
    case Value::Type::String:
        return v.string;
    case Value::Type::Clip: {
        const TimelineState* t = FindClip(v.clip);
        // A clip that can no longer be found prints as empty text; otherwise it prints as its
        // dotted path from _level0.
        return t ? ClipPath(*t, "_level0", '.') : "";
    }
    case Value::Type::Object: {
        const Value p = ToPrimitive(v, true);
        return p.IsObject() ? "[object Object]" : ToString(p);
    }
    }
    return "";
}

bool ActionInterpreter::ToBool(const Value& v)
{
    switch (v.type) {
    case Value::Type::Bool:
        return v.boolean;
    case Value::Type::Number:
        return v.number != 0 && !std::isnan(v.number);
    case Value::Type::String:
        // From version 7 any non-empty string is true. Before 7 the text goes through ToNumber, so
        // "1" is true while "0" and "abc" are false.
        if (version_ >= 7)
            return !v.string.empty();
        else {
            const double d = ToNumber(v);
            return d != 0 && !std::isnan(d);
        }
    case Value::Type::Clip:
        // A clip counts as true only while it can still be found.
        return FindClip(v.clip) != nullptr;
    case Value::Type::Object:
        return true;
    default:
        return false;
    }
}

bool ActionInterpreter::StrictEquals(const Value& a, const Value& b)
{
    using T = Value::Type;
    if (a.type != b.type)
        return false;
    switch (a.type) {
    case T::Undefined:
    case T::Null:
        return true;
    case T::Bool:
        return a.boolean == b.boolean;
    case T::Number:
        // IEEE comparison makes NaN unequal to itself, and 0 equal to -0.
        return a.number == b.number;
    case T::String:
        // Strings compare byte for byte, so case matters here even before version 7.
        return a.string == b.string;
    case T::Clip:
        return a.clip == b.clip;
    case T::Object:
        return a.object == b.object;
    }
    return false;
}

bool ActionInterpreter::LooseEquals(const Value& a, const Value& b)
{
    using T = Value::Type;
    if (a.type == b.type)
        return StrictEquals(a, b);
    // Null and undefined equal each other and nothing else, so null == 0 is false.
    if (a.IsNullish() || b.IsNullish())
        return a.IsNullish() && b.IsNullish();
    if (a.type == T::Clip || b.type == T::Clip) {
        // A clip's own object stands for the clip.
        const Value& clip = a.type == T::Clip ? a : b;
        const Value& other = a.type == T::Clip ? b : a;
        TimelineState* t = FindClip(clip.clip);
        // A clip equals only the members object of its own timeline, and only while the clip can
        // be found.
        return other.IsObject() && t && t->members == other.object;
    }
    if (a.type == T::Number && b.type == T::String)
        return a.number == ToNumber(b);
    if (a.type == T::String && b.type == T::Number)
        return ToNumber(a) == b.number;
    // A boolean becomes 1 or 0 and the comparison runs again, so true == "1" ends as 1 == 1.
    if (a.type == T::Bool)
        return LooseEquals(Value::Number(a.boolean ? 1 : 0), b);
    if (b.type == T::Bool)
        return LooseEquals(a, Value::Number(b.boolean ? 1 : 0));
    if (a.type == T::Object)
        return !b.IsObject() && LooseEquals(ToPrimitive(a), b);
    if (b.type == T::Object)
        return LooseEquals(a, ToPrimitive(b));
    return false;
}

Value ActionInterpreter::Compare(const Value& a0, const Value& b0)
{
    const Value a = ToPrimitive(a0), b = ToPrimitive(b0);
    // Two strings compare by bytes. Anything else compares as numbers, and a NaN on either side
    // gives undefined, so Compare(1, "x") from version 5 is undefined.
    if (a.type == Value::Type::String && b.type == Value::Type::String)
        return Value::Bool(a.string < b.string);
    const double x = ToNumber(a), y = ToNumber(b);
    if (std::isnan(x) || std::isnan(y))
        return Value();
    return Value::Bool(x < y);
}

} // namespace swf
