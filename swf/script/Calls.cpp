// Calling functions and constructors, and the timers that call them later.
#include <algorithm>
#include <cmath>

#include "swf/script/Context.h"
#include "swf/script/Convert.h"
#include "swf/script/Limits.h"
#include "swf/script/ScriptStack.h"

namespace swf {

namespace {
// DefineFunction2's flags.
enum : uint16_t {
    // Flag bits of DefineFunction2; the preload flags decide which values fill registers 1 and up.
    kPreloadThis = 0x0001,
    kSuppressThis = 0x0002,
    kPreloadArguments = 0x0004,
    kSuppressArguments = 0x0008,
    kPreloadSuper = 0x0010,
    kSuppressSuper = 0x0020,
    kPreloadRoot = 0x0040,
    kPreloadParent = 0x0080,
    kPreloadGlobal = 0x0100,
};
} // namespace

// Records a script throw; the value waits in thrown_ for the code that unwinds.
void ActionInterpreter::Throw(const Value& v)
{
    throwing_ = true;
    thrown_ = v;
}

// Runs a function value with self and args. Natives go to CallNative, while script bodies get a
// fresh Context with an activation object for their locals and a register file of their own.
// Returns the body's returned value, or undefined if the body did not return or the call was
// refused (not callable, aborted, budget spent or too deep).
Value ActionInterpreter::Call(const Value& fn, const Value& self, const std::vector<Value>& args, Object* home,
                              int depth, bool construct)
{
    // aborted_ refuses every call, natives included.
    if (!fn.IsObject() || !fn.object->Callable() || aborted_)
        return Value();
    // The arguments are copied (and listed in `arguments`) once per call.
    if (Spend(args.size()))
        return Value();
    Object* callee = fn.object;
    if (callee->native)
        return CallNative(*callee, self, args, construct);
    // A body runs one level deeper than the code calling it.
    if (static_cast<int>(contexts_.size()) > callDepthLimit_) {
        TooDeep();
        return Value();
    }
    const ScriptFunction& f = *callee->script;
    // The body keeps its code alive while it runs, whatever it reassigns.
    const ActionCode code = f.code;
    Context cx;
    TimelineState* definedIn = FindClip(f.definedIn);
    // Names resolve against the clip that defined the function; if that clip is gone, against the
    // caller's target, or against 0 when there is no caller.
    cx.target = cx.original = definedIn ? f.definedIn : (contexts_.empty() ? 0 : contexts_.back()->target);
    // An undefined this becomes the defining clip, as long as that clip still exists.
    cx.self = self.IsUndefined() && definedIn ? Value::Clip(f.definedIn) : self;
    cx.home = home;
    cx.callee = callee;
    cx.constants = f.constants;
    // The activation is pushed on top of the function's captured scope and holds its locals and
    // arguments.
    cx.activation = heap_.Make(Object::Kind::Activation, nullptr);
    Made(kObjectUnits);
    cx.scope = f.scope;
    cx.scope.push_back(cx.activation);
    // DefineFunction2 bodies get registerCount + 1 registers, because preloads start at 1; older
    // bodies get 4.
    cx.ownRegisters.resize(f.v2 ? static_cast<size_t>(f.registerCount) + 1 : 4);
    cx.registers = &cx.ownRegisters;

    // Made only when the function can see it.
    const auto arguments = [&]() {
        Object* a = NewArray(args);
        Hidden(a, "callee", fn);
        return Value::Of(a);
    };
    const auto local = [&](const std::string& name, const Value& v) {
        cx.activation->Add(name).value = v;
    };
    if (f.v2) {
        // Preloads fill registers 1, 2, ... in flag order: this, arguments, super, _root, _parent,
        // _global. Flags 0x0041 put this in 1 and _root in 2.
        size_t r = 1;
        const auto preload = [&](const Value& v) {
            // A preload past the end of the register file is dropped but still uses up its number.
            if (r < cx.ownRegisters.size())
                cx.ownRegisters[r] = v;
            ++r;
        };
        bool found = false;
        if (f.flags & kPreloadThis)
            preload(Special("this", cx, found));
        if (f.flags & kPreloadArguments)
            preload(arguments());
        else if (!(f.flags & kSuppressArguments))
            local("arguments", arguments());
        if (f.flags & kPreloadSuper)
            preload(Special("super", cx, found));
        if (f.flags & kPreloadRoot)
            preload(Special("_root", cx, found));
        if (f.flags & kPreloadParent)
            preload(Special("_parent", cx, found));
        if (f.flags & kPreloadGlobal)
            preload(Value::Of(classes_.global));
    } else {
        local("arguments", arguments());
    }
    for (size_t i = 0; i < f.params.size(); ++i) {
        const Value v = i < args.size() ? args[i] : Value();
        // A parameter with register 0, or with no register listed, or one past the file, becomes a
        // named local.
        const uint8_t reg = i < f.paramRegisters.size() ? f.paramRegisters[i] : 0;
        if (reg != 0 && reg < cx.ownRegisters.size())
            cx.ownRegisters[reg] = v;
        else
            local(f.params[i], v);
    }
    // depth + 1, so the body's nesting is counted.
    const Flow flow = Execute(code, f.begin, f.end, cx, depth + 1);
    return flow == Flow::Return ? cx.result : Value();
}

// Runs a built-in with a CallInfo built from the arguments. nativeDepth_ is raised for the call
// and restored by Level's destructor whichever way native returns.
Value ActionInterpreter::CallNative(Object& callee, const Value& self, const std::vector<Value>& args, bool construct)
{
    // Built-ins that reach built-ins again through conversions and getters
    // (a list that holds itself turned into text) nest with no script body
    // between them: they are held to the depth calls are.
    if (nativeDepth_ >= callDepthLimit_) {
        TooDeep();
        return Value();
    }
    // Near the end of the machine stack the same call is run again on a fresh stack, so deep
    // native nesting does not overflow it.
    if (StackLeft() < kStackReserve) {
        Value result;
        OnNewStack([&] { result = CallNative(callee, self, args, construct); });
        return result;
    }
    struct Level {
        int& depth;
        explicit Level(int& d) : depth(d) { ++depth; }
        ~Level() { --depth; }
    } level(nativeDepth_);
    CallInfo info;
    info.self = self;
    info.args = args;
    info.construct = construct;
    info.callee = &callee;
    return callee.native(*this, info);
}

Value ActionInterpreter::CallValue(const Value& fn, const Value& self, const std::vector<Value>& args)
{
    // The caller's depth is the number of open contexts.
    const int depth = static_cast<int>(contexts_.size());
    return Call(fn, self, args, nullptr, depth);
}

// Makes an object whose proto is ctor.prototype, or Object's prototype when that is not an object,
// and runs ctor on it as a constructor. Returns ctor's result if that is an object, and otherwise
// the new object.
Value ActionInterpreter::Construct(const Value& ctor, const std::vector<Value>& args)
{
    if (!ctor.IsObject() || !ctor.object->Callable())
        return Value();
    const Value proto = Get(ctor, "prototype");
    Object* o = NewObject(proto.IsObject() ? proto.object : classes_.object);
    Hidden(o, "__constructor__", ctor);
    // Below version 7 the instance also gets `constructor`.
    if (version_ < 7)
        Hidden(o, "constructor", ctor);
    const Value result =
        Call(ctor, Value::Of(o), args, proto.IsObject() ? proto.object : nullptr, static_cast<int>(contexts_.size()), true);
    return result.IsObject() ? result : Value::Of(o);
}

namespace {
// Walks proto's chain up to 64 links, counting from hops, and looks for iface in every interfaces
// list.
bool Implements(Object* proto, Object* iface, int hops)
{
    for (; proto && hops < 64; proto = proto->proto, ++hops)
        for (Object* i : proto->interfaces)
            if (i == iface)
                return true;
    return false;
}
} // namespace

bool ActionInterpreter::InstanceOf(const Value& v, const Value& ctor)
{
    if (!ctor.IsObject())
        return false;
    // A clip is tested through its object; other primitives are never instances.
    Object* o = v.type == Value::Type::Clip ? ToObject(v) : (v.IsObject() ? v.object : nullptr);
    if (!o)
        return false;
    const Value proto = Get(ctor, "prototype");
    int hops = 0;
    // Starts at o's proto, not at o, and gives up after kMaxProtoChain links.
    for (Object* p = o->proto; p && hops < kMaxProtoChain; p = p->proto, ++hops) {
        if (proto.IsObject() && p == proto.object)
            return true;
        // An interface: its constructor listed by a class up the chain,
        // or by an interface that extends it.
        // A copy: reading a prototype may run code that adds to the list.
        for (Object* i : std::vector<Object*>(p->interfaces)) {
            if (i == ctor.object)
                return true;
            const Value ip = Get(Value::Of(i), "prototype");
            // One level further: interface B extends A, a class implements B, so its instance is
            // an instance of A.
            if (ip.IsObject() && (Implements(ip.object, ctor.object, 0)))
                return true;
        }
    }
    return false;
}

bool ActionInterpreter::CallHandler(TimelineState& clip, const std::string& name, const std::vector<Value>& args)
{
    return CallHandlerOf(Value::Clip(clip.id), name, args);
}

// Looks up a global object by name and calls its broadcastMessage with the message as the only
// argument. Does nothing once the run is exhausted.
void ActionInterpreter::Broadcast(const std::string& object, const std::string& message)
{
    if (exhausted_)
        return;
    // Finding the broadcaster may run getters: part of the run.
    GuardedRun([&] {
        const Value o = Get(Value::Of(classes_.global), object);
        Call(Get(o, "broadcastMessage"), o, {Value::String(message)}, nullptr, 0);
    });
}

// Returns the new timer's id, counting up from nextTimer_, or 0 when the table is full.
int ActionInterpreter::AddTimer(const Value& fn, const Value& self, const std::string& method, std::vector<Value> args,
                                double delay, bool repeat)
{
    if (timers_.size() >= kMaxTimers) {
        Note("SWF: too many intervals; a new one is refused");
        return 0;
    }
    Timer t;
    t.fn = fn;
    t.self = self;
    t.method = method;
    t.args = std::move(args);
    // An interval shorter than 10 ms runs once per player step at most.
    t.delay = std::isfinite(delay) ? std::max(10.0, delay) : 10.0;
    // The due time is measured on the host's timer clock.
    t.due = host_.Timer() + t.delay;
    t.repeat = repeat;
    timers_[nextTimer_] = std::move(t);
    return nextTimer_++;
}

void ActionInterpreter::RemoveTimer(int id) { timers_.erase(id); }

// Calls each timer that is due by now once per call, even a repeating timer that is late by
// several intervals.
void ActionInterpreter::RunTimers(double now)
{
    // Earliest first; those due at the same time in the order they were made.
    std::vector<std::pair<double, int>> order;
    for (const auto& [id, t] : timers_)
        if (t.due <= now)
            order.emplace_back(t.due, id);
    std::sort(order.begin(), order.end());
    std::vector<int> due;
    for (const auto& entry : order)
        due.push_back(entry.second);
    for (int id : due) {
        auto it = timers_.find(id);
        // Skipped when an earlier handler in this batch removed it.
        if (it == timers_.end())
            continue;
        // Copied: the handler may add, remove or change timers in the map.
        const Timer t = it->second;
        if (t.repeat)
            it->second.due = std::max(t.due + t.delay, now);
        else
            timers_.erase(it);
        if (exhausted_)
            return;
        // With no method, fn is called with an undefined this. Otherwise the method is looked up
        // on self each time, so a reassigned method takes effect.
        GuardedRun([&] {
            if (t.method.empty())
                Call(t.fn, Value(), t.args, nullptr, 0);
            else
                Call(Get(t.self, t.method), t.self, t.args, nullptr, 0);
        });
    }
}

} // namespace swf
