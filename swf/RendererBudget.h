#pragma once
// How much drawing one frame may do, counted in pixels rather than time so
// that a frame gets the same picture on a busy machine as on an idle one.

#include <cmath>
#include <cstdint>
#include <vector>

#include "swf/Filters.h"
#include "swf/Shape.h"

typedef struct _cairo cairo_t;

namespace swf {

struct DrawBudget {
    // Pixels a frame may fill: fills, strokes, kept shape images and the
    // layers of filters, blend modes and masks (each a bounding box on the
    // bitmap), and the plain work of filters (kFilterPassPixels for each
    // pixel of each pass). Past it the frame is given up and the last
    // picture stays. About a quarter of a second of drawing.
    uint64_t filledPixels = uint64_t(1) << 28;
    // Pixels a frame's blurs and kernels may go over (FilterWork's
    // `blurred`): the filter that would go past it is drawn without its
    // blur, and so is every later one of the frame. About a quarter of a
    // second.
    uint64_t filteredPixels = uint64_t(1) << 26;
};

// One plain pass of a filter over one plane of a layer (see FilterWork)
// takes as long as filling this many pixels, measured on the dearest
// kinds: gradient glows and bevels, which look each pixel's colour up in
// their ramp.
constexpr double kFilterPassPixels = 3;

// Putting one pixel of a layer onto what is below it by a blend mode of
// its own (see BlendPixels) takes as long as filling this many pixels,
// measured on the dearest: the modes that blend straight colours.
constexpr double kBlendPixelPixels = 16;

// The budget of one frame as it is spent.
class FrameBudget {
public:
    explicit FrameBudget(const DrawBudget& limits) : limits_(limits) {}

    // Counts a fill; false once the frame has filled more than its budget.
    bool Fill(double pixels);
    // Pays for filtering a layer of `pixels` pixels before anything is
    // drawn into it: with its blurs while they fit the blur budget (and
    // every earlier layer's did), else without them. Refused when the frame
    // cannot pay even that; it is then given up.
    enum class Filtering { Blurred, Sharp, Refused };
    Filtering Filters(const std::vector<Filter>& filters, double scale, double pixels);
    // Whether that many more pixels would still fit.
    bool Fits(double pixels) const { return filled_ + pixels <= static_cast<double>(limits_.filledPixels); }
    double Filled() const { return filled_; }
    bool GivenUp() const { return givenUp_; }
    bool BlurLeftOut() const { return blurLeftOut_; }

private:
    DrawBudget limits_;
    double filled_ = 0, filtered_ = 0;
    bool givenUp_ = false, blurLeftOut_ = false;
};

// The pixels of the bitmap the current path's bounding box covers, inside
// the current clip.
double PathPixels(cairo_t* cr);
// The pixels of the bitmap inside the current clip.
double ClipPixels(cairo_t* cr);
// Scan conversion walks every edge of an outline across each row and each
// column of pixels it spans, and where edges cross it sorts them again at
// every step. Measured at high quality, one such step of a stroke's or a
// fill's edges takes as long as filling 50 to 370 pixels: the most for
// edges that cross many others.
constexpr double kEdgeStepPixels = 128;
// Edges that cross within a row are sorted again at each of its sub-rows:
// for each row, the square of the edges passing through it takes as long
// as filling this many pixels each. Measured on thousands of edges crossing
// in a few rows, 0.1 to 0.4; the lower figure for the sides of a stroke.
constexpr double kCrossingPixels = 0.1;

// Where drawing lands, in device pixels.
struct DeviceBox {
    double left = -HUGE_VAL, top = -HUGE_VAL, right = HUGE_VAL, bottom = HUGE_VAL;
};
// The work of scan-converting `outline` drawn through `m` (to device
// pixels) inside `clip`, in pixels: each edge costs kEdgeStepPixels for
// each row and column it spans and for one more, a level edge of a fill
// only the one; and each row kCrossingPixels for the square of the edges
// passing through it. A stroke `pen` device pixels wide has two sides,
// each reaching past its ends.
double EdgePixels(const Outline& outline, const Matrix& m, const DeviceBox& clip, double pen);
// The same inside the current clip of `cr`.
double EdgePixels(cairo_t* cr, const Outline& outline, const Matrix& m, double pen);
// The pixels the bounding boxes of a shape's fills and lines cover drawn
// through `m` (to device pixels), each at most `most`, and the work of
// their edges.
double ShapePixels(const CompiledShape& shape, const Matrix& m, double most);

} // namespace swf
