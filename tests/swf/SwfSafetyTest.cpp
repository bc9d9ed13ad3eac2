// Files from game data may be damaged or hostile: sizes are checked before
// memory is taken, nesting is bounded, and no byte pattern crashes.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/swf/SwfFixtures.h"
#include "tests/swf/SwfTestSupport.h"

using namespace swftest;

namespace {

// Places character 1 after the given definition tags.
Bytes WithTags(const Bytes& tags, int frames = 1)
{
    MovieWriter w(100, 100);
    w.Body().insert(w.Body().end(), tags.begin(), tags.end());
    w.PlaceNew(1);
    for (int i = 0; i < frames; ++i)
        w.ShowFrame();
    return w.File();
}

Bytes FilledWithBitmap(uint16_t bitmapId)
{
    ShapeBuilder s;
    s.Box(0, 0, 2000, 2000, s.BitmapFill(bitmapId, Mat::ScaleMove(20, 20, 0, 0), true, true));
    MovieWriter w(100, 100);
    w.Shape(1, s);
    return w.Body();
}

// Sets a JPEG's frame size (in its SOF0 segment) to any claim.
Bytes ClaimJpegSize(Bytes jpeg, uint16_t width, uint16_t height)
{
    for (size_t i = 2; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = static_cast<uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<uint8_t>(height);
            jpeg[i + 7] = static_cast<uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<uint8_t>(width);
            break;
        }
    return jpeg;
}

TEST(SwfSafety, HugeBitmapsAreRefusedBeforeDecoding)
{
    Bits lossless;
    lossless.U16(7);
    lossless.U8(5);
    lossless.U16(60000);
    lossless.U16(60000);
    lossless.Raw(Zlib(Bytes(1000, 0)));
    Bits shortData;
    shortData.U16(7);
    shortData.U8(5);
    shortData.U16(8);
    shortData.U16(8);
    Bytes packed = Zlib(Bytes(8 * 8 * 4, 0x7F));
    packed.resize(packed.size() / 2);
    shortData.Raw(packed);
    Bytes gif = EncodeGif(Checker(4, 4, kRed, kBlue, 2));
    gif[6] = gif[7] = gif[8] = gif[9] = 0xFF; // logical screen 65535 x 65535
    const struct {
        const char* name;
        Bytes tag;
    } cases[] = {
        {"lossless", Tag(20, lossless.bytes, true)},
        {"JPEG", Jpeg2Tag(7, ClaimJpegSize(EncodeJpeg(Checker(8, 8, kRed, kBlue, 4)), 65000, 65000))},
        {"GIF", Jpeg2Tag(7, gif)},
        {"lossless with data short of its size", Tag(20, shortData.bytes, true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes tags = c.tag;
        const Bytes shape = FilledWithBitmap(7);
        tags.insert(tags.end(), shape.begin(), shape.end());
        std::vector<std::string> log;
        TestPlayer player([&](const std::string& line) { log.push_back(line); });
        ASSERT_TRUE(Load(player, WithTags(tags))) << "the rest of the movie still loads";
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("not decoded"), std::string::npos) << log[0];
        const Frame f = Draw(player);
        EXPECT_EQ(f.At(50, 50), kClear) << "a fill of a missing bitmap draws nothing";
    }
}

TEST(SwfSafety, SpritesThatPlaceThemselvesAreBounded)
{
    // Sprite 1 places itself; sprite 2 places sprite 3 at 100 depths and
    // sprite 3 places sprite 2 at 100 depths.
    MovieWriter self(100, 100);
    self.PlaceNew(1);
    self.ShowFrame();
    self.ShowFrame();
    MovieWriter a(100, 100), b(100, 100);
    ShapeBuilder s;
    s.Box(0, 0, 200, 200, s.Solid({255, 0, 0}));
    for (uint16_t depth = 1; depth <= 100; ++depth) {
        a.PlaceNew(3, depth);
        b.PlaceNew(2, depth);
    }
    b.PlaceNew(4, 200);
    a.ShowFrame();
    b.ShowFrame();
    MovieWriter w(100, 100, 10);
    w.Shape(4, s);
    w.Sprite(1, self);
    w.Sprite(2, a);
    w.Sprite(3, b);
    for (int id : {1, 2}) {
        w.PlaceNew(id, static_cast<uint16_t>(id));
    }
    w.ShowFrame();
    w.ShowFrame();
    TestPlayer player;
    ASSERT_TRUE(Load(player, w.File()));
    for (int i = 0; i < 3; ++i) {
        Draw(player, 32, 32);
        player.Advance(0.1);
    }
    player.GotoFrame(0);
    Draw(player, 32, 32);
}

// Cut short anywhere, in each container: a test each, as they take long in
// the sanitizer build and as separate tests are dealt out over the shards.
class SwfSafetyCutShort : public ::testing::TestWithParam<Container> {};

TEST_P(SwfSafetyCutShort, DamagedFilesNeverCrash)
{
    const Bytes good = FeatureTour(GetParam());
    TestPlayer probe;
    ASSERT_TRUE(Load(probe, good));
    for (size_t end = 0; end < good.size(); end += 37) {
        TestPlayer player;
        if (player.Load(good.data(), end))
            Draw(player, 16, 16);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryContainer, SwfSafetyCutShort,
                         ::testing::Values(Container::Plain, Container::Zlib, Container::Lzma),
                         [](const ::testing::TestParamInfo<Container>& info) {
                             return std::string(info.param == Container::Plain  ? "Plain"
                                                : info.param == Container::Zlib ? "Zlib"
                                                                                : "Lzma");
                         });

// Bytes flipped at random in the uncompressed file, so the body is read:
// 300 damaged files from one random sequence, in three tests of 100 that
// the shards share out; each part runs the sequence past the earlier ones.
class SwfSafetyFlipped : public ::testing::TestWithParam<int> {};

TEST_P(SwfSafetyFlipped, DamagedFilesNeverCrash)
{
    const int first = GetParam() * 100;
    std::mt19937 random(1234);
    const Bytes body = FeatureTour(Container::Plain);
    for (int round = 0; round < first + 100; ++round) {
        Bytes bad = body;
        for (int k = 0; k < 1 + round % 8; ++k)
            bad[8 + random() % (bad.size() - 8)] = static_cast<uint8_t>(random());
        if (round < first)
            continue;
        TestPlayer player;
        if (Load(player, bad)) {
            Draw(player, 24, 24);
            player.Advance(1);
            Draw(player, 24, 24);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rounds, SwfSafetyFlipped, ::testing::Values(0, 1, 2));

TEST(SwfSafety, TheFeatureTourPlaysInEveryContainer)
{
    Frame first[3];
    int i = 0;
    for (Container c : {Container::Plain, Container::Zlib, Container::Lzma}) {
        std::vector<std::string> log;
        TestPlayer player([&](const std::string& line) { log.push_back(line); });
        ASSERT_TRUE(Load(player, FeatureTour(c)));
        EXPECT_TRUE(log.empty()) << log.front();
        EXPECT_EQ(player.TotalFrames(), 4);
        first[i++] = Draw(player, 200, 150);
        std::vector<Frame> played;
        for (int f = 0; f < 4; ++f) {
            player.GotoFrame(f);
            played.push_back(Draw(player, 200, 150));
        }
        for (int f = 3; f >= 0; --f) {
            player.GotoFrame(f);
            EXPECT_TRUE(Draw(player, 200, 150) == played[static_cast<size_t>(f)]) << "frame " << f;
        }
    }
    EXPECT_TRUE(first[0] == first[1]);
    EXPECT_TRUE(first[0] == first[2]);
    // Spot checks: the red box with its outline, the transparent blue box.
    EXPECT_TRUE(Near(first[0].At(25, 25), kRed));
    EXPECT_TRUE(Near(first[0].At(70, 25), Argb(128, 0, 0, 255)));
}

} // namespace

namespace {

TEST(SwfSafety, GoingBackKeepsEveryObjectOfACrowdedFrame)
{
    // More objects than half the cap: while frame 0 is rebuilt the objects
    // of frame 1 are still alive, yet every object must come back.
    MovieWriter w(100, 100, 10);
    ShapeBuilder dot, mark;
    dot.Box(0, 0, 20, 20, dot.Solid({0, 0, 0}));
    mark.Box(800, 800, 1200, 1200, mark.Solid({255, 0, 0}));
    w.Shape(1, dot);
    w.Shape(2, mark);
    const uint16_t crowd = static_cast<uint16_t>(swf::kMaxDisplayObjects * 3 / 4);
    for (uint16_t depth = 1; depth <= crowd; ++depth)
        w.PlaceNew(1, depth);
    w.PlaceNew(2, static_cast<uint16_t>(crowd + 1));
    w.ShowFrame();
    w.ShowFrame();
    TestPlayer player;
    ASSERT_TRUE(Load(player, w.File()));
    player.Forward();
    player.Back();
    EXPECT_TRUE(Near(Draw(player, 20, 20).At(10, 10), kRed));
}

} // namespace
