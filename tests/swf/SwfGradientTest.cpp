// Gradient fills against the format's ramp: spread modes at any size, the
// records taken in file order, linear-light interpolation, focal points,
// and focal gradients in morph shapes.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/swf/SwfTestSupport.h"

using namespace swftest;

namespace swf_gradient_test {

constexpr int kPad = 0, kReflect = 1, kRepeat = 2;

// The position along the gradient (0 start, 1 end) folded by the spread mode.
double Folded(double f, int spread)
{
    if (spread == kPad)
        return std::max(0.0, std::min(1.0, f));
    if (spread == kRepeat)
        return f - std::floor(f);
    const double m = std::fmod(std::fabs(f), 2.0);
    return m > 1 ? 2 - m : m;
}

// The colour of a two-record ramp (ratio 0 and 255) at a position.
uint32_t RampColour(double f, int spread, Color from, Color to)
{
    const double t = std::floor(Folded(f, spread) * 255 + 0.5) / 255;
    const auto mix = [t](uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::floor(a + (b - a) * t + 0.5)); };
    return Argb(mix(from.a, to.a), mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b));
}

Bytes OneShape(const ShapeBuilder& s, int version = 3)
{
    MovieWriter w(100, 100);
    w.Shape(1, s, version);
    w.PlaceNew(1);
    w.ShowFrame();
    return w.File();
}

Frame DrawFile(const Bytes& file, int size = 100)
{
    TestPlayer player;
    EXPECT_TRUE(Load(player, file));
    return Draw(player, size, size);
}

const Color kFrom{255, 0, 0}, kTo{0, 0, 255};

TEST(SwfGradient, NarrowGradientsCoverTheWholeShapeInEverySpreadMode)
{
    // A gradient 20 px across (or 10 px in radius) centred on a 100 px
    // square: most of the shape lies far outside the gradient square.
    const double unit = 400.0 / 32768; // twips per gradient unit
    struct Case {
        const char* name;
        uint8_t type;
        int spread;
    } cases[] = {
        {"linear pad", 0x10, kPad},   {"linear reflect", 0x10, kReflect}, {"linear repeat", 0x10, kRepeat},
        {"radial pad", 0x12, kPad},   {"radial reflect", 0x12, kReflect}, {"radial repeat", 0x12, kRepeat},
    };
    for (const Case& c : cases)
        for (int size : {100, 300}) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << size << " px");
            ShapeBuilder s;
            s.Box(0, 0, 2000, 2000, s.Gradient(c.type, Mat::ScaleMove(unit, unit, 1000, 1000), {{0, kFrom}, {255, kTo}},
                                                c.spread));
            const Frame f = DrawFile(OneShape(s), size);
            const double px = size / 100.0; // device pixels per stage pixel
            for (int y : {3, 31, 50, 88})
                for (int x : {1, 17, 33, 44, 52, 58, 66, 79, 98}) {
                    const int dx = static_cast<int>(x * px), dy = static_cast<int>(y * px);
                    // Stage pixels of the pixel centre, relative to the gradient's centre.
                    const double sx = (dx + 0.5) / px - 50, sy = (dy + 0.5) / px - 50;
                    const double pos = c.type == 0x10 ? (sx + 10) / 20 : std::hypot(sx, sy) / 10;
                    ASSERT_TRUE(Near(f.At(dx, dy), RampColour(pos, c.spread, kFrom, kTo), 3))
                        << "at " << dx << "," << dy;
                }
        }
}

TEST(SwfGradient, EachRecordHoldsAnEntryOfItsOwnInFileOrder)
{
    // The linear gradient spans x 10 to 60 px; the pixel centre at x 35 is
    // at 25.5/50, left of x 10 the ramp's first entry, past x 60 its last.
    // The radial one is centred on pixel (50, 50)'s centre, 40 px across.
    const Mat across = Mat::ScaleMove(1000.0 / 32768, 1000.0 / 32768, 700, 1000);
    const Mat circle = Mat::ScaleMove(800.0 / 16384, 800.0 / 16384, 1010, 1010);
    const Color red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255};
    const double middle = 25.5 / 50;
    struct Case {
        const char* name;
        uint8_t type;
        std::vector<std::pair<uint8_t, Color>> records;
        int x;
        uint32_t expected;
    } cases[] = {
        {"before a record going back: the first record", 0x10, {{254, red}, {0, blue}, {0, green}}, 35, kRed},
        {"... which takes the entry after it: the ramp ends in it", 0x10, {{254, red}, {0, blue}, {0, green}}, 99,
         kBlue},
        {"of two records at one ratio the earlier shows there", 0x10, {{0, red}, {0, green}, {255, blue}, {255, white}},
         5, kRed},
        {"... and the later starts the next span", 0x10, {{0, red}, {0, green}, {255, blue}, {255, white}}, 35,
         RampColour(middle, kPad, green, blue)},
        {"... a record with no entry left shows nowhere", 0x10, {{0, red}, {0, green}, {255, blue}, {255, white}}, 99,
         kBlue},
        {"a record after one at the last ratio shows nowhere", 0x10, {{0, red}, {255, blue}, {128, green}}, 35,
         RampColour(middle, kPad, red, blue)},
        {"before the first record: its colour", 0x10, {{128, green}, {255, blue}}, 5, kGreen},
        {"records sharing one ratio: the first up to it", 0x10, {{128, red}, {128, green}, {128, blue}}, 5, kRed},
        {"... the last past them", 0x10, {{128, red}, {128, green}, {128, blue}}, 45, kBlue},
        {"a radial gradient's centre takes the first of two records there", 0x12, {{0, red}, {0, blue}}, 50, kRed},
        {"... and the rest the later one", 0x12, {{0, red}, {0, blue}}, 60, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeBuilder s;
        s.Box(0, 0, 2000, 2000, s.Gradient(c.type, c.type == 0x10 ? across : circle, c.records));
        EXPECT_TRUE(Near(DrawFile(OneShape(s)).At(c.x, 50), c.expected, 3));
    }
}

TEST(SwfGradient, RecordsAtOneRatioDrawARingOfEachOfTheirColours)
{
    // A radial gradient 510 px in radius centred 200 px left of the stage:
    // along row 50 one ramp entry is about 2 px wide, ratio 128 at x 55.
    const Mat circle = Mat::ScaleMove(10200.0 / 16384, 10200.0 / 16384, -4000, 1010);
    const std::vector<Color> tied = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {255, 0, 255}};
    std::vector<std::pair<uint8_t, Color>> records;
    for (const Color& c : tied)
        records.push_back({128, c});
    ShapeBuilder s;
    s.Box(0, 0, 2000, 2000, s.Gradient(0x12, circle, records));
    const Frame f = DrawFile(OneShape(s));
    // The colours met walking out from the centre, each with its width.
    std::vector<std::pair<uint32_t, int>> met;
    for (int x = 0; x < 100; ++x) {
        const uint32_t p = f.At(x, 50);
        if (met.empty() || met.back().first != p)
            met.push_back({p, 0});
        ++met.back().second;
    }
    ASSERT_EQ(met.size(), tied.size());
    for (size_t k = 0; k < tied.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(met[k].first, Argb(255, tied[k].r, tied[k].g, tied[k].b));
        if (k > 0 && k + 1 < tied.size())
            EXPECT_LE(met[k].second, 3) << "a thin ring";
    }
}

TEST(SwfGradient, LinearRgbInterpolatesInLinearLight)
{
    const Mat across = Mat::ScaleMove(2000.0 / 32768, 2000.0 / 32768, 1000, 1000);
    const auto srgb = [](double l) {
        const double c = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
        return static_cast<uint8_t>(std::floor(c * 255 + 0.5));
    };
    for (int x : {10, 30, 50, 70}) {
        SCOPED_TRACE(x);
        ShapeBuilder s;
        s.Box(0, 0, 2000, 2000, s.Gradient(0x10, across, {{0, {0, 0, 0}}, {255, {255, 255, 255}}}, kPad, 0, 1));
        // Black is 0 and white 1 in linear light too: the midtones are the
        // position itself turned into sRGB.
        const double t = std::floor((x + 0.5) / 100 * 255 + 0.5) / 255;
        const uint8_t v = srgb(t);
        EXPECT_TRUE(Near(DrawFile(OneShape(s)).At(x, 50), Argb(255, v, v, v), 2));
    }
}

// On the axis through the centre and the focal point F, a point P right of F
// is at (P - F) / (R - F) along the gradient, left of it at (F - P) / (F + R).
double FocalPosition(double p, double focal)
{
    return p >= focal ? (p - focal) / (1 - focal) : (focal - p) / (focal + 1);
}

TEST(SwfGradient, FocalGradientsRunFromTheFocalPoint)
{
    // Radius 40 px about the stage centre; focal point at 0.5 (20 px right).
    const Mat circle = Mat::ScaleMove(800.0 / 16384, 800.0 / 16384, 1000, 1000);
    ShapeBuilder s;
    s.Box(0, 0, 2000, 2000, s.Gradient(0x13, circle, {{0, kFrom}, {255, kTo}}, kReflect, 0.5));
    const Frame f = DrawFile(OneShape(s, 4));
    for (int x : {2, 15, 35, 50, 65, 69, 75, 85, 97}) {
        SCOPED_TRACE(x);
        const double p = ((x + 0.5) - 50) / 40;
        EXPECT_TRUE(Near(f.At(x, 49), RampColour(FocalPosition(p, 0.5), kReflect, kFrom, kTo), 8));
    }
}

TEST(SwfGradient, FocalGradientsInMorphShapes)
{
    MovieWriter w(100, 100);
    ShapeBuilder start, end;
    start.Box(0, 0, 2000, 2000, 1);
    end.Box(0, 0, 2000, 2000, 1);
    const Mat circle = Mat::ScaleMove(800.0 / 16384, 800.0 / 16384, 1000, 1000);
    w.Add(MorphTagWithFills(
        1, start, end,
        {MorphGradientFill(0x13, circle, circle, {{0, {255, 0, 0}, 0, {255, 0, 0}}, {255, {0, 0, 255}, 255, {0, 0, 255}}},
                           kPad, 0, 0.5, -0.5)},
        true));
    Place p;
    p.character = 1;
    p.ratio = 0;
    w.PlaceObject2(p);
    w.ShowFrame();
    Place m;
    m.move = true;
    m.ratio = 65535;
    w.PlaceObject2(m);
    w.ShowFrame();
    std::vector<std::string> log;
    TestPlayer player([&](const std::string& line) { log.push_back(line); });
    ASSERT_TRUE(Load(player, w.File()));
    EXPECT_TRUE(log.empty()) << log.front();
    for (double focal : {0.5, -0.5}) {
        SCOPED_TRACE(focal);
        const Frame f = Draw(player);
        for (int x : {15, 35, 50, 65, 85}) {
            const double pos = FocalPosition(((x + 0.5) - 50) / 40, focal);
            EXPECT_TRUE(Near(f.At(x, 49), RampColour(pos, kPad, kFrom, kTo), 8)) << "at " << x;
        }
        player.Forward();
    }
}

}  // namespace swf_gradient_test
