#pragma once
// The state of one running block or function body.

#include <string>
#include <vector>

#include "swf/script/Interpreter.h"

namespace swf {

struct ActionInterpreter::Context {
    uint64_t target = 0;   // the current clip of timeline actions
    uint64_t original = 0; // what SetTarget "" goes back to
    std::vector<Object*> scope; // activations and with-objects, innermost last
    Object* activation = nullptr; // a function's locals; null on a timeline
    Value self;                 // `this`
    Object* home = nullptr;     // the prototype the running method was found in
    Object* callee = nullptr;
    Constants constants;
    std::vector<Value> stack;
    std::vector<Value>* registers = nullptr;
    std::vector<Value> ownRegisters;
    Value result;       // of a Return
    size_t jumpTo = 0;  // of a Jump out of a nested block

    Value Pop()
    {
        if (stack.empty())
            return Value();
        Value v = std::move(stack.back());
        stack.pop_back();
        return v;
    }
};

} // namespace swf
