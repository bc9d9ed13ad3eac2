#pragma once
// Builds SWF files for the sample data, tests, fuzz seeds and benchmarks: tags, shapes,
// bitmaps, fonts and text, in uncompressed, zlib and LZMA containers.

#include <cstdint>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <lzma.h>
#include <png.h>
#include <zlib.h>

namespace swftest {

using Bytes = std::vector<uint8_t>;

struct Color {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

struct Mat {
    double a = 1, b = 0, c = 0, d = 1;
    int32_t tx = 0, ty = 0;
    static Mat Move(int32_t x, int32_t y)
    {
        Mat m;
        m.tx = x;
        m.ty = y;
        return m;
    }
    static Mat ScaleMove(double sx, double sy, int32_t x, int32_t y)
    {
        Mat m;
        m.a = sx;
        m.d = sy;
        m.tx = x;
        m.ty = y;
        return m;
    }
};

struct CxForm {
    int mr = 256, mg = 256, mb = 256, ma = 256;
    int ar = 0, ag = 0, ab = 0, aa = 0;
};

inline unsigned SignedBits(int64_t v)
{
    unsigned n = 1;
    while (v < -(int64_t(1) << (n - 1)) || v >= (int64_t(1) << (n - 1)))
        ++n;
    return n;
}

class Bits {
public:
    Bytes bytes;

    void UB(uint32_t v, unsigned n)
    {
        for (unsigned i = n; i-- > 0;) {
            cur_ = static_cast<uint8_t>((cur_ << 1) | ((v >> i) & 1));
            if (++used_ == 8)
                Flush();
        }
    }
    void SB(int32_t v, unsigned n) { UB(static_cast<uint32_t>(v) & (n >= 32 ? 0xFFFFFFFFu : ((1u << n) - 1)), n); }
    void Align()
    {
        if (used_ > 0) {
            cur_ = static_cast<uint8_t>(cur_ << (8 - used_));
            Flush();
        }
    }
    void U8(uint8_t v)
    {
        Align();
        bytes.push_back(v);
    }
    void U16(uint16_t v)
    {
        U8(v & 0xFF);
        U8(v >> 8);
    }
    void U32(uint32_t v)
    {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void Raw(const Bytes& b)
    {
        Align();
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    void Str(const std::string& s)
    {
        Align();
        bytes.insert(bytes.end(), s.begin(), s.end());
        bytes.push_back(0);
    }
    void Rect(int32_t x0, int32_t x1, int32_t y0, int32_t y1)
    {
        Align();
        unsigned n = 1;
        for (int32_t v : {x0, x1, y0, y1})
            n = std::max(n, SignedBits(v));
        UB(n, 5);
        SB(x0, n);
        SB(x1, n);
        SB(y0, n);
        SB(y1, n);
        Align();
    }
    void Matrix(const Mat& m)
    {
        Align();
        const auto pair = [this](bool present, double first, double second) {
            UB(present, 1);
            if (!present)
                return;
            const int32_t x = Fixed(first), y = Fixed(second);
            const unsigned n = std::max(SignedBits(x), SignedBits(y));
            UB(n, 5);
            SB(x, n);
            SB(y, n);
        };
        pair(m.a != 1 || m.d != 1, m.a, m.d);
        pair(m.b != 0 || m.c != 0, m.b, m.c);
        const unsigned n = std::max(SignedBits(m.tx), SignedBits(m.ty));
        UB(n, 5);
        SB(m.tx, n);
        SB(m.ty, n);
        Align();
    }
    void Cx(const CxForm& c, bool alpha)
    {
        Align();
        UB(1, 1);
        UB(1, 1);
        unsigned n = 1;
        for (int v : {c.mr, c.mg, c.mb, c.ma, c.ar, c.ag, c.ab, c.aa})
            n = std::max(n, SignedBits(v));
        UB(n, 4);
        SB(c.mr, n);
        SB(c.mg, n);
        SB(c.mb, n);
        if (alpha)
            SB(c.ma, n);
        SB(c.ar, n);
        SB(c.ag, n);
        SB(c.ab, n);
        if (alpha)
            SB(c.aa, n);
        Align();
    }
    void Rgb(Color c)
    {
        U8(c.r);
        U8(c.g);
        U8(c.b);
    }
    void Rgba(Color c)
    {
        Rgb(c);
        U8(c.a);
    }

private:
    static int32_t Fixed(double v) { return static_cast<int32_t>(v * 65536.0 + (v < 0 ? -0.5 : 0.5)); }
    void Flush()
    {
        bytes.push_back(cur_);
        cur_ = 0;
        used_ = 0;
    }
    uint8_t cur_ = 0;
    unsigned used_ = 0;
};

inline Bytes Tag(int code, const Bytes& body, bool forceLong = false)
{
    Bits b;
    if (body.size() < 63 && !forceLong) {
        b.U16(static_cast<uint16_t>(code << 6 | body.size()));
    } else {
        b.U16(static_cast<uint16_t>(code << 6 | 0x3F));
        b.U32(static_cast<uint32_t>(body.size()));
    }
    b.Raw(body);
    return b.bytes;
}

// Fill and line styles plus drawing commands; encodes DefineShape bodies.
class ShapeBuilder {
public:
    explicit ShapeBuilder(int version = 3) : version_(version) {}

    // Each returns the style's 1-based index.
    int Solid(Color c)
    {
        Bits b;
        b.U8(0x00);
        Col(b, c);
        return AddFill(b);
    }
    // Spread 0 pad, 1 reflect, 2 repeat; interpolation 0 sRGB, 1 linear RGB.
    int Gradient(uint8_t type, const Mat& m, const std::vector<std::pair<uint8_t, Color>>& stops, int spread = 0,
                 double focal = 0, int interpolation = 0)
    {
        Bits b;
        b.U8(type);
        b.Matrix(m);
        b.UB(static_cast<uint32_t>(spread), 2);
        b.UB(static_cast<uint32_t>(interpolation), 2);
        b.UB(static_cast<uint32_t>(stops.size()), 4);
        for (auto& s : stops) {
            b.U8(s.first);
            Col(b, s.second);
        }
        if (type == 0x13)
            b.U16(static_cast<uint16_t>(static_cast<int16_t>(focal * 256)));
        return AddFill(b);
    }
    int BitmapFill(uint16_t id, const Mat& m, bool repeat, bool smooth)
    {
        Bits b;
        b.U8(static_cast<uint8_t>(0x40 | (repeat ? 0 : 1) | (smooth ? 0 : 2)));
        b.U16(id);
        b.Matrix(m);
        return AddFill(b);
    }
    // Caps and joins (DefineShape4 only): 0 round, 1 none/bevel, 2 square/miter;
    // an end cap of -1 is the start cap. Flags: kNoHScale, kNoVScale, kNoClose.
    static constexpr unsigned kNoHScale = 1, kNoVScale = 2, kNoClose = 4;
    int Line(uint16_t width, Color c, int cap = 0, int join = 0, int endCap = -1, double miterLimit = 3,
             unsigned flags = 0)
    {
        Bits b;
        b.U16(width);
        if (version_ >= 4) {
            b.UB(static_cast<uint32_t>(cap), 2);
            b.UB(static_cast<uint32_t>(join), 2);
            b.UB(0, 1);
            b.UB((flags & kNoHScale) ? 1 : 0, 1);
            b.UB((flags & kNoVScale) ? 1 : 0, 1);
            b.UB(0, 1);
            b.UB(0, 5);
            b.UB((flags & kNoClose) ? 1 : 0, 1);
            b.UB(static_cast<uint32_t>(endCap >= 0 ? endCap : cap), 2);
            if (join == 2)
                b.U16(static_cast<uint16_t>(std::lround(miterLimit * 256)));
            b.Rgba(c);
        } else {
            Col(b, c);
        }
        lines_.push_back(b.bytes);
        return static_cast<int>(lines_.size());
    }

    void Style(int fill0, int fill1, int line)
    {
        Cmd c;
        c.kind = Cmd::Style;
        c.v[0] = fill0;
        c.v[1] = fill1;
        c.v[2] = line;
        cmds_.push_back(c);
    }
    void MoveTo(int32_t x, int32_t y) { cmds_.push_back(Cmd{Cmd::Move, {x, y, 0, 0}}); }
    void LineTo(int32_t x, int32_t y) { cmds_.push_back(Cmd{Cmd::Line, {x, y, 0, 0}}); }
    void CurveTo(int32_t cx, int32_t cy, int32_t x, int32_t y) { cmds_.push_back(Cmd{Cmd::Curve, {cx, cy, x, y}}); }
    // Rectangle drawn clockwise on screen with the fill on the side given.
    void Box(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int fill, bool fillOnRight = true, int line = 0)
    {
        Style(fillOnRight ? 0 : fill, fillOnRight ? fill : 0, line);
        MoveTo(x0, y0);
        LineTo(x1, y0);
        LineTo(x1, y1);
        LineTo(x0, y1);
        LineTo(x0, y0);
    }

    // Style counts for the records' index widths when the styles are kept
    // elsewhere (glyphs, morph shapes).
    void Counts(size_t fills, size_t lines)
    {
        fillCount_ = static_cast<int>(fills);
        lineCount_ = static_cast<int>(lines);
    }

    // FillStyleArray, LineStyleArray and SHAPE records.
    Bytes Encode(bool withStyles = true) const
    {
        Bits b;
        if (withStyles) {
            Count(b, fills_.size());
            for (auto& f : fills_)
                b.Raw(f);
            Count(b, lines_.size());
            for (auto& l : lines_)
                b.Raw(l);
        }
        const unsigned fillBits = Bits_(fillCount_ >= 0 ? fillCount_ : fills_.size()),
                       lineBits = Bits_(lineCount_ >= 0 ? lineCount_ : lines_.size());
        b.UB(fillBits, 4);
        b.UB(lineBits, 4);
        int32_t x = 0, y = 0;
        for (size_t i = 0; i < cmds_.size(); ++i) {
            const Cmd& c = cmds_[i];
            if (c.kind == Cmd::Style || c.kind == Cmd::Move) {
                // Merge a style change and a following move into one record.
                const Cmd* style = c.kind == Cmd::Style ? &c : nullptr;
                const Cmd* move = c.kind == Cmd::Move ? &c : nullptr;
                if (style && i + 1 < cmds_.size() && cmds_[i + 1].kind == Cmd::Move)
                    move = &cmds_[++i];
                b.UB(0, 1);
                b.UB(0, 1); // new styles
                b.UB(style ? 1 : 0, 1);
                b.UB(style ? 1 : 0, 1);
                b.UB(style ? 1 : 0, 1);
                b.UB(move ? 1 : 0, 1);
                if (move) {
                    const unsigned n = std::max(SignedBits(move->v[0]), SignedBits(move->v[1]));
                    b.UB(n, 5);
                    b.SB(move->v[0], n);
                    b.SB(move->v[1], n);
                    x = move->v[0];
                    y = move->v[1];
                }
                if (style) {
                    b.UB(static_cast<uint32_t>(style->v[0]), fillBits);
                    b.UB(static_cast<uint32_t>(style->v[1]), fillBits);
                    b.UB(static_cast<uint32_t>(style->v[2]), lineBits);
                }
            } else if (c.kind == Cmd::Line) {
                const int32_t dx = c.v[0] - x, dy = c.v[1] - y;
                const unsigned n = std::max({SignedBits(dx), SignedBits(dy), 2u});
                b.UB(1, 1);
                b.UB(1, 1);
                b.UB(n - 2, 4);
                b.UB(1, 1); // general line
                b.SB(dx, n);
                b.SB(dy, n);
                x = c.v[0];
                y = c.v[1];
            } else {
                const int32_t cdx = c.v[0] - x, cdy = c.v[1] - y, adx = c.v[2] - c.v[0], ady = c.v[3] - c.v[1];
                const unsigned n = std::max({SignedBits(cdx), SignedBits(cdy), SignedBits(adx), SignedBits(ady), 2u});
                b.UB(1, 1);
                b.UB(0, 1);
                b.UB(n - 2, 4);
                b.SB(cdx, n);
                b.SB(cdy, n);
                b.SB(adx, n);
                b.SB(ady, n);
                x = c.v[2];
                y = c.v[3];
            }
        }
        b.UB(0, 6);
        b.Align();
        return b.bytes;
    }

private:
    struct Cmd {
        enum Kind { Style, Move, Line, Curve } kind;
        int32_t v[4];
    };
    void Col(Bits& b, Color c) const
    {
        if (version_ >= 3)
            b.Rgba(c);
        else
            b.Rgb(c);
    }
    int AddFill(Bits& b)
    {
        fills_.push_back(b.bytes);
        return static_cast<int>(fills_.size());
    }
    static void Count(Bits& b, size_t n)
    {
        if (n >= 0xFF) {
            b.U8(0xFF);
            b.U16(static_cast<uint16_t>(n));
        } else {
            b.U8(static_cast<uint8_t>(n));
        }
    }
    static unsigned Bits_(size_t n)
    {
        unsigned bits = 0;
        while ((size_t(1) << bits) <= n)
            ++bits;
        return bits;
    }
    int version_;
    int fillCount_ = -1, lineCount_ = -1;
    std::vector<Bytes> fills_, lines_;
    std::vector<Cmd> cmds_;
};

struct Place {
    uint16_t depth = 1;
    int character = -1; // -1: none (a move)
    bool move = false;
    bool hasMatrix = false;
    Mat matrix;
    bool hasCx = false;
    CxForm cx;
    int ratio = -1;
    std::string name;
    uint16_t clipDepth = 0;
    int visible = -1; // PlaceObject3 visibility when >= 0
    // PlaceObject3 effects: a FILTERLIST body (see Filters), a blend mode
    // and the cache-as-bitmap byte, each written when set.
    Bytes filters;
    int blendMode = -1;
    int cacheAsBitmap = -1;
};

// ---- PlaceObject3 filters: each returns one encoded filter ----
namespace Filters {
inline void Fixed(Bits& b, double v) { b.U32(static_cast<uint32_t>(static_cast<int32_t>(std::lround(v * 65536)))); }
inline void Fixed8(Bits& b, double v) { b.U16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 256)))); }
inline void Float(Bits& b, float v)
{
    uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    b.U32(u);
}
struct Flags {
    bool inner = false, knockout = false, compositeSource = true, onTop = false;
    int passes = 1;
};
inline Bytes DropShadow(Color c, double blurX, double blurY, double angle, double distance, double strength,
                        Flags f = {})
{
    Bits b;
    b.U8(0);
    b.Rgba(c);
    Fixed(b, blurX);
    Fixed(b, blurY);
    Fixed(b, angle);
    Fixed(b, distance);
    Fixed8(b, strength);
    b.UB(f.inner, 1);
    b.UB(f.knockout, 1);
    b.UB(f.compositeSource, 1);
    b.UB(static_cast<uint32_t>(f.passes), 5);
    return b.bytes;
}
inline Bytes Blur(double blurX, double blurY, int passes = 1)
{
    Bits b;
    b.U8(1);
    Fixed(b, blurX);
    Fixed(b, blurY);
    b.UB(static_cast<uint32_t>(passes), 5);
    b.UB(0, 3);
    return b.bytes;
}
inline Bytes Glow(Color c, double blurX, double blurY, double strength, Flags f = {})
{
    Bits b;
    b.U8(2);
    b.Rgba(c);
    Fixed(b, blurX);
    Fixed(b, blurY);
    Fixed8(b, strength);
    b.UB(f.inner, 1);
    b.UB(f.knockout, 1);
    b.UB(f.compositeSource, 1);
    b.UB(static_cast<uint32_t>(f.passes), 5);
    return b.bytes;
}
// Bevel (type 3) with shadow and highlight colours, or gradient glow (4) and
// gradient bevel (7) with a colour ramp.
inline Bytes BevelLike(int type, Color shadow, Color highlight, const std::vector<std::pair<uint8_t, Color>>& ramp,
                       double blurX, double blurY, double angle, double distance, double strength, Flags f = {})
{
    Bits b;
    b.U8(static_cast<uint8_t>(type));
    if (type == 3) {
        b.Rgba(shadow);
        b.Rgba(highlight);
    } else {
        b.U8(static_cast<uint8_t>(ramp.size()));
        for (const auto& s : ramp)
            b.Rgba(s.second);
        for (const auto& s : ramp)
            b.U8(s.first);
    }
    Fixed(b, blurX);
    Fixed(b, blurY);
    Fixed(b, angle);
    Fixed(b, distance);
    Fixed8(b, strength);
    b.UB(f.inner, 1);
    b.UB(f.knockout, 1);
    b.UB(f.compositeSource, 1);
    b.UB(f.onTop, 1);
    b.UB(static_cast<uint32_t>(f.passes), 4);
    return b.bytes;
}
inline Bytes Convolution(int columns, int rows, float divisor, float bias, const std::vector<float>& matrix,
                         Color fallback, bool clamp, bool preserveAlpha)
{
    Bits b;
    b.U8(5);
    b.U8(static_cast<uint8_t>(columns));
    b.U8(static_cast<uint8_t>(rows));
    Float(b, divisor);
    Float(b, bias);
    for (float v : matrix)
        Float(b, v);
    b.Rgba(fallback);
    b.UB(0, 6);
    b.UB(clamp, 1);
    b.UB(preserveAlpha, 1);
    return b.bytes;
}
inline Bytes ColorMatrix(const std::vector<float>& m)
{
    Bits b;
    b.U8(6);
    for (float v : m)
        Float(b, v);
    return b.bytes;
}
inline Bytes List(const std::vector<Bytes>& filters)
{
    Bits b;
    b.U8(static_cast<uint8_t>(filters.size()));
    for (const Bytes& f : filters)
        b.Raw(f);
    return b.bytes;
}
} // namespace Filters

enum class Container { Plain, Zlib, Lzma };

class MovieWriter {
public:
    MovieWriter(int widthPx, int heightPx, double rate = 12, int version = 10)
        : width_(widthPx), height_(heightPx), rate_(rate), version_(version)
    {
    }

    Bytes& Body() { return tags_; }
    void Add(const Bytes& tag) { tags_.insert(tags_.end(), tag.begin(), tag.end()); }
    void Add(int code, const Bytes& body, bool forceLong = false) { Add(Tag(code, body, forceLong)); }

    void Background(Color c)
    {
        Bits b;
        b.Rgb(c);
        Add(9, b.bytes);
    }
    void ShowFrame()
    {
        Add(1, {});
        ++frames_;
    }
    void Label(const std::string& s)
    {
        Bits b;
        b.Str(s);
        Add(43, b.bytes);
    }
    void Shape(uint16_t id, const ShapeBuilder& shape, int version = 3, bool nonZero = false)
    {
        Bits b;
        b.U16(id);
        b.Rect(0, width_ * 20, 0, height_ * 20);
        if (version == 4) {
            b.Rect(0, width_ * 20, 0, height_ * 20);
            b.U8(nonZero ? 0x04 : 0);
        }
        b.Raw(shape.Encode());
        static const int kCodes[5] = {0, 2, 22, 32, 83};
        Add(kCodes[version], b.bytes);
    }
    // A DefineShape3 whose bounds are given (twips) rather than the stage's.
    void ShapeWithBounds(uint16_t id, const ShapeBuilder& shape, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
        Bits b;
        b.U16(id);
        b.Rect(x0, x1, y0, y1);
        b.Raw(shape.Encode());
        Add(32, b.bytes);
    }
    static Bytes PlaceBody(const Place& p, bool v3)
    {
        Bits b;
        uint8_t flags = 0;
        if (p.clipDepth)
            flags |= 0x40;
        if (!p.name.empty())
            flags |= 0x20;
        if (p.ratio >= 0)
            flags |= 0x10;
        if (p.hasCx)
            flags |= 0x08;
        if (p.hasMatrix)
            flags |= 0x04;
        if (p.character >= 0)
            flags |= 0x02;
        if (p.move)
            flags |= 0x01;
        b.U8(flags);
        if (v3)
            b.U8(static_cast<uint8_t>((p.visible >= 0 ? 0x20 : 0) | (p.cacheAsBitmap >= 0 ? 0x04 : 0) |
                                      (p.blendMode >= 0 ? 0x02 : 0) | (!p.filters.empty() ? 0x01 : 0)));
        b.U16(p.depth);
        if (p.character >= 0)
            b.U16(static_cast<uint16_t>(p.character));
        if (p.hasMatrix)
            b.Matrix(p.matrix);
        if (p.hasCx)
            b.Cx(p.cx, true);
        if (p.ratio >= 0)
            b.U16(static_cast<uint16_t>(p.ratio));
        if (!p.name.empty())
            b.Str(p.name);
        if (p.clipDepth)
            b.U16(p.clipDepth);
        if (v3 && !p.filters.empty())
            b.Raw(p.filters);
        if (v3 && p.blendMode >= 0)
            b.U8(static_cast<uint8_t>(p.blendMode));
        if (v3 && p.cacheAsBitmap >= 0)
            b.U8(static_cast<uint8_t>(p.cacheAsBitmap));
        if (v3 && p.visible >= 0)
            b.U8(static_cast<uint8_t>(p.visible));
        return b.bytes;
    }
    void PlaceObject2(const Place& p) { Add(26, PlaceBody(p, false)); }
    // Places a character at a depth with no other properties.
    void PlaceNew(int character, uint16_t depth = 1)
    {
        Place p;
        p.character = character;
        p.depth = depth;
        PlaceObject2(p);
    }
    void PlaceObject3(const Place& p) { Add(70, PlaceBody(p, true)); }
    void PlaceObject1(uint16_t id, uint16_t depth, const Mat& m)
    {
        Bits b;
        b.U16(id);
        b.U16(depth);
        b.Matrix(m);
        Add(4, b.bytes);
    }
    void Remove(uint16_t depth)
    {
        Bits b;
        b.U16(depth);
        Add(28, b.bytes);
    }
    void Remove1(uint16_t id, uint16_t depth)
    {
        Bits b;
        b.U16(id);
        b.U16(depth);
        Add(5, b.bytes);
    }
    // A sprite from tags built by another writer (its ShowFrames counted there).
    void Sprite(uint16_t id, const MovieWriter& inner)
    {
        Bits b;
        b.U16(id);
        b.U16(static_cast<uint16_t>(inner.frames_));
        b.Raw(inner.tags_);
        b.Raw({0, 0});
        Add(39, b.bytes);
    }

    Bytes File(Container container = Container::Plain) const
    {
        Bits head;
        head.Rect(0, width_ * 20, 0, height_ * 20);
        head.U16(static_cast<uint16_t>(rate_ * 256));
        head.U16(static_cast<uint16_t>(declaredFrames_ >= 0 ? declaredFrames_ : frames_));
        Bytes body = head.bytes;
        body.insert(body.end(), tags_.begin(), tags_.end());
        if (endTag_) {
            body.push_back(0);
            body.push_back(0);
        }
        const uint32_t length = static_cast<uint32_t>(body.size() + 8);
        Bytes out{static_cast<uint8_t>(container == Container::Plain  ? 'F'
                                       : container == Container::Zlib ? 'C'
                                                                      : 'Z'),
                  'W', 'S', static_cast<uint8_t>(version_)};
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(length >> (8 * i)));
        if (container == Container::Plain) {
            out.insert(out.end(), body.begin(), body.end());
        } else if (container == Container::Zlib) {
            uLongf size = compressBound(static_cast<uLong>(body.size()));
            Bytes z(size);
            compress(z.data(), &size, body.data(), static_cast<uLong>(body.size()));
            out.insert(out.end(), z.begin(), z.begin() + static_cast<std::ptrdiff_t>(size));
        } else {
            const Bytes z = LzmaAlone(body);
            // .lzma: 5 property bytes, 8 size bytes, data; the file keeps the
            // properties after a 32-bit length of the data.
            const uint32_t packed = static_cast<uint32_t>(z.size() - 13);
            for (int i = 0; i < 4; ++i)
                out.push_back(static_cast<uint8_t>(packed >> (8 * i)));
            out.insert(out.end(), z.begin(), z.begin() + 5);
            out.insert(out.end(), z.begin() + 13, z.end());
        }
        return out;
    }

    static Bytes LzmaAlone(const Bytes& in)
    {
        lzma_options_lzma options;
        lzma_lzma_preset(&options, 6);
        lzma_stream z = LZMA_STREAM_INIT;
        if (lzma_alone_encoder(&z, &options) != LZMA_OK)
            throw std::runtime_error("lzma encoder");
        Bytes out(in.size() + in.size() / 2 + 1024);
        z.next_in = in.data();
        z.avail_in = in.size();
        z.next_out = out.data();
        z.avail_out = out.size();
        lzma_ret rc;
        do
            rc = lzma_code(&z, LZMA_FINISH);
        while (rc == LZMA_OK);
        out.resize(out.size() - z.avail_out);
        lzma_end(&z);
        if (rc != LZMA_STREAM_END)
            throw std::runtime_error("lzma encode");
        return out;
    }

    int Frames() const { return frames_; }
    // The header claims `frames` frames (the frames written when negative),
    // and the file ends with an End tag or without one, as a file cut short.
    void DeclareFrames(int frames) { declaredFrames_ = frames; }
    void EndTag(bool written) { endTag_ = written; }

private:
    int width_, height_;
    double rate_;
    int version_;
    int frames_ = 0;
    int declaredFrames_ = -1;
    bool endTag_ = true;
    Bytes tags_;
};

// ---- bitmaps ----

// Pixels as 0xAARRGGBB, straight alpha.
struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
    uint32_t At(int x, int y) const { return argb[static_cast<size_t>(y) * width + x]; }
};

inline Image Checker(int w, int h, uint32_t a, uint32_t b, int cell)
{
    Image img{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.argb[static_cast<size_t>(y) * w + x] = ((x / cell + y / cell) & 1) ? b : a;
    return img;
}

inline Bytes Zlib(const Bytes& in)
{
    uLongf size = compressBound(static_cast<uLong>(in.size()));
    Bytes z(size);
    compress(z.data(), &size, in.data(), static_cast<uLong>(in.size()));
    z.resize(size);
    return z;
}

// DefineBitsLossless (format 5) or DefineBitsLossless2 (premultiplied ARGB).
inline Bytes LosslessTag(uint16_t id, const Image& img, bool withAlpha)
{
    Bits b;
    b.U16(id);
    b.U8(5);
    b.U16(static_cast<uint16_t>(img.width));
    b.U16(static_cast<uint16_t>(img.height));
    Bytes raw;
    for (uint32_t p : img.argb) {
        const uint32_t a = withAlpha ? p >> 24 : 255;
        raw.push_back(static_cast<uint8_t>(a));
        for (int shift : {16, 8, 0})
            raw.push_back(static_cast<uint8_t>(withAlpha ? (((p >> shift) & 0xFF) * a + 127) / 255 : (p >> shift) & 0xFF));
    }
    b.Raw(Zlib(raw));
    return Tag(withAlpha ? 36 : 20, b.bytes, true);
}

// DefineBitsLossless, colour-mapped (format 3), RGB table.
inline Bytes ColormappedTag(uint16_t id, int w, int h, const std::vector<Color>& table, const std::vector<uint8_t>& idx)
{
    Bits b;
    b.U16(id);
    b.U8(3);
    b.U16(static_cast<uint16_t>(w));
    b.U16(static_cast<uint16_t>(h));
    b.U8(static_cast<uint8_t>(table.size() - 1));
    Bytes raw;
    for (const Color& c : table) {
        raw.push_back(c.r);
        raw.push_back(c.g);
        raw.push_back(c.b);
    }
    const int pitch = (w + 3) & ~3;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < pitch; ++x)
            raw.push_back(x < w ? idx[static_cast<size_t>(y) * w + x] : 0);
    b.Raw(Zlib(raw));
    return Tag(20, b.bytes, true);
}

inline Bytes EncodeJpeg(const Image& img, int quality = 95)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &mem, &size);
    cinfo.image_width = static_cast<JDIMENSION>(img.width);
    cinfo.image_height = static_cast<JDIMENSION>(img.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(img.width) * 3);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const uint32_t p = img.At(x, y);
            row[x * 3] = (p >> 16) & 0xFF;
            row[x * 3 + 1] = (p >> 8) & 0xFF;
            row[x * 3 + 2] = p & 0xFF;
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(mem, mem + size);
    free(mem);
    return out;
}

// Splits a JPEG file into a tables-only stream (SOI, DQT/DHT, EOI) and an
// image stream without them, the way DefineBits and JPEGTables store it.
inline void SplitJpeg(const Bytes& jpeg, Bytes& tables, Bytes& image)
{
    tables = {0xFF, 0xD8};
    image = {0xFF, 0xD8};
    size_t pos = 2;
    while (pos + 4 <= jpeg.size()) {
        const uint8_t marker = jpeg[pos + 1];
        const size_t len = static_cast<size_t>(jpeg[pos + 2] << 8 | jpeg[pos + 3]);
        Bytes& to = (marker == 0xDB || marker == 0xC4) ? tables : image;
        if (marker == 0xDA) {
            image.insert(image.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(pos), jpeg.end());
            break;
        }
        to.insert(to.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(pos),
                  jpeg.begin() + static_cast<std::ptrdiff_t>(pos + 2 + len));
        pos += 2 + len;
    }
    tables.push_back(0xFF);
    tables.push_back(0xD9);
}

inline Bytes EncodePng(const Image& img)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(img.width);
    image.height = static_cast<png_uint_32>(img.height);
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba;
    for (uint32_t p : img.argb)
        for (int shift : {16, 8, 0, 24})
            rgba.push_back(static_cast<uint8_t>(p >> shift));
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
    Bytes out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr);
    out.resize(size);
    return out;
}

// A GIF of the image's colours (at most 256), index 0 transparent when
// `transparentFirst` and the first colour is fully transparent.
inline Bytes EncodeGif(const Image& img)
{
    std::vector<uint32_t> palette;
    std::vector<GifPixelType> indices;
    for (uint32_t p : img.argb) {
        size_t i = 0;
        while (i < palette.size() && palette[i] != p)
            ++i;
        if (i == palette.size())
            palette.push_back(p);
        indices.push_back(static_cast<GifPixelType>(i));
    }
    int transparent = -1;
    for (size_t i = 0; i < palette.size(); ++i)
        if ((palette[i] >> 24) == 0)
            transparent = static_cast<int>(i);
    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    for (size_t i = 0; i < palette.size(); ++i)
        map->Colors[i] = GifColorType{static_cast<GifByteType>(palette[i] >> 16), static_cast<GifByteType>(palette[i] >> 8),
                                      static_cast<GifByteType>(palette[i])};
    struct Out {
        static int Write(GifFileType* gif, const GifByteType* data, int n)
        {
            Bytes* b = static_cast<Bytes*>(gif->UserData);
            b->insert(b->end(), data, data + n);
            return n;
        }
    };
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, Out::Write, &error);
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, img.width, img.height, 8, 0, map);
    if (transparent >= 0) {
        GraphicsControlBlock gcb{};
        gcb.TransparentColor = transparent;
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
    }
    EGifPutImageDesc(gif, 0, 0, img.width, img.height, false, nullptr);
    for (int y = 0; y < img.height; ++y)
        EGifPutLine(gif, indices.data() + static_cast<size_t>(y) * img.width, img.width);
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

// DefineBitsJPEG2 with any image data (JPEG, PNG or GIF bytes).
inline Bytes Jpeg2Tag(uint16_t id, const Bytes& data)
{
    Bits b;
    b.U16(id);
    b.Raw(data);
    return Tag(21, b.bytes, true);
}

// DefineBitsJPEG3 with separate alpha, one byte a pixel.
inline Bytes Jpeg3Tag(uint16_t id, const Bytes& jpeg, const Bytes& alpha, bool version4 = false)
{
    Bits b;
    b.U16(id);
    b.U32(static_cast<uint32_t>(jpeg.size()));
    if (version4)
        b.U16(0);
    b.Raw(jpeg);
    b.Raw(Zlib(alpha));
    return Tag(version4 ? 90 : 35, b.bytes, true);
}

// DefineVideoStream: a stream of `frames` frames of width x height pixels.
inline Bytes VideoStreamTag(uint16_t id, uint16_t frames, uint16_t width, uint16_t height, uint8_t codec,
                            bool smoothing = false, int deblocking = 0)
{
    Bits b;
    b.U16(id);
    b.U16(frames);
    b.U16(width);
    b.U16(height);
    b.U8(static_cast<uint8_t>((deblocking & 0x07) << 1 | (smoothing ? 1 : 0)));
    b.U8(codec);
    return Tag(60, b.bytes);
}

// VideoFrame: one frame's coded data for a stream.
inline Bytes VideoFrameTag(uint16_t stream, uint16_t frame, const Bytes& data)
{
    Bits b;
    b.U16(stream);
    b.U16(frame);
    b.Raw(data);
    return Tag(61, b.bytes, true);
}

// A morph gradient fill: matrices and stops for both ends, focal points for type 0x13.
struct MorphStop {
    uint8_t startRatio;
    Color start;
    uint8_t endRatio;
    Color end;
};
inline Bytes MorphGradientFill(uint8_t type, const Mat& startMatrix, const Mat& endMatrix,
                               const std::vector<MorphStop>& stops, int spread = 0, int interpolation = 0,
                               double startFocal = 0, double endFocal = 0)
{
    Bits b;
    b.U8(type);
    b.Matrix(startMatrix);
    b.Matrix(endMatrix);
    b.UB(static_cast<uint32_t>(spread), 2);
    b.UB(static_cast<uint32_t>(interpolation), 2);
    b.UB(static_cast<uint32_t>(stops.size()), 4);
    for (const MorphStop& s : stops) {
        b.U8(s.startRatio);
        b.Rgba(s.start);
        b.U8(s.endRatio);
        b.Rgba(s.end);
    }
    if (type == 0x13) {
        b.U16(static_cast<uint16_t>(static_cast<int16_t>(startFocal * 256)));
        b.U16(static_cast<uint16_t>(static_cast<int16_t>(endFocal * 256)));
    }
    return b.bytes;
}

// DefineMorphShape (or 2) with the given encoded fill styles and no lines.
inline Bytes MorphTagWithFills(uint16_t id, ShapeBuilder start, ShapeBuilder end, const std::vector<Bytes>& fills,
                               bool version2 = false)
{
    start.Counts(fills.size(), 0);
    end.Counts(fills.size(), 0);
    Bits styles;
    styles.U8(static_cast<uint8_t>(fills.size()));
    for (const Bytes& f : fills)
        styles.Raw(f);
    styles.U8(0);
    const Bytes startEdges = start.Encode(false), endEdges = end.Encode(false);
    Bits b;
    b.U16(id);
    b.Rect(0, 20000, 0, 20000);
    b.Rect(0, 20000, 0, 20000);
    if (version2) {
        b.Rect(0, 20000, 0, 20000);
        b.Rect(0, 20000, 0, 20000);
        b.U8(0);
    }
    b.U32(static_cast<uint32_t>(styles.bytes.size() + startEdges.size()));
    b.Raw(styles.bytes);
    b.Raw(startEdges);
    b.Raw(endEdges);
    return Tag(version2 ? 84 : 46, b.bytes, true);
}

// DefineMorphShape (or 2) with solid fills going from one colour to another
// and the same edges in both shapes at different places.
inline Bytes MorphTag(uint16_t id, ShapeBuilder start, ShapeBuilder end,
                      const std::vector<std::pair<Color, Color>>& fills, bool version2 = false)
{
    std::vector<Bytes> encoded;
    for (const auto& f : fills) {
        Bits b;
        b.U8(0);
        b.Rgba(f.first);
        b.Rgba(f.second);
        encoded.push_back(b.bytes);
    }
    return MorphTagWithFills(id, std::move(start), std::move(end), encoded, version2);
}

// ---- fonts and text ----

// A font whose glyphs are shapes given in a 1024 (or 20480 for version 3)
// unit em square; each glyph is drawn with fill style 1 on its right.
struct Glyph {
    uint16_t code;
    ShapeBuilder shape{1};
    int16_t advance = 1024;
};

// Glyph outlines fill with the text colour, style 1, kept outside the glyph.
inline std::vector<Bytes> GlyphShapes(std::vector<Glyph>& glyphs)
{
    std::vector<Bytes> shapes;
    for (Glyph& g : glyphs) {
        g.shape.Counts(1, 0);
        shapes.push_back(g.shape.Encode(false));
    }
    return shapes;
}

inline Bytes Font2Tag(uint16_t id, std::vector<Glyph>& glyphs, bool version3 = false, uint16_t ascent = 800,
                      uint16_t descent = 224, bool bold = false)
{
    const std::vector<Bytes> shapes = GlyphShapes(glyphs);
    Bits b;
    b.U16(id);
    b.U8(0x80 | 0x08 | 0x04 | (bold ? 0x01 : 0)); // layout, wide offsets, wide codes, bold
    b.U8(0);
    b.U8(4);
    for (char c : std::string("Test"))
        b.U8(static_cast<uint8_t>(c));
    b.U16(static_cast<uint16_t>(glyphs.size()));
    uint32_t offset = static_cast<uint32_t>((glyphs.size() + 1) * 4);
    for (const Bytes& s : shapes) {
        b.U32(offset);
        offset += static_cast<uint32_t>(s.size());
    }
    b.U32(offset);
    for (const Bytes& s : shapes)
        b.Raw(s);
    for (const Glyph& g : glyphs)
        b.U16(g.code);
    b.U16(ascent);
    b.U16(descent);
    b.U16(0);
    for (const Glyph& g : glyphs)
        b.U16(static_cast<uint16_t>(g.advance));
    for (size_t i = 0; i < glyphs.size(); ++i)
        b.Rect(0, 0, 0, 0);
    b.U16(0);
    return Tag(version3 ? 75 : 48, b.bytes, true);
}

// DefineFont (glyph shapes only) and its DefineFontInfo code table.
inline Bytes Font1Tags(uint16_t id, std::vector<Glyph>& glyphs)
{
    const std::vector<Bytes> shapes = GlyphShapes(glyphs);
    Bits b;
    b.U16(id);
    uint16_t offset = static_cast<uint16_t>(glyphs.size() * 2);
    for (const Bytes& s : shapes) {
        b.U16(offset);
        offset = static_cast<uint16_t>(offset + s.size());
    }
    for (const Bytes& s : shapes)
        b.Raw(s);
    Bytes out = Tag(10, b.bytes, true);
    Bits info;
    info.U16(id);
    info.U8(4);
    for (char c : std::string("Test"))
        info.U8(static_cast<uint8_t>(c));
    info.U8(0x01); // wide codes
    for (const Glyph& g : glyphs)
        info.U16(g.code);
    const Bytes infoTag = Tag(13, info.bytes);
    out.insert(out.end(), infoTag.begin(), infoTag.end());
    return out;
}

struct TextGlyph {
    uint32_t index;
    int32_t advance;
};

// DefineText2 with one record.
inline Bytes TextTag(uint16_t id, uint16_t font, uint16_t height, Color color, int16_t x, int16_t y,
                     const std::vector<TextGlyph>& glyphs, const Mat& matrix = Mat(), bool version2 = true)
{
    Bits b;
    b.U16(id);
    b.Rect(0, 20000, 0, 20000);
    b.Matrix(matrix);
    const unsigned glyphBits = 8, advanceBits = 16;
    b.U8(glyphBits);
    b.U8(advanceBits);
    b.U8(0x80 | 0x08 | 0x04 | 0x02 | 0x01);
    b.U16(font);
    if (version2)
        b.Rgba(color);
    else
        b.Rgb(color);
    b.U16(static_cast<uint16_t>(x));
    b.U16(static_cast<uint16_t>(y));
    b.U16(height);
    b.U8(static_cast<uint8_t>(glyphs.size()));
    for (const TextGlyph& g : glyphs) {
        b.UB(g.index, glyphBits);
        b.SB(g.advance, advanceBits);
    }
    b.Align();
    b.U8(0);
    return Tag(version2 ? 33 : 11, b.bytes, true);
}

inline Bytes EditTextTag(uint16_t id, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint16_t font, uint16_t height,
                         Color color, const std::string& text, bool html = false, bool multiline = false,
                         bool wordWrap = false, uint8_t align = 0)
{
    Bits b;
    b.U16(id);
    b.Rect(x0, x1, y0, y1);
    b.U8(static_cast<uint8_t>(0x80 | (wordWrap ? 0x40 : 0) | (multiline ? 0x20 : 0) | 0x08 | 0x04 | 0x01));
    b.U8(static_cast<uint8_t>(0x20 | (html ? 0x02 : 0) | 0x01));
    b.U16(font);
    b.U16(height);
    b.Rgba(color);
    b.U8(align);
    b.U16(0);
    b.U16(0);
    b.U16(0);
    b.U16(0);
    b.Str("");
    b.Str(text);
    return Tag(37, b.bytes, true);
}

// DefineFont2 with a name and no glyphs: its text is drawn with the
// system's fonts.
inline Bytes DeviceFontTag(uint16_t id, const std::string& name, bool bold = false, bool italic = false)
{
    Bits b;
    b.U16(id);
    b.U8(static_cast<uint8_t>((italic ? 0x02 : 0) | (bold ? 0x01 : 0)));
    b.U8(0);
    b.U8(static_cast<uint8_t>(name.size()));
    for (char c : name)
        b.U8(static_cast<uint8_t>(c));
    b.U16(0);
    return Tag(48, b.bytes, true);
}

// DefineEditText with every field settable; bounds in twips.
struct EditText {
    uint16_t id = 2;
    int32_t x0 = 0, y0 = 0, x1 = 2000, y1 = 2000;
    uint16_t font = 1; // 0: no font
    uint16_t height = 240;
    Color color{0, 0, 0, 255};
    std::string text;
    bool html = false, multiline = false, wordWrap = false, border = false, useOutlines = false;
    bool readOnly = false, autoSize = false, noSelect = false, password = false;
    uint8_t align = 0;
    uint16_t leftMargin = 0, rightMargin = 0;
    int16_t indent = 0, leading = 0;
    int maxLength = -1;
    std::string variable;

    Bytes Encode() const
    {
        Bits b;
        b.U16(id);
        b.Rect(x0, x1, y0, y1);
        b.U8(static_cast<uint8_t>((text.empty() ? 0 : 0x80) | (wordWrap ? 0x40 : 0) | (multiline ? 0x20 : 0) |
                                  (password ? 0x10 : 0) | (readOnly ? 0x08 : 0) | 0x04 | (maxLength >= 0 ? 0x02 : 0) | (font ? 0x01 : 0)));
        b.U8(static_cast<uint8_t>((autoSize ? 0x40 : 0) | 0x20 | (noSelect ? 0x10 : 0) | (border ? 0x08 : 0) |
                                  (html ? 0x02 : 0) | (useOutlines ? 0x01 : 0)));
        if (font) {
            b.U16(font);
            b.U16(height);
        }
        b.Rgba(color);
        if (maxLength >= 0)
            b.U16(static_cast<uint16_t>(maxLength));
        b.U8(align);
        b.U16(leftMargin);
        b.U16(rightMargin);
        b.U16(static_cast<uint16_t>(indent));
        b.U16(static_cast<uint16_t>(leading));
        b.Str(variable);
        if (!text.empty())
            b.Str(text);
        return Tag(37, b.bytes, true);
    }
};

} // namespace swftest
