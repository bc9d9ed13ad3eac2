// Containers, header, tag walk, display list, timeline clock and seeking.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/swf/SwfTestSupport.h"

using namespace swftest;

namespace {

// Builds a 100 x 100 stage at 24 frames a second with background colour (10, 20, 30) and a red box
// from 200 to 1000 twips, which is 10..50 pixels at 20 twips a pixel. The box is placed once and
// the movie shows two frames, so the same picture can be packed into whichever container is asked
// for.
Bytes OneBox(Container container)
{
    MovieWriter w(100, 100, 24);
    w.Background({10, 20, 30});
    ShapeBuilder s;
    s.Box(200, 200, 1000, 1000, s.Solid({255, 0, 0}));
    w.Shape(1, s);
    w.PlaceNew(1);
    w.ShowFrame();
    w.ShowFrame();
    return w.File(container);
}

// Each container must give the same header values and the same picture; SCOPED_TRACE prints the
// container's enum value so a failure names the container.
TEST(SwfMovie, EveryContainerGivesTheSameMovie)
{
    for (Container c : {Container::Plain, Container::Zlib, Container::Lzma}) {
        SCOPED_TRACE(static_cast<int>(c));
        TestPlayer player;
        ASSERT_TRUE(Load(player, OneBox(c)));
        EXPECT_EQ(player.TotalFrames(), 2);
        // Frames count from zero, so a two-frame movie starts at 0 and plays without being told
        // to.
        EXPECT_EQ(player.CurrentFrame(), 0);
        EXPECT_DOUBLE_EQ(player.FrameRate(), 24);
        EXPECT_EQ(player.StageWidth(), 100);
        EXPECT_EQ(player.StageHeight(), 100);
        EXPECT_TRUE(player.BackgroundColor() == (swf::Rgba{10, 20, 30, 255}));
        EXPECT_TRUE(player.IsPlaying());
        const Frame f = Draw(player);
        // Pixel (30, 30) lies inside the 10..50 pixel box.
        EXPECT_TRUE(Near(f.At(30, 30), kRed));
        // The background colour is never drawn: outside the box is clear.
        EXPECT_EQ(f.At(5, 5), kClear);
        EXPECT_EQ(f.At(80, 80), kClear);
    }
}

TEST(SwfMovie, BrokenFilesAreRefusedOrReadAsFarAsTheyGo)
{
    // The zlib file is the source for the two cut-short cases below, so they test decompression of
    // a real stream.
    const Bytes good = OneBox(Container::Zlib);
    Bytes hugeClaim = OneBox(Container::Plain);
    // The header's file length is a little-endian 32-bit value in bytes 4..7; setting the top byte
    // to 0x7F makes the length at least 0x7F000000.
    hugeClaim[7] = 0x7F; // declares a 2 GB file
    Bytes badSignature = good;
    // Byte 1 is the second letter of the three-letter signature.
    badSignature[1] = 'X';
    // Twelve bytes of the zlib file is the eight-byte header plus four bytes of compressed data,
    // and it must be refused. Half of the file must still load, read as far as the data goes.
    const struct {
        const char* name;
        Bytes bytes;
        bool loads;
    } cases[] = {
        {"empty", {}, false},
        {"signature only", {'F', 'W', 'S'}, false},
        {"header without a stage", {'F', 'W', 'S', 10, 8, 0, 0, 0}, false},
        {"bad signature", badSignature, false},
        {"huge declared length", hugeClaim, false},
        {"zlib data cut short", Bytes(good.begin(), good.begin() + 12), false},
        {"zlib data cut in the middle", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2)), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        // The player's log lines are kept so that a refused file can be shown to have said why.
        TestPlayer player([&](const std::string& line) { log.push_back(line); });
        EXPECT_EQ(Load(player, c.bytes), c.loads);
        EXPECT_EQ(player.IsLoaded(), c.loads);
        // A refused movie must also refuse to render, and TotalFrames reports -1 when nothing is
        // loaded.
        if (!c.loads) {
            EXPECT_FALSE(log.empty());
            uint32_t pixel = 0;
            EXPECT_FALSE(player.Render(&pixel, 1, 1, 4));
            EXPECT_EQ(player.TotalFrames(), -1);
        } else {
            // The half file is only drawn to show that drawing whatever survived the cut works. No
            // pixel is checked, because the cut point decides what was read.
            Draw(player);
        }
    }
}

TEST(SwfMovie, UnknownTagsAreSkippedWithOneLogLinePerKind)
{
    MovieWriter w(100, 100);
    w.Add(42, {1, 2, 3});   // an early text format record: not used
    w.Add(1000, {9, 9, 9}); // no such tag
    w.Add(1000, {9});       // the same kind again
    w.Add(1001, {});        // another
    w.Add(69, {0, 0, 0, 0}); // file attributes: nothing to say
    ShapeBuilder s;
    s.Box(0, 0, 2000, 2000, s.Solid({0, 0, 255}));
    w.Shape(1, s);
    w.PlaceNew(1);
    w.ShowFrame();
    std::vector<std::string> log;
    TestPlayer player([&](const std::string& line) { log.push_back(line); });
    ASSERT_TRUE(Load(player, w.File()));
    // Three lines: one for kind 42, one for kind 1000 even though it comes twice, and one for
    // 1001. Tag 69 adds none.
    EXPECT_EQ(log.size(), 3u);
    for (const std::string& line : log)
        EXPECT_NE(line.find("skipped tag"), std::string::npos) << line;
    // The blue box spans 0..100 pixels, so the centre shows that the tags after the skipped ones
    // were still read.
    EXPECT_TRUE(Near(Draw(player).At(50, 50), kBlue));
}

TEST(SwfMovie, MoviesOfTheLaterScriptFormatAreRefusedWithOneLine)
{
    struct Case {
        const char* name;
        int tag;
        Bytes body;
    };
    // Each case writes one tag into a version 9 movie that otherwise shows a blue box. Bit 0x08 of
    // FileAttributes, tag 82 and tag 72 must each make the load fail.
    const std::vector<Case> cases = {{"the flag in FileAttributes", 69, {0x08, 0, 0, 0}},
                                     {"DoABC", 82, {1, 0, 0, 0, 0}},
                                     {"the first DoABC form", 72, {0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MovieWriter w(100, 100, 12, 9);
        w.Add(c.tag, c.body);
        ShapeBuilder s;
        s.Box(0, 0, 2000, 2000, s.Solid({0, 0, 255}));
        w.Shape(1, s);
        w.PlaceNew(1);
        w.ShowFrame();
        std::vector<std::string> log;
        TestPlayer player([&](const std::string& line) { log.push_back(line); });
        // The name is set so that the refusal line begins with it, as the expected text shows.
        player.SetName("menu.swf");
        EXPECT_FALSE(Load(player, w.File()));
        EXPECT_FALSE(player.IsLoaded());
        // Exactly one log line, even though the movie still holds shape and place tags after the
        // refusing tag.
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0], "menu.swf: this movie needs the later script format, which is not supported");
    }
    // Other FileAttributes flags are no reason to refuse.
    MovieWriter w(100, 100, 12, 8);
    // Bits 0x01 and 0x10 do not include 0x08, so this movie must load.
    w.Add(69, {0x01 | 0x10, 0, 0, 0});
    w.ShowFrame();
    TestPlayer player;
    EXPECT_TRUE(Load(player, w.File()));
}

// Five frames that place, move, add, remove and replace objects.
Bytes Timeline()
{
    // Ten frames a second, so each Advance(0.1) in the tests below is exactly one frame period.
    MovieWriter w(100, 100, 10);
    ShapeBuilder red, blue;
    red.Box(200, 200, 1000, 1000, red.Solid({255, 0, 0}));  // 10..50 px
    blue.Box(600, 600, 1400, 1400, blue.Solid({0, 0, 255})); // 30..70 px
    w.Shape(1, red);
    w.Shape(2, blue);
    w.PlaceNew(1);
    w.Label("start");
    w.ShowFrame(); // 0: red at 10..50
    Place move;
    move.move = true;
    move.hasMatrix = true;
    // 800 twips is 40 pixels, so the red box moves from 10..50 to 50..90 across and stays at
    // 10..50 down.
    move.matrix = Mat::Move(800, 0);
    w.PlaceObject2(move);
    w.ShowFrame(); // 1: red at 50..90 x 10..50
    // Blue goes at depth 2, above red at depth 1, so where they overlap blue shows.
    w.PlaceNew(2, 2);
    w.ShowFrame(); // 2: red moved and blue over it
    w.Remove(1);
    w.ShowFrame(); // 3: blue only
    Place replace;
    replace.depth = 2;
    replace.character = 1;
    replace.move = true;
    // A move with a character and no matrix keeps the matrix already at depth 2, which is blue's
    // identity matrix. Red is therefore drawn at its own shape coordinates, 10..50 pixels.
    w.PlaceObject2(replace);
    w.ShowFrame(); // 4: red at blue's place (blue's identity matrix kept)
    return w.File();
}

TEST(SwfMovie, DisplayListFollowsTheFrames)
{
    TestPlayer player;
    ASSERT_TRUE(Load(player, Timeline()));
    ASSERT_EQ(player.TotalFrames(), 5);
    const struct {
        int x, y;
        uint32_t expected[5];
    } probes[] = {
        {20, 20, {kRed, kClear, kClear, kClear, kRed}},
        {60, 20, {kClear, kRed, kRed, kClear, kClear}},
        {60, 60, {kClear, kClear, kBlue, kBlue, kClear}},
        {45, 45, {kRed, kClear, kBlue, kBlue, kRed}},
    };
    for (int frame = 0; frame < 5; ++frame) {
        ASSERT_EQ(player.CurrentFrame(), frame);
        const Frame f = Draw(player);
        for (const auto& p : probes)
            EXPECT_TRUE(Near(f.At(p.x, p.y), p.expected[frame])) << "frame " << frame << " at " << p.x << "," << p.y;
        // One frame period at 10 frames a second.
        player.Advance(0.1);
    }
    // The fifth Advance steps past frame 4 and wraps to 0.
    EXPECT_EQ(player.CurrentFrame(), 0) << "loops by default";
}

TEST(SwfMovie, SeekingGivesThePicturesOfPlayingThrough)
{
    TestPlayer player;
    ASSERT_TRUE(Load(player, Timeline()));
    std::vector<Frame> played;
    // Frames are first recorded by playing straight through. The seeks then go backwards, forwards
    // and repeat a frame, and each must give a picture equal pixel for pixel to the one recorded
    // for that frame.
    for (int frame = 0; frame < 5; ++frame) {
        played.push_back(Draw(player));
        player.Advance(0.1);
    }
    for (int frame : {4, 0, 3, 1, 2, 2, 0, 4, 3}) {
        player.GotoFrame(frame);
        EXPECT_EQ(player.CurrentFrame(), frame);
        EXPECT_TRUE(Draw(player) == played[static_cast<size_t>(frame)]) << "frame " << frame;
    }
}

TEST(SwfMovie, PlaybackCommands)
{
    TestPlayer player;
    ASSERT_TRUE(Load(player, Timeline()));
    // Half of the 0.1 s period is not enough for a frame, but the clock keeps the remainder, so
    // the second half reaches frame 1.
    player.Advance(0.05);
    EXPECT_EQ(player.CurrentFrame(), 0) << "half a frame period";
    player.Advance(0.05);
    EXPECT_EQ(player.CurrentFrame(), 1);
    // Forward steps one frame and stops playing, so the long Advance after it changes nothing.
    player.Forward();
    EXPECT_EQ(player.CurrentFrame(), 2);
    EXPECT_FALSE(player.IsPlaying());
    player.Advance(1);
    EXPECT_EQ(player.CurrentFrame(), 2) << "stopped";
    player.Back();
    EXPECT_EQ(player.CurrentFrame(), 1);
    // GotoFrame clamps to the movie: 99 lands on the last frame, 4, and -3 lands on 0. Back at
    // frame 0 stays there.
    player.GotoFrame(99);
    EXPECT_EQ(player.CurrentFrame(), 4);
    player.GotoFrame(-3);
    EXPECT_EQ(player.CurrentFrame(), 0);
    player.Back();
    EXPECT_EQ(player.CurrentFrame(), 0);
    player.GotoFrame(3);
    // Rewind returns to frame 0 and stops, even right after Play.
    player.Play();
    player.Rewind();
    EXPECT_EQ(player.CurrentFrame(), 0);
    EXPECT_FALSE(player.IsPlaying());

    // Without looping the movie ends on its last frame and stops.
    player.SetLoop(false);
    EXPECT_FALSE(player.Loop());
    player.Play();
    for (int i = 0; i < 10; ++i)
        player.Advance(0.1);
    EXPECT_EQ(player.CurrentFrame(), 4);
    EXPECT_FALSE(player.IsPlaying());
    // A long pause does not race through many frames at once.
    player.SetLoop(true);
    player.Rewind();
    player.Play();
    // 100 s is a thousand frame periods. The check only requires the frame to stay within the
    // movie's five.
    player.Advance(100);
    EXPECT_LT(player.CurrentFrame(), 5);
}

TEST(SwfMovie, NeedsRedrawOnlyWhenThePictureChanges)
{
    MovieWriter w(100, 100, 10);
    ShapeBuilder s;
    s.Box(0, 0, 1000, 1000, s.Solid({255, 0, 0}));
    w.Shape(1, s);
    w.PlaceNew(1);
    w.ShowFrame();
    // Frame 1 repeats frame 0, so stepping to it needs no redraw. Frame 2 moves the box 100 twips,
    // which is 5 pixels, and does need one.
    w.ShowFrame(); // nothing changes
    Place m;
    m.move = true;
    m.hasMatrix = true;
    m.matrix = Mat::Move(100, 0);
    w.PlaceObject2(m);
    w.ShowFrame();
    TestPlayer player;
    ASSERT_TRUE(Load(player, w.File()));
    EXPECT_TRUE(player.NeedsRedraw());
    Draw(player);
    EXPECT_FALSE(player.NeedsRedraw());
    player.Advance(0.1);
    EXPECT_EQ(player.CurrentFrame(), 1);
    EXPECT_FALSE(player.NeedsRedraw());
    player.Advance(0.1);
    EXPECT_TRUE(player.NeedsRedraw());
    Draw(player);
    // A quality change and a seek each ask for a redraw, even without a timeline step.
    player.SetQuality(swf::Quality::Low);
    EXPECT_TRUE(player.NeedsRedraw());
    Draw(player);
    player.GotoFrame(0);
    EXPECT_TRUE(player.NeedsRedraw());
}

TEST(SwfMovie, SpritesRunTheirOwnTimelines)
{
    // The inner timeline has three frames and no rate of its own; it is drawn as sprite 3 inside a
    // one-frame main movie.
    MovieWriter inner(100, 100);
    ShapeBuilder red, green;
    red.Box(0, 0, 400, 400, red.Solid({255, 0, 0}));
    green.Box(0, 0, 400, 400, green.Solid({0, 255, 0}));
    MovieWriter w(100, 100, 10);
    w.Shape(1, red);
    w.Shape(2, green);
    inner.PlaceNew(1);
    inner.ShowFrame(); // red at 0..20
    Place move;
    move.move = true;
    move.hasMatrix = true;
    move.matrix = Mat::Move(1000, 0);
    inner.PlaceObject2(move);
    inner.ShowFrame(); // red at 50..70
    inner.Remove(1);
    inner.PlaceNew(2, 2);
    inner.ShowFrame(); // green at 0..20
    w.Sprite(3, inner);
    Place s;
    s.character = 3;
    s.hasMatrix = true;
    // 1000 twips is 50 pixels, so the sprite's content appears at rows 50..70 and the probes sit
    // at row 60. Row 10 stays clear throughout.
    s.matrix = Mat::Move(0, 1000); // sprite placed 50 px down
    w.PlaceObject2(s);
    w.ShowFrame();

    TestPlayer player;
    ASSERT_TRUE(Load(player, w.File(Container::Lzma)));
    EXPECT_EQ(player.TotalFrames(), 1);
    // Ticks 0..2 show the sprite's three frames: red at 0..20, red moved to 50..70, then green.
    // Tick 3 has wrapped back to red.
    const uint32_t expected[4][2] = {{kRed, kClear}, {kClear, kRed}, {kGreen, kClear}, {kRed, kClear}};
    for (int tick = 0; tick < 4; ++tick) {
        const Frame f = Draw(player);
        EXPECT_TRUE(Near(f.At(10, 60), expected[tick][0])) << "tick " << tick;
        EXPECT_TRUE(Near(f.At(60, 60), expected[tick][1])) << "tick " << tick;
        EXPECT_EQ(f.At(10, 10), kClear);
        player.Advance(0.1);
        // The sprite changes on every tick, so a redraw is needed even though the main timeline
        // has a single frame.
        EXPECT_EQ(player.NeedsRedraw(), true);
    }
    // Sprites keep running while the main timeline is stopped.
    player.StopPlay();
    const Frame before = Draw(player);
    player.Advance(0.1);
    EXPECT_FALSE(Draw(player) == before);
}

TEST(SwfMovie, PlaceObjectVersionsAndRemoveObject)
{
    MovieWriter w(100, 100, 10);
    ShapeBuilder s;
    s.Box(0, 0, 400, 400, s.Solid({0, 0, 255}));
    w.Shape(1, s);
    // Depth 1 is placed with the oldest place tag, and the later boxes with the newest. The hidden
    // copy sits 50 pixels right at depth 2, and the named visible copy sits at (50, 50) at depth
    // 3.
    w.PlaceObject1(1, 1, Mat::Move(0, 0));
    Place hidden;
    hidden.depth = 2;
    hidden.character = 1;
    hidden.hasMatrix = true;
    hidden.matrix = Mat::Move(1000, 0);
    hidden.visible = 0;
    w.PlaceObject3(hidden);
    Place shown = hidden;
    shown.depth = 3;
    shown.matrix = Mat::Move(1000, 1000);
    shown.visible = 1;
    shown.name = "box";
    w.PlaceObject3(shown);
    w.ShowFrame();
    // The oldest remove form names both character 1 and depth 1; only that box goes, while depth 3
    // stays.
    w.Remove1(1, 1);
    w.ShowFrame();
    TestPlayer player;
    ASSERT_TRUE(Load(player, w.File()));
    Frame f = Draw(player);
    EXPECT_TRUE(Near(f.At(10, 10), kBlue));
    EXPECT_EQ(f.At(60, 10), kClear) << "placed invisible";
    EXPECT_TRUE(Near(f.At(60, 60), kBlue));
    player.Forward();
    f = Draw(player);
    EXPECT_EQ(f.At(10, 10), kClear);
    EXPECT_TRUE(Near(f.At(60, 60), kBlue));
}

TEST(SwfMovie, StageIsScaledIntoTheBitmapKeepingItsAspect)
{
    MovieWriter w(100, 50);
    ShapeBuilder s;
    s.Box(-2000, -2000, 4000, 4000, s.Solid({255, 0, 0})); // spills past the stage
    w.Shape(1, s);
    w.PlaceNew(1);
    w.ShowFrame();
    TestPlayer player;
    ASSERT_TRUE(Load(player, w.File()));
    // 100 x 50 stage into 200 x 200: scaled 2x to 200 x 100, centred.
    const Frame f = Draw(player, 200, 200);
    // The scaled picture occupies rows 50..150, so row 20 lies above it and row 180 below it,
    // while rows 52, 100 and 147 lie inside.
    EXPECT_EQ(f.At(100, 20), kClear);
    EXPECT_TRUE(Near(f.At(100, 52), kRed));
    EXPECT_TRUE(Near(f.At(1, 100), kRed));
    EXPECT_TRUE(Near(f.At(198, 147), kRed));
    EXPECT_EQ(f.At(100, 180), kClear);
    // Rows may be longer than the picture; the rest of a row is untouched.
    std::vector<uint32_t> pixels(20 * 10, 0x12345678);
    // A stride of 80 bytes is 20 pixels a row for a 10 x 10 picture. The stage scales by 0.1 to 10
    // x 5, centred on rows 2.5..7.5, so (5, 5) is red and column 15 keeps its fill value.
    ASSERT_TRUE(player.Render(pixels.data(), 10, 10, 20 * 4));
    EXPECT_TRUE(Near(pixels[5 * 20 + 5], kRed));
    EXPECT_EQ(pixels[5 * 20 + 15], 0x12345678u);
}

} // namespace
