#include "swf/Drawing.h"

#include <algorithm>

namespace swf {

namespace {
// Style sets (one per fill and per run of one pen) a drawing may have.
constexpr size_t kMaxDrawnSets = 20000;

void Add(Outline& o, Outline::Op op, Point p)
{
    o.ops.push_back(op);
    o.points.push_back(p);
}

// An outline of the last style set that starts at `at`.
StyledOutline StartedAt(const CompiledShape& shape, Point at)
{
    StyledOutline o;
    o.set = shape.styles.size() - 1;
    Add(o.outline, Outline::Op::Move, at);
    return o;
}
} // namespace

// A script drawing in a loop, frame after frame, cannot grow a shape
// without end: points past the limit are dropped.
bool Drawing::Room(size_t points)
{
    if (points_ + points > kMaxPoints) {
        points_ = kMaxPoints;
        return false;
    }
    points_ += points;
    return true;
}

void Drawing::Grow(Point p, double halfPen)
{
    if (empty) {
        xMin = xMax = p.x;
        yMin = yMax = p.y;
        sxMin = sxMax = p.x;
        syMin = syMax = p.y;
        empty = false;
    }
    xMin = std::min(xMin, p.x);
    xMax = std::max(xMax, p.x);
    yMin = std::min(yMin, p.y);
    yMax = std::max(yMax, p.y);
    sxMin = std::min(sxMin, p.x - halfPen);
    sxMax = std::max(sxMax, p.x + halfPen);
    syMin = std::min(syMin, p.y - halfPen);
    syMax = std::max(syMax, p.y + halfPen);
}

Outline* Drawing::OpenLine()
{
    if (!hasPen_)
        return nullptr;
    if (line_ < 0) {
        if (shape.styles.size() >= kMaxDrawnSets || !Room(1))
            return nullptr;
        shape.styles.emplace_back();
        shape.styles.back().lines.push_back(pen_);
        shape.lines.push_back(StartedAt(shape, pen));
        line_ = static_cast<long>(shape.lines.size()) - 1;
    }
    return &shape.lines[static_cast<size_t>(line_)].outline;
}

void Drawing::MoveTo(Point p)
{
    pen = p;
    if (!Room(2))
        return;
    if (fill_ >= 0) {
        Add(shape.fills[static_cast<size_t>(fill_)].outline, Outline::Op::Move, p);
        fillStart_ = p;
    }
    if (line_ >= 0)
        Add(shape.lines[static_cast<size_t>(line_)].outline, Outline::Op::Move, p);
}

void Drawing::LineTo(Point p)
{
    if (!Room(2))
        return;
    const double half = hasPen_ ? pen_.width / 2 : 0;
    Grow(pen, half);
    Grow(p, half);
    if (fill_ >= 0)
        Add(shape.fills[static_cast<size_t>(fill_)].outline, Outline::Op::Line, p);
    if (Outline* l = OpenLine())
        Add(*l, Outline::Op::Line, p);
    pen = p;
}

void Drawing::CurveTo(Point control, Point anchor)
{
    if (!Room(4))
        return;
    const double half = hasPen_ ? pen_.width / 2 : 0;
    Grow(pen, half);
    Grow(control, half);
    Grow(anchor, half);
    const auto add = [&](Outline& o) {
        o.ops.push_back(Outline::Op::Quad);
        o.points.push_back(control);
        o.points.push_back(anchor);
    };
    if (fill_ >= 0)
        add(shape.fills[static_cast<size_t>(fill_)].outline);
    if (Outline* l = OpenLine())
        add(*l);
    pen = anchor;
}

void Drawing::BeginFill(const FillStyle& fill)
{
    EndFill();
    if (shape.styles.size() >= kMaxDrawnSets || !Room(1))
        return;
    shape.styles.emplace_back();
    shape.styles.back().fills.push_back(fill);
    shape.fills.push_back(StartedAt(shape, pen));
    fill_ = static_cast<long>(shape.fills.size()) - 1;
    fillStart_ = pen;
    // Lines drawn from here on lie over the fill.
    line_ = -1;
}

void Drawing::EndFill()
{
    if (fill_ < 0)
        return;
    if (pen.x != fillStart_.x || pen.y != fillStart_.y)
        LineTo(fillStart_);
    fill_ = -1;
}

void Drawing::SetPen(const LineStyle& style, bool none)
{
    hasPen_ = !none;
    pen_ = style;
    line_ = -1;
}

void Drawing::Clear() { *this = Drawing(); }

size_t Drawing::HeldBytes() const
{
    // A point with its op and the room a growing list keeps; a style set
    // with its outline and styles.
    constexpr size_t kPointBytes = 2 * sizeof(Point);
    constexpr size_t kSetBytes = sizeof(StyleSet) + sizeof(StyledOutline) + sizeof(FillStyle) + sizeof(LineStyle);
    return sizeof(Drawing) + points_ * kPointBytes + shape.styles.size() * kSetBytes;
}

} // namespace swf
