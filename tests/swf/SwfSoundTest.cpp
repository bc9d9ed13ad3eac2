// Event sounds: decoding and the requests a sink receives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "swf/BitReader.h"
#include "swf/Sound.h"
#include "tests/swf/SwfFixtures.h"
#include "tests/swf/SwfSoundSink.h"
#include "tests/swf/SwfTestSupport.h"
#include "tools/swfwriter/SwfActionWriter.h"

using namespace swftest;

namespace {

// Each case defines sound 7 from raw format and rate codes, starts it in the second frame with
// three loops and noMultiple set, and checks the single start the sink then gets. In the 16-bit
// case, bytes 0xFF 0xFF read as -1 and 0x00 0x80 as -32768. In the 8-bit case, bytes are unsigned
// around 128 and shifted left by 8, so 255 gives 127 << 8 and 0 gives -32768.
TEST(SwfSound, UncompressedSoundsReachTheSinkWithTheirFrames)
{
    struct Case {
        const char* name;
        int format, rate;
        bool wide, stereo;
        Bytes data;
        int expectedRate, channels;
        std::vector<int16_t> samples;
    };
    const std::vector<Case> cases = {
        {"16-bit little-endian stereo", 3, 3, true, true, {0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80, 0xFF, 0x7F}, 44100, 2,
         {1, -1, -32768, 32767}},
        {"8-bit mono", 0, 1, false, false, {128, 255, 0}, 11025, 1, {0, 127 << 8, -32768}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MovieWriter w(10, 10);
        // The count given is in sample frames, not samples: the stereo case passes 4 / 2 = 2 and
        // the mono case passes 3.
        DefineSound(w, 7, c.format, c.rate, c.wide, c.stereo, static_cast<uint32_t>(c.samples.size() / c.channels),
                    c.data);
        w.ShowFrame();
        StartSound(w, 7, false, true, 3);
        w.ShowFrame();
        RecordingSink sink;
        TestPlayer player;
        player.SetSoundSink(&sink);
        ASSERT_TRUE(Load(player, w.File()));
        // Loading shows only the first frame, and the start tag sits after its ShowFrame; one 1/12
        // s advance reaches the second frame.
        EXPECT_TRUE(sink.calls.empty()) << "the sound starts with the second frame";
        player.Advance(1.0 / 12);
        ASSERT_EQ(sink.calls.size(), 1u);
        EXPECT_EQ(sink.calls[0].what, "start");
        EXPECT_EQ(sink.calls[0].id, 7);
        EXPECT_EQ(sink.calls[0].rate, c.expectedRate);
        EXPECT_EQ(sink.calls[0].channels, c.channels);
        EXPECT_EQ(sink.calls[0].loops, 3);
        EXPECT_TRUE(sink.calls[0].noMultiple);
        EXPECT_EQ(sink.calls[0].samples, c.samples);
    }
}

TEST(SwfSound, AdpcmFollowsTheStepTable)
{
    // 4-bit codes; first sample 100, step index 0; then codes 7, 7, 15 (the
    // last negative): 100 + 11 = 111, index 8 (step 16): 111 + 30 = 141,
    // index 16 (step 34): 141 - 63 = 78.
    Bits b;
    // The 2-bit field holds the code size minus two, so 2 selects the 4-bit codes below; the first
    // sample and the 6-bit step index follow.
    b.UB(2, 2);
    b.SB(100, 16);
    b.UB(0, 6);
    b.UB(7, 4);
    b.UB(7, 4);
    b.UB(15, 4);
    // The header and three codes take 2 + 16 + 6 + 12 = 36 bits, padded here to five bytes.
    b.Align();
    const std::vector<int16_t> samples = swf::DecodeAdpcm(b.bytes.data(), b.bytes.size(), 1, 4);
    EXPECT_EQ(samples, (std::vector<int16_t>{100, 111, 141, 78}));
    // Cut short, a packet gives what it holds; nothing is read past the end.
    const std::vector<int16_t> cut = swf::DecodeAdpcm(b.bytes.data(), 3, 1, 4096);
    EXPECT_EQ(cut, (std::vector<int16_t>{100}));
}

TEST(SwfSound, StopRequestsAndUnplayableSounds)
{
    MovieWriter w(10, 10);
    // Format 3 at rate code 2 with two little-endian 16-bit samples; it is the only sound here
    // whose start reaches the sink.
    DefineSound(w, 1, 3, 2, true, false, 2, {1, 0, 2, 0});
    DefineSound(w, 2, 6, 2, true, false, 2, {1, 2, 3, 4}); // a speech codec: not played
    StartSound(w, 1);
    StartSound(w, 2);
    // With its stop flag set, this start tag becomes a stop request for sound 1, the sink's second
    // call.
    StartSound(w, 1, true);
    // Opcode 0x09 stops every sound and yields the third call, "stop all".
    DoAction(w, Asm().Op(0x09));
    w.ShowFrame();
    RecordingSink sink;
    std::vector<std::string> log;
    TestPlayer player([&](const std::string& line) { log.push_back(line); });
    ASSERT_TRUE(Load(player, w.File()));
    player.SetSoundSink(&sink);
    // The sink was attached after the first load, so nothing was recorded from it; going to the
    // frame already shown must not replay its tags.
    player.GotoFrame(0);
    EXPECT_TRUE(sink.calls.empty()) << "staying on a frame starts nothing";
    player.SetSoundSink(&sink);
    ASSERT_TRUE(Load(player, w.File()));
    // Sound 2 produces no call at all, only the log line checked below, so three calls remain.
    ASSERT_EQ(sink.calls.size(), 3u);
    EXPECT_EQ(sink.calls[0].what, "start");
    EXPECT_EQ(sink.calls[0].loops, 1);
    EXPECT_EQ(sink.calls[1].what, "stop");
    EXPECT_EQ(sink.calls[2].what, "stop all");
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log[0].find("sound 2 not decoded"), std::string::npos) << log[0];
}

} // namespace

namespace {

TEST(SwfSound, AStreamStartsWithTheFrameOfItsFirstBlockHoldingEveryBlock)
{
    struct Case {
        const char* name;
        bool inSprite;
    };
    for (const Case& c : {Case{"main timeline", false}, Case{"sprite", true}}) {
        SCOPED_TRACE(c.name);
        MovieWriter timeline(10, 10);
        timeline.ShowFrame(); // nothing streams in the first frame
        // The head comes after the first ShowFrame, so the stream belongs to the second frame.
        // Rate code 1 gives 11025 Hz; the two blocks add samples 1, 2 and then 3.
        StreamHead(timeline, 3, 1, true, false);
        StreamBlock(timeline, {1, 0, 2, 0});
        timeline.ShowFrame();
        StreamBlock(timeline, {3, 0});
        timeline.ShowFrame();
        MovieWriter w(10, 10);
        if (c.inSprite) {
            // Sprite 4 is placed in the first frame and the main timeline gets three frames, so
            // the sprite runs through both of its stream frames.
            w.Sprite(4, timeline);
            w.PlaceNew(4);
            w.ShowFrame();
            w.ShowFrame();
            w.ShowFrame();
        } else {
            // The main-timeline case plays the same tags with no sprite around them.
            w = timeline;
        }
        RecordingSink sink;
        TestPlayer player;
        player.SetSoundSink(&sink);
        ASSERT_TRUE(Load(player, w.File()));
        EXPECT_TRUE(sink.calls.empty());
        player.Advance(1.0 / 12);
        ASSERT_EQ(sink.calls.size(), 1u);
        EXPECT_EQ(sink.calls[0].id, swf::kStreamSoundId);
        EXPECT_EQ(sink.calls[0].rate, 11025);
        EXPECT_EQ(sink.calls[0].samples, (std::vector<int16_t>{1, 2, 3}));
        player.Advance(1.0 / 12);
        // Reaching the frame of the second block sends nothing new, since its sample was already
        // in the first start.
        EXPECT_EQ(sink.calls.size(), 1u) << "later blocks are part of the same sound";
    }
}

TEST(SwfSound, AStreamFollowsItsTimeline)
{
    // 5512 Hz at 8 frames a second: 689 samples a frame, sample i holding i.
    constexpr int kPerFrame = 689, kFrames = 4;
    MovieWriter w(10, 10, 8);
    StreamHead(w, 3, 0, true, false);
    for (int f = 0; f < kFrames; ++f) {
        Bytes block;
        // Each block holds 689 little-endian samples numbered from f * 689. The largest, 4 * 689 -
        // 1 = 2755, fits in 16 bits.
        for (int i = f * kPerFrame; i < (f + 1) * kPerFrame; ++i) {
            block.push_back(static_cast<uint8_t>(i & 0xFF));
            block.push_back(static_cast<uint8_t>(i >> 8));
        }
        StreamBlock(w, block);
        w.ShowFrame();
    }
    RecordingSink sink;
    TestPlayer player;
    player.SetSoundSink(&sink);
    ASSERT_TRUE(Load(player, w.File()));
    // Checks that the newest call is a stream start holding every sample from the given frame to
    // the end. For frame 2 that is (4 - 2) * 689 = 1378 samples, beginning with the value 1378.
    const auto lastStartsAt = [&](int frame) {
        ASSERT_FALSE(sink.calls.empty());
        const SinkCall& p = sink.calls.back();
        EXPECT_EQ(p.what, "start");
        EXPECT_EQ(p.id, swf::kStreamSoundId);
        ASSERT_EQ(p.samples.size(), static_cast<size_t>((kFrames - frame) * kPerFrame));
        EXPECT_EQ(p.samples.front(), frame * kPerFrame);
    };
    lastStartsAt(0);
    player.Advance(1.0 / 8);
    EXPECT_EQ(sink.calls.size(), 1u) << "frame 1 in step: nothing new";
    player.StopPlay();
    // With play stopped the timeline stays on frame 1, and its stream is stopped.
    player.Advance(1.0 / 8);
    ASSERT_EQ(sink.calls.size(), 2u);
    EXPECT_EQ(sink.calls[1].what, "stop") << "the timeline stands: so does its stream";
    player.Play();
    // Resuming moves to frame 2, which is out of step with the halted stream, so it restarts from
    // that frame's samples.
    player.Advance(1.0 / 8);
    lastStartsAt(2);
    player.Advance(1.0 / 8);
    const size_t before = sink.calls.size();
    // Frame 3 plays on; the next advance wraps to frame 0 and adds a stop followed by a full
    // start.
    player.Advance(1.0 / 8);
    ASSERT_EQ(sink.calls.size(), before + 2) << "looping back restarts it";
    EXPECT_EQ(sink.calls[before].what, "stop");
    lastStartsAt(0);
}

TEST(SwfSound, ASpritesStreamStopsWhenTheSpriteGoes)
{
    MovieWriter inner(10, 10, 8);
    StreamHead(inner, 3, 0, true, false);
    for (int f = 0; f < 3; ++f) {
        // Each frame carries 689 zero-valued 16-bit samples.
        StreamBlock(inner, Bytes(2 * 689, 0));
        inner.ShowFrame();
    }
    MovieWriter w(10, 10, 8);
    w.Sprite(4, inner);
    w.PlaceNew(4);
    w.ShowFrame();
    // Removing depth 1 takes the sprite away in the second frame, which must stop its stream under
    // the shared stream id.
    w.Remove(1);
    w.ShowFrame();
    w.ShowFrame();
    RecordingSink sink;
    TestPlayer player;
    player.SetSoundSink(&sink);
    ASSERT_TRUE(Load(player, w.File()));
    ASSERT_EQ(sink.calls.size(), 1u);
    EXPECT_EQ(sink.calls[0].what, "start");
    player.Advance(1.0 / 8);
    ASSERT_EQ(sink.calls.size(), 2u);
    EXPECT_EQ(sink.calls[1].what, "stop");
    EXPECT_EQ(sink.calls[1].id, swf::kStreamSoundId);
}

} // namespace

namespace {

TEST(SwfSound, Mp3SoundsAreDecodedAtTheirOwnRate)
{
    MovieWriter w(10, 10);
    Bytes data{0, 0}; // seek samples
    // Eight frames of 1152 samples each. Format 2 is MP3, and its data begins with the two bytes
    // of seek samples.
    const Bytes mp3 = SilentMp3(8);
    data.insert(data.end(), mp3.begin(), mp3.end());
    // Declared 22 kHz: the frames' own rate wins.
    DefineSound(w, 9, 2, 2, true, false, 8 * 1152, data);
    StartSound(w, 9);
    w.ShowFrame();
    RecordingSink sink;
    TestPlayer player;
    player.SetSoundSink(&sink);
    ASSERT_TRUE(Load(player, w.File()));
    ASSERT_EQ(sink.calls.size(), 1u);
    EXPECT_EQ(sink.calls[0].rate, 44100);
    EXPECT_EQ(sink.calls[0].channels, 1);
    // The check accepts six to eight frames' worth of samples rather than an exact count, and
    // every sample must be silent.
    EXPECT_GE(sink.calls[0].samples.size(), 6u * 1152);
    EXPECT_LE(sink.calls[0].samples.size(), 8u * 1152);
    for (int16_t s : sink.calls[0].samples)
        ASSERT_EQ(s, 0);
}

} // namespace

namespace {

TEST(SwfSound, ButtonsSoundTheirStateChanges)
{
    MovieWriter w(100, 100);
    ShapeBuilder s;
    s.Box(0, 0, 1000, 1000, s.Solid({255, 0, 0}));
    w.Shape(1, s);
    DefineSound(w, 5, 3, 1, true, false, 1, {1, 0});
    DefineSound(w, 6, 3, 1, true, false, 1, {2, 0});
    // Shape 1 shows in all four button states, so the 50 px box at (0,0) is the hit area.
    DefineButton2(w, 2, {{1 | 2 | 4 | 8, 1, 1, Mat()}}, {});
    // Roll out: none; roll over: 5; press: 6 twice over; release: stop 5.
    Bits b;
    // Button 2's sounds come in four slots: to idle, to over, to down, and back to over. Each
    // nonzero id is followed by an info byte.
    b.U16(2);
    b.U16(0);
    b.U16(5);
    b.U8(0);
    b.U16(6);
    // Flag 0x04 means a loop count follows, here 2.
    b.U8(0x04);
    b.U16(2);
    b.U16(5);
    // Flag 0x20 turns the release sound into a stop of sound 5.
    b.U8(0x20);
    w.Add(17, b.bytes);
    w.PlaceNew(2);
    w.ShowFrame();
    RecordingSink sink;
    TestPlayer player;
    player.SetSoundSink(&sink);
    ASSERT_TRUE(Load(player, w.File()));
    player.MouseMove(20, 20, false);
    player.MouseDown(20, 20);
    player.MouseUp(20, 20);
    // Leaving the box triggers the roll-out slot, which has id 0 and so sends nothing; three calls
    // remain.
    player.MouseMove(80, 80, false);
    ASSERT_EQ(sink.calls.size(), 3u);
    EXPECT_EQ(sink.calls[0].what, "start");
    EXPECT_EQ(sink.calls[0].id, 5);
    EXPECT_EQ(sink.calls[1].id, 6);
    EXPECT_EQ(sink.calls[1].loops, 2);
    EXPECT_EQ(sink.calls[2].what, "stop");
    EXPECT_EQ(sink.calls[2].id, 5);
}

TEST(SwfSound, InAndOutPointsAndEnvelopesShapeTheSound)
{
    // Eight mono samples of 1000 at 11025 Hz: one sample is four at 44.1 kHz.
    const Bytes data = [] {
        Bytes d;
        for (int i = 0; i < 8; ++i) {
            // Each sample is 1000, written little-endian.
            d.push_back(1000 & 0xFF);
            d.push_back(1000 >> 8);
        }
        return d;
    }();
    struct Point {
        uint32_t pos44;
        uint16_t left, right;
    };
    const struct Case {
        const char* name;
        int inPoint, outPoint; // at 44.1 kHz, -1 for none
        std::vector<Point> envelope;
        int channels;
        std::vector<int16_t> samples;
    } cases[] = {
        {"cut to samples 2..5", 8, 24, {}, 1, {1000, 1000, 1000, 1000}},
        {"a fade in, mono", -1, -1, {{0, 0, 0}, {16, 32768, 32768}}, 1, {0, 250, 500, 750, 1000, 1000, 1000, 1000}},
        {"from left to right over the cut part", 8, 24, {{0, 32768, 0}, {32, 0, 32768}}, 2,
         {750, 250, 625, 375, 500, 500, 375, 625}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MovieWriter w(10, 10);
        DefineSound(w, 7, 3, 1, true, false, 8, data);
        Bits b;
        b.U16(7);
        // Flags 0x01, 0x02 and 0x08 mark an in point, an out point and an envelope, each written
        // only when present, in that order.
        b.U8(static_cast<uint8_t>((c.inPoint >= 0 ? 0x01 : 0) | (c.outPoint >= 0 ? 0x02 : 0) |
                                  (c.envelope.empty() ? 0 : 0x08)));
        if (c.inPoint >= 0)
            b.U32(static_cast<uint32_t>(c.inPoint));
        if (c.outPoint >= 0)
            b.U32(static_cast<uint32_t>(c.outPoint));
        if (!c.envelope.empty()) {
            b.U8(static_cast<uint8_t>(c.envelope.size()));
            for (const Point& p : c.envelope) {
                b.U32(p.pos44);
                b.U16(p.left);
                b.U16(p.right);
            }
        }
        // Tag 15 carries this start request for sound 7.
        w.Add(15, b.bytes);
        w.ShowFrame();
        RecordingSink sink;
        TestPlayer player;
        player.SetSoundSink(&sink);
        ASSERT_TRUE(Load(player, w.File()));
        ASSERT_EQ(sink.calls.size(), 1u);
        EXPECT_EQ(sink.calls[0].rate, 11025);
        EXPECT_EQ(sink.calls[0].channels, c.channels);
        EXPECT_EQ(sink.calls[0].samples, c.samples);
    }
}

} // namespace
