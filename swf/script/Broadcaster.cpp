// AsBroadcaster: gives an object a list of listeners and a way to call
// one method on all of them.
#include "swf/script/Interpreter.h"

namespace swf {

namespace {
// Lets a script object keep an array under `_listeners` and send one named call to every entry in
// it. Listeners reads that array from self and returns null unless it is an Array object, so the
// three methods do nothing useful until initialize, or the script itself, has set one. AddListener
// and RemoveListener scan the array after charging the run's budget by its length; a true charge
// ends the call. Broadcast copies the array, charges once per listener, and calls the named method
// on each listener with the remaining arguments. InstallBroadcaster puts AsBroadcaster on the
// global object, and its initialize copies the three methods and a fresh array onto a given
// object.
Object* Listeners(ActionInterpreter& in, const Value& self)
{
    const Value list = in.Get(self, "_listeners");
    return list.IsObject() && list.object->kind == Object::Kind::Array ? list.object : nullptr;
}

// A duplicate is matched on type, object, clip and string; a match leaves the list as it is and
// still reports true.
Value AddListener(ActionInterpreter& in, CallInfo& c)
{
    Object* list = Listeners(in, c.self);
    if (!list || in.Spend(list->items.size()))
        return Value::Bool(false);
    for (const Value& v : list->items)
        if (v.type == c.Arg(0).type && v.object == c.Arg(0).object && v.clip == c.Arg(0).clip &&
            v.string == c.Arg(0).string)
            return Value::Bool(true);
    list->items.push_back(c.Arg(0));
    return Value::Bool(true);
}

// Matches on type, object and clip only, erases the first match, and reports whether one was
// found.
Value RemoveListener(ActionInterpreter& in, CallInfo& c)
{
    Object* list = Listeners(in, c.self);
    if (!list || in.Spend(list->items.size()))
        return Value::Bool(false);
    for (size_t i = 0; i < list->items.size(); ++i) {
        const Value& v = list->items[i];
        if (v.type == c.Arg(0).type && v.object == c.Arg(0).object && v.clip == c.Arg(0).clip) {
            list->items.erase(list->items.begin() + static_cast<long>(i));
            return Value::Bool(true);
        }
    }
    return Value::Bool(false);
}

Value Broadcast(ActionInterpreter& in, CallInfo& c)
{
    Object* list = Listeners(in, c.self);
    if (!list)
        return Value();
    const std::string name = in.ToString(c.Arg(0));
    // The message name is dropped: broadcastMessage("onX", 1, 2) calls onX(1, 2) on each listener.
    const std::vector<Value> args(c.args.begin() + (c.args.empty() ? 0 : 1), c.args.end());
    // A copy, counted first: listeners may remove themselves while they are told.
    if (in.Spend(list->items.size()))
        return Value();
    const std::vector<Value> listeners = list->items;
    for (const Value& listener : listeners) {
        // A script throw that is unwinding, or a spent budget, stops the loop, and later listeners
        // are not called.
        if (in.Unwinding() || in.Spend(1))
            break;
        const Value fn = in.Get(listener, name);
        if (fn.IsObject() && fn.object->Callable())
            in.CallValue(fn, listener, args);
    }
    return Value();
}
} // namespace

void InstallBroadcaster(ActionInterpreter& in, Builtins& b)
{
    // AsBroadcaster itself is a function that does nothing; its methods are properties hung on it.
    Object* broadcaster = in.NewFunction([](ActionInterpreter&, CallInfo&) -> Value { return Value(); }, in.NewObject());
    b.broadcaster = broadcaster;
    in.Hidden(b.global, "AsBroadcaster", Value::Of(broadcaster));
    in.Method(broadcaster, "addListener", AddListener);
    in.Method(broadcaster, "removeListener", RemoveListener);
    in.Method(broadcaster, "broadcastMessage", Broadcast);
    in.Method(broadcaster, "initialize", [](ActionInterpreter& in, CallInfo& c) -> Value {
        Object* o = in.ToObject(c.Arg(0));
        if (!o)
            return Value();
        const Value self = Value::Of(in.Classes().broadcaster);
        for (const char* name : {"addListener", "removeListener", "broadcastMessage"})
            in.Hidden(o, name, in.Get(self, name));
        in.Hidden(o, "_listeners", Value::Of(in.NewArray()));
        return Value();
    });
}

} // namespace swf
