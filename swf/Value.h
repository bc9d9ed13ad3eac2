#pragma once
// Values of the action interpreter.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "swf/ActionCode.h"

namespace swf {

struct Function {
    ActionCode code; // shares the block it was defined in
    size_t begin = 0, end = 0;
    std::vector<std::string> params;
    std::vector<uint8_t> paramRegisters; // 0: a local variable (DefineFunction2 only)
    bool v2 = false;
    uint8_t registerCount = 0;
    uint16_t flags = 0;
    uint64_t definedIn = 0; // timeline the function was defined on
};

struct Value {
    enum class Type : uint8_t { Undefined, Null, Bool, Number, String, Clip, Function } type = Type::Undefined;
    bool boolean = false;
    double number = 0;
    std::string string;
    uint64_t clip = 0; // timeline id, looked up at each use
    std::shared_ptr<const Function> function;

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
};

} // namespace swf
