/*
 * Reads filter records from a bit stream, applies them in order to a block of premultiplied ARGB
 * pixels, and predicts how far and how expensively they spread. ApplyFilters unpacks the pixels
 * into four float planes in scratch.layer, runs each filter over those planes, and packs the
 * result back. Shadows and glows build a shifted, blurred alpha plane with SpreadPlane. Bevels
 * build two such planes. FilterScratch holds the reused buffers, and FilterWork counts plain and
 * blurred plane passes; FilterWorkOf predicts the same counts from a pixel count alone, and
 * FilterReach predicts the spread past the source's edges.
 */
#include "swf/Filters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "swf/Gradient.h"

namespace swf {

namespace {

// Wider blurs look no different and would only cost time.
constexpr double kMaxBlur = 255;

// Signed 16.16 fixed point: 0x00018000 reads as 1.5.
double Fixed(BitReader& in) { return static_cast<int32_t>(in.U32()) / 65536.0; }
// Signed 8.8 fixed point: 0x0180 (384) reads as 1.5.
double Fixed8(BitReader& in) { return in.S16() / 256.0; }
// Reinterprets the 32 bits as a float; NaN or infinity becomes 0, so later sums and divisions stay
// finite.
float Float(BitReader& in)
{
    const uint32_t v = in.U32();
    float f;
    std::memcpy(&f, &v, sizeof f);
    return std::isfinite(f) ? f : 0.0f;
}

// A count byte, then every stop's colour, then every stop's ratio, in two separate runs rather
// than colour and ratio per stop; a count of 0 leaves the gradient empty.
void ReadGradientStops(BitReader& in, Filter& f)
{
    const size_t n = in.U8();
    f.gradient.resize(n);
    for (GradientStop& s : f.gradient)
        s.color = in.ReadRgba();
    for (GradientStop& s : f.gradient)
        s.ratio = in.U8();
}

// Passes over a plane (see FilterWork) of each step of a filter.
constexpr double kLoadPasses = 4, kStorePasses = 4; // the layer's four planes
constexpr double kSpreadPasses = 1;                 // an effect's alpha moved
constexpr double kComposePasses = 4;                // the layer's planes written anew
constexpr double kKernelSourcePasses = 4;           // what a kernel reads

// rowPixels is the source's stride, while the planes are packed at width w, so row padding is
// dropped. Each channel becomes 0..1 as stored (premultiplied): 0x80800000 gives a ≈ 0.502 and r ≈
// 0.502.
void Load(const uint32_t* pixels, int w, int h, int rowPixels, FilterPlanes& p)
{
    p.w = w;
    p.h = h;
    const size_t n = static_cast<size_t>(w) * h;
    for (std::vector<float>* plane : {&p.a, &p.r, &p.g, &p.b})
        plane->resize(n);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t v = pixels[static_cast<size_t>(y) * rowPixels + x];
            const size_t i = static_cast<size_t>(y) * w + x;
            p.a[i] = (v >> 24) / 255.0f;
            p.r[i] = ((v >> 16) & 0xFF) / 255.0f;
            p.g[i] = ((v >> 8) & 0xFF) / 255.0f;
            p.b[i] = (v & 0xFF) / 255.0f;
        }
}

// Rounds to the nearest byte and clamps: 0.5 gives floor(128.0) = 128, -0.1 gives 0 and 1.2 gives
// 255.
uint32_t ToByte(float v) { return static_cast<uint32_t>(std::max(0.0f, std::min(255.0f, std::floor(v * 255 + 0.5f)))); }

// Each colour is capped at the pixel's alpha, so the packed result stays valid premultiplied even
// where a filter pushed colour above coverage.
void Store(const FilterPlanes& p, uint32_t* pixels, int rowPixels)
{
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const size_t i = static_cast<size_t>(y) * p.w + x;
            const uint32_t a = ToByte(p.a[i]);
            pixels[static_cast<size_t>(y) * rowPixels + x] =
                a << 24 | std::min(a, ToByte(p.r[i])) << 16 | std::min(a, ToByte(p.g[i])) << 8 | std::min(a, ToByte(p.b[i]));
        }
}

// One box pass of width `size` along a line of n values `step` apart;
// the box's end taps take the fraction of a pixel it covers. Values
// beyond the line are `outside`.
void BoxLine(float* line, int n, size_t step, double size, float outside, std::vector<double>& sums)
{
    // For size 3: half 1.5, inner 1, edge 0, so taps i-1..i+1 each weigh 1. For size 4: half 2,
    // inner 1, edge 0.5, so i-2 and i+2 are also added at half weight; the total weight is 4 in
    // both cases.
    const double half = size / 2;
    const int inner = static_cast<int>(std::floor(half - 0.5));
    const double edge = half - (inner + 0.5);
    // Prefix sums of the original values make each output cost the same at any width, and let the
    // loop below overwrite the line in place.
    sums.assign(static_cast<size_t>(n) + 1, 0);
    for (int i = 0; i < n; ++i)
        sums[i + 1] = sums[i] + line[i * step];
    // Taps past either end each count as `outside`, so the line's edges blend with what lies
    // beyond rather than shrinking the box.
    const auto sum = [&](int from, int to) { // inclusive, may run past the line
        double s = 0;
        if (from < 0) {
            s += -from * static_cast<double>(outside);
            from = 0;
        }
        if (to >= n) {
            s += (to - n + 1) * static_cast<double>(outside);
            to = n - 1;
        }
        if (to >= from)
            s += sums[to + 1] - sums[from];
        return s;
    };
    // One original value at i, or `outside` when i is off the line, for the fractional end taps.
    const auto value = [&](int i) { return i < 0 || i >= n ? static_cast<double>(outside) : sums[i + 1] - sums[i]; };
    for (int i = 0; i < n; ++i) {
        double s = sum(i - inner, i + inner);
        if (edge > 0)
            s += edge * (value(i - inner - 1) + value(i + inner + 1));
        // Dividing by the full box width keeps a constant line (equal to `outside`) constant.
        line[i * step] = static_cast<float>(s / size);
    }
}

// A blur's box width on the device, given in stage pixels.
double BlurWidth(double stagePixels, double scale) { return std::min(stagePixels, kMaxBlur) * scale; }

// Each pass blurs rows, then columns. An axis whose device width is 1 or less is skipped. Each
// axis pass adds w*h to done.blurred.
void Blur(std::vector<float>& plane, int w, int h, double sizeX, double sizeY, int passes, float outside,
          FilterScratch& scratch, FilterWork& done)
{
    // Columns are blurred a strip at a time, copied out one after the
    // other: going down a column of a wide plane would miss the cache at
    // every pixel.
    constexpr int kStrip = 16;
    const double pixels = static_cast<double>(w) * h;
    std::vector<float>& strip = scratch.strip;
    // The strip buffer holds kStrip columns of height h and is only needed when a vertical pass
    // runs.
    if (sizeY > 1)
        strip.resize(static_cast<size_t>(kStrip) * h);
    for (int pass = 0; pass < passes; ++pass) {
        if (sizeX > 1) {
            for (int y = 0; y < h; ++y)
                BoxLine(plane.data() + static_cast<size_t>(y) * w, w, 1, sizeX, outside, scratch.sums);
            done.blurred += pixels;
        }
        if (!(sizeY > 1))
            continue;
        // Up to 16 columns at a time are copied into contiguous runs, blurred, and copied back;
        // the last strip may be narrower, e.g. w = 40 gives strips of 16, 16 and 8.
        for (int x0 = 0; x0 < w; x0 += kStrip) {
            const int columns = std::min(kStrip, w - x0);
            for (int y = 0; y < h; ++y)
                for (int c = 0; c < columns; ++c)
                    strip[static_cast<size_t>(c) * h + y] = plane[static_cast<size_t>(y) * w + x0 + c];
            for (int c = 0; c < columns; ++c)
                BoxLine(strip.data() + static_cast<size_t>(c) * h, h, 1, sizeY, outside, scratch.sums);
            for (int y = 0; y < h; ++y)
                for (int c = 0; c < columns; ++c)
                    plane[static_cast<size_t>(y) * w + x0 + c] = strip[static_cast<size_t>(c) * h + y];
        }
        done.blurred += pixels;
    }
}

// The source's alpha (or its inverse) moved by (dx, dy) whole pixels and
// blurred, into `out`.
void SpreadPlane(const Filter& f, double scale, int dx, int dy, bool inverse, std::vector<float>& out,
                 FilterScratch& scratch, FilterWork& done)
{
    // Only the layer's alpha plane is read; colour does not shape a shadow, glow or bevel.
    const FilterPlanes& src = scratch.layer;
    const int w = src.w, h = src.h;
    // An inverse plane (inner effects) treats pixels shifted in from beyond the layer as fully
    // covered, an ordinary one as empty. Blur gets the same value, so the layer's edge blurs
    // consistently.
    const float outside = inverse ? 1.0f : 0.0f;
    out.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        float* row = out.data() + static_cast<size_t>(y) * w;
        // Reading from y - dy moves the plane by +dy: with dy = 3, row 3 takes source row 0 and
        // rows 0..2 are filled with `outside`.
        const int sy = y - dy;
        if (sy < 0 || sy >= h) {
            std::fill(row, row + w, outside);
            continue;
        }
        const float* from = src.a.data() + static_cast<size_t>(sy) * w;
        for (int x = 0; x < w; ++x) {
            const int sx = x - dx;
            row[x] = sx < 0 || sx >= w ? outside : inverse ? 1 - from[sx] : from[sx];
        }
    }
    done.plain += static_cast<double>(w) * h * kSpreadPasses;
    // A pass count of 0 in the file still blurs once.
    Blur(out, w, h, BlurWidth(f.blurX, scale), BlurWidth(f.blurY, scale), std::max(1, f.passes), outside, scratch,
         done);
}

// Scales and clamps to 0..1: 0.4 at strength 2 gives 0.8, and 0.7 gives 1.4, clamped to 1.
float Strengthened(float v, double strength) { return std::min(1.0f, std::max(0.0f, static_cast<float>(v * strength))); }

struct Premul {
    float a = 0, r = 0, g = 0, b = 0;
};

// The colour, premultiplied at alpha scaled by `amount`: (255,0,0,128) at 0.5 gives a ≈ 0.251 and
// r ≈ 0.251.
Premul Scaled(Rgba c, float amount)
{
    const float a = c.a / 255.0f * amount;
    return Premul{a, c.r / 255.0f * a, c.g / 255.0f * a, c.b / 255.0f * a};
}

// The position is rounded to an index 0..255 (0.5 gives 128), and that entry is unpacked the way
// Load unpacks a pixel.
Premul FromRamp(const GradientRamp& ramp, float position)
{
    const uint32_t v = ramp[static_cast<size_t>(std::max(0.0f, std::min(255.0f, std::floor(position * 255 + 0.5f))))];
    return Premul{(v >> 24) / 255.0f, ((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f, (v & 0xFF) / 255.0f};
}

// The ramp is built from the filter's stops, with a default-constructed ColorTransform.
GradientRamp RampOf(const Filter& f)
{
    FillStyle fill;
    fill.stops = f.gradient;
    return BuildRamp(fill, ColorTransform());
}

// Puts effect colour `e` with the source at pixel i: under it (outer),
// on top of it (inner or full), instead of it (knockout, hidden source).
void Compose(FilterPlanes& p, size_t i, Premul e, bool onTopOfSource, bool knockout, bool compositeSource)
{
    // The source alpha is taken before any plane is written, since each branch still needs it. In
    // the last branch the source lies over the effect: sa 0.5 with e.a 0.6 gives alpha 0.5 + 0.6 ×
    // 0.5 = 0.8.
    const float sa = p.a[i];
    if (knockout) {
        // An outer knockout keeps the effect only where the source leaves room (1 - sa); an inner
        // one keeps it whole, since it was already limited to the source.
        const float keep = onTopOfSource ? 1.0f : 1 - sa;
        p.a[i] = e.a * keep;
        p.r[i] = e.r * keep;
        p.g[i] = e.g * keep;
        p.b[i] = e.b * keep;
    } else if (!compositeSource) {
        p.a[i] = e.a;
        p.r[i] = e.r;
        p.g[i] = e.g;
        p.b[i] = e.b;
    } else if (onTopOfSource) {
        p.a[i] = e.a + sa * (1 - e.a);
        p.r[i] = e.r + p.r[i] * (1 - e.a);
        p.g[i] = e.g + p.g[i] * (1 - e.a);
        p.b[i] = e.b + p.b[i] * (1 - e.a);
    } else {
        p.a[i] = sa + e.a * (1 - sa);
        p.r[i] += e.r * (1 - sa);
        p.g[i] += e.g * (1 - sa);
        p.b[i] += e.b * (1 - sa);
    }
}

// The distance is clamped to ±255 stage pixels, scaled, and split by the angle in radians into
// whole device pixels. Distance 4 at angle 0.785 and scale 1 gives dx = dy = lround(2.83) = 3.
void Offset(const Filter& f, double scale, int& dx, int& dy)
{
    const double d = std::max(-kMaxBlur, std::min(kMaxBlur, f.distance)) * scale;
    dx = static_cast<int>(std::lround(std::cos(f.angle) * d));
    dy = static_cast<int>(std::lround(std::sin(f.angle) * d));
}

// Only a drop shadow is offset; a glow spreads in place. Inner effects spread the inverted alpha,
// so they grow inward from the source's edges.
void ShadowOrGlow(FilterScratch& scratch, const Filter& f, double scale, FilterWork& done)
{
    FilterPlanes& p = scratch.layer;
    int dx = 0, dy = 0;
    if (f.type == Filter::Type::DropShadow)
        Offset(f, scale, dx, dy);
    SpreadPlane(f, scale, dx, dy, f.inner, scratch.spread, scratch, done);
    const bool gradient = f.type == Filter::Type::GradientGlow;
    const GradientRamp ramp = gradient ? RampOf(f) : GradientRamp{};
    const std::vector<float>& s = scratch.spread;
    for (size_t i = 0; i < s.size(); ++i) {
        const float amount = Strengthened(s[i], f.strength);
        Premul e = gradient ? FromRamp(ramp, amount) : Scaled(f.color, amount);
        if (f.inner) {
            // An inner shadow lies only over the source.
            e.a *= p.a[i];
            e.r *= p.a[i];
            e.g *= p.a[i];
            e.b *= p.a[i];
        }
        Compose(p, i, e, f.inner, f.knockout, f.compositeSource);
    }
    done.plain += static_cast<double>(s.size()) * kComposePasses;
}

// A bevel takes two spreads of the alpha at opposite offsets. Their difference, -1..1, picks the
// highlight colour where positive and the shadow colour where negative. A gradient bevel maps it
// to ramp positions 0..1, so 0 reads the ramp's middle.
void Bevel(FilterScratch& scratch, const Filter& f, double scale, FilterWork& done)
{
    FilterPlanes& p = scratch.layer;
    int dx = 0, dy = 0;
    Offset(f, scale, dx, dy);
    // Lit from the side the shadow is cast away from.
    SpreadPlane(f, scale, -dx, -dy, false, scratch.lit, scratch, done);
    SpreadPlane(f, scale, dx, dy, false, scratch.spread, scratch, done);
    const std::vector<float>&lit = scratch.lit, &dark = scratch.spread;
    const bool gradient = f.type == Filter::Type::GradientBevel;
    const GradientRamp ramp = gradient ? RampOf(f) : GradientRamp{};
    for (size_t i = 0; i < lit.size(); ++i) {
        // Both planes are clamped before subtracting: lit 0.9 and dark 0.3 give 0.6; at strength 2
        // that is 1.2, clamped to 1.
        const float light = Strengthened(lit[i], 1) - Strengthened(dark[i], 1);
        const float v = std::max(-1.0f, std::min(1.0f, static_cast<float>(light * f.strength)));
        Premul e = gradient ? FromRamp(ramp, (v + 1) / 2) : v >= 0 ? Scaled(f.highlight, v) : Scaled(f.color, -v);
        // On top, the effect covers everywhere; inner, only where the source is; outer, only where
        // it is not.
        const float where = f.onTop ? 1.0f : f.inner ? p.a[i] : 1 - p.a[i];
        e.a *= where;
        e.r *= where;
        e.g *= where;
        e.b *= where;
        Compose(p, i, e, f.inner || f.onTop, f.knockout, f.compositeSource);
    }
    done.plain += static_cast<double>(lit.size()) * kComposePasses;
}

// Straight 0..255 channels of pixel i.
void Straight(const FilterPlanes& p, size_t i, float out[4])
{
    // Unpremultiplies to 0..255 channels; a pixel with zero alpha reads as black.
    const float a = p.a[i];
    out[3] = a * 255;
    out[0] = a > 0 ? p.r[i] / a * 255 : 0;
    out[1] = a > 0 ? p.g[i] / a * 255 : 0;
    out[2] = a > 0 ? p.b[i] / a * 255 : 0;
}

// Clamps each straight channel to 0..255, then premultiplies again by the clamped alpha.
void SetStraight(FilterPlanes& p, size_t i, const float c[4])
{
    const float a = std::max(0.0f, std::min(255.0f, c[3])) / 255;
    p.a[i] = a;
    p.r[i] = std::max(0.0f, std::min(255.0f, c[0])) / 255 * a;
    p.g[i] = std::max(0.0f, std::min(255.0f, c[1])) / 255 * a;
    p.b[i] = std::max(0.0f, std::min(255.0f, c[2])) / 255 * a;
}

// Both sizes must be nonzero and the matrix must hold exactly X*Y values; otherwise Convolve does
// nothing and the reach is 0.
bool KernelUsable(const Filter& f)
{
    return f.matrixX > 0 && f.matrixY > 0 && f.matrix.size() == static_cast<size_t>(f.matrixX) * f.matrixY;
}

// Only nonzero taps are counted, matching the taps Convolve skips, so the work estimate follows
// what is actually computed.
double KernelTaps(const Filter& f)
{
    return static_cast<double>(std::count_if(f.matrix.begin(), f.matrix.end(), [](float k) { return k != 0; }));
}

void Convolve(FilterScratch& scratch, const Filter& f, FilterWork& done)
{
    if (!KernelUsable(f))
        return;
    FilterPlanes& p = scratch.layer;
    // The kernel reads the layer as it was, in straight channels: r, g, b
    // and a hold 0..255.
    FilterPlanes& src = scratch.source;
    // A straight copy of the whole layer is needed because results are written into p while later
    // pixels still read their neighbours' original values.
    src.w = p.w;
    src.h = p.h;
    const size_t n = p.a.size();
    for (std::vector<float>* plane : {&src.a, &src.r, &src.g, &src.b})
        plane->resize(n);
    for (size_t i = 0; i < n; ++i) {
        float c[4];
        Straight(p, i, c);
        src.r[i] = c[0], src.g[i] = c[1], src.b[i] = c[2], src.a[i] = c[3];
    }
    // A divisor of 0 is taken as 1.
    const float divisor = f.divisor != 0 ? static_cast<float>(f.divisor) : 1.0f;
    const float fallback[4] = {static_cast<float>(f.defaultColor.r), static_cast<float>(f.defaultColor.g),
                               static_cast<float>(f.defaultColor.b), static_cast<float>(f.defaultColor.a)};
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (int j = 0; j < f.matrixY; ++j)
                for (int i = 0; i < f.matrixX; ++i) {
                    const float k = f.matrix[static_cast<size_t>(j) * f.matrixX + i];
                    if (k == 0)
                        continue;
                    // The kernel is centred at size/2: a 3-wide kernel reads offsets -1..1, a
                    // 4-wide one -2..1.
                    int sx = x + i - f.matrixX / 2, sy = y + j - f.matrixY / 2;
                    // A tap off the layer reads the nearest edge pixel when clamp is set, and
                    // otherwise the filter's default colour in straight channels.
                    if (sx < 0 || sy < 0 || sx >= p.w || sy >= p.h) {
                        if (!f.clamp) {
                            for (int c = 0; c < 4; ++c)
                                sum[c] += k * fallback[c];
                            continue;
                        }
                        sx = std::max(0, std::min(p.w - 1, sx));
                        sy = std::max(0, std::min(p.h - 1, sy));
                    }
                    const size_t at = static_cast<size_t>(sy) * p.w + sx;
                    sum[0] += k * src.r[at];
                    sum[1] += k * src.g[at];
                    sum[2] += k * src.b[at];
                    sum[3] += k * src.a[at];
                }
            const size_t at = static_cast<size_t>(y) * p.w + x;
            float out[4];
            for (int c = 0; c < 4; ++c)
                out[c] = sum[c] / divisor + static_cast<float>(f.bias);
            if (f.preserveAlpha)
                out[3] = src.a[at];
            SetStraight(p, at, out);
        }
    done.blurred += static_cast<double>(n) * KernelTaps(f);
    done.plain += static_cast<double>(n) * (kKernelSourcePasses + kComposePasses);
}

// Each row of five maps straight 0..255 r, g, b, a to one output channel, its fifth value an
// offset in those units; row 3 gives the new alpha.
void ColorMatrix(FilterPlanes& p, const Filter& f, FilterWork& done)
{
    for (size_t i = 0; i < p.a.size(); ++i) {
        float in[4], out[4];
        Straight(p, i, in);
        for (int row = 0; row < 4; ++row) {
            const float* m = f.colorMatrix.data() + row * 5;
            out[row] = m[0] * in[0] + m[1] * in[1] + m[2] * in[2] + m[3] * in[3] + m[4];
        }
        SetStraight(p, i, out);
    }
    done.plain += static_cast<double>(p.a.size()) * kComposePasses;
}

} // namespace

// A count byte, then for each record a type byte; types above 7 throw FormatError. Each record
// ends byte-aligned through Align.
std::vector<Filter> ReadFilters(BitReader& in)
{
    std::vector<Filter> filters;
    const unsigned count = in.U8();
    for (unsigned n = 0; n < count; ++n) {
        Filter f;
        const uint8_t type = in.U8();
        if (type > 7)
            throw FormatError("unknown filter");
        f.type = static_cast<Filter::Type>(type);
        switch (f.type) {
        case Filter::Type::DropShadow:
        case Filter::Type::Glow:
            f.color = in.ReadRgba();
            f.blurX = Fixed(in);
            f.blurY = Fixed(in);
            if (f.type == Filter::Type::DropShadow) {
                f.angle = Fixed(in);
                f.distance = Fixed(in);
            }
            f.strength = Fixed8(in);
            f.inner = in.Flag();
            f.knockout = in.Flag();
            f.compositeSource = in.Flag();
            // The passes field and the 3 flag bits before it fill one byte; Blur below pads its 5
            // bits with 3 unused ones.
            f.passes = static_cast<int>(in.UB(5));
            break;
        case Filter::Type::Blur:
            f.blurX = Fixed(in);
            f.blurY = Fixed(in);
            f.passes = static_cast<int>(in.UB(5));
            in.UB(3);
            break;
        case Filter::Type::Bevel:
        case Filter::Type::GradientGlow:
        case Filter::Type::GradientBevel:
            if (f.type == Filter::Type::Bevel) {
                f.color = in.ReadRgba();
                f.highlight = in.ReadRgba();
            } else {
                ReadGradientStops(in, f);
            }
            f.blurX = Fixed(in);
            f.blurY = Fixed(in);
            f.angle = Fixed(in);
            f.distance = Fixed(in);
            f.strength = Fixed8(in);
            f.inner = in.Flag();
            f.knockout = in.Flag();
            f.compositeSource = in.Flag();
            f.onTop = in.Flag();
            f.passes = static_cast<int>(in.UB(4));
            break;
        case Filter::Type::Convolution: {
            f.matrixX = in.U8();
            f.matrixY = in.U8();
            // The divisor and bias come through Float, so NaN or infinite values read as 0.
            f.divisor = Float(in);
            f.bias = Float(in);
            f.matrix.resize(static_cast<size_t>(f.matrixX) * f.matrixY);
            for (float& v : f.matrix)
                v = Float(in);
            f.defaultColor = in.ReadRgba();
            // Six unused bits precede the clamp and preserveAlpha flags in the last byte.
            in.UB(6);
            f.clamp = in.Flag();
            f.preserveAlpha = in.Flag();
            break;
        }
        case Filter::Type::ColorMatrix:
            for (float& v : f.colorMatrix)
                v = Float(in);
            break;
        }
        in.Align();
        filters.push_back(std::move(f));
    }
    return filters;
}

FilterWork ApplyFilters(const std::vector<Filter>& filters, double scale, uint32_t* pixels, int width, int height,
                        int rowPixels, bool blur, FilterScratch& scratch)
{
    // The pixels stay untouched and no work is counted when the block is empty or every filter is
    // one LeftOutWithoutBlur drops while blur is off.
    FilterWork done;
    const auto left = [blur](const Filter& f) { return !blur && LeftOutWithoutBlur(f); };
    if (width <= 0 || height <= 0 || std::all_of(filters.begin(), filters.end(), left))
        return done;
    FilterPlanes& p = scratch.layer;
    Load(pixels, width, height, rowPixels, p);
    const double n = static_cast<double>(width) * height;
    done.plain += n * kLoadPasses;
    Filter sharp;
    for (const Filter& given : filters) {
        if (left(given))
            continue;
        // Without blur, each filter runs as a copy with zero blur widths; offsets, strength and
        // composition still apply, but Blur skips both axes.
        if (!blur) {
            sharp = given;
            sharp.blurX = sharp.blurY = 0;
        }
        const Filter& f = blur ? given : sharp;
        switch (f.type) {
        case Filter::Type::Blur:
            // A plain blur treats all four premultiplied planes alike, with transparent black
            // beyond the edges.
            for (std::vector<float>* plane : {&p.a, &p.r, &p.g, &p.b})
                Blur(*plane, p.w, p.h, BlurWidth(f.blurX, scale), BlurWidth(f.blurY, scale), std::max(1, f.passes), 0,
                     scratch, done);
            break;
        case Filter::Type::DropShadow:
        case Filter::Type::Glow:
        case Filter::Type::GradientGlow:
            ShadowOrGlow(scratch, f, scale, done);
            break;
        case Filter::Type::Bevel:
        case Filter::Type::GradientBevel:
            Bevel(scratch, f, scale, done);
            break;
        case Filter::Type::Convolution:
            Convolve(scratch, f, done);
            break;
        case Filter::Type::ColorMatrix:
            ColorMatrix(p, f, done);
            break;
        }
    }
    Store(p, pixels, rowPixels);
    done.plain += n * kStorePasses;
    return done;
}

namespace {

// How far one axis of a blur spreads: each pass's box reaches the pixel
// past its half width.
double BlurReach(double width, int passes) { return width > 1 ? std::max(1, passes) * (std::floor(width / 2) + 1) : 0; }

// Whether a gradient filter's ramp gives colour at `position` (0..1),
// where it lies over pixels the layer leaves transparent.
bool RampShows(const Filter& f, float position) { return FromRamp(RampOf(f), position).a > 0; }

// How many device pixels past the source's edge one filter may colour. HUGE_VAL means it can
// colour pixels at any distance, such as an outer gradient glow whose ramp is visible at position
// 0.
double OneFilterReach(const Filter& f, double scale)
{
    const double blur = std::max(BlurReach(BlurWidth(f.blurX, scale), f.passes),
                                 BlurReach(BlurWidth(f.blurY, scale), f.passes));
    // The offset's reach rounds up and adds one: distance 2.3 at scale 1 gives 4.
    const double offset = std::ceil(std::min(kMaxBlur, std::fabs(f.distance)) * scale) + 1;
    switch (f.type) {
    case Filter::Type::Blur:
        return blur;
    case Filter::Type::Glow:
        return blur;
    case Filter::Type::GradientGlow:
        // Far from the source the glow's amount is 0: the ramp's start.
        return !f.inner && RampShows(f, 0) ? HUGE_VAL : blur;
    case Filter::Type::DropShadow:
        return blur + offset;
    case Filter::Type::Bevel:
        return blur + offset;
    case Filter::Type::GradientBevel:
        // Far from the source neither side is lit: the ramp's middle.
        return (f.onTop || !f.inner) && RampShows(f, 0.5f) ? HUGE_VAL : blur + offset;
    case Filter::Type::Convolution:
        if (!KernelUsable(f))
            return 0;
        // Without preserveAlpha, a positive bias, or a visible default colour read off the layer,
        // gives alpha to transparent pixels anywhere.
        if (!f.preserveAlpha && (f.bias > 0 || (!f.clamp && f.defaultColor.a > 0)))
            return HUGE_VAL;
        return std::max(f.matrixX, f.matrixY);
    case Filter::Type::ColorMatrix:
        // Element 19 is the alpha row's offset; a positive one raises alpha on every transparent
        // pixel.
        return f.colorMatrix[19] > 0 ? HUGE_VAL : 0;
    }
    return HUGE_VAL;
}

} // namespace

// Reaches add up, since each filter spreads from what the previous one produced; one HUGE_VAL
// makes the sum HUGE_VAL.
double FilterReach(const std::vector<Filter>& filters, double scale)
{
    double reach = 0;
    for (const Filter& f : filters)
        reach += OneFilterReach(f, scale);
    return reach;
}

// Predicts the counts ApplyFilters adds to its FilterWork for the same filters, scale and blur
// setting, from the pixel count alone.
FilterWork FilterWorkOf(const std::vector<Filter>& filters, double scale, double pixels, bool blur)
{
    // A negative pixel count counts as none.
    pixels = std::max(0.0, pixels);
    FilterWork work;
    bool any = false;
    for (const Filter& f : filters) {
        if (!blur && LeftOutWithoutBlur(f))
            continue;
        any = true;
        // Blur passes over `planes` planes; none without blur.
        const auto blurPasses = [&](int planes) {
            if (!blur)
                return 0.0;
            // Only axes wider than one device pixel count, as in Blur: 0, 1 or 2 passes per plane
            // per blur pass.
            const int axes = (BlurWidth(f.blurX, scale) > 1) + (BlurWidth(f.blurY, scale) > 1);
            return pixels * planes * axes * std::max(1, f.passes);
        };
        switch (f.type) {
        case Filter::Type::Blur:
            work.blurred += blurPasses(4);
            break;
        case Filter::Type::DropShadow:
        case Filter::Type::Glow:
        case Filter::Type::GradientGlow:
            work.blurred += blurPasses(1);
            work.plain += pixels * (kSpreadPasses + kComposePasses);
            break;
        case Filter::Type::Bevel:
        case Filter::Type::GradientBevel:
            work.blurred += blurPasses(2);
            work.plain += pixels * (2 * kSpreadPasses + kComposePasses);
            break;
        case Filter::Type::Convolution:
            if (KernelUsable(f)) {
                work.blurred += pixels * KernelTaps(f);
                work.plain += pixels * (kKernelSourcePasses + kComposePasses);
            }
            break;
        case Filter::Type::ColorMatrix:
            work.plain += pixels * kComposePasses;
            break;
        }
    }
    // Loading and storing the planes is counted once, and only when some filter would run, as in
    // ApplyFilters.
    if (any)
        work.plain += pixels * (kLoadPasses + kStorePasses);
    return work;
}

} // namespace swf
