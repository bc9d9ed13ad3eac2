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

// Applies the filters in order to premultiplied ARGB pixels (rows
// `rowPixels` apart); `scale` is device pixels per stage pixel. Without
// `blur`, blurs and convolution kernels are left out: shadows and glows
// keep their offset, strength and colour with hard edges.
void ApplyFilters(const std::vector<Filter>& filters, double scale, uint32_t* pixels, int width, int height,
                  int rowPixels, bool blur = true);

// Whether the filter has nothing left to do without blur.
inline bool LeftOutWithoutBlur(const Filter& f) { return f.type == Filter::Type::Blur || f.type == Filter::Type::Convolution; }

// The work of the filters' blurs and kernels on a width x height layer, in
// pixels: each pixel of each plane a blur pass goes over, and each pixel
// times the taps of a convolution kernel.
double FilterWork(const std::vector<Filter>& filters, double scale, int width, int height);

} // namespace swf
