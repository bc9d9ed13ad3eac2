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

// The rasteriser flattens curves to within this many device pixels at the
// finest quality.
constexpr double kFinestTolerance = 0.15;

// How many edges of one outline pass through each row. The rasteriser
// keeps a row's edges sorted across it; edges that cross make it sort
// again at every sub-row, work that grows with the square of their number.
class RowCrowd {
public:
    void Add(double top, double bottom)
    {
        if (!(std::isfinite(top) && std::isfinite(bottom)))
            return;
        spans_.push_back({std::floor(top), std::floor(bottom)});
        first_ = std::min(first_, spans_.back().first);
        last_ = std::max(last_, spans_.back().last);
    }
    // The square of each row's edges, summed over the rows.
    double PairSteps() const
    {
        if (spans_.empty())
            return 0;
        // Rows are counted in bands of `band` rows when the outline spans
        // more than kBands of them, each band as crowded as all the edges
        // touching it.
        constexpr double kBands = 1 << 14;
        const double band = std::max(1.0, std::ceil((last_ - first_ + 1) / kBands));
        const size_t bands = static_cast<size_t>((last_ - first_) / band) + 1;
        std::vector<double> starting(bands + 1, 0);
        for (const Span& s : spans_) {
            starting[static_cast<size_t>((s.first - first_) / band)] += 1;
            starting[static_cast<size_t>((s.last - first_) / band) + 1] -= 1;
        }
        double passing = 0, total = 0;
        for (size_t i = 0; i < bands; ++i) {
            passing += starting[i];
            total += passing * passing * band;
        }
        return total;
    }

private:
    struct Span {
        double first, last;
    };
    std::vector<Span> spans_;
    double first_ = HUGE_VAL, last_ = -HUGE_VAL;
};

} // namespace

bool FrameBudget::Fill(double pixels)
{
    filled_ += pixels;
    if (filled_ > static_cast<double>(limits_.filledPixels))
        givenUp_ = true;
    return !givenUp_;
}

FrameBudget::Filtering FrameBudget::Filters(const std::vector<Filter>& filters, double scale, double pixels)
{
    const FilterWork withBlur = FilterWorkOf(filters, scale, pixels, true);
    const bool blur = !blurLeftOut_ && filtered_ + withBlur.blurred <= static_cast<double>(limits_.filteredPixels);
    if (blur)
        filtered_ += withBlur.blurred;
    else
        blurLeftOut_ = true;
    const double plain = blur ? withBlur.plain : FilterWorkOf(filters, scale, pixels, false).plain;
    if (!Fill(kFilterPassPixels * plain))
        return Filtering::Refused;
    return blur ? Filtering::Blurred : Filtering::Sharp;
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

double EdgePixels(const Outline& outline, const Matrix& m, const DeviceBox& clip, double pen)
{
    double steps = 0;
    const auto span = [&](double a, double b, double low, double high) {
        const double from = std::max(std::min(a, b) - pen / 2, low), to = std::min(std::max(a, b) + pen / 2, high);
        return to > from ? to - from : 0;
    };
    RowCrowd crowd;
    const auto edge = [&](const Point& a, const Point& b) {
        // A level edge of a fill bounds no row: the rasteriser drops it.
        if (pen == 0 && a.y == b.y) {
            steps += 1;
            return;
        }
        steps += span(a.x, b.x, clip.left, clip.right) + span(a.y, b.y, clip.top, clip.bottom) + 1;
        const double from = std::max(std::min(a.y, b.y) - pen / 2, clip.top);
        const double to = std::min(std::max(a.y, b.y) + pen / 2, clip.bottom);
        if (to >= from)
            crowd.Add(from, to);
    };
    const auto device = [&](const Point& p) {
        return Point{m.a * p.x + m.c * p.y + m.tx, m.b * p.x + m.d * p.y + m.ty};
    };
    size_t p = 0;
    Point cur;
    for (Outline::Op op : outline.ops) {
        switch (op) {
        case Outline::Op::Move:
            cur = device(outline.points[p++]);
            break;
        case Outline::Op::Line: {
            const Point next = device(outline.points[p++]);
            edge(cur, next);
            cur = next;
            break;
        }
        case Outline::Op::Quad: {
            const Point c = device(outline.points[p]), e = device(outline.points[p + 1]);
            p += 2;
            // A curve becomes pieces that together span at most what its
            // two control legs span; how many follows from how far it bends.
            edge(cur, c);
            edge(c, e);
            const double bend = std::hypot(cur.x - 2 * c.x + e.x, cur.y - 2 * c.y + e.y);
            steps += std::max(0.0, std::ceil(std::sqrt(bend / (8 * kFinestTolerance))) - 2);
            cur = e;
            break;
        }
        }
    }
    const double work = (pen > 0 ? 2 : 1) * (steps * kEdgeStepPixels + crowd.PairSteps() * kCrossingPixels);
    return std::isfinite(work) ? work : HUGE_VAL;
}

double EdgePixels(cairo_t* cr, const Outline& outline, const Matrix& m, double pen)
{
    cairo_matrix_t user;
    cairo_get_matrix(cr, &user);
    cairo_identity_matrix(cr);
    DeviceBox clip;
    cairo_clip_extents(cr, &clip.left, &clip.top, &clip.right, &clip.bottom);
    cairo_set_matrix(cr, &user);
    return EdgePixels(outline, m, clip, pen);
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
            double pen = 1, stroke = 0;
            if (list == &shape.lines && s.set < shape.styles.size() && s.index < shape.styles[s.set].lines.size()) {
                stroke = std::max(1.0, shape.styles[s.set].lines[s.index].width * scale);
                pen += shape.styles[s.set].lines[s.index].width * scale;
            }
            const double area = (right - left + 2 * pen) * (bottom - top + 2 * pen);
            pixels += std::isfinite(area) ? std::min(area, most) : most;
            pixels += EdgePixels(s.outline, m, DeviceBox(), stroke);
        }
    return pixels;
}

} // namespace swf
