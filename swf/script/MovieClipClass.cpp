// MovieClip: the methods scripts call on clips.
#include "swf/script/Interpreter.h"

#include "swf/ClipGeometry.h"
#include "swf/script/Depths.h"

#include <cmath>

namespace swf {

// A clip value names its clip directly, and an object wrapping a clip holds it as its primitive;
// both go through FindClip, and any other value gives nullptr.
TimelineState* ClipValue(ActionInterpreter& in, const Value& v)
{
    if (v.type == Value::Type::Clip)
        return in.FindClip(v.clip);
    if (v.IsObject() && v.object->primitive.type == Value::Type::Clip)
        return in.FindClip(v.object->primitive.clip);
    return nullptr;
}

namespace {

// Play chooses whether the clip keeps playing after the jump; when there is no clip to act on,
// nothing happens and the result is undefined.
template <bool Play> Value Goto(ActionInterpreter& in, CallInfo& c)
{
    if (TimelineState* t = SelfClip(in, c))
        in.GotoFrameOf(*t, c.Arg(0), Play);
    return Value();
}

// The clip is stopped before the seek, so nextFrame and prevFrame always leave it stopped; from
// frame 3, Move<-1> seeks frame 2.
template <int Step> Value Move(ActionInterpreter& in, CallInfo& c)
{
    if (TimelineState* t = SelfClip(in, c)) {
        in.Host().SetPlaying(*t, false);
        in.SeekFrame(*t, t->CurrentFrame() + Step);
    }
    return Value();
}

template <bool Play> Value SetPlay(ActionInterpreter& in, CallInfo& c)
{
    if (TimelineState* t = SelfClip(in, c))
        in.Host().SetPlaying(*t, Play);
    return Value();
}

// Script-placed clips live from depth 0 up; the file's from -16384.
constexpr int kDepthBias = kScriptDepthBase;

// What createEmptyMovieClip places: one empty frame.
const SpriteCharacter& EmptySprite()
{
    // Built once, on first use; Bytes recognises script-made empty clips by this object's address,
    // so every such clip must share this single instance.
    static const SpriteCharacter empty = [] {
        SpriteCharacter s;
        s.timeline.frames.assign(1, Frame());
        return s;
    }();
    return empty;
}

// getBytesLoaded and getBytesTotal: every clip of the file is loaded with
// it and reports the file's length; an empty clip a script made holds nothing.
Value Bytes(ActionInterpreter& in, CallInfo& c)
{
    TimelineState* t = SelfClip(in, c);
    if (!t)
        return Value();
    const DisplayObject* o = ClipPlacement(*t);
    // A placement whose character is the shared empty sprite reports 0; any other clip reports the
    // whole file's length.
    return Value::Number(o && o->character == &EmptySprite() ? 0 : static_cast<double>(t->GetMovie().Bytes()));
}

// Copies an init object's properties onto a new clip, and gives it the
// class registered for its symbol.
Value Finish(ActionInterpreter& in, TimelineState* made, const Value& init, const std::string& symbol)
{
    if (!made)
        return Value();
    const Value clip = Value::Clip(made->id);
    Object* members = in.ClipObject(*made);
    // The class table is read afresh from Object.registerClass.classes on every call, so a script
    // that has replaced any link in that chain sees its own table.
    const Value registry = in.Get(in.Get(in.Get(Value::Of(in.Classes().global), "Object"), "registerClass"), "classes");
    // An empty symbol skips the lookup; createEmptyMovieClip and duplicateMovieClip pass one, so
    // their clips get no class.
    const Value ctor = symbol.empty() ? Value() : in.Get(registry, symbol);
    // The prototype is set before the init properties are copied, and the constructor runs after
    // them with the clip as this, so it sees those values; its return value is dropped.
    if (ctor.IsObject()) {
        const Value proto = in.Get(ctor, "prototype");
        if (proto.IsObject())
            members->proto = proto.object;
    }
    // A copy: setters the copying runs may change the init object.
    if (init.IsObject())
        for (const Property& p : std::vector<Property>(init.object->props))
            if (!(p.flags & kDontEnum))
                in.Set(clip, p.name, p.value);
    if (ctor.IsObject())
        in.CallValue(ctor, clip, {});
    return clip;
}
} // namespace

void InstallMovieClipClass(ActionInterpreter& in, Builtins& b)
{
    Object* proto = in.NewObject(b.object);
    b.movieClip = proto;
    // Calling MovieClip only returns this unchanged; it makes no clip.
    Object* ctor = in.NewFunction([](ActionInterpreter&, CallInfo& c) -> Value { return c.self; }, proto);
    in.Hidden(b.global, "MovieClip", Value::Of(ctor));
    in.Method(proto, "play", SetPlay<true>);
    in.Method(proto, "stop", SetPlay<false>);
    in.Method(proto, "gotoAndPlay", Goto<true>);
    in.Method(proto, "gotoAndStop", Goto<false>);
    in.Method(proto, "nextFrame", Move<1>);
    in.Method(proto, "prevFrame", Move<-1>);
    in.Method(proto, "getSWFVersion", [](ActionInterpreter& in, CallInfo&) -> Value {
        return Value::Number(in.Version());
    });
    // Every frame is loaded before play starts.
    in.Method(proto, "getBytesLoaded", Bytes);
    in.Method(proto, "getBytesTotal", Bytes);
    in.Method(proto, "getDepth", [](ActionInterpreter& in, CallInfo& c) -> Value {
        TimelineState* t = SelfClip(in, c);
        // A clip without a parent reports the bias negated, as if stored at depth 0.
        if (!t || !t->parent)
            return Value::Number(-kDepthBias);
        uint16_t depth = 0;
        if (!ClipPlacement(*t, &depth))
            return Value();
        // The stored depth is shifted down by the bias, so a clip stored at kDepthBias reports
        // depth 0.
        return Value::Number(static_cast<int>(depth) - kDepthBias);
    });
    in.Method(proto, "getNextHighestDepth", [](ActionInterpreter& in, CallInfo& c) -> Value {
        TimelineState* t = SelfClip(in, c);
        if (!t)
            return Value();
        const auto& objects = t->Objects();
        // The last entry of Objects holds its highest depth; one above it in script depths is
        // returned, clamped to 0 so a clip holding only file-placed objects below the bias still
        // gets 0.
        const int top = objects.empty() ? 0 : static_cast<int>(objects.rbegin()->first) - kDepthBias + 1;
        return Value::Number(std::max(0, top));
    });
    in.Method(proto, "createEmptyMovieClip", [](ActionInterpreter& in, CallInfo& c) -> Value {
        uint16_t depth = 0;
        // ScriptDepth converts the depth argument and fails for depths scripts may not use, giving
        // undefined.
        if (!SelfClip(in, c) || !ScriptDepth(in, c.Arg(1), depth))
            return Value();
        Placement place;
        // NewName converts the name argument, which may run script code.
        place.name = in.NewName(c.Arg(0));
        // Found again: the conversions may have run code that removed it.
        TimelineState* t = SelfClip(in, c);
        if (!t)
            return Value();
        return Finish(in, t->PlaceScripted(depth, EmptySprite(), place, in.Host().CurrentTick()), Value(), "");
    });
    // attachMovie(symbol, name, depth, init)
    in.Method(proto, "attachMovie", [](ActionInterpreter& in, CallInfo& c) -> Value {
        uint16_t depth = 0;
        if (!SelfClip(in, c) || !ScriptDepth(in, c.Arg(2), depth))
            return Value();
        const std::string symbol = in.ToString(c.Arg(0));
        TimelineState* t = SelfClip(in, c);
        if (!t)
            return Value();
        // Exported maps the symbol to a character id, and Find gives nullptr when there is no such
        // character; the failure is noted and undefined returned.
        const Character* sprite = t->GetMovie().Find(t->GetMovie().Exported(symbol));
        if (!sprite) {
            in.Note("SWF: no symbol " + symbol + " to attach");
            return Value();
        }
        Placement place;
        place.name = in.NewName(c.Arg(1));
        // Looked up again after NewName, because its conversion may have run code that removed the
        // clip.
        if (!(t = SelfClip(in, c)))
            return Value();
        return Finish(in, t->PlaceScripted(depth, *sprite, place, in.Host().CurrentTick()), c.Arg(3), symbol);
    });
    // duplicateMovieClip(name, depth, init): the same symbol, where this one is.
    in.Method(proto, "duplicateMovieClip", [](ActionInterpreter& in, CallInfo& c) -> Value {
        // The duplicate copies the placement's character, so a placement without one counts as no
        // placement; the lambda resolves everything afresh on each call.
        const auto placed = [&]() -> DisplayObject* {
            TimelineState* t = SelfClip(in, c);
            DisplayObject* o = t ? ClipPlacement(*t) : nullptr;
            return o && o->character ? o : nullptr;
        };
        uint16_t depth = 0;
        if (!placed() || !ScriptDepth(in, c.Arg(1), depth))
            return Value();
        const std::string name = in.NewName(c.Arg(0));
        // Found again: the conversions may have run code that removed it.
        DisplayObject* o = placed();
        if (!o)
            return Value();
        // The copy keeps the original's placement except for its name, and it goes into the same
        // parent at the new depth.
        Placement place = o->place;
        place.name = name;
        const Character* character = o->character;
        TimelineState* parent = SelfClip(in, c)->parent;
        return Finish(in, parent->PlaceScripted(depth, *character, place, in.Host().CurrentTick()), c.Arg(2), "");
    });
    // Only clips at script depths can be removed.
    in.Method(proto, "removeMovieClip", [](ActionInterpreter& in, CallInfo& c) -> Value {
        TimelineState* t = SelfClip(in, c);
        if (!t || !t->parent)
            return Value();
        uint16_t depth = 0;
        const DisplayObject* o = ClipPlacement(*t, &depth);
        // Removal needs the placement at that depth to hold this very clip and the depth to be at
        // or above the bias; the host is told of a change only when Remove succeeds.
        if (o && o->sprite.get() == t && depth >= kDepthBias && t->parent->Remove(depth))
            in.Host().Changed();
        return Value();
    });
    // swapDepths(depth, clip or button)
    in.Method(proto, "swapDepths", [](ActionInterpreter& in, CallInfo& c) -> Value {
        TimelineState* t = SelfClip(in, c);
        uint16_t depth = 0;
        if (t && ClipPlacement(*t, &depth))
            SwapDepths(in, *t->parent, depth, c.Arg(0));
        return Value();
    });
    // startDrag(lockCenter, left, top, right, bottom)
    in.Method(proto, "startDrag", [](ActionInterpreter& in, CallInfo& c) -> Value {
        TimelineState* t = SelfClip(in, c);
        if (!t || !t->parent)
            return Value();
        const uint64_t id = t->id;
        // The bounds count only when all five arguments are given; with fewer the drag is
        // unconstrained and any partial box is ignored.
        const bool constrain = c.args.size() >= 5;
        double box[4] = {0, 0, 0, 0};
        for (size_t i = 0; constrain && i < 4; ++i)
            box[i] = in.ToNumber(c.args[i + 1]);
        // Converting the bounds may have run code that removed the clip, so it is found again by
        // id before the drag starts.
        if (!in.FindClip(id))
            return Value();
        in.Host().StartDrag(id, in.ToBool(c.Arg(0)), constrain, box[0], box[1], box[2], box[3]);
        return Value();
    });
    in.Method(proto, "stopDrag", [](ActionInterpreter& in, CallInfo&) -> Value {
        in.Host().StopDrag();
        return Value();
    });
    in.Method(proto, "getInstanceAtDepth", [](ActionInterpreter& in, CallInfo& c) -> Value {
        // Converts a script depth to a stored one; the range check comes before the cast, and NaN
        // fails both comparisons, giving undefined.
        const double depth = in.ToNumber(c.Arg(0)) + kDepthBias;
        TimelineState* t = SelfClip(in, c);
        if (!t || !(depth >= 0 && depth < 65536))
            return Value();
        auto it = t->MutableObjects().find(static_cast<uint16_t>(depth));
        if (it == t->MutableObjects().end())
            return Value();
        DisplayObject& o = it->second;
        // A placed sprite gives its own clip; an object that StandsForItsClip gives the clip being
        // searched; anything else gives undefined.
        TimelineState* clip = o.sprite ? o.sprite.get() : StandsForItsClip(o) ? t : nullptr;
        return clip ? Value::Clip(clip->id) : Value();
    });
}

} // namespace swf
