// Bitmap tags of every kind drawn through clipped and repeating fills.
#include <gtest/gtest.h>

#include <functional>

#include "tests/swf/SwfTestSupport.h"

using namespace swftest;

namespace {

// A 16 x 16 checker of 8 px cells, drawn 2.5x (40 px) from the corner of
// an 80 px box.
Bytes BitmapMovie(const Bytes& bitmapTags, bool repeat)
{
    MovieWriter w(100, 100);
    // The bitmap tags go into the body ahead of the shape, so character 7 is defined before the
    // fill that names it; every case's tags define id 7.
    w.Body().insert(w.Body().end(), bitmapTags.begin(), bitmapTags.end());
    ShapeBuilder s;
    // Cells are 8 px, so at 2.5x each cell covers 20 px on screen: pixel 10 falls in cell 0 and
    // pixel 30 in cell 1, which is what the corner checks in the tests rely on. The repeat flag
    // picks between a repeating and a clipped fill.
    s.Box(0, 0, 1600, 1600, s.BitmapFill(7, Mat::ScaleMove(50, 50, 0, 0), repeat, true));
    w.Shape(1, s);
    w.PlaceNew(1);
    w.ShowFrame();
    return w.File();
}

// The checks at (10,10) and (30,30) expect a, and those at (30,10) and (10,30) expect b, so a
// fills the top-left and bottom-right cells.
Image Cells(uint32_t a, uint32_t b) { return Checker(16, 16, a, b, 8); }

TEST(SwfBitmap, EveryBitmapTagDecodes)
{
    const uint32_t halfRed = 0x80FF0000;
    const struct {
        const char* name;
        std::function<Bytes()> tags;
        uint32_t a, b;
        // This is the slack passed to Near. It is 1 for the exact formats and is wider for data
        // that carries alpha and for lossy JPEG data.
        int tolerance;
    } cases[] = {
        {"lossless", [] { return LosslessTag(7, Cells(kRed, kBlue), false); }, kRed, kBlue, 1},
        {"lossless with alpha", [&] { return LosslessTag(7, Cells(halfRed, kBlue), true); }, halfRed, kBlue, 3},
        {"colour-mapped",
         [] {
             // Index 0 goes where x/8 + y/8 is even, so palette entry 0 (green) is a and entry 1
             // (yellow) is b. For example, x = 9, y = 0 gives index 1.
             std::vector<uint8_t> idx(256);
             for (int y = 0; y < 16; ++y)
                 for (int x = 0; x < 16; ++x)
                     idx[y * 16 + x] = ((x / 8 + y / 8) & 1) ? 1 : 0;
             return ColormappedTag(7, 16, 16, {{0, 255, 0}, {255, 255, 0}}, idx);
         },
         kGreen, 0xFFFFFF00, 1},
        {"JPEG", [] { return Jpeg2Tag(7, EncodeJpeg(Cells(kRed, kBlue))); }, kRed, kBlue, 12},
        {"JPEG with shared tables",
         [] {
             // The encoded JPEG is split into its tables and the rest. The tables go in a tag 8
             // written before the tag 6, which carries id 7 and the image without tables.
             Bytes tables, image;
             SplitJpeg(EncodeJpeg(Cells(kGreen, kBlue)), tables, image);
             Bits b;
             b.U16(7);
             b.Raw(image);
             Bytes out = Tag(8, tables, true);
             const Bytes bits = Tag(6, b.bytes, true);
             out.insert(out.end(), bits.begin(), bits.end());
             return out;
         },
         kGreen, kBlue, 12},
        {"JPEG with the extra marker pair in front",
         [] {
             // The four bytes the case name calls the extra marker pair sit in front of a complete
             // JPEG, and the cell colours must still come out.
             Bytes jpeg{0xFF, 0xD9, 0xFF, 0xD8};
             const Bytes real = EncodeJpeg(Cells(kRed, kGreen));
             jpeg.insert(jpeg.end(), real.begin(), real.end());
             return Jpeg2Tag(7, jpeg);
         },
         kRed, kGreen, 12},
        {"JPEG with separate alpha", [] { return Jpeg3Tag(7, EncodeJpeg(Cells(kRed, kBlue)), Bytes(256, 0x80)); },
         0x80FF0000, 0x800000FF, 14},
        {"JPEG with separate alpha holds premultiplied colour",
         [] { return Jpeg3Tag(7, EncodeJpeg(Cells(0xFF800000, 0xFF000080)), Bytes(256, 0x80), true); }, 0x80FF0000,
         0x800000FF, 14},
        {"JPEG with alpha and deblocking",
         [] { return Jpeg3Tag(7, EncodeJpeg(Cells(kRed, kBlue)), Bytes(256, 0xFF), true); }, kRed, kBlue, 12},
        {"PNG", [] { return Jpeg2Tag(7, EncodePng(Cells(0, kBlue))); }, kClear, kBlue, 1},
        {"PNG with separate alpha ignored", [] { return Jpeg3Tag(7, EncodePng(Cells(kGreen, kBlue)), Bytes(256, 0)); },
         kGreen, kBlue, 1},
        {"GIF", [] { return Jpeg2Tag(7, EncodeGif(Cells(0, 0xFF804020))); }, kClear, 0xFF804020, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        // Whatever the player reports while loading is collected here, and each case expects
        // nothing to be reported.
        TestPlayer player([&](const std::string& line) { log.push_back(line); });
        ASSERT_TRUE(Load(player, BitmapMovie(c.tags(), true)));
        // The streamed message is only built when the check fails, so front() is read only when
        // the log is not empty.
        EXPECT_TRUE(log.empty()) << log.front();
        const Frame f = Draw(player);
        // There is one point in each cell of the top-left 2 x 2 block. (90,90) lies past the 80 px
        // box and must stay clear.
        EXPECT_TRUE(Near(f.At(10, 10), c.a, c.tolerance));
        EXPECT_TRUE(Near(f.At(30, 10), c.b, c.tolerance));
        EXPECT_TRUE(Near(f.At(10, 30), c.b, c.tolerance));
        EXPECT_TRUE(Near(f.At(30, 30), c.a, c.tolerance));
        EXPECT_EQ(f.At(90, 90), kClear);
    }
}

TEST(SwfBitmap, RepeatingAndClippedFills)
{
    // Pixel 50 is bitmap column 20 (50 / 2.5). When repeating, 20 wraps to column 4, which is in a
    // red cell. When clipped, it holds at edge column 15, which is in a blue cell. (70,70) maps
    // past both edges onto corner pixel (15,15), which is in a red cell.
    const Bytes tags = LosslessTag(7, Cells(kRed, kBlue), false);
    TestPlayer repeating;
    ASSERT_TRUE(Load(repeating, BitmapMovie(tags, true)));
    Frame f = Draw(repeating);
    EXPECT_TRUE(Near(f.At(50, 10), kRed)) << "repeats: column 20 is column 4 again";
    TestPlayer clipped;
    ASSERT_TRUE(Load(clipped, BitmapMovie(tags, false)));
    f = Draw(clipped);
    EXPECT_TRUE(Near(f.At(10, 10), kRed));
    EXPECT_TRUE(Near(f.At(50, 10), kBlue)) << "clipped: the edge column goes on";
    EXPECT_TRUE(Near(f.At(70, 70), kRed)) << "the corner pixel fills the corner beyond";
}

TEST(SwfBitmap, ColourTransformAppliesToBitmaps)
{
    MovieWriter w(100, 100);
    w.Add(LosslessTag(7, Cells(kRed, kBlue), false));
    ShapeBuilder s;
    s.Box(0, 0, 800, 800, s.BitmapFill(7, Mat::ScaleMove(50, 50, 0, 0), true, true));
    w.Shape(1, s);
    Place p;
    p.character = 1;
    p.hasCx = true;
    // With ma at 64 and ag at 255, the red cell at (10,10) is expected as Argb(64, 255, 255, 0)
    // within 3. Red is kept, green is raised to full, blue stays 0 and alpha comes down to 64.
    p.cx.ma = 64;
    p.cx.ag = 255;
    w.PlaceObject2(p);
    w.ShowFrame();
    TestPlayer player;
    ASSERT_TRUE(Load(player, w.File()));
    EXPECT_TRUE(Near(Draw(player).At(10, 10), Argb(64, 255, 255, 0), 3));
}

} // namespace
