#pragma once
// Whole movies used by several tests, the benchmark and as fuzzing seeds.

#include <cmath>

#include "tools/swfwriter/SwfActionWriter.h"
#include "tools/swfwriter/SwfWriter.h"

namespace swftest {

// A square glyph (code 'A') and a triangle (code 'B') in a 1024 em square,
// drawn above the baseline.
inline std::vector<Glyph> TestGlyphs(int em = 1024)
{
    std::vector<Glyph> glyphs(2);
    const int u = em / 1024;
    glyphs[0].code = 'A';
    glyphs[0].shape.Box(0, -800 * u, 800 * u, 0, 1);
    glyphs[0].advance = static_cast<int16_t>(1024 * u / (u > 1 ? 20 : 1));
    glyphs[1].code = 'B';
    glyphs[1].shape.Style(0, 1, 0);
    glyphs[1].shape.MoveTo(0, 0);
    glyphs[1].shape.LineTo(400 * u, -800 * u);
    glyphs[1].shape.LineTo(800 * u, 0);
    glyphs[1].shape.LineTo(0, 0);
    glyphs[1].advance = glyphs[0].advance;
    return glyphs;
}

// One movie with a bit of everything: shapes, gradients, bitmaps, a clip
// mask, a morph, a sprite, text and a text field.
inline Bytes FeatureTour(Container container = Container::Plain)
{
    MovieWriter w(200, 150, 12);
    w.Background({200, 200, 200});
    ShapeBuilder boxes;
    boxes.Box(100, 100, 900, 900, boxes.Solid({255, 0, 0}), true, boxes.Line(40, {0, 0, 0}));
    boxes.Box(1000, 100, 1800, 900, boxes.Solid({0, 0, 255, 128}), false);
    boxes.Style(0, 1, 0);
    boxes.MoveTo(100, 1000);
    boxes.CurveTo(500, 1400, 900, 1000);
    boxes.LineTo(100, 1000);
    w.Shape(1, boxes);
    ShapeBuilder grad(4);
    grad.Box(2000, 100, 3000, 1100,
             grad.Gradient(0x10, Mat::ScaleMove(1000.0 / 32768, 1000.0 / 32768, 2500, 600),
                           {{0, {255, 0, 0}}, {128, {0, 255, 0, 128}}, {255, {0, 0, 255}}}));
    grad.Box(3000, 100, 4000, 1100,
             grad.Gradient(0x13, Mat::ScaleMove(500.0 / 16384, 500.0 / 16384, 3500, 600),
                           {{0, {255, 255, 0}}, {255, {0, 0, 0, 0}}}, 1, 0.5));
    w.Shape(2, grad, 4, true);
    w.Add(LosslessTag(10, Checker(8, 8, 0xFFFF0000, 0x8000FF00, 2), true));
    Bytes tables, image;
    SplitJpeg(EncodeJpeg(Checker(16, 16, 0xFF2040FF, 0xFFFFFF00, 4)), tables, image);
    w.Add(8, tables, true);
    Bits bits;
    bits.U16(11);
    bits.Raw(image);
    w.Add(6, bits.bytes, true);
    w.Add(Jpeg2Tag(12, EncodePng(Checker(4, 4, 0x00000000, 0xFF00FFFF, 1))));
    w.Add(Jpeg2Tag(13, EncodeGif(Checker(4, 4, 0x00000000, 0xFF804020, 2))));
    w.Add(Jpeg3Tag(14, EncodeJpeg(Checker(8, 8, 0xFFFFFFFF, 0xFF000000, 4)), Bytes(64, 0x80)));
    ShapeBuilder pics;
    pics.Box(100, 1500, 900, 2300, pics.BitmapFill(10, Mat::ScaleMove(50, 50, 100, 1500), true, true));
    pics.Box(1000, 1500, 1800, 2300, pics.BitmapFill(11, Mat::ScaleMove(25, 25, 1000, 1500), false, true));
    pics.Box(2000, 1500, 2800, 2300, pics.BitmapFill(12, Mat::ScaleMove(100, 100, 2000, 1500), true, false));
    pics.Box(3000, 1500, 3800, 2300, pics.BitmapFill(13, Mat::ScaleMove(100, 100, 3000, 1500), false, false));
    pics.Box(100, 2400, 900, 2900, pics.BitmapFill(14, Mat::ScaleMove(60, 60, 100, 2400), true, true));
    w.Shape(3, pics);
    ShapeBuilder start, end;
    start.Box(1000, 2400, 1400, 2800, 1);
    end.Box(1600, 2400, 2400, 2900, 1);
    w.Add(MorphTag(4, start, end, {{{255, 0, 0}, {0, 0, 255, 100}}}, true));
    ShapeBuilder mask;
    mask.Style(0, mask.Solid({0, 0, 0}), 0);
    mask.MoveTo(2600, 2400);
    mask.CurveTo(3200, 2000, 3800, 2400);
    mask.LineTo(3800, 2900);
    mask.LineTo(2600, 2900);
    mask.LineTo(2600, 2400);
    w.Shape(5, mask);
    MovieWriter inner(200, 150);
    Place spin;
    spin.character = 1;
    spin.hasMatrix = true;
    spin.matrix = Mat::ScaleMove(0.5, 0.5, 2600, 2400);
    inner.PlaceObject2(spin);
    inner.ShowFrame();
    spin.move = true;
    spin.character = -1;
    spin.matrix.b = 0.2;
    spin.matrix.c = -0.2;
    inner.PlaceObject2(spin);
    inner.ShowFrame();
    w.Sprite(6, inner);
    auto glyphs = TestGlyphs();
    w.Add(Font2Tag(20, glyphs));
    w.Add(TextTag(21, 20, 300, {0, 0, 0}, 200, 0, {{0, 300}, {1, 300}, {0, 300}}, Mat::Move(0, 2800)));
    w.Add(EditTextTag(22, 1200, 2000, 3900, 2900, 20, 200, {0, 0, 128}, "<p>AB BA</p><p>ABBA</p>", true, true, true, 2));

    for (int id : {1, 2, 3})
        w.PlaceNew(id, static_cast<uint16_t>(id));
    Place clip;
    clip.depth = 10;
    clip.character = 5;
    clip.clipDepth = 11;
    w.PlaceObject2(clip);
    Place clipped;
    clipped.depth = 11;
    clipped.character = 6;
    clipped.hasCx = true;
    clipped.cx.mg = 128;
    clipped.cx.ab = 100;
    w.PlaceObject2(clipped);
    Place morph;
    morph.depth = 12;
    morph.character = 4;
    morph.ratio = 0;
    w.PlaceObject2(morph);
    w.PlaceNew(21, 13);
    w.PlaceNew(22, 14);
    // The boxes again, small in the bottom right corner, with every kind of filter and a blend mode.
    Place effects;
    effects.depth = 15;
    effects.character = 1;
    effects.hasMatrix = true;
    effects.matrix = Mat::ScaleMove(0.2, 0.2, 3300, 2600);
    effects.filters = Filters::List(
        {Filters::DropShadow({0, 0, 0, 128}, 2, 2, 0.7, 3, 1), Filters::Blur(2, 2, 2), Filters::Glow({255, 255, 0}, 3, 3, 1.5),
         Filters::BevelLike(3, {0, 0, 0}, {255, 255, 255}, {}, 2, 2, 0.7, 2, 1),
         Filters::BevelLike(4, {}, {}, {{0, {0, 0, 0, 0}}, {255, {255, 0, 0}}}, 2, 2, 0, 0, 1),
         Filters::BevelLike(7, {}, {}, {{0, {0, 0, 255}}, {128, {0, 0, 0, 0}}, {255, {255, 255, 255}}}, 2, 2, 0.7, 2, 1),
         Filters::Convolution(3, 3, 9, 0, std::vector<float>(9, 1.0f), {0, 0, 0, 0}, true, false),
         Filters::ColorMatrix({0.5f, 0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 10, 0, 0, 0, 1, 0})});
    effects.blendMode = 4;
    effects.cacheAsBitmap = 1;
    w.PlaceObject3(effects);
    w.ShowFrame();
    for (int ratio : {20000, 45000, 65535}) {
        Place m;
        m.depth = 12;
        m.move = true;
        m.ratio = ratio;
        w.PlaceObject2(m);
        w.ShowFrame();
    }
    return w.File(container);
}

// A crowded stage for the benchmark: many overlapping shapes with solid,
// gradient and bitmap fills and outlines, animated over a few frames.
inline Bytes Busy(int width = 1024, int height = 768, int objects = 300)
{
    MovieWriter w(width, height, 30);
    w.Add(LosslessTag(1, Checker(64, 64, 0xFF3060C0, 0xC0F0E020, 8), true));
    w.Add(Jpeg2Tag(2, EncodeJpeg(Checker(128, 128, 0xFF804020, 0xFF20A040, 16))));
    const int kinds = 6;
    for (int k = 0; k < kinds; ++k) {
        ShapeBuilder s;
        int fill;
        switch (k) {
        case 0: fill = s.Solid({220, 40, 40}); break;
        case 1: fill = s.Gradient(0x10, Mat::ScaleMove(0.1, 0.1, 1000, 1000), {{0, {255, 0, 0}}, {255, {0, 0, 255, 160}}}); break;
        case 2: fill = s.Gradient(0x12, Mat::ScaleMove(0.06, 0.06, 1000, 1000), {{0, {255, 255, 255}}, {200, {0, 128, 0}}, {255, {0, 0, 0, 0}}}); break;
        case 3: fill = s.BitmapFill(1, Mat::ScaleMove(20, 20, 0, 0), true, true); break;
        case 4: fill = s.BitmapFill(2, Mat::ScaleMove(15, 15, 0, 0), false, true); break;
        default: fill = s.Solid({40, 40, 200, 128}); break;
        }
        const int line = s.Line(40, {0, 0, 0});
        s.Style(0, fill, line);
        s.MoveTo(0, 1000);
        for (int i = 1; i <= 12; ++i) {
            const double a0 = (i - 0.5) * M_PI / 6, a1 = i * M_PI / 6;
            const double r = (i % 2) ? 1000 : 700;
            s.CurveTo(static_cast<int32_t>(1000 + 1150 * std::sin(a0)), static_cast<int32_t>(1000 + 1150 * std::cos(a0)),
                      static_cast<int32_t>(1000 + r * std::sin(a1)), static_cast<int32_t>(1000 + r * std::cos(a1)));
        }
        w.Shape(static_cast<uint16_t>(10 + k), s);
    }
    const int frames = 10;
    for (int f = 0; f < frames; ++f) {
        for (int i = 0; i < objects; ++i) {
            Place p;
            p.depth = static_cast<uint16_t>(i + 1);
            if (f == 0)
                p.character = 10 + i % kinds;
            else
                p.move = true;
            p.hasMatrix = true;
            const double scale = 0.4 + 0.1 * ((i * 7) % 10);
            const double angle = (i * 13 + f * 5) * M_PI / 180;
            p.matrix.a = scale * std::cos(angle);
            p.matrix.b = scale * std::sin(angle);
            p.matrix.c = -scale * std::sin(angle);
            p.matrix.d = scale * std::cos(angle);
            p.matrix.tx = ((i * 397) % width) * 20 - 400 + f * 40;
            p.matrix.ty = ((i * 211) % height) * 20 - 400;
            w.PlaceObject2(p);
        }
        w.ShowFrame();
    }
    return w.File(Container::Zlib);
}

// Silent MPEG-1 layer III frames, mono, 44.1 kHz, 32 kbit/s: a header and
// 100 zero bytes each (side information and main data all zero).
inline Bytes SilentMp3(int frames)
{
    Bytes b;
    for (int i = 0; i < frames; ++i) {
        b.insert(b.end(), {0xFF, 0xFB, 0x10, 0xC0});
        b.insert(b.end(), 100, 0);
    }
    return b;
}

// A big dictionary: `shapes` shapes (stars of curves with an outline and
// a solid or gradient fill) and `sounds` MP3 sounds of `mp3Frames` frames
// each (1152 samples a frame), the first shape and sound used by frame 1.
inline Bytes BigDictionary(int shapes, int sounds, int mp3Frames)
{
    MovieWriter w(640, 480, 30);
    for (int n = 0; n < shapes; ++n) {
        ShapeBuilder s;
        const uint8_t shade = static_cast<uint8_t>(n * 37);
        const int fill = n % 2 ? s.Solid({shade, 40, 200})
                               : s.Gradient(0x10, Mat::ScaleMove(0.06, 0.06, 1000, 1000),
                                            {{0, {255, shade, 0}}, {255, {0, 0, shade, 160}}});
        s.Style(0, fill, s.Line(20, {0, 0, 0}));
        s.MoveTo(0, 1000);
        for (int i = 1; i <= 24; ++i) {
            const double a0 = (i - 0.5) * M_PI / 12, a1 = i * M_PI / 12;
            const double r = (i % 2) ? 1000 : 600 + n % 300;
            s.CurveTo(static_cast<int32_t>(1000 + 1100 * std::sin(a0)), static_cast<int32_t>(1000 + 1100 * std::cos(a0)),
                      static_cast<int32_t>(1000 + r * std::sin(a1)), static_cast<int32_t>(1000 + r * std::cos(a1)));
        }
        w.Shape(static_cast<uint16_t>(1 + n), s);
    }
    Bytes mp3{0, 0}; // seek samples
    const Bytes frames = SilentMp3(mp3Frames);
    mp3.insert(mp3.end(), frames.begin(), frames.end());
    for (int n = 0; n < sounds; ++n)
        DefineSound(w, static_cast<uint16_t>(1 + shapes + n), 2, 3, true, false,
                    static_cast<uint32_t>(mp3Frames * 1152), mp3);
    w.PlaceNew(1, 1);
    if (sounds > 0)
        StartSound(w, static_cast<uint16_t>(1 + shapes));
    w.ShowFrame();
    return w.File(Container::Zlib);
}

// `count` boxes over the whole stage, each red at 20 % alpha at a depth of
// its own, placed with the filter list `filters` (none when empty) and the
// blend mode (none when negative).
inline Bytes PiledBoxes(int width, int height, int count, const Bytes& filters = {}, int blendMode = -1)
{
    MovieWriter w(width, height, 30);
    ShapeBuilder s;
    s.Box(0, 0, width * 20, height * 20, s.Solid({255, 0, 0, 51}));
    w.Shape(1, s);
    for (int i = 0; i < count; ++i) {
        Place p;
        p.depth = static_cast<uint16_t>(i + 1);
        p.character = 1;
        p.filters = filters;
        p.blendMode = blendMode;
        w.PlaceObject3(p);
    }
    w.ShowFrame();
    return w.File(Container::Zlib);
}

// `count` squares `side` px wide in rows across a `width` x `height` stage,
// 8 px apart, placed with the filter lists in turn (none when empty) and
// the blend mode (none when negative).
inline Bytes SquaresInRows(int width, int height, int side, int count, const std::vector<Bytes>& filters,
                           int blendMode = -1)
{
    MovieWriter w(width, height, 30);
    ShapeBuilder s;
    s.Box(0, 0, side * 20, side * 20, s.Solid({255, 0, 0}));
    w.Shape(1, s);
    const int step = side + 8 <= width ? side + 8 : 0; // a square as wide as the stage: all piled
    const int across = step ? width / step : 1;
    for (int i = 0; i < count; ++i) {
        Place p;
        p.depth = static_cast<uint16_t>(i + 1);
        p.character = 1;
        p.hasMatrix = true;
        p.matrix = Mat::Move((i % across) * step * 20, (i / across) * step * 20);
        if (!filters.empty())
            p.filters = filters[static_cast<size_t>(i) % filters.size()];
        p.blendMode = blendMode;
        w.PlaceObject3(p);
    }
    w.ShowFrame();
    return w.File(Container::Zlib);
}

// A red square over x and y 20..40 px on a 100 x 100 stage, placed with
// the filter list `filters` (none when empty) and, when given, the
// cache-as-bitmap flag.
inline Bytes FilteredSquare(const Bytes& filters, int cacheAsBitmap = -1)
{
    MovieWriter w(100, 100);
    ShapeBuilder s;
    s.Box(400, 400, 800, 800, s.Solid({255, 0, 0}));
    w.Shape(1, s);
    Place p;
    p.character = 1;
    p.filters = filters;
    p.cacheAsBitmap = cacheAsBitmap;
    w.PlaceObject3(p);
    w.ShowFrame();
    return w.File();
}

// Character at depth under name, moved by matrix.
inline Place NamedPlace(int character, uint16_t depth, const std::string& name, const Mat& matrix)
{
    Place p;
    p.character = character;
    p.depth = depth;
    p.name = name;
    p.hasMatrix = true;
    p.matrix = matrix;
    return p;
}

// Sprite `id`: a red 40 x 20 pixel box at its origin, drawn by shape 1.
inline void AddRedBoxSprite(MovieWriter& w, uint16_t id)
{
    ShapeBuilder s;
    s.Box(0, 0, 800, 400, s.Solid({255, 0, 0}));
    w.ShapeWithBounds(1, s, 0, 0, 800, 400);
    MovieWriter box(100, 100);
    box.PlaceNew(1, 1);
    box.ShowFrame();
    w.Sprite(id, box);
}

} // namespace swftest
