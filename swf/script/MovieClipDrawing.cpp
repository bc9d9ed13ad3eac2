// MovieClip: the drawing methods (lines, curves, solid and gradient fills)
// and setMask.
#include <algorithm>
#include <cmath>
#include <memory>

#include "swf/Drawing.h"
#include "swf/script/Interpreter.h"

namespace swf {

namespace {
// Coordinates beyond this many pixels are refused, so twips stay exact.
constexpr double kMaxCoordinate = 1e7;


Drawing& DrawingOf(TimelineState& t)
{
    if (!t.drawing)
        t.drawing = std::make_shared<Drawing>();
    return *t.drawing;
}

// Runs `draw` on the clip's drawing: what the drawing grew by is data made.
template <class F> void Draw(ActionInterpreter& in, TimelineState& t, F&& draw)
{
    Drawing& d = DrawingOf(t);
    const size_t before = d.HeldBytes();
    draw(d);
    const size_t after = d.HeldBytes();
    if (after > before)
        in.MadeData(after - before);
}

bool PointArg(ActionInterpreter& in, const CallInfo& c, size_t i, Point& p)
{
    const double x = in.ToNumber(c.Arg(i)), y = in.ToNumber(c.Arg(i + 1));
    if (!(std::fabs(x) <= kMaxCoordinate) || !(std::fabs(y) <= kMaxCoordinate))
        return false;
    p = Point{x * 20, y * 20};
    return true;
}

// An RGB number and an alpha of 0-100 (100 when not given).
Rgba StyleColor(ActionInterpreter& in, const Value& rgb, const Value& alpha)
{
    double n = in.ToNumber(rgb);
    n = std::isfinite(n) ? std::max(-4294967296.0, std::min(4294967296.0, n)) : 0;
    const uint32_t v = static_cast<uint32_t>(static_cast<int64_t>(n));
    double a = alpha.IsUndefined() ? 100 : in.ToNumber(alpha);
    if (!std::isfinite(a))
        a = 0;
    a = std::max(0.0, std::min(100.0, a));
    return Rgba{static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v),
                static_cast<uint8_t>(std::lround(a * 2.55))};
}

Value Changed(ActionInterpreter& in, const TimelineState& t)
{
    if (t.drawing && t.drawing->Full())
        in.Note("SWF: a clip's drawing reached its size limit; what is drawn after is dropped");
    in.Host().Changed();
    return Value();
}

// Each method converts its arguments first and then finds its clip: the
// conversions may run code that removes the clip or clears its drawing.

Value MoveTo(ActionInterpreter& in, CallInfo& c)
{
    Point p;
    if (SelfClip(in, c) && PointArg(in, c, 0, p))
        if (TimelineState* t = SelfClip(in, c))
            Draw(in, *t, [&](Drawing& d) { d.MoveTo(p); });
    return Value();
}

Value LineTo(ActionInterpreter& in, CallInfo& c)
{
    Point p;
    if (!SelfClip(in, c) || !PointArg(in, c, 0, p))
        return Value();
    TimelineState* t = SelfClip(in, c);
    if (!t)
        return Value();
    Draw(in, *t, [&](Drawing& d) { d.LineTo(p); });
    return Changed(in, *t);
}

Value CurveTo(ActionInterpreter& in, CallInfo& c)
{
    Point control, anchor;
    if (!SelfClip(in, c) || !PointArg(in, c, 0, control) || !PointArg(in, c, 2, anchor))
        return Value();
    TimelineState* t = SelfClip(in, c);
    if (!t)
        return Value();
    Draw(in, *t, [&](Drawing& d) { d.CurveTo(control, anchor); });
    return Changed(in, *t);
}

// lineStyle(thickness, rgb, alpha, pixelHinting, noScale, capsStyle, jointStyle, miterLimit)
Value SetLineStyle(ActionInterpreter& in, CallInfo& c)
{
    if (!SelfClip(in, c))
        return Value();
    LineStyle style;
    const double width = in.ToNumber(c.Arg(0));
    const bool none = c.Arg(0).IsUndefined() || std::isnan(width);
    style.width = std::max(0.0, std::min(255.0, none ? 0 : width)) * 20;
    style.color = StyleColor(in, c.Arg(1), c.Arg(2));
    const std::string scale = in.ToString(c.Arg(4));
    style.noHScale = scale == "none" || scale == "horizontal";
    style.noVScale = scale == "none" || scale == "vertical";
    const std::string caps = in.ToString(c.Arg(5));
    style.cap = style.endCap = caps == "none" ? Cap::None : caps == "square" ? Cap::Square : Cap::Round;
    const std::string joints = in.ToString(c.Arg(6));
    style.join = joints == "miter" ? Join::Miter : joints == "bevel" ? Join::Bevel : Join::Round;
    const double limit = in.ToNumber(c.Arg(7));
    style.miterLimit = std::isfinite(limit) ? std::max(1.0, std::min(255.0, limit)) : 3;
    TimelineState* t = SelfClip(in, c);
    if (!t)
        return Value();
    DrawingOf(*t).SetPen(style, none);
    return Value();
}

Value BeginFill(ActionInterpreter& in, CallInfo& c)
{
    if (!SelfClip(in, c))
        return Value();
    FillStyle fill;
    const bool end = c.Arg(0).IsUndefined();
    if (!end)
        fill.color = StyleColor(in, c.Arg(0), c.Arg(1));
    TimelineState* t = SelfClip(in, c);
    if (!t)
        return Value();
    Draw(in, *t, [&](Drawing& d) {
        if (end)
            d.EndFill();
        else
            d.BeginFill(fill);
    });
    return Changed(in, *t);
}

double NumberOf(ActionInterpreter& in, const Value& object, const char* name, bool& ok)
{
    const Value v = in.Get(object, name);
    const double n = in.ToNumber(v);
    if (v.IsUndefined() || !std::isfinite(n))
        ok = false;
    return n;
}

// The gradient square (-16384..16384 each way) into the clip's twips, from
// a box {matrixType: "box", x, y, w, h, r} or a matrix {a, b, d, e, g, h}
// that places the square (-1..1) in pixels.
bool GradientMatrix(ActionInterpreter& in, const Value& m, Matrix& out)
{
    if (!m.IsObject())
        return false;
    bool ok = true;
    constexpr double kUnit = 20.0 / 16384;
    if (in.ToString(in.Get(m, "matrixType")) == "box") {
        const double x = NumberOf(in, m, "x", ok), y = NumberOf(in, m, "y", ok), w = NumberOf(in, m, "w", ok),
                     h = NumberOf(in, m, "h", ok), r = NumberOf(in, m, "r", ok);
        if (!ok)
            return false;
        const double sx = w / 2 * kUnit, sy = h / 2 * kUnit;
        out.a = std::cos(r) * sx;
        out.b = std::sin(r) * sx;
        out.c = -std::sin(r) * sy;
        out.d = std::cos(r) * sy;
        out.tx = (x + w / 2) * 20;
        out.ty = (y + h / 2) * 20;
        return true;
    }
    out.a = NumberOf(in, m, "a", ok) * kUnit;
    out.b = NumberOf(in, m, "b", ok) * kUnit;
    out.c = NumberOf(in, m, "d", ok) * kUnit;
    out.d = NumberOf(in, m, "e", ok) * kUnit;
    out.tx = NumberOf(in, m, "g", ok) * 20;
    out.ty = NumberOf(in, m, "h", ok) * 20;
    return ok;
}

// beginGradientFill(type, colors, alphas, ratios, matrix, spread, interpolation, focalPoint)
Value BeginGradientFill(ActionInterpreter& in, CallInfo& c)
{
    if (!SelfClip(in, c))
        return Value();
    const std::string type = in.ToString(c.Arg(0));
    const Value colorList = c.Arg(1), alphaList = c.Arg(2), ratioList = c.Arg(3);
    const auto length = [](const Value& list) { return list.IsObject() ? list.object->items.size() : 0; };
    const size_t count = length(colorList);
    if (!(type == "linear" || type == "radial") || count == 0 || count > 15 || length(alphaList) != count ||
        length(ratioList) != count)
        return Value();
    // Copies, taken once the lengths are known: turning an item into a
    // number may run code that changes the lists.
    const std::vector<Value> colors = colorList.object->items, alphas = alphaList.object->items,
                             ratios = ratioList.object->items;
    FillStyle fill;
    fill.kind = type == "linear" ? FillKind::Linear : FillKind::Radial;
    const bool usable = GradientMatrix(in, c.Arg(4), fill.matrix);
    for (size_t i = 0; usable && i < count; ++i) {
        GradientStop stop;
        stop.color = StyleColor(in, colors[i], alphas[i]);
        const double ratio = in.ToNumber(ratios[i]);
        stop.ratio = static_cast<uint8_t>(std::isfinite(ratio) ? std::max(0.0, std::min(255.0, ratio)) : 0);
        fill.stops.push_back(stop);
    }
    if (!usable)
        return Value();
    const std::string spread = in.ToString(c.Arg(5));
    fill.spread = spread == "reflect" ? Spread::Reflect : spread == "repeat" ? Spread::Repeat : Spread::Pad;
    fill.linearRgb = in.ToString(c.Arg(6)) == "linearRGB";
    const double focal = in.ToNumber(c.Arg(7));
    if (fill.kind == FillKind::Radial && std::isfinite(focal) && focal != 0) {
        fill.kind = FillKind::Focal;
        fill.focal = std::max(-1.0, std::min(1.0, focal));
    }
    TimelineState* t = SelfClip(in, c);
    if (!t)
        return Value();
    Draw(in, *t, [&](Drawing& d) { d.BeginFill(fill); });
    return Changed(in, *t);
}

Value EndFill(ActionInterpreter& in, CallInfo& c)
{
    if (TimelineState* t = SelfClip(in, c))
        if (t->drawing) {
            Draw(in, *t, [](Drawing& d) { d.EndFill(); });
            return Changed(in, *t);
        }
    return Value();
}

Value Clear(ActionInterpreter& in, CallInfo& c)
{
    if (TimelineState* t = SelfClip(in, c))
        if (t->drawing) {
            t->drawing.reset();
            return Changed(in, *t);
        }
    return Value();
}

// Whether `outer` is `clip` or holds it: such a mask, hidden while it
// masks, would hide the clip with it.
bool Holds(const TimelineState& outer, const TimelineState& clip)
{
    for (const TimelineState* t = &clip; t; t = t->parent)
        if (t == &outer)
            return true;
    return false;
}

// setMask(clip): the clip's shapes show this one; null (or no clip) ends it.
// Refused, leaving both drawn: a mask for the main timeline, which is drawn
// unmasked (the mask would only vanish), and one that holds the clip (a
// named shape's name is the clip holding the shape), which would hide it.
Value SetMask(ActionInterpreter& in, CallInfo& c)
{
    TimelineState* t = SelfClip(in, c);
    if (!t)
        return Value();
    if (TimelineState* old = t->maskClip ? in.FindClip(t->maskClip) : nullptr)
        if (old->maskOf == t->id)
            old->maskOf = 0;
    t->maskClip = 0;
    const Value m = c.Arg(0);
    TimelineState* mask = m.type == Value::Type::Clip ? in.FindClip(m.clip) : nullptr;
    if (mask && t->parent && !Holds(*mask, *t)) {
        // A clip masks one clip at a time.
        if (TimelineState* before = mask->maskOf ? in.FindClip(mask->maskOf) : nullptr)
            if (before->maskClip == mask->id)
                before->maskClip = 0;
        t->maskClip = mask->id;
        mask->maskOf = t->id;
    }
    in.Host().Changed();
    return Value();
}
} // namespace

void InstallMovieClipDrawing(ActionInterpreter& in, Builtins& b)
{
    Object* proto = b.movieClip;
    in.Method(proto, "moveTo", MoveTo);
    in.Method(proto, "lineTo", LineTo);
    in.Method(proto, "curveTo", CurveTo);
    in.Method(proto, "lineStyle", SetLineStyle);
    in.Method(proto, "beginFill", BeginFill);
    in.Method(proto, "beginGradientFill", BeginGradientFill);
    in.Method(proto, "endFill", EndFill);
    in.Method(proto, "clear", Clear);
    in.Method(proto, "setMask", SetMask);
}

} // namespace swf
