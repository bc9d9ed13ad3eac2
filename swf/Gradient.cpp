/*
 * Builds a 256-entry premultiplied colour ramp from a gradient fill's records and paints the
 * gradient pixel by pixel into an image surface that becomes the cairo source. SetGradientSource
 * inverts the mapping from the gradient square to the device, sizes a surface to the path's
 * extents inside the clip, and hands both to PaintGradient. PaintGradient looks up each pixel's
 * entry through RampPosition and SpreadIndex. The cairo matrix is set to the identity while
 * extents are measured and the surface is placed, and the caller's matrix is put back before
 * returning.
 */
#include "swf/Gradient.h"

#include <algorithm>
#include <cmath>

#include <cairo.h>

#include "swf/Pixels.h"

namespace swf {

namespace {

// Half the side of the gradient square, which spans -16384..16384: a linear gradient maps x =
// -16384 to 0 and 16384 to 1, and a radial one divides the distance from the centre by this
// radius.
constexpr double kHalfSquare = 16384;
// A focal point on the circle itself leaves half the plane undefined.
constexpr double kMaxFocal = 0.998;

// The sRGB transfer curve, from a byte to linear light 0..1: 255 gives 1, 0 gives 0.
double ToLinear(double c)
{
    c /= 255;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The inverse curve, scaled back to 0..255 but not rounded; Byte rounds it.
double ToSrgb(double l)
{
    const double c = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
    return c * 255;
}

// Rounds half up, then clamps: 127.5 gives 128, and 255.6 gives floor(256.1) = 256, clamped to
// 255.
uint8_t Byte(double v) { return static_cast<uint8_t>(std::max(0.0, std::min(255.0, std::floor(v + 0.5)))); }

// Alpha is always mixed directly; only colour goes through linear light. Halfway from 0 to 255
// gives 128 directly, but 188 in linear light (0.5 maps back to about 187.5).
Rgba Mix(Rgba a, Rgba b, double t, bool linear)
{
    const auto channel = [&](uint8_t x, uint8_t y) {
        if (!linear)
            return Byte(x + (y - x) * t);
        const double lx = ToLinear(x), ly = ToLinear(y);
        return Byte(ToSrgb(lx + (ly - lx) * t));
    };
    return Rgba{channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), Byte(a.a + (b.a - a.a) * t)};
}

} // namespace

GradientRamp BuildRamp(const FillStyle& fill, const ColorTransform& color)
{
    GradientRamp ramp{};
    const auto& stops = fill.stops;
    // No records leave every entry zero.
    if (stops.empty())
        return ramp;
    int next = 0; // the first entry no record holds or passed
    int previousAt = -1;
    Rgba previous{};
    for (const GradientStop& stop : stops) {
        // Once entry 255 is taken, the records after it have no entry left and show nowhere.
        if (next > 255)
            break;
        const Rgba c = color.Apply(stop.color);
        // Records at 10, 10, 5 land at 10, 11 and 12, so a record never overwrites an earlier one.
        const int at = std::max<int>(stop.ratio, next);
        for (int i = next; i < at; ++i) {
            // With the previous record at 0 and this one at 4, entries 1..3 get t = 0.25, 0.5 and
            // 0.75; before the first record, entries take its colour unmixed.
            const double t = static_cast<double>(i - previousAt) / (at - previousAt);
            ramp[i] = Premultiplied(previousAt < 0 ? c : Mix(previous, c, t, fill.linearRgb));
        }
        ramp[at] = Premultiplied(c);
        previous = c;
        previousAt = at;
        next = at + 1;
    }
    for (int i = next; i < 256; ++i)
        ramp[i] = Premultiplied(previous);
    return ramp;
}

// Linear: only gx counts, so -16384, 0 and 16384 give 0, 0.5 and 1.
double RampPosition(const FillStyle& fill, double gx, double gy)
{
    if (fill.kind == FillKind::Linear)
        return (gx + kHalfSquare) / (2 * kHalfSquare);
    const double focal = fill.kind == FillKind::Focal ? std::max(-kMaxFocal, std::min(kMaxFocal, fill.focal)) : 0;
    if (focal == 0)
        return std::sqrt(gx * gx + gy * gy) / kHalfSquare;
    // The ramp runs from the focal point F to the circle along the ray
    // through the point: position = |P - F| / |Q - F| with Q on the circle.
    const double fx = focal * kHalfSquare;
    const double dx = gx - fx, dy = gy;
    const double dd = dx * dx + dy * dy;
    if (dd == 0)
        return 0;
    const double fd = fx * dx;
    const double c = fx * fx - kHalfSquare * kHalfSquare; // negative: F inside the circle
    // The positive root of dd·s² + 2·fd·s + c = 0, which puts Q = F + s·(P - F) on the circle; c <
    // 0 keeps the root real and positive. With focal 0.5 (fx = 8192) and P = (16384, 0), s = 1 and
    // the position is 1.
    const double s = (-fd + std::sqrt(fd * fd - dd * c)) / dd;
    return 1 / s;
}

int SpreadIndex(Spread spread, double position)
{
    // An infinite or NaN position takes the last entry.
    if (!std::isfinite(position))
        return 255;
    double t = position;
    if (spread == Spread::Repeat) {
        t -= std::floor(t);
    } else if (spread == Spread::Reflect) {
        // Reflect folds every period of 2 back onto 0..1: 1.25 becomes 0.75, index floor(191.25 +
        // 0.5) = 191; Repeat would give 0.25, index 64.
        t = std::fmod(std::fabs(t), 2.0);
        if (t > 1)
            t = 2 - t;
    }
    const double index = std::floor(t * 255 + 0.5);
    return index < 0 ? 0 : index > 255 ? 255 : static_cast<int>(index);
}

void PaintGradient(const FillStyle& fill, const GradientRamp& ramp, const Matrix& toGradient, int x0, int y0, int w,
                   int h, uint32_t* pixels, int rowPixels)
{
    // Linear gradients step by a constant along each row; the others
    // step their point in the gradient square.
    const bool linear = fill.kind == FillKind::Linear;
    // One device pixel to the right adds toGradient.a to gx, so the linear position grows by this
    // much per pixel.
    const double step = toGradient.a / (2 * kHalfSquare);
    for (int y = 0; y < h; ++y) {
        // Computed in size_t so a large row offset cannot overflow int.
        uint32_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(rowPixels);
        const double px = x0 + 0.5, py = y0 + y + 0.5;
        double gx = toGradient.a * px + toGradient.c * py + toGradient.tx;
        double gy = toGradient.b * px + toGradient.d * py + toGradient.ty;
        if (linear) {
            double pos = (gx + kHalfSquare) / (2 * kHalfSquare);
            // Pad clamps inline, rounding the same way as SpreadIndex, without its call.
            if (fill.spread == Spread::Pad) {
                for (int x = 0; x < w; ++x, pos += step) {
                    const double i = std::floor(pos * 255 + 0.5);
                    row[x] = ramp[i <= 0 ? 0 : i >= 255 ? 255 : static_cast<int>(i)];
                }
            } else {
                for (int x = 0; x < w; ++x, pos += step)
                    row[x] = ramp[SpreadIndex(fill.spread, pos)];
            }
            continue;
        }
        for (int x = 0; x < w; ++x, gx += toGradient.a, gy += toGradient.b)
            row[x] = ramp[SpreadIndex(fill.spread, RampPosition(fill, gx, gy))];
    }
}

bool SetGradientSource(cairo_t* cr, const FillStyle& fill, const ColorTransform& color, bool stroke)
{
    if (fill.stops.empty())
        return false;
    cairo_matrix_t cm;
    cairo_get_matrix(cr, &cm);
    // Composes the cairo matrix (field order xx, yx, xy, yy, x0, y0) with the fill's matrix,
    // giving the mapping between the gradient square and device space.
    const Matrix toDevice = Matrix{cm.xx, cm.yx, cm.xy, cm.yy, cm.x0, cm.y0} * fill.matrix;
    const double det = toDevice.Determinant();
    // A singular or near-singular mapping cannot be inverted, so nothing is drawn.
    if (!std::isfinite(det) || std::fabs(det) < 1e-18)
        return false;
    Matrix toGradient;
    // Closed-form inverse of the 2x3 affine matrix, giving device space to the gradient square.
    toGradient.a = toDevice.d / det;
    toGradient.b = -toDevice.b / det;
    toGradient.c = -toDevice.c / det;
    toGradient.d = toDevice.a / det;
    toGradient.tx = (toDevice.c * toDevice.ty - toDevice.d * toDevice.tx) / det;
    toGradient.ty = (toDevice.b * toDevice.tx - toDevice.a * toDevice.ty) / det;

    // The path is kept in device space, so with the identity matrix its
    // extents come out in device pixels.
    cairo_identity_matrix(cr);
    double x1, y1, x2, y2, cx1, cy1, cx2, cy2;
    if (stroke)
        cairo_stroke_extents(cr, &x1, &y1, &x2, &y2);
    else
        cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
    cairo_clip_extents(cr, &cx1, &cy1, &cx2, &cy2);
    // Intersects the path's extents with the clip, rounded outward to whole pixels; an empty area
    // or one over 16384 pixels on a side returns false.
    const int left = static_cast<int>(std::floor(std::max(x1, cx1)));
    const int top = static_cast<int>(std::floor(std::max(y1, cy1)));
    const int right = static_cast<int>(std::ceil(std::min(x2, cx2)));
    const int bottom = static_cast<int>(std::ceil(std::min(y2, cy2)));
    bool ok = false;
    if (right > left && bottom > top && right - left <= 16384 && bottom - top <= 16384) {
        const int w = right - left, h = bottom - top;
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
            // Flushed before writing to its data directly, and marked dirty after, as cairo
            // requires for direct access.
            cairo_surface_flush(surface);
            PaintGradient(fill, BuildRamp(fill, color), toGradient, left, top, w, h,
                          reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface)),
                          cairo_image_surface_get_stride(surface) / 4);
            cairo_surface_mark_dirty(surface);
            // Placed at (left, top) under the identity matrix, so surface pixel (0, 0) is device
            // pixel (left, top), the origin PaintGradient used.
            cairo_set_source_surface(cr, surface, left, top);
            ok = true;
        }
        // The source pattern holds its own reference, so this one can be released.
        cairo_surface_destroy(surface);
    }
    // Puts back the caller's matrix on both the success and failure paths after the identity was
    // set.
    cairo_set_matrix(cr, &cm);
    return ok;
}

} // namespace swf
