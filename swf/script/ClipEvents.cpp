// Handlers of clips that are not run from a frame: unload handlers of
// clips that left the stage, and handlers the player calls by name.
#include <algorithm>

#include "swf/ClipGeometry.h"
#include "swf/script/Context.h"
#include "swf/script/Limits.h"

namespace swf {

namespace {
// Clips waiting for their unload handlers; more are dropped with a log line.
constexpr size_t kMaxPendingUnloads = 4096;
} // namespace

void ActionInterpreter::QueueUnload(const TimelineState& clip, uint64_t heldFor, uint64_t kept)
{
    bool actions = false;
    if (clip.clipActions)
        for (const ClipAction& a : *clip.clipActions)
            actions |= (a.events & kClipUnload) != 0;
    if (!actions && !clip.members)
        return;
    if (unloads_.size() >= kMaxPendingUnloads) {
        Note("SWF: too many clips went at once; some unload handlers are skipped");
        return;
    }
    unloads_.push_back(Unload{clip.id, actions ? clip.clipActions : nullptr, clip.members, heldFor, kept});
}

bool ActionInterpreter::QueueUnloads(TimelineState& clip, uint64_t heldFor)
{
    // The clip before the clips it holds, as they would go.
    const size_t before = unloads_.size();
    std::vector<TimelineState*> todo{&clip};
    while (!todo.empty()) {
        TimelineState* t = todo.back();
        todo.pop_back();
        QueueUnload(*t, heldFor, clip.id);
        const size_t mark = todo.size();
        t->ForEachChild([&](TimelineState& child) { todo.push_back(&child); });
        std::reverse(todo.begin() + static_cast<std::ptrdiff_t>(mark), todo.end());
    }
    return unloads_.size() != before;
}

void ActionInterpreter::ReleaseHeldUnloads()
{
    for (Unload& u : unloads_)
        u.heldFor = 0;
}

void ActionInterpreter::RunUnloads(uint64_t heldFor)
{
    // Handlers that remove clips queue more; each runs once.
    for (size_t guard = 0; guard < kMaxPendingUnloads; ++guard) {
        const auto next =
            std::find_if(unloads_.begin(), unloads_.end(), [&](const Unload& u) { return u.heldFor == heldFor; });
        if (next == unloads_.end())
            break;
        const Unload u = *next;
        unloads_.erase(next);
        if (exhausted_)
            continue;
        // Off the queue and off the stage: kept from the collector here
        // until its last handler has run.
        unloading_.push_back(u.members);
        host_.OpenLeaving(u.kept);
        if (u.actions)
            for (const ClipAction& a : *u.actions) {
                if (!(a.events & kClipUnload) || !a.code || a.code->empty())
                    continue;
                // A clip kept for its handlers is their target; one already
                // gone leaves names to resolve from the main timeline up.
                GuardedRun([&] {
                    Context cx;
                    cx.target = cx.original = u.clip;
                    cx.registers = &globalRegisters_;
                    Execute(a.code, 0, a.code->size(), cx, 0);
                });
            }
        if (u.members)
            CallHandlerOf(FindClip(u.clip) ? Value::Clip(u.clip) : Value::Of(u.members), "onUnload");
        host_.OpenLeaving(0);
        unloading_.pop_back();
    }
}

Property* ActionInterpreter::MemberOf(const Value& v, const std::string& name)
{
    Object* o = nullptr;
    if (v.type == Value::Type::Clip) {
        // Asking makes no variables for a clip that has none.
        TimelineState* t = FindClip(v.clip);
        o = !t ? nullptr : t->members ? t->members : classes_.movieClip;
    } else if (v.IsObject()) {
        o = v.object;
    }
    return o ? Lookup(o, Key(name)) : nullptr;
}

void ActionInterpreter::ConstructClip(TimelineState& clip)
{
    if (!ClipPlacement(clip) || exhausted_)
        return;
    const uint64_t id = clip.id;
    // The lookups may run getters: part of the run.
    GuardedRun([&] {
        const Value registry = Get(Get(Get(Value::Of(classes_.global), "Object"), "registerClass"), "classes");
        // Found again after each lookup: a getter may have removed the clip.
        TimelineState* t = FindClip(id);
        const DisplayObject* placed = t ? ClipPlacement(*t) : nullptr;
        if (!registry.IsObject() || !placed)
            return;
        Value ctor;
        for (const Property& p : registry.object->props)
            if (t->GetMovie().Exported(p.name) == placed->place.characterId && p.value.IsObject())
                ctor = p.value;
        if (!ctor.IsObject())
            return;
        const Value proto = Get(ctor, "prototype");
        if (!(t = FindClip(id)))
            return;
        Object* members = ClipObject(*t);
        // A clip attached by script has its class already.
        if (!proto.IsObject() || members->proto == proto.object)
            return;
        members->proto = proto.object;
        Call(ctor, Value::Clip(id), {}, nullptr, 0);
    });
}

bool ActionInterpreter::HasHandler(const Value& v, const std::string& name)
{
    if (exhausted_)
        return false;
    Property* p = MemberOf(v, name);
    // A getter is not run just to look.
    if (!p || p->getter)
        return p != nullptr;
    return p->value.IsObject() && p->value.object->Callable();
}

Value ActionInterpreter::Peek(const Value& v, const std::string& name)
{
    Property* p = MemberOf(v, name);
    return p && !p->getter ? p->value : Value();
}

bool ActionInterpreter::CallHandlerOf(const Value& v, const std::string& name, const std::vector<Value>& args)
{
    // Looking runs nothing; reading may run a getter, part of the run.
    if (!HasHandler(v, name))
        return false;
    bool called = false;
    GuardedRun([&] {
        const Value fn = Get(v, name);
        called = fn.IsObject() && fn.object->Callable();
        Call(fn, v, args, nullptr, 0);
    });
    return called;
}

} // namespace swf
