// MovieClip: the methods scripts call on clips.
#include "swf/script/Interpreter.h"

#include <cmath>

namespace swf {

namespace {
TimelineState* Self(ActionInterpreter& in, const CallInfo& c)
{
    if (c.self.type == Value::Type::Clip)
        return in.FindClip(c.self.clip);
    if (c.self.IsObject() && c.self.object->primitive.type == Value::Type::Clip)
        return in.FindClip(c.self.object->primitive.clip);
    return nullptr;
}

template <bool Play> Value Goto(ActionInterpreter& in, CallInfo& c)
{
    if (TimelineState* t = Self(in, c))
        in.GotoFrameOf(*t, c.Arg(0), Play);
    return Value();
}

template <int Step> Value Move(ActionInterpreter& in, CallInfo& c)
{
    if (TimelineState* t = Self(in, c)) {
        in.Host().SetPlaying(*t, false);
        in.Host().GotoFrame(*t, t->CurrentFrame() + Step);
    }
    return Value();
}

template <bool Play> Value SetPlay(ActionInterpreter& in, CallInfo& c)
{
    if (TimelineState* t = Self(in, c))
        in.Host().SetPlaying(*t, Play);
    return Value();
}

// Script-placed clips live from depth 0 up; the file's from -16384.
constexpr int kDepthBias = 16384;
} // namespace

void InstallMovieClipClass(ActionInterpreter& in, Builtins& b)
{
    Object* proto = in.NewObject(b.object);
    b.movieClip = proto;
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
    in.Method(proto, "getBytesLoaded", [](ActionInterpreter&, CallInfo&) -> Value { return Value::Number(1); });
    in.Method(proto, "getBytesTotal", [](ActionInterpreter&, CallInfo&) -> Value { return Value::Number(1); });
    in.Method(proto, "getDepth", [](ActionInterpreter& in, CallInfo& c) -> Value {
        TimelineState* t = Self(in, c);
        if (!t || !t->parent)
            return Value::Number(-kDepthBias);
        for (const auto& entry : t->parent->Objects())
            if (entry.second.sprite.get() == t)
                return Value::Number(static_cast<int>(entry.first) - kDepthBias);
        return Value();
    });
    in.Method(proto, "getNextHighestDepth", [](ActionInterpreter& in, CallInfo& c) -> Value {
        TimelineState* t = Self(in, c);
        if (!t)
            return Value();
        const auto& objects = t->Objects();
        const int top = objects.empty() ? 0 : static_cast<int>(objects.rbegin()->first) - kDepthBias + 1;
        return Value::Number(std::max(0, top));
    });
    in.Method(proto, "getInstanceAtDepth", [](ActionInterpreter& in, CallInfo& c) -> Value {
        TimelineState* t = Self(in, c);
        const double depth = in.ToNumber(c.Arg(0)) + kDepthBias;
        if (!t || !(depth >= 0 && depth < 65536))
            return Value();
        auto it = t->Objects().find(static_cast<uint16_t>(depth));
        return it != t->Objects().end() && it->second.sprite ? Value::Clip(it->second.sprite->id) : Value();
    });
}

} // namespace swf
