// Color: a clip's colour transform, as a plain colour or as percentages
// and offsets per channel.
#include "swf/script/Interpreter.h"

#include <algorithm>
#include <cmath>

#include "swf/ClipGeometry.h"
#include "swf/script/Convert.h"

namespace swf {

namespace {
// The clip a Color works on (0 for none); reading it may run a getter.
uint64_t TargetClip(ActionInterpreter& in, const CallInfo& c)
{
    // Only a clip value counts; anything else gives 0.
    const Value target = in.Get(c.self, "target");
    return target.type == Value::Type::Clip ? target.clip : 0;
}

// Its placement, found again after each conversion, which may run code that removes it.
DisplayObject* PlacedClip(ActionInterpreter& in, uint64_t clip)
{
    TimelineState* t = in.FindClip(clip);
    return t ? ClipPlacement(*t) : nullptr;
}

// Non-finite values become 0; others are truncated into the signed 16-bit range, so 40000 gives
// 32767.
int32_t Channel(double d) { return std::isfinite(d) ? static_cast<int32_t>(std::max(-32768.0, std::min(32767.0, d))) : 0; }

// Slot order: multiplier, then offset, for red, green, blue and alpha.
const char* const kFields[8] = {"ra", "rb", "ga", "gb", "ba", "bb", "aa", "ab"};
} // namespace

void InstallColorClass(ActionInterpreter& in, Builtins& b)
{
    Object* proto = in.NewObject(b.object);
    Object* ctor = in.NewFunction(
        [](ActionInterpreter& in, CallInfo& c) -> Value {
            Value target = c.Arg(0);
            if (target.type == Value::Type::String)
                target = in.Get(Value::Clip(in.Host().Root() ? in.Host().Root()->id : 0), target.string);
            in.Hidden(in.ToObject(c.self), "target", target);
            return c.self;
        },
        proto);
    in.Hidden(b.global, "Color", Value::Of(ctor));
    in.Method(proto, "setRGB", [](ActionInterpreter& in, CallInfo& c) -> Value {
        const uint64_t clip = TargetClip(in, c);
        if (!PlacedClip(in, clip))
            return Value();
        // ToUint32 of a converted argument may run script, so the placement is looked up again
        // afterwards.
        const uint32_t rgb = ToUint32(in.ToNumber(c.Arg(0)));
        DisplayObject* o = PlacedClip(in, clip);
        if (!o)
            return Value();
        ColorTransform& cx = o->place.color;
        // Zeroes the red, green and blue multipliers and puts the colour in the offsets: 0xFF8000
        // gives offsets 255, 128 and 0. Alpha is left as it is.
        cx.rMult = cx.gMult = cx.bMult = 0;
        cx.rAdd = static_cast<int32_t>((rgb >> 16) & 0xFF);
        cx.gAdd = static_cast<int32_t>((rgb >> 8) & 0xFF);
        cx.bAdd = static_cast<int32_t>(rgb & 0xFF);
        in.Host().Changed();
        return Value();
    });
    in.Method(proto, "getRGB", [](ActionInterpreter& in, CallInfo& c) -> Value {
        DisplayObject* o = PlacedClip(in, TargetClip(in, c));
        if (!o)
            return Value();
        const ColorTransform& cx = o->place.color;
        // Reads only the low byte of each offset; the multipliers play no part.
        return Value::Number(((cx.rAdd & 0xFF) << 16) | ((cx.gAdd & 0xFF) << 8) | (cx.bAdd & 0xFF));
    });
    // {ra, rb, ga, gb, ba, bb, aa, ab}: percentages and offsets.
    in.Method(proto, "setTransform", [](ActionInterpreter& in, CallInfo& c) -> Value {
        const uint64_t clip = TargetClip(in, c);
        if (!PlacedClip(in, clip) || !c.Arg(0).IsObject())
            return Value();
        bool given[8] = {};
        int32_t values[8] = {};
        for (int i = 0; i < 8; ++i) {
            // Only fields present on the argument are written; absent ones keep the clip's current
            // values.
            if (!(given[i] = in.Has(c.Arg(0), kFields[i])))
                continue;
            const double v = in.ToNumber(in.Get(c.Arg(0), kFields[i]));
            // Even slots are percentages stored in 1/256 units, so ra 50 gives 128; odd slots are
            // offsets and are taken as given.
            values[i] = Channel(i % 2 == 0 ? v * 2.56 : v);
        }
        DisplayObject* o = PlacedClip(in, clip);
        if (!o)
            return Value();
        ColorTransform& cx = o->place.color;
        int32_t* slots[8] = {&cx.rMult, &cx.rAdd, &cx.gMult, &cx.gAdd, &cx.bMult, &cx.bAdd, &cx.aMult, &cx.aAdd};
        for (int i = 0; i < 8; ++i)
            if (given[i])
                *slots[i] = values[i];
        in.Host().Changed();
        return Value();
    });
    in.Method(proto, "getTransform", [](ActionInterpreter& in, CallInfo& c) -> Value {
        DisplayObject* o = PlacedClip(in, TargetClip(in, c));
        if (!o)
            return Value();
        const ColorTransform& cx = o->place.color;
        const int32_t values[8] = {cx.rMult, cx.rAdd, cx.gMult, cx.gAdd, cx.bMult, cx.bAdd, cx.aMult, cx.aAdd};
        Object* t = in.NewObject();
        for (int i = 0; i < 8; ++i)
            in.Set(Value::Of(t), kFields[i], Value::Number(i % 2 == 0 ? values[i] / 2.56 : values[i]));
        return Value::Of(t);
    });
}

} // namespace swf
