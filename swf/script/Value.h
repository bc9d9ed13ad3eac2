#pragma once
// Values of the script engine. Objects live in the engine's heap and are
// referred to by plain pointers; clips are referred to by their timeline's
// id and looked up at each use, so a removed clip reads as undefined.

#include <cstdint>
#include <string>

namespace swf {

struct Object;

struct Value {
    enum class Type : uint8_t { Undefined, Null, Bool, Number, String, Object, Clip } type = Type::Undefined;
    bool boolean = false;
    double number = 0;
    std::string string;
    Object* object = nullptr;
    uint64_t clip = 0;

    bool IsUndefined() const { return type == Type::Undefined; }
    bool IsNullish() const { return type == Type::Undefined || type == Type::Null; }
    bool IsObject() const { return type == Type::Object && object; }

    static Value Bool(bool b)
    {
        Value v;
        v.type = Type::Bool;
        v.boolean = b;
        return v;
    }
    static Value Number(double d)
    {
        Value v;
        v.type = Type::Number;
        v.number = d;
        return v;
    }
    static Value String(std::string s)
    {
        Value v;
        v.type = Type::String;
        v.string = std::move(s);
        return v;
    }
    static Value Null()
    {
        Value v;
        v.type = Type::Null;
        return v;
    }
    static Value Clip(uint64_t id)
    {
        Value v;
        v.type = Type::Clip;
        v.clip = id;
        return v;
    }
    static Value Of(Object* o)
    {
        if (!o)
            return Null();
        Value v;
        v.type = Type::Object;
        v.object = o;
        return v;
    }
};

} // namespace swf
