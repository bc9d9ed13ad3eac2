// flash.geom: Point, Matrix, ColorTransform, and Transform, which reads a
// clip's matrix and colour transform as copies and applies what is
// assigned to it; Rectangle only as Transform's pixelBounds.
#include "swf/script/Interpreter.h"

#include "swf/ClipGeometry.h"

#include <algorithm>
#include <cmath>

#include "swf/script/Convert.h"

namespace swf {

namespace {

// A class of flash.geom, found through the global object as a script would.
Value Ctor(ActionInterpreter& in, const char* name)
{
    const Value geom = in.Get(in.Get(Value::Of(in.Classes().global), "flash"), "geom");
    return in.Get(geom, name);
}

Value Make(ActionInterpreter& in, const char* name, const std::vector<Value>& args)
{
    return in.Construct(Ctor(in, name), args);
}

double Num(ActionInterpreter& in, const Value& o, const char* name) { return in.ToNumber(in.Get(o, name)); }

void SetNum(ActionInterpreter& in, const Value& o, const char* name, double v) { in.Set(o, name, Value::Number(v)); }

// Constructor arguments over defaults.
void Fields(ActionInterpreter& in, CallInfo& c, const std::vector<std::pair<const char*, double>>& fields)
{
    for (size_t i = 0; i < fields.size(); ++i)
        SetNum(in, c.self, fields[i].first, i < c.args.size() && !c.args[i].IsUndefined() ? in.ToNumber(c.args[i]) : fields[i].second);
}

std::string Describe(ActionInterpreter& in, const Value& o, const std::vector<std::pair<const char*, const char*>>& fields)
{
    std::string s = "(";
    for (size_t i = 0; i < fields.size(); ++i)
        s += std::string(i ? ", " : "") + fields[i].second + "=" + in.ToString(in.Get(o, fields[i].first));
    return s + ")";
}

void Accessor(ActionInterpreter& in, Object* proto, const std::string& name, Native get, Native set = nullptr)
{
    in.Hidden(proto, name, Value());
    Property* p = proto->Find(in.Key(name));
    p->getter = in.NewFunction(get);
    if (set)
        p->setter = in.NewFunction(set);
}

// ---- Point ----

Value MakePoint(ActionInterpreter& in, double x, double y) { return Make(in, "Point", {Value::Number(x), Value::Number(y)}); }

void InstallPoint(ActionInterpreter& in, Object* geom)
{
    Object* proto = in.NewObject();
    Object* ctor = in.NewFunction(
        [](ActionInterpreter& in, CallInfo& c) -> Value {
            Fields(in, c, {{"x", 0}, {"y", 0}});
            return c.self;
        },
        proto);
    in.Hidden(geom, "Point", Value::Of(ctor));
    in.Method(proto, "add", [](ActionInterpreter& in, CallInfo& c) {
        return MakePoint(in, Num(in, c.self, "x") + Num(in, c.Arg(0), "x"), Num(in, c.self, "y") + Num(in, c.Arg(0), "y"));
    });
    in.Method(proto, "subtract", [](ActionInterpreter& in, CallInfo& c) {
        return MakePoint(in, Num(in, c.self, "x") - Num(in, c.Arg(0), "x"), Num(in, c.self, "y") - Num(in, c.Arg(0), "y"));
    });
    in.Method(proto, "clone", [](ActionInterpreter& in, CallInfo& c) {
        return MakePoint(in, Num(in, c.self, "x"), Num(in, c.self, "y"));
    });
    in.Method(proto, "equals", [](ActionInterpreter& in, CallInfo& c) {
        return Value::Bool(c.Arg(0).IsObject() && Num(in, c.self, "x") == Num(in, c.Arg(0), "x") &&
                           Num(in, c.self, "y") == Num(in, c.Arg(0), "y"));
    });
    in.Method(proto, "offset", [](ActionInterpreter& in, CallInfo& c) {
        SetNum(in, c.self, "x", Num(in, c.self, "x") + in.ToNumber(c.Arg(0)));
        SetNum(in, c.self, "y", Num(in, c.self, "y") + in.ToNumber(c.Arg(1)));
        return Value();
    });
    // Scales the point to the given distance from (0, 0).
    in.Method(proto, "normalize", [](ActionInterpreter& in, CallInfo& c) {
        const double x = Num(in, c.self, "x"), y = Num(in, c.self, "y"), length = std::hypot(x, y);
        if (length > 0) {
            const double k = in.ToNumber(c.Arg(0)) / length;
            SetNum(in, c.self, "x", x * k);
            SetNum(in, c.self, "y", y * k);
        }
        return Value();
    });
    in.Method(proto, "toString", [](ActionInterpreter& in, CallInfo& c) {
        return Value::String(Describe(in, c.self, {{"x", "x"}, {"y", "y"}}));
    });
    Accessor(in, proto, "length", [](ActionInterpreter& in, CallInfo& c) {
        return Value::Number(std::hypot(Num(in, c.self, "x"), Num(in, c.self, "y")));
    });
    in.Method(ctor, "distance", [](ActionInterpreter& in, CallInfo& c) {
        return Value::Number(std::hypot(Num(in, c.Arg(0), "x") - Num(in, c.Arg(1), "x"),
                                        Num(in, c.Arg(0), "y") - Num(in, c.Arg(1), "y")));
    });
    // f = 1 gives the first point, f = 0 the second.
    in.Method(ctor, "interpolate", [](ActionInterpreter& in, CallInfo& c) {
        const double f = in.ToNumber(c.Arg(2));
        const double x1 = Num(in, c.Arg(0), "x"), y1 = Num(in, c.Arg(0), "y");
        const double x2 = Num(in, c.Arg(1), "x"), y2 = Num(in, c.Arg(1), "y");
        return MakePoint(in, x2 + f * (x1 - x2), y2 + f * (y1 - y2));
    });
    in.Method(ctor, "polar", [](ActionInterpreter& in, CallInfo& c) {
        const double length = in.ToNumber(c.Arg(0)), angle = in.ToNumber(c.Arg(1));
        return MakePoint(in, length * std::cos(angle), length * std::sin(angle));
    });
}

// ---- Matrix ----

const char* const kMatrixFields[6] = {"a", "b", "c", "d", "tx", "ty"};

// A script Matrix (translation in pixels) as the player's (in twips), and back.
Matrix ReadMatrix(ActionInterpreter& in, const Value& o)
{
    Matrix m;
    m.a = Num(in, o, "a");
    m.b = Num(in, o, "b");
    m.c = Num(in, o, "c");
    m.d = Num(in, o, "d");
    m.tx = Num(in, o, "tx") * 20;
    m.ty = Num(in, o, "ty") * 20;
    return m;
}

void WriteMatrix(ActionInterpreter& in, const Value& o, const Matrix& m)
{
    const double values[6] = {m.a, m.b, m.c, m.d, m.tx / 20, m.ty / 20};
    for (int i = 0; i < 6; ++i)
        SetNum(in, o, kMatrixFields[i], values[i]);
}

Value MakeMatrix(ActionInterpreter& in, const Matrix& m)
{
    const Value o = Make(in, "Matrix", {});
    WriteMatrix(in, o, m);
    return o;
}

// Applies `after` to the matrix the script called on.
Value Then(ActionInterpreter& in, CallInfo& c, const Matrix& after)
{
    WriteMatrix(in, c.self, after * ReadMatrix(in, c.self));
    return Value();
}

Matrix RotationMatrix(double angle)
{
    Matrix r;
    r.a = r.d = std::cos(angle);
    r.b = std::sin(angle);
    r.c = -r.b;
    return r;
}

void InstallMatrix(ActionInterpreter& in, Object* geom)
{
    Object* proto = in.NewObject();
    Object* ctor = in.NewFunction(
        [](ActionInterpreter& in, CallInfo& c) -> Value {
            Fields(in, c, {{"a", 1}, {"b", 0}, {"c", 0}, {"d", 1}, {"tx", 0}, {"ty", 0}});
            return c.self;
        },
        proto);
    in.Hidden(geom, "Matrix", Value::Of(ctor));
    in.Method(proto, "identity", [](ActionInterpreter& in, CallInfo& c) {
        WriteMatrix(in, c.self, Matrix());
        return Value();
    });
    in.Method(proto, "translate", [](ActionInterpreter& in, CallInfo& c) {
        return Then(in, c, Matrix::Translate(in.ToNumber(c.Arg(0)) * 20, in.ToNumber(c.Arg(1)) * 20));
    });
    in.Method(proto, "scale", [](ActionInterpreter& in, CallInfo& c) {
        return Then(in, c, Matrix::Scale(in.ToNumber(c.Arg(0)), in.ToNumber(c.Arg(1))));
    });
    in.Method(proto, "rotate", [](ActionInterpreter& in, CallInfo& c) { return Then(in, c, RotationMatrix(in.ToNumber(c.Arg(0)))); });
    in.Method(proto, "concat", [](ActionInterpreter& in, CallInfo& c) {
        return c.Arg(0).IsObject() ? Then(in, c, ReadMatrix(in, c.Arg(0))) : Value();
    });
    // A matrix that cannot be inverted becomes all zeros but its translation.
    in.Method(proto, "invert", [](ActionInterpreter& in, CallInfo& c) {
        const Matrix m = ReadMatrix(in, c.self);
        Matrix r;
        if (!m.Invert(r)) {
            r.a = r.b = r.c = r.d = 0;
            r.tx = -m.tx;
            r.ty = -m.ty;
        }
        WriteMatrix(in, c.self, r);
        return Value();
    });
    // Rotation, then scale, then translation.
    in.Method(proto, "createBox", [](ActionInterpreter& in, CallInfo& c) {
        const auto arg = [&](size_t i, double fallback) { return c.Arg(i).IsUndefined() ? fallback : in.ToNumber(c.Arg(i)); };
        const Matrix m = Matrix::Translate(arg(3, 0) * 20, arg(4, 0) * 20) * Matrix::Scale(arg(0, 1), arg(1, 1)) *
                         RotationMatrix(arg(2, 0));
        WriteMatrix(in, c.self, m);
        return Value();
    });
    in.Method(proto, "transformPoint", [](ActionInterpreter& in, CallInfo& c) {
        const Matrix m = ReadMatrix(in, c.self);
        const double x = Num(in, c.Arg(0), "x"), y = Num(in, c.Arg(0), "y");
        return MakePoint(in, m.a * x + m.c * y + m.tx / 20, m.b * x + m.d * y + m.ty / 20);
    });
    in.Method(proto, "deltaTransformPoint", [](ActionInterpreter& in, CallInfo& c) {
        const Matrix m = ReadMatrix(in, c.self);
        const double x = Num(in, c.Arg(0), "x"), y = Num(in, c.Arg(0), "y");
        return MakePoint(in, m.a * x + m.c * y, m.b * x + m.d * y);
    });
    in.Method(proto, "clone", [](ActionInterpreter& in, CallInfo& c) { return MakeMatrix(in, ReadMatrix(in, c.self)); });
    in.Method(proto, "toString", [](ActionInterpreter& in, CallInfo& c) {
        return Value::String(Describe(in, c.self, {{"a", "a"}, {"b", "b"}, {"c", "c"}, {"d", "d"}, {"tx", "tx"}, {"ty", "ty"}}));
    });
}

// ---- ColorTransform ----

const char* const kColorFields[8] = {"redMultiplier", "greenMultiplier", "blueMultiplier", "alphaMultiplier",
                                     "redOffset",     "greenOffset",     "blueOffset",     "alphaOffset"};

int32_t Fixed(double d)
{
    return std::isfinite(d) ? static_cast<int32_t>(std::lround(std::max(-32768.0, std::min(32767.0, d)))) : 0;
}

// The player keeps multipliers in 256ths; what a clip is given is rounded so.
ColorTransform ReadColor(ActionInterpreter& in, const Value& o)
{
    ColorTransform t;
    int32_t* slots[8] = {&t.rMult, &t.gMult, &t.bMult, &t.aMult, &t.rAdd, &t.gAdd, &t.bAdd, &t.aAdd};
    for (int i = 0; i < 8; ++i)
        *slots[i] = Fixed(Num(in, o, kColorFields[i]) * (i < 4 ? 256 : 1));
    return t;
}

Value MakeColor(ActionInterpreter& in, const ColorTransform& t)
{
    const Value o = Make(in, "ColorTransform", {});
    const int32_t values[8] = {t.rMult, t.gMult, t.bMult, t.aMult, t.rAdd, t.gAdd, t.bAdd, t.aAdd};
    for (int i = 0; i < 8; ++i)
        SetNum(in, o, kColorFields[i], i < 4 ? values[i] / 256.0 : values[i]);
    return o;
}

void InstallColorTransform(ActionInterpreter& in, Object* geom)
{
    Object* proto = in.NewObject();
    Object* ctor = in.NewFunction(
        [](ActionInterpreter& in, CallInfo& c) -> Value {
            Fields(in, c,
                   {{"redMultiplier", 1}, {"greenMultiplier", 1}, {"blueMultiplier", 1}, {"alphaMultiplier", 1},
                    {"redOffset", 0}, {"greenOffset", 0}, {"blueOffset", 0}, {"alphaOffset", 0}});
            return c.self;
        },
        proto);
    in.Hidden(geom, "ColorTransform", Value::Of(ctor));
    // `second` first, then this one.
    in.Method(proto, "concat", [](ActionInterpreter& in, CallInfo& c) {
        const Value s = c.Arg(0);
        if (!s.IsObject())
            return Value();
        double mult[4], add[4];
        for (int i = 0; i < 4; ++i) {
            mult[i] = Num(in, c.self, kColorFields[i]);
            add[i] = Num(in, c.self, kColorFields[i + 4]) + mult[i] * Num(in, s, kColorFields[i + 4]);
            mult[i] *= Num(in, s, kColorFields[i]);
        }
        for (int i = 0; i < 4; ++i) {
            SetNum(in, c.self, kColorFields[i], mult[i]);
            SetNum(in, c.self, kColorFields[i + 4], add[i]);
        }
        return Value();
    });
    in.Method(proto, "toString", [](ActionInterpreter& in, CallInfo& c) {
        std::vector<std::pair<const char*, const char*>> fields;
        for (const char* f : kColorFields)
            fields.emplace_back(f, f);
        return Value::String(Describe(in, c.self, fields));
    });
    // One colour: the offsets, with every colour multiplier 0.
    Accessor(
        in, proto, "rgb",
        [](ActionInterpreter& in, CallInfo& c) {
            const auto channel = [&](const char* f) { return static_cast<uint32_t>(Fixed(Num(in, c.self, f))) & 0xFF; };
            return Value::Number(channel("redOffset") << 16 | channel("greenOffset") << 8 | channel("blueOffset"));
        },
        [](ActionInterpreter& in, CallInfo& c) {
            const uint32_t rgb = ToUint32(in.ToNumber(c.Arg(0)));
            for (int i = 0; i < 3; ++i) {
                SetNum(in, c.self, kColorFields[i], 0);
                SetNum(in, c.self, kColorFields[i + 4], (rgb >> (16 - 8 * i)) & 0xFF);
            }
            return Value();
        });
}

// ---- Transform ----

TimelineState* ClipOf(ActionInterpreter& in, const Value& transform)
{
    if (!transform.IsObject() || transform.object->primitive.type != Value::Type::Clip)
        return nullptr;
    return in.FindClip(transform.object->primitive.clip);
}

// The clip's placement, found again after reading the value assigned,
// which may run code that removes the clip.
DisplayObject* Placed(ActionInterpreter& in, const Value& transform)
{
    TimelineState* t = ClipOf(in, transform);
    return t ? ClipPlacement(*t) : nullptr;
}

void InstallTransform(ActionInterpreter& in, Object* geom)
{
    Object* proto = in.NewObject();
    Object* ctor = in.NewFunction(
        [](ActionInterpreter& in, CallInfo& c) -> Value {
            if (c.self.IsObject() && c.Arg(0).type == Value::Type::Clip)
                c.self.object->primitive = c.Arg(0);
            return c.self;
        },
        proto);
    in.Hidden(geom, "Transform", Value::Of(ctor));
    Accessor(
        in, proto, "matrix",
        [](ActionInterpreter& in, CallInfo& c) {
            TimelineState* t = ClipOf(in, c.self);
            DisplayObject* o = t ? ClipPlacement(*t) : nullptr;
            return t ? MakeMatrix(in, o ? o->place.matrix : Matrix()) : Value();
        },
        [](ActionInterpreter& in, CallInfo& c) {
            if (!Placed(in, c.self) || !c.Arg(0).IsObject())
                return Value();
            const Matrix m = ReadMatrix(in, c.Arg(0));
            for (double v : {m.a, m.b, m.c, m.d, m.tx, m.ty})
                if (!std::isfinite(v))
                    return Value();
            DisplayObject* o = Placed(in, c.self);
            if (!o)
                return Value();
            o->place.matrix = m;
            in.Host().Changed();
            return Value();
        });
    Accessor(
        in, proto, "colorTransform",
        [](ActionInterpreter& in, CallInfo& c) {
            TimelineState* t = ClipOf(in, c.self);
            DisplayObject* o = t ? ClipPlacement(*t) : nullptr;
            return t ? MakeColor(in, o ? o->place.color : ColorTransform()) : Value();
        },
        [](ActionInterpreter& in, CallInfo& c) {
            if (!Placed(in, c.self) || !c.Arg(0).IsObject())
                return Value();
            const ColorTransform color = ReadColor(in, c.Arg(0));
            DisplayObject* o = Placed(in, c.self);
            if (!o)
                return Value();
            o->place.color = color;
            in.Host().Changed();
            return Value();
        });
    Accessor(in, proto, "concatenatedMatrix", [](ActionInterpreter& in, CallInfo& c) {
        TimelineState* t = ClipOf(in, c.self);
        return t ? MakeMatrix(in, ClipToStage(*t)) : Value();
    });
    Accessor(in, proto, "concatenatedColorTransform", [](ActionInterpreter& in, CallInfo& c) {
        ColorTransform ct;
        TimelineState* t = ClipOf(in, c.self);
        for (TimelineState* p = t; p; p = p->parent)
            if (DisplayObject* o = ClipPlacement(*p))
                ct = o->place.color * ct;
        return t ? MakeColor(in, ct) : Value();
    });
    // The clip's extent on the stage, in whole pixels.
    Accessor(in, proto, "pixelBounds", [](ActionInterpreter& in, CallInfo& c) {
        TimelineState* t = ClipOf(in, c.self);
        if (!t)
            return Value();
        const Extent e = ClipExtent(t->GetMovie(), *t, ClipToStage(*t));
        const double box[4] = {e.empty ? 0 : e.xMin, e.empty ? 0 : e.yMin, e.empty ? 0 : e.xMax, e.empty ? 0 : e.yMax};
        const double x = std::floor(box[0] / 20), y = std::floor(box[1] / 20);
        return Make(in, "Rectangle", {Value::Number(x), Value::Number(y), Value::Number(std::ceil(box[2] / 20) - x),
                                      Value::Number(std::ceil(box[3] / 20) - y)});
    });
}

void InstallRectangle(ActionInterpreter& in, Object* geom)
{
    Object* proto = in.NewObject();
    Object* ctor = in.NewFunction(
        [](ActionInterpreter& in, CallInfo& c) -> Value {
            Fields(in, c, {{"x", 0}, {"y", 0}, {"width", 0}, {"height", 0}});
            return c.self;
        },
        proto);
    in.Hidden(geom, "Rectangle", Value::Of(ctor));
    in.Method(proto, "toString", [](ActionInterpreter& in, CallInfo& c) {
        return Value::String(Describe(in, c.self, {{"x", "x"}, {"y", "y"}, {"width", "w"}, {"height", "h"}}));
    });
}

} // namespace

void InstallGeomClasses(ActionInterpreter& in, Builtins& b)
{
    Object* flash = in.NewObject();
    Object* geom = in.NewObject();
    in.Hidden(b.global, "flash", Value::Of(flash));
    in.Hidden(flash, "geom", Value::Of(geom));
    InstallPoint(in, geom);
    InstallMatrix(in, geom);
    InstallColorTransform(in, geom);
    InstallRectangle(in, geom);
    InstallTransform(in, geom);
    // A clip's `transform`: a new Transform on each read; one assigned
    // gives the clip its matrix and colour transform.
    Accessor(
        in, b.movieClip, "transform",
        [](ActionInterpreter& in, CallInfo& c) {
            return c.self.type == Value::Type::Clip ? Make(in, "Transform", {c.self}) : Value();
        },
        [](ActionInterpreter& in, CallInfo& c) {
            if (c.self.type != Value::Type::Clip || !c.Arg(0).IsObject())
                return Value();
            const Value mine = Make(in, "Transform", {c.self});
            in.Set(mine, "matrix", in.Get(c.Arg(0), "matrix"));
            in.Set(mine, "colorTransform", in.Get(c.Arg(0), "colorTransform"));
            return Value();
        });
}

} // namespace swf
