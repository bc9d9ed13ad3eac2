// Sound: an exported sound attached by name and started, stopped and timed
// by the script, and the volume and pan of a clip's sounds (or the whole
// movie's). Nothing is loaded from outside the movie.
#include "swf/script/Interpreter.h"

#include <algorithm>
#include <cmath>

namespace swf {

namespace {

// Upper bound on the loop count that start() accepts; larger requests are cut down to it.
constexpr int kMaxLoops = 65535;

// A Sound's own state, kept out of the script's reach in an object of its
// own: the target, the attached sound and when it was started.
Object* State(ActionInterpreter& in, const Value& self)
{
    // Only plain objects carry Sound state. A Sound method borrowed onto a string, clip or other
    // kind gets null here, and every caller then does nothing.
    if (!self.IsObject() || self.object->kind != Object::Kind::Plain)
        return nullptr;
    Object* o = self.object;
    // The primitive slot of a plain Sound object is otherwise unused, so the first method call
    // puts a fresh state object there and later calls reuse it.
    if (o->primitive.IsUndefined())
        o->primitive = Value::Of(in.NewObject());
    return o->primitive.IsObject() ? o->primitive.object : nullptr;
}

double Field(ActionInterpreter& in, Object* state, const char* name)
{
    const Value v = in.Get(Value::Of(state), name);
    // Fields never set read as 0, so a fresh state is stopped, at position 0, with no sound
    // attached and no timer pending.
    return v.IsUndefined() ? 0 : in.ToNumber(v);
}

void SetStateField(ActionInterpreter& in, Object* state, const char* name, double v)
{
    in.Set(Value::Of(state), name, Value::Number(v));
}

// The clip whose sounds this Sound controls; 0 for the whole movie.
uint64_t TargetOf(ActionInterpreter& in, Object* state)
{
    const Value t = in.Get(Value::Of(state), "target");
    // Anything but a clip, including a target never set, means the whole movie.
    return t.type == Value::Type::Clip ? t.clip : 0;
}

double FiniteOr(double d, double fallback) { return std::isfinite(d) ? d : fallback; }

void CancelCompletion(ActionInterpreter& in, Object* state)
{
    // Timer ids are stored as numbers, and 0 marks that no completion timer is pending, so a
    // second cancel removes nothing.
    const double timer = Field(in, state, "timer");
    if (timer > 0)
        in.RemoveTimer(static_cast<int>(timer));
    SetStateField(in, state, "timer", 0);
}

// Milliseconds into the sound: where it plays now, where it was stopped,
// or its end once it has played out.
double Position(ActionInterpreter& in, Object* state)
{
    if (Field(in, state, "playing") == 0)
        return Field(in, state, "position");
    const double duration = Field(in, state, "duration"), offset = Field(in, state, "offset");
    // One pass runs from the start offset to the end. Example: duration 3000, offset 1000, loops
    // 2; 2500 ms after start gives 1000 + fmod(2500, 2000) = 1500. At 4000 ms or later the sound
    // has played out and 3000 is returned.
    const double loop = duration - offset;
    const double elapsed = in.Host().Timer() - Field(in, state, "startedAt");
    // A pass of zero or negative length (started at its end, or nothing attached) counts as played
    // out.
    if (!(loop > 0) || elapsed >= loop * Field(in, state, "loops"))
        return duration;
    return offset + std::fmod(std::max(0.0, elapsed), loop);
}

void Stopped(ActionInterpreter& in, Object* state)
{
    // Position must be read while "playing" is still 1; otherwise it would return the stored
    // position instead of the live one.
    SetStateField(in, state, "position", Position(in, state));
    SetStateField(in, state, "playing", 0);
    CancelCompletion(in, state);
}

SoundLevels Levels(ActionInterpreter& in, Object* state) { return in.Host().GetSoundLevels(TargetOf(in, state)); }

void SetLevels(ActionInterpreter& in, Object* state, const SoundLevels& levels)
{
    in.Host().SetSoundLevels(TargetOf(in, state), levels);
}

Value Construct(ActionInterpreter& in, CallInfo& c)
{
    Object* state = State(in, c.self);
    if (!state)
        return c.self;
    // A string names a member of the root clip, so new Sound("bird") uses the root's bird. A name
    // that does not resolve to a clip leaves the Sound on the whole movie.
    Value target = c.Arg(0);
    if (target.type == Value::Type::String && in.Host().Root())
        target = in.Get(Value::Clip(in.Host().Root()->id), target.string);
    if (target.type == Value::Type::Clip)
        in.Set(Value::Of(state), "target", target);
    // Each Sound gets its own empty id3 object, hidden from enumeration.
    in.Hidden(c.self.object, "id3", Value::Of(in.NewObject()));
    return c.self;
}

Value AttachSound(ActionInterpreter& in, CallInfo& c)
{
    Object* state = State(in, c.self);
    if (!state)
        return Value();
    double seconds = 0;
    // ExportedSound gives 0 for a name the movie does not export, and fills in the sound's length
    // in seconds.
    const uint16_t id = in.Host().ExportedSound(in.ToString(c.Arg(0)), seconds);
    if (!id)
        return Value();
    // Any previous sound is recorded as stopped, and its completion timer cancelled, before the
    // new one replaces it.
    Stopped(in, state);
    SetStateField(in, state, "id", id);
    SetStateField(in, state, "duration", std::round(seconds * 1000));
    SetStateField(in, state, "position", 0);
    return Value();
}

// The last loop has played out: onSoundComplete, once, unless every sound
// was stopped meanwhile.
Value Complete(ActionInterpreter& in, CallInfo& c)
{
    const Value sound = c.Arg(0);
    Object* state = State(in, sound);
    if (!state || Field(in, state, "playing") == 0)
        return Value();
    // Start records the stop-all count. If the count has moved since, every sound was stopped
    // while this one played: the state is still closed, but onSoundComplete is not called.
    const bool stoppedAll = Field(in, state, "stopAll") != static_cast<double>(in.Host().StopAllCount());
    Stopped(in, state);
    if (!stoppedAll)
        in.CallValue(in.Get(sound, "onSoundComplete"), sound, {});
    return Value();
}

Value Start(ActionInterpreter& in, CallInfo& c)
{
    Object* state = State(in, c.self);
    const double id = state ? Field(in, state, "id") : 0;
    if (!(id > 0))
        return Value();
    const double duration = Field(in, state, "duration");
    // Seconds become milliseconds, clamped to the sound's length; NaN or infinity gives 0.
    // Example: start(1.5) on a 3000 ms sound gives offset 1500, and start(10) gives 3000.
    const double offset = std::min(duration, std::max(0.0, FiniteOr(in.ToNumber(c.Arg(0)), 0) * 1000));
    // NaN or infinite loop counts become 1. Other counts are clamped to 1..kMaxLoops and
    // truncated, so start(0, 2.7) plays twice.
    const int loops = static_cast<int>(std::max(1.0, std::min<double>(kMaxLoops, FiniteOr(in.ToNumber(c.Arg(1)), 1))));
    // A restart drops the pending completion of the earlier start, so onSoundComplete answers only
    // the latest one.
    CancelCompletion(in, state);
    in.Host().StartSound(static_cast<uint16_t>(id), TargetOf(in, state), offset / 1000, loops);
    SetStateField(in, state, "playing", 1);
    SetStateField(in, state, "startedAt", in.Host().Timer());
    SetStateField(in, state, "offset", offset);
    SetStateField(in, state, "loops", loops);
    SetStateField(in, state, "stopAll", static_cast<double>(in.Host().StopAllCount()));
    const Value complete = Value::Of(in.NewFunction(Complete));
    // The completion fires once every loop has played, calling Complete with this Sound as its one
    // argument. Example: duration 3000, offset 1000 and 2 loops fire after (3000 - 1000) * 2 =
    // 4000 ms.
    const int timer = in.AddTimer(complete, Value(), "", {c.self}, (duration - offset) * loops, false);
    SetStateField(in, state, "timer", timer);
    return Value();
}

Value Stop(ActionInterpreter& in, CallInfo& c)
{
    Object* state = State(in, c.self);
    if (!state)
        return Value();
    const uint16_t own = static_cast<uint16_t>(Field(in, state, "id"));
    // stop(name) stops that exported sound everywhere. It marks this Sound stopped only when the
    // name is the one it has attached.
    if (!c.args.empty() && !c.Arg(0).IsUndefined()) {
        double seconds = 0;
        const uint16_t id = in.Host().ExportedSound(in.ToString(c.Arg(0)), seconds);
        if (!id)
            return Value();
        in.Host().StopSound(id);
        if (id == own)
            Stopped(in, state);
        return Value();
    }
    // A Sound of the whole movie stops every sound; one of a clip its own.
    if (TargetOf(in, state) == 0)
        in.Host().StopSounds();
    else if (own)
        in.Host().StopSound(own);
    // Even with nothing attached the state is marked stopped, so the position keeps the place
    // reached.
    Stopped(in, state);
    return Value();
}

Value SetVolume(ActionInterpreter& in, CallInfo& c)
{
    Object* state = State(in, c.self);
    const double v = in.ToNumber(c.Arg(0));
    if (!state || !std::isfinite(v))
        return Value();
    SoundLevels levels = Levels(in, state);
    // Volume is clamped to 0..100; non-finite values were turned away above and change nothing.
    levels.volume = std::max(0.0, std::min(100.0, v));
    SetLevels(in, state, levels);
    return Value();
}

Value GetVolume(ActionInterpreter& in, CallInfo& c)
{
    Object* state = State(in, c.self);
    return state ? Value::Number(Levels(in, state).volume) : Value();
}

// Pan moves the sound to one side by turning the other side down.
Value SetPan(ActionInterpreter& in, CallInfo& c)
{
    Object* state = State(in, c.self);
    const double pan = in.ToNumber(c.Arg(0));
    if (!state || !std::isfinite(pan))
        return Value();
    SoundLevels levels = Levels(in, state);
    // Example: setPan(40) gives ll 60 and rr 100, and setPan(-30) gives ll 100 and rr 70. The
    // cross channels lr and rl are cleared.
    const double p = std::max(-100.0, std::min(100.0, pan));
    levels.ll = p > 0 ? 100 - p : 100;
    levels.rr = p < 0 ? 100 + p : 100;
    levels.lr = levels.rl = 0;
    SetLevels(in, state, levels);
    return Value();
}

Value GetPan(ActionInterpreter& in, CallInfo& c)
{
    Object* state = State(in, c.self);
    if (!state)
        return Value();
    const SoundLevels levels = Levels(in, state);
    // The inverse of setPan for levels it set: ll 60 with rr 100 reads 40, and ll 100 with rr 70
    // reads -30.
    return Value::Number(levels.rr - levels.ll);
}

// Property names in the same order as the slots in SetTransform and the values in GetTransform.
const char* const kSides[4] = {"ll", "lr", "rl", "rr"};

Value SetTransform(ActionInterpreter& in, CallInfo& c)
{
    Object* state = State(in, c.self);
    if (!state || !c.Arg(0).IsObject())
        return Value();
    SoundLevels levels = Levels(in, state);
    double* slots[4] = {&levels.ll, &levels.lr, &levels.rl, &levels.rr};
    for (int i = 0; i < 4; ++i) {
        // Sides the object does not have keep their current level. Non-finite values that are
        // present are ignored too, and the rest are clamped to -100..100.
        if (!in.Has(c.Arg(0), kSides[i]))
            continue;
        const double v = in.ToNumber(in.Get(c.Arg(0), kSides[i]));
        if (std::isfinite(v))
            *slots[i] = std::max(-100.0, std::min(100.0, v));
    }
    SetLevels(in, state, levels);
    return Value();
}

Value GetTransform(ActionInterpreter& in, CallInfo& c)
{
    Object* state = State(in, c.self);
    if (!state)
        return Value();
    const SoundLevels levels = Levels(in, state);
    const double values[4] = {levels.ll, levels.lr, levels.rl, levels.rr};
    // Each call makes a new object, so changing it does not change the sound until it is passed
    // back to setTransform.
    Object* t = in.NewObject();
    for (int i = 0; i < 4; ++i)
        in.Set(Value::Of(t), kSides[i], Value::Number(values[i]));
    return Value::Of(t);
}

// A movie opens no files or addresses: the load fails, and onLoad is told
// so after the script that asked has run.
Value LoadSound(ActionInterpreter& in, CallInfo& c)
{
    Object* state = State(in, c.self);
    if (!state)
        return Value();
    in.Note("SWF: a movie asked to load the sound " + in.ToString(c.Arg(0)) + "; movies load nothing from outside");
    // The loading flag makes getBytesLoaded report 0 instead of undefined.
    SetStateField(in, state, "loading", 1);
    // A zero-delay timer calls this Sound's onLoad with false. The handler therefore runs after
    // the current script instead of inside loadSound.
    in.AddTimer(Value(), c.self, "onLoad", {Value::Bool(false)}, 0, false);
    return Value();
}

Value BytesLoaded(ActionInterpreter& in, CallInfo& c)
{
    Object* state = State(in, c.self);
    // Undefined until loadSound has been called on this Sound, and 0 afterwards.
    return state && Field(in, state, "loading") > 0 ? Value::Number(0) : Value();
}

// Length and place are known once a sound is attached.
Object* AttachedState(ActionInterpreter& in, const CallInfo& c)
{
    Object* state = State(in, c.self);
    return state && Field(in, state, "id") > 0 ? state : nullptr;
}

Value Duration(ActionInterpreter& in, CallInfo& c)
{
    Object* state = AttachedState(in, c);
    return state ? Value::Number(Field(in, state, "duration")) : Value();
}

Value PositionOf(ActionInterpreter& in, CallInfo& c)
{
    Object* state = AttachedState(in, c);
    // Rounded to whole milliseconds; Position itself is fractional while the sound plays.
    return state ? Value::Number(std::round(Position(in, state))) : Value();
}

// A read-only property worked out on each read.
void Getter(ActionInterpreter& in, Object* proto, const std::string& name, Native get)
{
    // A hidden placeholder slot is made first, so Find has a property to hang the getter on. No
    // setter is attached.
    in.Hidden(proto, name, Value());
    proto->Find(in.Key(name))->getter = in.NewFunction(get);
}

} // namespace

void InstallSoundClass(ActionInterpreter& in, Builtins& b)
{
    Object* proto = in.NewObject(b.object);
    Object* ctor = in.NewFunction(Construct, proto);
    in.Hidden(b.global, "Sound", Value::Of(ctor));
    in.Method(proto, "attachSound", AttachSound);
    in.Method(proto, "start", Start);
    in.Method(proto, "stop", Stop);
    in.Method(proto, "setVolume", SetVolume);
    in.Method(proto, "getVolume", GetVolume);
    in.Method(proto, "setPan", SetPan);
    in.Method(proto, "getPan", GetPan);
    in.Method(proto, "setTransform", SetTransform);
    in.Method(proto, "getTransform", GetTransform);
    in.Method(proto, "loadSound", LoadSound);
    in.Method(proto, "getBytesLoaded", BytesLoaded);
    // No sound is ever loaded, so there is never a total to report.
    in.Method(proto, "getBytesTotal", [](ActionInterpreter&, CallInfo&) { return Value(); });
    in.Method(proto, "getDuration", Duration);
    in.Method(proto, "getPosition", PositionOf);
    // The duration and position properties share the natives of getDuration and getPosition, so
    // they are worked out again on each read.
    Getter(in, proto, "duration", Duration);
    Getter(in, proto, "position", PositionOf);
}

} // namespace swf
