// Button instances as script values: a named button on a clip's list is
// an object of the Button class whose properties read and change its
// placement, and whose onPress, onRelease... handlers the player calls.
#include <cmath>

#include "swf/ClipGeometry.h"
#include "swf/script/Depths.h"
#include "swf/script/Interpreter.h"

namespace swf {

// Turns a Button object back into its placed display object. The clip id and depth in `primitive`
// must still name an entry whose script is this same object, so a button that was removed, or
// replaced at that depth, gives null. Owner and depth are written only on success, and either
// pointer may be null.
DisplayObject* PlacedButton(ActionInterpreter& in, const Value& self, TimelineState** owner, uint16_t* depth)
{
    // The object keeps its clip's id and its depth in `primitive`.
    if (!self.IsObject())
        return nullptr;
    const Object* b = self.object;
    TimelineState* t = b->primitive.clip ? in.FindClip(b->primitive.clip) : nullptr;
    // Anything outside 0 to 65535 cannot be a depth and is rejected before the narrowing cast.
    if (!t || !(b->primitive.number >= 0 && b->primitive.number < 65536))
        return nullptr;
    auto it = t->MutableObjects().find(static_cast<uint16_t>(b->primitive.number));
    if (it == t->MutableObjects().end() || it->second.script != b)
        return nullptr;
    if (owner)
        *owner = t;
    if (depth)
        *depth = it->first;
    return &it->second;
}

namespace {
enum Field { X, Y, XScale, YScale, Alpha, Visible, Width, Height, Rotation, Name, Parent, Target, Url };

template <Field F> Value GetButtonField(ActionInterpreter& in, CallInfo& c)
{
    TimelineState* owner = nullptr;
    DisplayObject* o = PlacedButton(in, c.self, &owner);
    if (!o)
        return Value();
    const Matrix& m = o->place.matrix;
    switch (F) {
    // The matrix is in twips, 20 per pixel: tx 2000 reads as _x 100.
    case X: return Value::Number(m.tx / 20);
    case Y: return Value::Number(m.ty / 20);
    // Scale is the length of the matrix column in percent: a = 0.6 and b = 0.8 give 100.
    case XScale: return Value::Number(std::hypot(m.a, m.b) * 100);
    case YScale: return Value::Number(std::hypot(m.c, m.d) * 100);
    // aMult is in 1/256 units: 128 reads as 50.
    case Alpha: return Value::Number(o->place.color.aMult * 100.0 / 256);
    case Visible: return Value::Bool(o->place.visible);
    case Width:
    case Height: {
        const Extent e = ObjectExtent(owner->GetMovie(), *o, m);
        // The button's extent in twips under its matrix; an empty extent reads as 0.
        return Value::Number(e.empty ? 0 : (F == Height ? e.yMax - e.yMin : e.xMax - e.xMin) / 20);
    }
    // Degrees from the matrix's x axis: a = 0 and b = 1 give 90.
    case Rotation: return Value::Number(std::atan2(m.b, m.a) * 180 / M_PI);
    case Name: return Value::String(o->place.name);
    case Parent: return Value::Clip(owner->id);
    // A nested clip's path gets a slash before the button's name; the root's path is followed by
    // the name with no slash.
    case Target: return Value::String(in.TargetPath(*owner) + (owner->parent ? "/" : "") + o->place.name);
    case Url: return Value::String(owner->GetMovie().Url());
    }
    return Value();
}

// Checks the button first, so a removed button skips the conversions. It then converts the
// argument to a number, and for _name to a new name, finds the button again, writes the one field,
// and tells the host that the picture changed.
template <Field F> Value SetButtonField(ActionInterpreter& in, CallInfo& c)
{
    if (!PlacedButton(in, c.self))
        return Value();
    const double n = in.ToNumber(c.Arg(0));
    const std::string name = F == Name ? in.NewName(c.Arg(0)) : std::string();
    // Found again: the conversions may have run code that removed the button.
    TimelineState* owner = nullptr;
    uint16_t depth = 0;
    DisplayObject* o = PlacedButton(in, c.self, &owner, &depth);
    if (!o)
        return Value();
    Matrix& m = o->place.matrix;
    if (F == Visible) {
        o->place.visible = in.ToBool(c.Arg(0));
    } else if (F == Name) {
        owner->Rename(depth, name);
    } else if (!std::isfinite(n)) {
        return Value();
    } else if (F == X || F == Y) {
        (F == X ? m.tx : m.ty) = n * 20;
    } else if (F == XScale || F == YScale) {
        double& p = F == XScale ? m.a : m.c;
        double& q = F == XScale ? m.b : m.d;
        const double old = std::hypot(p, q);
        // Keeps the column's direction and sets its length. A zero column takes the default axis,
        // 0 for x and 90 degrees for y. _xscale 50 on a = 2, b = 0 gives a = 0.5, b = 0.
        const double angle = old > 0 ? std::atan2(q, p) : (F == XScale ? 0 : M_PI / 2);
        p = n / 100 * std::cos(angle);
        q = n / 100 * std::sin(angle);
    } else if (F == Alpha) {
        // Percent to 1/256 units, clamped to 16 bits: _alpha 50 gives 128, and 20000 clamps to
        // 32767.
        o->place.color.aMult = static_cast<int32_t>(std::max(-32768.0, std::min(32767.0, n * 2.56)));
    } else if (F == Width || F == Height) {
        SetPlacedSize(owner->GetMovie(), *o, F == Height, n);
    } else if (F == Rotation) {
        // Rebuilds all four entries from the current scales and the new angle, so any skew is
        // replaced: _rotation 90 with both scales 1 gives a = 0, b = 1, c = -1, d = 0.
        const double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d), r = n * M_PI / 180;
        m.a = sx * std::cos(r);
        m.b = sx * std::sin(r);
        m.c = -sy * std::sin(r);
        m.d = sy * std::cos(r);
    }
    in.Host().Changed();
    return Value();
}

// Defines name on proto as an undefined hidden property, then gives it a getter for field F and,
// unless it is read-only, a setter.
template <Field F> void FieldAccessor(ActionInterpreter& in, Object* proto, const char* name, bool writable = true)
{
    in.Hidden(proto, name, Value());
    Property* p = proto->Find(in.Key(name));
    p->getter = in.NewFunction(GetButtonField<F>);
    if (writable)
        p->setter = in.NewFunction(SetButtonField<F>);
}
} // namespace

// Returns the script object of the first button character at a depth that carries this name. The
// object is made on the first request, with the clip id and depth recorded so PlacedButton can
// find it again, and later calls return the same object. An empty name, or a Button class not yet
// installed, gives null.
Object* ActionInterpreter::NamedButton(TimelineState& clip, const std::string& name)
{
    const std::set<uint16_t>* depths = name.empty() || !classes_.button ? nullptr : clip.DepthsNamed(name);
    if (!depths)
        return nullptr;
    for (uint16_t depth : *depths) {
        DisplayObject& o = clip.MutableObjects().at(depth);
        // Other characters with the same name, such as clips, are skipped.
        if (!o.character || o.character->kind != Character::Kind::Button || !SameName(o.place.name, name))
            continue;
        if (!o.script) {
            o.script = NewObject(classes_.button);
            o.script->primitive.clip = clip.id;
            o.script->primitive.number = depth;
        }
        return o.script;
    }
    return nullptr;
}

void InstallButtonClass(ActionInterpreter& in, Builtins& b)
{
    Object* proto = in.NewObject(b.object);
    b.button = proto;
    // The constructor returns its receiver unchanged and places nothing on the stage.
    Object* ctor = in.NewFunction([](ActionInterpreter&, CallInfo& c) -> Value { return c.self; }, proto);
    in.Hidden(b.global, "Button", Value::Of(ctor));
    FieldAccessor<X>(in, proto, "_x");
    FieldAccessor<Y>(in, proto, "_y");
    FieldAccessor<XScale>(in, proto, "_xscale");
    FieldAccessor<YScale>(in, proto, "_yscale");
    FieldAccessor<Alpha>(in, proto, "_alpha");
    FieldAccessor<Visible>(in, proto, "_visible");
    FieldAccessor<Width>(in, proto, "_width");
    FieldAccessor<Height>(in, proto, "_height");
    FieldAccessor<Rotation>(in, proto, "_rotation");
    FieldAccessor<Name>(in, proto, "_name");
    FieldAccessor<Parent>(in, proto, "_parent", false);
    FieldAccessor<Target>(in, proto, "_target", false);
    FieldAccessor<Url>(in, proto, "_url", false);
    // Plain values, not accessors: they are stored and read back without touching the button.
    in.Hidden(proto, "enabled", Value::Bool(true));
    in.Hidden(proto, "useHandCursor", Value::Bool(true));
    in.Hidden(proto, "trackAsMenu", Value::Bool(false));
    // A button reads as its path, as a clip does.
    in.Method(proto, "toString", [](ActionInterpreter& in, CallInfo& c) -> Value {
        TimelineState* owner = nullptr;
        DisplayObject* o = PlacedButton(in, c.self, &owner);
        // The owner clip's text, a dot, then the button's name; undefined once the button is gone.
        return o ? Value::String(in.ToString(Value::Clip(owner->id)) + "." + o->place.name) : Value();
    });
    in.Method(proto, "getDepth", [](ActionInterpreter& in, CallInfo& c) -> Value {
        uint16_t depth = 0;
        // The depth as scripts see it, offset by kScriptDepthBase.
        return PlacedButton(in, c.self, nullptr, &depth) ? Value::Number(depth - kScriptDepthBase) : Value();
    });
    in.Method(proto, "swapDepths", [](ActionInterpreter& in, CallInfo& c) -> Value {
        TimelineState* owner = nullptr;
        uint16_t depth = 0;
        if (PlacedButton(in, c.self, &owner, &depth))
            SwapDepths(in, *owner, depth, c.Arg(0));
        return Value();
    });
}

} // namespace swf
