#include "swf/StrokeCaps.h"

#include <cairo.h>

#include <cmath>

namespace swf {

namespace {

bool Same(Point a, Point b) { return a.x == b.x && a.y == b.y; }

// `out` points away from the line at its end p.
void AddCap(cairo_t* cr, Point p, double ox, double oy, Cap cap, double hw)
{
    const double len = std::hypot(ox, oy);
    if (cap == Cap::None || len == 0 || !std::isfinite(len))
        return;
    ox /= len;
    oy /= len;
    const double nx = -oy, ny = ox;
    cairo_new_sub_path(cr);
    if (cap == Cap::Round) {
        const double a = std::atan2(oy, ox);
        cairo_arc(cr, p.x, p.y, hw, a - M_PI / 2, a + M_PI / 2);
    } else {
        cairo_move_to(cr, p.x + nx * hw, p.y + ny * hw);
        cairo_line_to(cr, p.x + (nx + ox) * hw, p.y + (ny + oy) * hw);
        cairo_line_to(cr, p.x + (ox - nx) * hw, p.y + (oy - ny) * hw);
        cairo_line_to(cr, p.x - nx * hw, p.y - ny * hw);
    }
    cairo_close_path(cr);
}

} // namespace

void AppendCaps(cairo_t* cr, const Outline& outline, Cap start, Cap end, double halfWidth, bool closeLoops)
{
    size_t p = 0, op = 0;
    const size_t n = outline.ops.size();
    while (op < n) {
        if (outline.ops[op] != Outline::Op::Move || p >= outline.points.size()) {
            ++op;
            continue;
        }
        const Point first = outline.points[p++];
        ++op;
        Point cur = first, startDir{0, 0}, endDir{0, 0};
        bool any = false;
        for (; op < n && outline.ops[op] != Outline::Op::Move; ++op) {
            const bool quad = outline.ops[op] == Outline::Op::Quad;
            if (p + (quad ? 1 : 0) >= outline.points.size())
                return;
            const Point c = outline.points[p], e = quad ? outline.points[p + 1] : c;
            p += quad ? 2 : 1;
            // Tangents at the ends: toward the control point unless it sits on the end.
            const Point in = quad && !Same(c, cur) ? c : e;
            const Point out = quad && !Same(c, e) ? c : cur;
            if (!any && !Same(in, cur))
                startDir = Point{in.x - cur.x, in.y - cur.y};
            if (!Same(out, e))
                endDir = Point{e.x - out.x, e.y - out.y};
            any = any || !Same(in, cur);
            cur = e;
        }
        if (!any || (closeLoops && Same(cur, first)))
            continue;
        AddCap(cr, first, -startDir.x, -startDir.y, start, halfWidth);
        AddCap(cr, cur, endDir.x, endDir.y, end, halfWidth);
    }
}

} // namespace swf
