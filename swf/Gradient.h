#pragma once
// Gradient fills computed per pixel from a 256-entry colour ramp, so they
// are exact at any size and for every spread mode.

#include <array>
#include <cstdint>

#include "swf/Shape.h"
#include "swf/Types.h"

typedef struct _cairo cairo_t;

namespace swf {

// Entry i is the colour at ratio i, premultiplied ARGB.
using GradientRamp = std::array<uint32_t, 256>;

// Builds the ramp from the records in file order: entry i takes the first
// record whose ratio is i or more, interpolated from the record just before
// it (in linear light when the fill asks for it). So of two records at one
// ratio the earlier shows there, a record whose ratio goes back is passed
// over where an earlier record reaches as far, entries before the first record take its
// colour and entries past every record take the last one's.
GradientRamp BuildRamp(const FillStyle& fill, const ColorTransform& color);

// Where a point of the gradient square (-16384..16384) falls along the
// gradient: 0 at its start, 1 at its end, beyond that outside it.
double RampPosition(const FillStyle& fill, double gx, double gy);

// The ramp entry for a position under the fill's spread mode.
int SpreadIndex(Spread spread, double position);

// Fills a w x h block of premultiplied ARGB pixels whose top-left pixel is
// device pixel (x0, y0); `toGradient` maps device space to the gradient square.
void PaintGradient(const FillStyle& fill, const GradientRamp& ramp, const Matrix& toGradient, int x0, int y0, int w,
                   int h, uint32_t* pixels, int rowPixels);

// Makes a gradient fill the source for the path now in `cr`, painted over
// the part of the path's extents (filled or stroked) inside the clip; the
// current matrix maps shape space to the device. False when nothing can show.
bool SetGradientSource(cairo_t* cr, const FillStyle& fill, const ColorTransform& color, bool stroke);

} // namespace swf
