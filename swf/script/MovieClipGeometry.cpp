// MovieClip: where clips are (getBounds, getRect, hitTest, localToGlobal,
// globalToLocal) and their sizes and the mouse as properties.
#include <cmath>

#include "swf/ClipGeometry.h"
#include "swf/script/Interpreter.h"

namespace swf {

namespace {
// What an empty clip reports for every side of its bounds.
constexpr double kNoBounds = 6710886.35;


// getBounds(space) / getRect(space): the clip's extent in the space of
// another clip (itself when none is given).
template <bool Strokes> Value Bounds(ActionInterpreter& in, CallInfo& c)
{
    TimelineState* t = SelfClip(in, c);
    if (!t)
        return Value();
    TimelineState* space = c.args.empty() ? t : ClipValue(in, c.Arg(0));
    if (!space)
        return Value();
    const Extent e = ClipExtent(t->GetMovie(), *t, ClipToClip(*t, *space), Strokes);
    Object* o = in.NewObject();
    const auto side = [&](const char* name, double twips) {
        in.Set(Value::Of(o), name, Value::Number(e.empty ? kNoBounds : twips / 20));
    };
    side("xMin", e.xMin);
    side("xMax", e.xMax);
    side("yMin", e.yMin);
    side("yMax", e.yMax);
    return Value::Of(o);
}

// hitTest(x, y, shapeFlag) with a point of the stage in pixels, or
// hitTest(target): whether the two clips' boxes on the stage overlap.
Value HitTest(ActionInterpreter& in, CallInfo& c)
{
    TimelineState* t = SelfClip(in, c);
    if (!t)
        return Value::Bool(false);
    Matrix toStage = ClipToStage(*t);
    if (c.args.size() >= 2) {
        const double x = in.ToNumber(c.Arg(0)) * 20, y = in.ToNumber(c.Arg(1)) * 20;
        if (!std::isfinite(x) || !std::isfinite(y))
            return Value::Bool(false);
        // Found again: the conversions may have run code that moved or removed it.
        if (!(t = SelfClip(in, c)))
            return Value::Bool(false);
        toStage = ClipToStage(*t);
        if (in.ToBool(c.Arg(2))) {
            Matrix toLocal;
            if (!toStage.Invert(toLocal))
                return Value::Bool(false);
            const double lx = toLocal.a * x + toLocal.c * y + toLocal.tx, ly = toLocal.b * x + toLocal.d * y + toLocal.ty;
            return Value::Bool(ClipHit(t->GetMovie(), *t, lx, ly));
        }
        const Extent e = ClipExtent(t->GetMovie(), *t, toStage);
        return Value::Bool(!e.empty && x >= e.xMin && x <= e.xMax && y >= e.yMin && y <= e.yMax);
    }
    TimelineState* other = ClipValue(in, c.Arg(0));
    if (!other)
        return Value::Bool(false);
    const Extent a = ClipExtent(t->GetMovie(), *t, toStage);
    const Extent b = ClipExtent(other->GetMovie(), *other, ClipToStage(*other));
    return Value::Bool(a.Overlaps(b));
}

// localToGlobal(point) / globalToLocal(point): the point object's x and y
// changed in place, pixels. Into a clip scaled to zero, the point is the
// nearest it shows.
template <bool ToStage> Value Convert(ActionInterpreter& in, CallInfo& c)
{
    TimelineState* t = SelfClip(in, c);
    const Value point = c.Arg(0);
    if (!t || !point.IsObject())
        return Value();
    const Matrix m = ToStage ? ClipToStage(*t) : Undo(ClipToStage(*t));
    const double x = in.ToNumber(in.Get(point, "x")) * 20, y = in.ToNumber(in.Get(point, "y")) * 20;
    in.Set(point, "x", Value::Number((m.a * x + m.c * y + m.tx) / 20));
    in.Set(point, "y", Value::Number((m.b * x + m.d * y + m.ty) / 20));
    return Value();
}
} // namespace

double ClipSize(TimelineState& clip, bool height)
{
    const Placement* place = ClipPlace(clip);
    const Matrix m = place ? place->matrix : Matrix();
    const Extent e = ClipExtent(clip.GetMovie(), clip, m);
    return e.empty ? 0 : (height ? e.yMax - e.yMin : e.xMax - e.xMin) / 20;
}

void SetPlacedSize(const Movie& movie, DisplayObject& o, bool height, double pixels)
{
    ScaleToSize(o.place.matrix, ObjectExtent(movie, o, o.place.matrix), height, pixels);
}

void ScaleToSize(Matrix& m, const Extent& e, bool height, double pixels)
{
    if (!std::isfinite(pixels) || pixels < 0)
        return;
    const double now = e.empty ? 0 : (height ? e.yMax - e.yMin : e.xMax - e.xMin) / 20;
    if (!(now > 0))
        return;
    // The size follows the axis's scale: the column of x or of y.
    const double f = pixels / now;
    if (height) {
        m.c *= f;
        m.d *= f;
    } else {
        m.a *= f;
        m.b *= f;
    }
}

double MouseOf(ActionInterpreter& in, TimelineState& clip, bool y)
{
    double sx = 0, sy = 0;
    if (!in.Host().MousePoint(sx, sy))
        return 0;
    const Matrix toLocal = Undo(ClipToStage(clip));
    return (y ? toLocal.b * sx + toLocal.d * sy + toLocal.ty : toLocal.a * sx + toLocal.c * sy + toLocal.tx) / 20;
}

void InstallMovieClipGeometry(ActionInterpreter& in, Builtins& b)
{
    Object* proto = b.movieClip;
    in.Method(proto, "getBounds", Bounds<true>);
    in.Method(proto, "getRect", Bounds<false>);
    in.Method(proto, "hitTest", HitTest);
    in.Method(proto, "localToGlobal", Convert<true>);
    in.Method(proto, "globalToLocal", Convert<false>);
    // A clip with button handlers takes the mouse unless disabled.
    in.Hidden(proto, "enabled", Value::Bool(true));
    in.Hidden(proto, "useHandCursor", Value::Bool(true));
    in.Hidden(proto, "trackAsMenu", Value::Bool(false));
}

} // namespace swf
