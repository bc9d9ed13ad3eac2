// Object: the root of every prototype chain, with properties made of
// functions (addProperty), watched properties and property flags.
#include "swf/script/Interpreter.h"

#include <cmath>

#include "swf/script/Convert.h"

namespace swf {

namespace {
// The receiver becomes an object through ToObject; the methods below treat a null result as
// failure.
Object* SelfObject(ActionInterpreter& in, const CallInfo& c) { return in.ToObject(c.self); }
} // namespace

void InstallObjectClass(ActionInterpreter& in, Builtins& b)
{
    Object* proto = b.object;
    Object* ctor = in.NewFunction(
        [](ActionInterpreter& in, CallInfo& c) -> Value {
            // Object(x) hands back an object or a clip unchanged. Otherwise a construct keeps the
            // object already made for it, and a plain call such as Object(5) makes a fresh empty
            // object without wrapping the primitive.
            const Value v = c.Arg(0);
            if (v.IsObject() || v.type == Value::Type::Clip)
                return v;
            if (c.construct && c.self.IsObject())
                return c.self;
            return Value::Of(in.NewObject());
        },
        proto);
    in.Hidden(b.global, "Object", Value::Of(ctor));
    in.Method(proto, "toString", [](ActionInterpreter& in, CallInfo& c) -> Value {
        // A clip prints as its path; any other receiver that reaches this method through its chain
        // gives the fixed text.
        if (c.self.type == Value::Type::Clip)
            return Value::String(in.ToString(c.self));
        return Value::String("[object Object]");
    });
    in.Method(proto, "valueOf", [](ActionInterpreter&, CallInfo& c) -> Value { return c.self; });
    in.Method(proto, "hasOwnProperty", [](ActionInterpreter& in, CallInfo& c) -> Value {
        Object* o = SelfObject(in, c);
        const std::string name = in.ToString(c.Arg(0));
        // Array elements live in items, not in props, so an index name is checked against the item
        // count. It must be a whole number from 0 to length - 1, so "2" on three items is true,
        // while "1.5" and "-1" fall through to the property lookup.
        if (o && o->kind == Object::Kind::Array) {
            const double i = ParseNumber(name);
            if (i >= 0 && i < o->items.size() && std::floor(i) == i)
                return Value::Bool(true);
        }
        return Value::Bool(o && o->Find(in.Key(name)));
    });
    in.Method(proto, "isPropertyEnumerable", [](ActionInterpreter& in, CallInfo& c) -> Value {
        Object* o = SelfObject(in, c);
        Property* p = o ? o->Find(in.Key(in.ToString(c.Arg(0)))) : nullptr;
        return Value::Bool(p && !(p->flags & kDontEnum));
    });
    in.Method(proto, "isPrototypeOf", [](ActionInterpreter& in, CallInfo& c) -> Value {
        Object* o = SelfObject(in, c);
        Object* v = in.ToObject(c.Arg(0));
        // The walk starts at the prototype of the argument, not the argument itself, so
        // o.isPrototypeOf(o) is false unless o's chain returns to o. It gives up after 256 hops,
        // so a looping chain ends with false.
        for (int hops = 0; v && o && hops < 256; ++hops) {
            v = v->proto;
            if (v == o)
                return Value::Bool(true);
        }
        return Value::Bool(false);
    });
    in.Method(proto, "addProperty", [](ActionInterpreter& in, CallInfo& c) -> Value {
        Object* o = SelfObject(in, c);
        const std::string name = in.ToString(c.Arg(0));
        const Value getter = c.Arg(1), setter = c.Arg(2);
        // A getter is required and must be callable. The setter may be null or undefined, but any
        // other non-callable setter fails the call with nothing changed.
        if (!o || name.empty() || !getter.IsObject() || !getter.object->Callable())
            return Value::Bool(false);
        if (!setter.IsNullish() && !(setter.IsObject() && setter.object->Callable()))
            return Value::Bool(false);
        // An existing property keeps its flags and place; its stored value is cleared because
        // reads now go through the getter.
        Property* p = o->Find(in.Key(name));
        if (!p)
            p = &in.AddProperty(*o, name);
        p->getter = getter.object;
        p->setter = setter.IsObject() ? setter.object : nullptr;
        p->value = Value();
        return Value::Bool(true);
    });
    // watch(name, callback, data): the callback sees (name, old, new, data)
    // and what it returns is stored.
    in.Method(proto, "watch", [](ActionInterpreter& in, CallInfo& c) -> Value {
        Object* o = SelfObject(in, c);
        const std::string name = in.ToString(c.Arg(0));
        const Value callback = c.Arg(1);
        if (!o || name.empty() || !callback.IsObject() || !callback.object->Callable())
            return Value::Bool(false);
        // Kept as a setter of a hidden store: the callback filters each write.
        Object* store = in.NewObject();
        // The current value, read through any accessor already there, seeds the store so that the
        // first callback sees it as the old value.
        const Value old = in.Get(Value::Of(o), name);
        in.Set(Value::Of(store), "value", old);
        in.Set(Value::Of(store), "name", Value::String(name));
        in.Set(Value::Of(store), "callback", callback);
        in.Set(Value::Of(store), "data", c.Arg(2));
        // Native is a plain function pointer, so these lambdas capture nothing. Each one reaches
        // the shared store through a hidden "store" property on itself, found as c.callee.
        Object* getter = in.NewFunction([](ActionInterpreter& in, CallInfo& c) -> Value {
            return in.Get(in.Get(Value::Of(c.callee), "store"), "value");
        });
        Object* setter = in.NewFunction([](ActionInterpreter& in, CallInfo& c) -> Value {
            const Value store = in.Get(Value::Of(c.callee), "store");
            // The callback runs with the written object as this and gets (name, old, new, data).
            // Its result, not the written value, is kept, and the setter itself returns undefined.
            const Value v = in.CallValue(in.Get(store, "callback"), c.self,
                                         {in.Get(store, "name"), in.Get(store, "value"), c.Arg(0), in.Get(store, "data")});
            in.Set(store, "value", v);
            return Value();
        });
        in.Hidden(getter, "store", Value::Of(store));
        in.Hidden(setter, "store", Value::Of(store));
        // This mark lets unwatch tell a watch setter apart from an accessor made by addProperty.
        in.Hidden(setter, "watch", Value::Bool(true));
        Property* p = o->Find(in.Key(name));
        if (!p)
            p = &in.AddProperty(*o, name);
        p->getter = getter;
        p->setter = setter;
        return Value::Bool(true);
    });
    in.Method(proto, "unwatch", [](ActionInterpreter& in, CallInfo& c) -> Value {
        Object* o = SelfObject(in, c);
        const std::string key = in.Key(in.ToString(c.Arg(0)));
        Property* p = o ? o->Find(key) : nullptr;
        Object* setter = p ? p->setter : nullptr;
        // Only a setter marked by watch is removed. A missing property, an addProperty accessor or
        // a plain value makes unwatch return false.
        if (!setter || !in.ToBool(in.Get(Value::Of(setter), "watch")))
            return Value::Bool(false);
        const Value v = in.Get(in.Get(Value::Of(setter), "store"), "value");
        // Found again: the getters read may have changed the object's properties.
        p = o->Find(key);
        if (!p || p->setter != setter)
            return Value::Bool(false);
        // The property becomes a plain value again and holds what the callback last returned.
        p->getter = p->setter = nullptr;
        p->value = v;
        return Value::Bool(true);
    });
    in.Method(ctor, "registerClass", [](ActionInterpreter& in, CallInfo& c) -> Value {
        // Symbols attached later take this class.
        Object* classes = in.ToObject(in.Get(Value::Of(c.callee), "classes"));
        if (!classes)
            return Value::Bool(false);
        in.Set(Value::Of(classes), in.ToString(c.Arg(0)), c.Arg(1));
        return Value::Bool(true);
    });
    in.Hidden(in.ToObject(in.Get(Value::Of(ctor), "registerClass")), "classes", Value::Of(in.NewObject()));

    // ASSetPropFlags(object, names, set, clear): names a list or "a,b".
    in.Method(b.global, "ASSetPropFlags", [](ActionInterpreter& in, CallInfo& c) -> Value {
        Object* o = in.ToObject(c.Arg(0));
        if (!o)
            return Value();
        // Only the three low bits count, matching kDontEnum, kDontDelete and kReadOnly. For
        // example, set 7 gives all three, while set 9 gives only kDontEnum.
        const uint8_t set = static_cast<uint8_t>(ToInt32(in.ToNumber(c.Arg(2))) & 7);
        const uint8_t clear = static_cast<uint8_t>(ToInt32(in.ToNumber(c.Arg(3))) & 7);
        std::vector<std::string> names;
        const Value list = c.Arg(1);
        if (list.IsObject() && list.object->kind == Object::Kind::Array) {
            // If Spend returns true for the list's length, the call ends with no flags changed.
            if (in.Spend(list.object->items.size()))
                return Value();
            // A copy: turning an item into text may run code that changes the list.
            for (const Value& v : std::vector<Value>(list.object->items))
                names.push_back(in.ToString(v));
        } else if (!list.IsNullish()) {
            const SharedText shared = in.WalkedText(list);
            const std::string& text = shared;
            size_t pos = 0;
            // Pieces are split on commas and empty ones are kept. "a,,b" gives "a", "" and "b",
            // "a," gives "a" and "", and "" gives one empty name.
            while (pos <= text.size()) {
                size_t stop = text.find(',', pos);
                if (stop == std::string::npos)
                    stop = text.size();
                names.push_back(text.substr(pos, stop - pos));
                pos = stop + 1;
            }
        }
        // Clearing happens before setting, so a bit named in both ends up set: flags 2 with clear
        // 2 and set 2 stays 2.
        const auto apply = [&](Property& p) { p.flags = static_cast<uint8_t>((p.flags & ~clear) | set); };
        // A null list applies to every own property. Undefined leaves the name list empty, so it
        // changes nothing.
        if (list.type == Value::Type::Null)
            for (Property& p : o->props)
                apply(p);
        for (const std::string& name : names)
            if (Property* p = o->Find(in.Key(name)))
                apply(*p);
        return Value();
    });
}

} // namespace swf
