#pragma once
// The bitmap filters of PlaceObject3 (drop shadow, blur, glow, bevel,
// gradient glow and bevel, convolution, colour matrix), as read from the
// file and as applied to a rendered layer.

#include <array>
#include <cstdint>
#include <vector>

#include "swf/BitReader.h"
#include "swf/Shape.h"
#include "swf/Types.h"

namespace swf {

struct Filter {
    enum class Type : uint8_t {
        DropShadow = 0,
        Blur = 1,
        Glow = 2,
        Bevel = 3,
        GradientGlow = 4,
        Convolution = 5,
        ColorMatrix = 6,
        GradientBevel = 7
    };
    Type type = Type::Blur;
    Rgba color;     // shadow or glow; a bevel's shadow
    Rgba highlight; // a bevel's highlight
    double blurX = 0, blurY = 0;   // box widths in stage pixels
    double angle = 0, distance = 0; // radians, stage pixels
    double strength = 1;
    bool inner = false, knockout = false, compositeSource = true, onTop = false;
    int passes = 1;
    std::vector<GradientStop> gradient; // gradient glow and bevel
    // Convolution: `matrixX` columns by `matrixY` rows.
    int matrixX = 0, matrixY = 0;
    double divisor = 1, bias = 0;
    std::vector<float> matrix;
    Rgba defaultColor{0, 0, 0, 0};
    bool clamp = true, preserveAlpha = false;
    std::array<float, 20> colorMatrix{}; // rows for R, G, B, A: four factors and an offset
};

// A FILTERLIST.
std::vector<Filter> ReadFilters(BitReader& in);

// What filters do to a layer, in passes over one plane of its pixels (a
// plane is one channel in floating point). `blurred`: each pixel of each
// plane a blur pass goes over, and each pixel times the taps of a
// convolution kernel; without blur none of it is done. `plain`: loading the
// layer into planes and storing it back, and each filter's own passes that
// move, compose or recolour them.
struct FilterWork {
    double blurred = 0, plain = 0;
    FilterWork& operator+=(const FilterWork& o)
    {
        blurred += o.blurred;
        plain += o.plain;
        return *this;
    }
};

// Premultiplied colour planes, 0..1.
struct FilterPlanes {
    int w = 0, h = 0;
    std::vector<float> a, r, g, b;
};

// The buffers filters work in. Kept from one layer to the next: faulting
// in fresh memory for every layer costs more than the filtering itself.
struct FilterScratch {
    FilterPlanes layer;
    FilterPlanes source;            // what a kernel reads, straight 0..255
    std::vector<float> spread, lit; // an effect's alpha; a bevel's lit side
    std::vector<double> sums;
    std::vector<float> strip;
};

// Applies the filters in order to premultiplied ARGB pixels (rows
// `rowPixels` apart); `scale` is device pixels per stage pixel. Without
// `blur`, blurs and convolution kernels are left out: shadows and glows
// keep their offset, strength and colour with hard edges. Returns the work
// done.
FilterWork ApplyFilters(const std::vector<Filter>& filters, double scale, uint32_t* pixels, int width, int height,
                        int rowPixels, bool blur, FilterScratch& scratch);

// Whether the filter has nothing left to do without blur.
inline bool LeftOutWithoutBlur(const Filter& f) { return f.type == Filter::Type::Blur || f.type == Filter::Type::Convolution; }

// How far past what a layer draws the filters may colour its pixels, in
// device pixels: their blurs, offsets and kernels, one filter after the
// other. Infinite when a filter colours pixels however far they lie from
// anything drawn (a colour matrix giving alpha to the transparent, a
// kernel's bias, a gradient's ends that are not transparent).
double FilterReach(const std::vector<Filter>& filters, double scale);

// The work ApplyFilters does on a layer of `pixels` pixels, known before
// it starts.
FilterWork FilterWorkOf(const std::vector<Filter>& filters, double scale, double pixels, bool blur);

} // namespace swf
