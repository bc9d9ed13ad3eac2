#include "swf/Filters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "swf/Gradient.h"

namespace swf {

namespace {

// Wider blurs look no different and would only cost time.
constexpr double kMaxBlur = 255;

double Fixed(BitReader& in) { return static_cast<int32_t>(in.U32()) / 65536.0; }
double Fixed8(BitReader& in) { return in.S16() / 256.0; }
float Float(BitReader& in)
{
    const uint32_t v = in.U32();
    float f;
    std::memcpy(&f, &v, sizeof f);
    return std::isfinite(f) ? f : 0.0f;
}

void ReadGradientStops(BitReader& in, Filter& f)
{
    const size_t n = in.U8();
    f.gradient.resize(n);
    for (GradientStop& s : f.gradient)
        s.color = in.ReadRgba();
    for (GradientStop& s : f.gradient)
        s.ratio = in.U8();
}

// Premultiplied colour planes, 0..1.
struct Planes {
    int w = 0, h = 0;
    std::vector<float> a, r, g, b;
    float At(const std::vector<float>& p, int x, int y) const { return p[static_cast<size_t>(y) * w + x]; }
};

Planes Load(const uint32_t* pixels, int w, int h, int rowPixels)
{
    Planes p;
    p.w = w;
    p.h = h;
    const size_t n = static_cast<size_t>(w) * h;
    p.a.resize(n);
    p.r.resize(n);
    p.g.resize(n);
    p.b.resize(n);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t v = pixels[static_cast<size_t>(y) * rowPixels + x];
            const size_t i = static_cast<size_t>(y) * w + x;
            p.a[i] = (v >> 24) / 255.0f;
            p.r[i] = ((v >> 16) & 0xFF) / 255.0f;
            p.g[i] = ((v >> 8) & 0xFF) / 255.0f;
            p.b[i] = (v & 0xFF) / 255.0f;
        }
    return p;
}

uint32_t ToByte(float v) { return static_cast<uint32_t>(std::max(0.0f, std::min(255.0f, std::floor(v * 255 + 0.5f)))); }

void Store(const Planes& p, uint32_t* pixels, int rowPixels)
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
    const double half = size / 2;
    const int inner = static_cast<int>(std::floor(half - 0.5));
    const double edge = half - (inner + 0.5);
    sums.assign(static_cast<size_t>(n) + 1, 0);
    for (int i = 0; i < n; ++i)
        sums[i + 1] = sums[i] + line[i * step];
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
    const auto value = [&](int i) { return i < 0 || i >= n ? static_cast<double>(outside) : sums[i + 1] - sums[i]; };
    for (int i = 0; i < n; ++i) {
        double s = sum(i - inner, i + inner);
        if (edge > 0)
            s += edge * (value(i - inner - 1) + value(i + inner + 1));
        line[i * step] = static_cast<float>(s / size);
    }
}

void Blur(std::vector<float>& plane, int w, int h, double sizeX, double sizeY, int passes, float outside)
{
    // Columns are blurred a strip at a time, copied out one after the
    // other: going down a column of a wide plane would miss the cache at
    // every pixel.
    constexpr int kStrip = 16;
    std::vector<double> sums;
    std::vector<float> strip(sizeY > 1 ? static_cast<size_t>(kStrip) * h : 0);
    for (int pass = 0; pass < passes; ++pass) {
        if (sizeX > 1)
            for (int y = 0; y < h; ++y)
                BoxLine(plane.data() + static_cast<size_t>(y) * w, w, 1, sizeX, outside, sums);
        if (!(sizeY > 1))
            continue;
        for (int x0 = 0; x0 < w; x0 += kStrip) {
            const int columns = std::min(kStrip, w - x0);
            for (int y = 0; y < h; ++y)
                for (int c = 0; c < columns; ++c)
                    strip[static_cast<size_t>(c) * h + y] = plane[static_cast<size_t>(y) * w + x0 + c];
            for (int c = 0; c < columns; ++c)
                BoxLine(strip.data() + static_cast<size_t>(c) * h, h, 1, sizeY, outside, sums);
            for (int y = 0; y < h; ++y)
                for (int c = 0; c < columns; ++c)
                    plane[static_cast<size_t>(y) * w + x0 + c] = strip[static_cast<size_t>(c) * h + y];
        }
    }
}

// The plane moved by (dx, dy) whole pixels.
std::vector<float> Shifted(const std::vector<float>& plane, int w, int h, int dx, int dy, float outside)
{
    std::vector<float> out(plane.size(), outside);
    for (int y = 0; y < h; ++y) {
        const int sy = y - dy;
        if (sy < 0 || sy >= h)
            continue;
        for (int x = 0; x < w; ++x) {
            const int sx = x - dx;
            if (sx >= 0 && sx < w)
                out[static_cast<size_t>(y) * w + x] = plane[static_cast<size_t>(sy) * w + sx];
        }
    }
    return out;
}

// The source's alpha (or its inverse) moved, blurred and strengthened.
std::vector<float> SpreadPlanes(const Planes& src, const Filter& f, double scale, int dx, int dy, bool inverse)
{
    std::vector<float> plane = src.a;
    if (inverse)
        for (float& v : plane)
            v = 1 - v;
    const float outside = inverse ? 1.0f : 0.0f;
    if (dx || dy)
        plane = Shifted(plane, src.w, src.h, dx, dy, outside);
    Blur(plane, src.w, src.h, std::min(f.blurX, kMaxBlur) * scale, std::min(f.blurY, kMaxBlur) * scale,
         std::max(1, f.passes), outside);
    for (float& v : plane)
        v = std::min(1.0f, std::max(0.0f, static_cast<float>(v * f.strength)));
    return plane;
}

struct Premul {
    float a = 0, r = 0, g = 0, b = 0;
};

Premul Scaled(Rgba c, float amount)
{
    const float a = c.a / 255.0f * amount;
    return Premul{a, c.r / 255.0f * a, c.g / 255.0f * a, c.b / 255.0f * a};
}

Premul FromRamp(const GradientRamp& ramp, float position)
{
    const uint32_t v = ramp[static_cast<size_t>(std::max(0.0f, std::min(255.0f, std::floor(position * 255 + 0.5f))))];
    return Premul{(v >> 24) / 255.0f, ((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f, (v & 0xFF) / 255.0f};
}

GradientRamp RampOf(const Filter& f)
{
    FillStyle fill;
    fill.stops = f.gradient;
    return BuildRamp(fill, ColorTransform());
}

// Puts effect colour `e` with the source at pixel i: under it (outer),
// on top of it (inner or full), instead of it (knockout, hidden source).
void Compose(Planes& p, size_t i, Premul e, bool onTopOfSource, bool knockout, bool compositeSource)
{
    const float sa = p.a[i];
    if (knockout) {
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

void Offset(const Filter& f, double scale, int& dx, int& dy)
{
    const double d = std::max(-kMaxBlur, std::min(kMaxBlur, f.distance)) * scale;
    dx = static_cast<int>(std::lround(std::cos(f.angle) * d));
    dy = static_cast<int>(std::lround(std::sin(f.angle) * d));
}

void ShadowOrGlow(Planes& p, const Filter& f, double scale)
{
    int dx = 0, dy = 0;
    if (f.type == Filter::Type::DropShadow)
        Offset(f, scale, dx, dy);
    const std::vector<float> s = SpreadPlanes(p, f, scale, dx, dy, f.inner);
    const bool gradient = f.type == Filter::Type::GradientGlow;
    const GradientRamp ramp = gradient ? RampOf(f) : GradientRamp{};
    for (size_t i = 0; i < s.size(); ++i) {
        Premul e = gradient ? FromRamp(ramp, s[i]) : Scaled(f.color, s[i]);
        if (f.inner) {
            // An inner shadow lies only over the source.
            e.a *= p.a[i];
            e.r *= p.a[i];
            e.g *= p.a[i];
            e.b *= p.a[i];
        }
        Compose(p, i, e, f.inner, f.knockout, f.compositeSource);
    }
}

void Bevel(Planes& p, const Filter& f, double scale)
{
    int dx = 0, dy = 0;
    Offset(f, scale, dx, dy);
    Filter blur = f;
    blur.strength = 1;
    // Lit from the side the shadow is cast away from.
    const std::vector<float> lit = SpreadPlanes(p, blur, scale, -dx, -dy, false);
    const std::vector<float> dark = SpreadPlanes(p, blur, scale, dx, dy, false);
    const bool gradient = f.type == Filter::Type::GradientBevel;
    const GradientRamp ramp = gradient ? RampOf(f) : GradientRamp{};
    for (size_t i = 0; i < lit.size(); ++i) {
        const float v = std::max(-1.0f, std::min(1.0f, static_cast<float>((lit[i] - dark[i]) * f.strength)));
        Premul e = gradient ? FromRamp(ramp, (v + 1) / 2) : v >= 0 ? Scaled(f.highlight, v) : Scaled(f.color, -v);
        const float where = f.onTop ? 1.0f : f.inner ? p.a[i] : 1 - p.a[i];
        e.a *= where;
        e.r *= where;
        e.g *= where;
        e.b *= where;
        Compose(p, i, e, f.inner || f.onTop, f.knockout, f.compositeSource);
    }
}

// Straight 0..255 channels of pixel i.
void Straight(const Planes& p, size_t i, float out[4])
{
    const float a = p.a[i];
    out[3] = a * 255;
    out[0] = a > 0 ? p.r[i] / a * 255 : 0;
    out[1] = a > 0 ? p.g[i] / a * 255 : 0;
    out[2] = a > 0 ? p.b[i] / a * 255 : 0;
}

void SetStraight(Planes& p, size_t i, const float c[4])
{
    const float a = std::max(0.0f, std::min(255.0f, c[3])) / 255;
    p.a[i] = a;
    p.r[i] = std::max(0.0f, std::min(255.0f, c[0])) / 255 * a;
    p.g[i] = std::max(0.0f, std::min(255.0f, c[1])) / 255 * a;
    p.b[i] = std::max(0.0f, std::min(255.0f, c[2])) / 255 * a;
}

void Convolve(Planes& p, const Filter& f)
{
    if (f.matrixX <= 0 || f.matrixY <= 0 || f.matrix.size() != static_cast<size_t>(f.matrixX) * f.matrixY)
        return;
    const Planes src = p;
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
                    int sx = x + i - f.matrixX / 2, sy = y + j - f.matrixY / 2;
                    float c[4];
                    if (sx < 0 || sy < 0 || sx >= p.w || sy >= p.h) {
                        if (!f.clamp) {
                            for (int n = 0; n < 4; ++n)
                                sum[n] += k * fallback[n];
                            continue;
                        }
                        sx = std::max(0, std::min(p.w - 1, sx));
                        sy = std::max(0, std::min(p.h - 1, sy));
                    }
                    Straight(src, static_cast<size_t>(sy) * p.w + sx, c);
                    for (int n = 0; n < 4; ++n)
                        sum[n] += k * c[n];
                }
            const size_t at = static_cast<size_t>(y) * p.w + x;
            float out[4];
            for (int n = 0; n < 4; ++n)
                out[n] = sum[n] / divisor + static_cast<float>(f.bias);
            if (f.preserveAlpha)
                out[3] = src.a[at] * 255;
            SetStraight(p, at, out);
        }
}

void ColorMatrix(Planes& p, const Filter& f)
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
}

} // namespace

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
            f.divisor = Float(in);
            f.bias = Float(in);
            f.matrix.resize(static_cast<size_t>(f.matrixX) * f.matrixY);
            for (float& v : f.matrix)
                v = Float(in);
            f.defaultColor = in.ReadRgba();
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

void ApplyFilters(const std::vector<Filter>& filters, double scale, uint32_t* pixels, int width, int height,
                  int rowPixels, bool blur)
{
    const auto left = [blur](const Filter& f) { return !blur && LeftOutWithoutBlur(f); };
    if (width <= 0 || height <= 0 || std::all_of(filters.begin(), filters.end(), left))
        return;
    Planes p = Load(pixels, width, height, rowPixels);
    Filter sharp;
    for (const Filter& given : filters) {
        if (left(given))
            continue;
        if (!blur) {
            sharp = given;
            sharp.blurX = sharp.blurY = 0;
        }
        const Filter& f = blur ? given : sharp;
        switch (f.type) {
        case Filter::Type::Blur: {
            const double sx = std::min(f.blurX, kMaxBlur) * scale, sy = std::min(f.blurY, kMaxBlur) * scale;
            for (std::vector<float>* plane : {&p.a, &p.r, &p.g, &p.b})
                Blur(*plane, p.w, p.h, sx, sy, std::max(1, f.passes), 0);
            break;
        }
        case Filter::Type::DropShadow:
        case Filter::Type::Glow:
        case Filter::Type::GradientGlow:
            ShadowOrGlow(p, f, scale);
            break;
        case Filter::Type::Bevel:
        case Filter::Type::GradientBevel:
            Bevel(p, f, scale);
            break;
        case Filter::Type::Convolution:
            Convolve(p, f);
            break;
        case Filter::Type::ColorMatrix:
            ColorMatrix(p, f);
            break;
        }
    }
    Store(p, pixels, rowPixels);
}

double FilterWork(const std::vector<Filter>& filters, double scale, int width, int height)
{
    const double pixels = static_cast<double>(std::max(0, width)) * std::max(0, height);
    double work = 0;
    for (const Filter& f : filters) {
        if (f.type == Filter::Type::Convolution) {
            work += pixels * static_cast<double>(std::count_if(f.matrix.begin(), f.matrix.end(), [](float k) { return k != 0; }));
            continue;
        }
        const int planes = f.type == Filter::Type::Blur                                               ? 4
                           : f.type == Filter::Type::Bevel || f.type == Filter::Type::GradientBevel ? 2
                           : f.type == Filter::Type::ColorMatrix                                    ? 0
                                                                                                    : 1;
        const int axes = (std::min(f.blurX, kMaxBlur) * scale > 1) + (std::min(f.blurY, kMaxBlur) * scale > 1);
        work += pixels * planes * axes * std::max(1, f.passes);
    }
    return work;
}

} // namespace swf
