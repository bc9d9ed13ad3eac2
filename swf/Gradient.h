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

// Builds the ramp from the records in file order: each record holds an
// entry of its own, at its ratio or, when an earlier record already holds
// that entry or one past it, at the entry after that record's. Entries
// between two records are interpolated (in linear light when the fill asks
// for it); those before the first record take its colour, those past the
// last its colour. So records at one ratio each show in an entry of their
// own, a record whose ratio goes back follows the one before it, and a
// record left with no entry shows nowhere.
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
