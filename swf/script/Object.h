#pragma once
// Script objects: named properties in the order they were made, a
// prototype, and what makes some of them special (functions, arrays,
// wrapped primitives). The heap owns every object and frees the ones no
// root reaches.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "swf/ActionCode.h"
#include "swf/script/Limits.h"
#include "swf/script/Value.h"

namespace swf {

class ActionInterpreter;

enum PropertyFlag : uint8_t { kDontEnum = 1, kDontDelete = 2, kReadOnly = 4 };

struct Property {
    std::string name; // as first written; found by it (see Object::Find)
    Value value;
    uint8_t flags = 0;
    Object* getter = nullptr; // addProperty
    Object* setter = nullptr;
};

// The strings of a ConstantPool action, read in place from the code that
// holds them. Made once where the action runs; functions defined after it
// and their calls share it.
struct ConstantPool {
    ActionCode code;
    std::vector<std::string_view> strings;
};
using Constants = std::shared_ptr<const ConstantPool>;

// A function written in the movie's code, with the scope it was made in.
struct ScriptFunction {
    ActionCode code;
    size_t begin = 0, end = 0;
    std::vector<std::string> params;
    std::vector<uint8_t> paramRegisters; // 0: a local variable
    bool v2 = false;
    uint8_t registerCount = 0;
    uint16_t flags = 0;
    uint64_t definedIn = 0;     // the timeline it was defined on
    std::vector<Object*> scope; // enclosing activations and with-objects
    Constants constants;
};

struct CallInfo {
    Value self;
    std::vector<Value> args;
    bool construct = false;
    Object* callee = nullptr;
    Value Arg(size_t i) const { return i < args.size() ? args[i] : Value(); }
};
using Native = Value (*)(ActionInterpreter&, CallInfo&);

struct Object {
    enum class Kind : uint8_t { Plain, Function, Array, Boolean, Number, String, Date, Super, Activation };
    Kind kind = Kind::Plain;
    Object* proto = nullptr;
    // Names are found whatever their case (movies before version 7).
    bool foldsCase = false;
    std::vector<Property> props;
    // Places in `props` by the hash of a name (of its lower case when names
    // ignore case): a name is kept once, in its property.
    std::unordered_multimap<size_t, size_t> index;

    std::unique_ptr<ScriptFunction> script; // a function of the movie
    Native native = nullptr;                 // or one of ours
    std::vector<Value> items;                // an array's elements
    Value primitive;                         // wrapped Boolean/Number/String, a Date's time
    std::vector<Object*> interfaces;         // on a prototype: what its class implements
    Object* home = nullptr;                  // Super: the prototype the method was found in
    Value self;                              // Super: the object it calls on
    uint64_t fieldOwner = 0;                 // a text field's object: the clip the field is on
    bool marked = false;

    bool Callable() const { return script || native; }
    Property* Find(std::string_view name);
    // A new property; the caller has made sure there is none of that name.
    Property& Add(const std::string& name);
    bool Remove(std::string_view name);
};

// The data a property holds, in the units of the data limits: its name's
// bytes count with it.
inline size_t PropertyUnits(const Property& p) { return kPropertyUnits + p.name.size() / kUnitBytes; }

class Heap {
public:
    explicit Heap(bool foldsCase = false) : foldsCase_(foldsCase) {}
    Object* Make(Object::Kind kind, Object* proto);
    size_t Count() const { return objects_.size(); }
    // Frees every object not reached from `roots` (and what they reach).
    void Collect(const std::function<void(const std::function<void(const Value&)>&,
                                          const std::function<void(Object*)>&)>& roots);
    template <class F> void ForEach(F f) const
    {
        for (const auto& o : objects_)
            f(*o);
    }

private:
    bool foldsCase_;
    std::vector<std::unique_ptr<Object>> objects_;
};

} // namespace swf
