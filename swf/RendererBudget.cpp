#include "swf/RendererBudget.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace swf {

namespace {

// The box from (x0, y0) to (x1, y1) in user space, on the device, cut by the clip.
double DevicePixels(cairo_t* cr, double x0, double y0, double x1, double y1)
{
    double cx0, cy0, cx1, cy1;
    cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
    x0 = std::max(x0, cx0), y0 = std::max(y0, cy0);
    x1 = std::min(x1, cx1), y1 = std::min(y1, cy1);
    if (!(x1 > x0 && y1 > y0))
        return 0;
    double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
    for (double x : {x0, x1})
        for (double y : {y0, y1}) {
            double dx = x, dy = y;
            cairo_user_to_device(cr, &dx, &dy);
            left = std::min(left, dx), right = std::max(right, dx);
            top = std::min(top, dy), bottom = std::max(bottom, dy);
        }
    const double area = (std::ceil(right) - std::floor(left)) * (std::ceil(bottom) - std::floor(top));
    return std::isfinite(area) ? area : 0;
}

} // namespace

bool FrameBudget::Fill(double pixels)
{
    filled_ += pixels;
    if (filled_ > static_cast<double>(limits_.filledPixels))
        givenUp_ = true;
    return !givenUp_;
}

bool FrameBudget::Filter(double pixels)
{
    if (blurLeftOut_ || filtered_ + pixels > static_cast<double>(limits_.filteredPixels)) {
        blurLeftOut_ = true;
        return false;
    }
    filtered_ += pixels;
    return true;
}

double PathPixels(cairo_t* cr)
{
    double x0, y0, x1, y1;
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    if (!(x1 > x0 || y1 > y0))
        return 0;
    // A stroke reaches half its width past the path.
    const double pen = cairo_get_line_width(cr) / 2;
    return DevicePixels(cr, x0 - pen, y0 - pen, x1 + pen, y1 + pen);
}

double ClipPixels(cairo_t* cr)
{
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    return DevicePixels(cr, x0, y0, x1, y1);
}

double ShapePixels(const CompiledShape& shape, const Matrix& m, double most)
{
    double pixels = 0;
    const double scale = std::sqrt(std::fabs(m.Determinant()));
    for (const auto* list : {&shape.fills, &shape.lines})
        for (const StyledOutline& s : *list) {
            double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
            for (const Point& p : s.outline.points) {
                const double x = m.a * p.x + m.c * p.y + m.tx, y = m.b * p.x + m.d * p.y + m.ty;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
            if (!(right >= left && bottom >= top))
                continue;
            double pen = 1;
            if (list == &shape.lines && s.set < shape.styles.size() && s.index < shape.styles[s.set].lines.size())
                pen += shape.styles[s.set].lines[s.index].width * scale;
            const double area = (right - left + 2 * pen) * (bottom - top + 2 * pen);
            pixels += std::isfinite(area) ? std::min(area, most) : most;
        }
    return pixels;
}

} // namespace swf
