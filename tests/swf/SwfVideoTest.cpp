// Video streams in movies: frames encoded here with the codec library's own
// encoders, played by the player and compared with what the library's
// decoder makes of the same frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include "SwfTestSupport.h"
#include "SwfVideoFixtures.h"
#include "swf/Renderer.h"
#include "swf/Video.h"
#include "tools/swfwriter/SwfActionWriter.h"

namespace swfvideotest {

using swftest::Bytes;
using swftest::TestPlayer;

// Marks the test failed, without stopping it, when an encoder step was refused; an absent encoder
// only gives no packets.
Encoded Encode(AVCodecID id, const std::vector<Picture>& pictures, int gop)
{
    Encoded e = EncodeFrames(id, pictures, gop);
    EXPECT_FALSE(e.failed);
    return e;
}

// The library decoder's own pictures, converted with the textbook formulas.
// Packets are marked as key frames as the encoder marked them.
std::vector<Picture> Reference(AVCodecID id, const std::vector<Bytes>& packets, const std::vector<bool>& keys = {})
{
    // Produces one picture per packet, in packet order. A packet that yields no frame leaves an
    // empty 0x0 picture in its slot, so indexes stay aligned with packets.
    std::vector<Picture> out;
    const AVCodec* codec = avcodec_find_decoder(id);
    AVCodecContext* c = avcodec_alloc_context3(codec);
    EXPECT_EQ(avcodec_open2(c, codec, nullptr), 0);
    AVPacket* pkt = av_packet_alloc();
    AVFrame* f = av_frame_alloc();
    for (const Bytes& data : packets) {
        av_new_packet(pkt, static_cast<int>(data.size()));
        std::copy(data.begin(), data.end(), pkt->data);
        // out.size() equals the current packet's index here, so keys[i] marks packet i.
        if (out.size() < keys.size() && keys[out.size()])
            pkt->flags |= AV_PKT_FLAG_KEY;
        Picture p;
        // Only one frame is taken per packet, which relies on the decoder returning each packet's
        // picture at once.
        if (avcodec_send_packet(c, pkt) == 0 && avcodec_receive_frame(c, f) == 0) {
            p.width = f->width;
            p.height = f->height;
            for (int y = 0; y < f->height; ++y)
                for (int x = 0; x < f->width; ++x) {
                    // BGR24 frames are copied as they are; any other format must be YUV 4:2:0.
                    if (f->format == AV_PIX_FMT_BGR24) {
                        const uint8_t* d = f->data[0] + y * f->linesize[0] + x * 3;
                        p.argb.push_back(swftest::Argb(255, d[2], d[1], d[0]));
                        continue;
                    }
                    EXPECT_EQ(f->format, AV_PIX_FMT_YUV420P);
                    // Inverse BT.601: luma 235 with neutral chroma gives 1.164 * 219, about 255,
                    // which is white.
                    const double Y = 1.164 * (f->data[0][y * f->linesize[0] + x] - 16);
                    const double U = f->data[1][y / 2 * f->linesize[1] + x / 2] - 128;
                    const double V = f->data[2][y / 2 * f->linesize[2] + x / 2] - 128;
                    p.argb.push_back(swftest::Argb(255, Clamp(Y + 1.596 * V), Clamp(Y - 0.813 * V - 0.391 * U),
                                                   Clamp(Y + 2.018 * U)));
                }
            av_frame_unref(f);
        }
        av_packet_unref(pkt);
        out.push_back(std::move(p));
    }
    av_frame_free(&f);
    av_packet_free(&pkt);
    avcodec_free_context(&c);
    return out;
}

struct Stream {
    // 2 is the number the Sorenson H.263 cases below write into the file.
    uint8_t codec = 2;
    int width = kW, height = kH;
    bool smoothing = false;
    std::vector<Bytes> frames; // an empty one is left out of the file
};

// Stage of the stream's size; frame i of the timeline shows video frame i.
Bytes VideoMovie(const Stream& s, const swftest::Place& first = swftest::Place(), const swftest::Bytes& before = {})
{
    // Runs at 12 frames a second on a stage the size of the stream.
    swftest::MovieWriter w(s.width, s.height, 12);
    // before goes ahead of the stream definition, so its tags are in place from the first frame.
    w.Add(before);
    w.Add(swftest::VideoStreamTag(1, static_cast<uint16_t>(s.frames.size()), static_cast<uint16_t>(s.width),
                                  static_cast<uint16_t>(s.height), s.codec, s.smoothing));
    for (size_t i = 0; i < s.frames.size(); ++i) {
        if (!s.frames[i].empty())
            w.Add(swftest::VideoFrameTag(1, static_cast<uint16_t>(i), s.frames[i]));
        // Every frame uses the depth from first; ratio picks the video frame to show.
        swftest::Place p = first;
        p.ratio = static_cast<int>(i);
        if (i == 0) {
            // Frame 0 places the stream. Later frames only move the same object and change its
            // ratio, with matrix, colour transform and clip depth cleared, so first's settings are
            // applied once and then kept.
            p.character = 1;
        } else {
            p.move = true;
            p.character = -1;
            p.hasMatrix = p.hasCx = false;
            p.clipDepth = 0;
        }
        w.PlaceObject2(p);
        w.ShowFrame();
    }
    return w.File();
}

struct Played {
    std::vector<std::string> log;
    // log is declared before player, so it already exists when the player's log callback runs;
    // every line the player logs lands in log.
    TestPlayer player{[this](const std::string& line) { log.push_back(line); }};
};

::testing::AssertionResult SamePicture(const swftest::Frame& drawn, const Picture& expected, int tolerance)
{
    // Sizes must match exactly; the failure message gives the drawn size.
    if (expected.width != drawn.width || expected.height != drawn.height)
        return ::testing::AssertionFailure() << "size " << drawn.width << "x" << drawn.height;
    // A band five pixels wide around each centre line, where the quadrants meet, is not compared.
    for (int y = 0; y < drawn.height; ++y)
        for (int x = 0; x < drawn.width; ++x) {
            // Chroma is upsampled differently where colours meet.
            if (std::abs(x - drawn.width / 2) <= 2 || std::abs(y - drawn.height / 2) <= 2)
                continue;
            // The first pixel outside the tolerance is reported with its coordinates, and
            // comparison stops there.
            auto r = swftest::Near(drawn.At(x, y), expected.At(x, y), tolerance);
            if (!r)
                return r << " at " << x << "," << y;
        }
    return ::testing::AssertionSuccess();
}

// Each frame changes the colour of every quadrant from the frame before, so showing a stale frame
// fails the comparison.
const std::vector<Picture> kFourFrames = {
    Quadrants(0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF),
    Quadrants(0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFFFF0000),
    Quadrants(0xFF202020, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF),
    Quadrants(0xFF804020, 0xFF204080, 0xFF408020, 0xFFC0C0C0),
};

// A codec as the file names it and the library's encoder for it.
struct Codec {
    AVCodecID id;
    // The number written in the stream header for this codec.
    uint8_t codec;
    const char* name;
};

// The encoded frames; a codec this build of the library cannot encode is
// skipped, except Sorenson H.263, which every build the player needs has.
void EncodeOrSkip(const Codec& codec, const std::vector<Picture>& pictures, int gop, Encoded& out)
{
    // Results go through out because ASSERT and GTEST_SKIP only return from this void helper;
    // callers must then check IsSkipped and HasFatalFailure themselves.
    out = Encode(codec.id, pictures, gop);
    if (out.packets.empty()) {
        // A missing FLV1 encoder fails the test instead of skipping it.
        ASSERT_NE(codec.id, AV_CODEC_ID_FLV1) << "no FLV1 encoder";
        GTEST_SKIP() << "this build has no " << codec.name << " encoder";
    }
}

// The codec's name becomes the suffix of each instantiated test's name.
std::string CodecName(const ::testing::TestParamInfo<Codec>& info) { return info.param.name; }

class SwfVideoFrames : public ::testing::TestWithParam<Codec> {};

TEST_P(SwfVideoFrames, DrawAsTheDecoderDecodesThem)
{
    const Codec& c = GetParam();
    Encoded e;
    // A gop of 2 asks for a key frame every second frame, so the player must decode the others
    // from the frame before.
    EncodeOrSkip(c, kFourFrames, 2, e);
    if (IsSkipped() || HasFatalFailure())
        return;
    ASSERT_EQ(e.packets.size(), 4u);
    // The reference decoder gets the same packets with the same key flags as the player.
    const std::vector<Picture> expected = Reference(c.id, e.packets, e.keys);
    Played p;
    Stream s;
    s.codec = c.codec;
    s.frames = e.packets;
    ASSERT_TRUE(swftest::Load(p.player, VideoMovie(s)));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Frames are visited in order, so each inter frame follows the frame it was coded against.
        p.player.GotoFrame(i);
        EXPECT_TRUE(SamePicture(swftest::Draw(p.player, kW, kH), expected[static_cast<size_t>(i)], 3));
    }
    // A stream the player can decode must not produce a single log line.
    EXPECT_TRUE(p.log.empty()) << p.log.front();
}

INSTANTIATE_TEST_SUITE_P(SwfVideo, SwfVideoFrames,
                         ::testing::Values(Codec{AV_CODEC_ID_FLV1, 2, "SorensonH263"},
                                           Codec{AV_CODEC_ID_FLASHSV, 3, "ScreenVideo"},
                                           Codec{AV_CODEC_ID_FLASHSV2, 6, "ScreenVideo2"}),
                         CodecName);

class SwfVideoSeeking : public ::testing::TestWithParam<Codec> {};

TEST_P(SwfVideoSeeking, BackAndForthGivesTheSameFrames)
{
    // Wide enough for screen video frames of several blocks, of which the
    // frames between key frames carry only those that changed.
    const int width = kW * 3;
    // Eight pictures, with the bar 24 pixels further right each time, from x = 4 up to x = 172;
    // all lie inside the 192-pixel width.
    std::vector<Picture> moving;
    for (int i = 0; i < 8; ++i)
        moving.push_back(Bar(4 + i * 24, width));
    const Codec& c = GetParam();
    Encoded e;
    // A gop of 3 over eight frames gives key frames at 0, 3 and 6, as checked below.
    EncodeOrSkip(c, moving, 3, e);
    if (IsSkipped() || HasFatalFailure())
        return;
    ASSERT_EQ(e.packets.size(), 8u);
    ASSERT_EQ(std::count(e.keys.begin(), e.keys.end(), true), 3); // 0, 3 and 6
    Played p;
    Stream s;
    s.codec = c.codec;
    s.width = width;
    s.frames = e.packets;
    ASSERT_TRUE(swftest::Load(p.player, VideoMovie(s)));
    std::vector<swftest::Frame> inOrder;
    for (int i = 0; i < 8; ++i) {
        p.player.GotoFrame(i);
        inOrder.push_back(swftest::Draw(p.player, width, kH));
        // Neighbouring frames must differ, or a seek that showed the wrong one would go unnoticed.
        if (i > 0)
            EXPECT_FALSE(inOrder[static_cast<size_t>(i)] == inOrder[static_cast<size_t>(i) - 1]) << i;
    }
    // The targets jump back over key frames (5 to 1), forward past them (1 to 7), repeat a frame
    // (4 then 4) and land between key frames. Each must draw exactly what playing in order drew.
    for (int target : {5, 1, 7, 0, 6, 2, 3, 4, 4, 7, 5}) {
        p.player.GotoFrame(target);
        EXPECT_TRUE(swftest::Draw(p.player, width, kH) == inOrder[static_cast<size_t>(target)]) << target;
    }
    EXPECT_TRUE(p.log.empty());
}

// Screen video 2 is left out: its encoder's inter frames leave the picture
// as it was, so they show no seeking faults.
INSTANTIATE_TEST_SUITE_P(SwfVideo, SwfVideoSeeking,
                         ::testing::Values(Codec{AV_CODEC_ID_FLV1, 2, "SorensonH263"},
                                           Codec{AV_CODEC_ID_FLASHSV, 3, "ScreenVideo"}),
                         CodecName);

// Every aligned 4x4 block of one colour: what nearest sampling at 4x gives.
bool Blocky(const swftest::Frame& f)
{
    // Compares every pixel with the top-left pixel of its aligned block; (6, 9) is compared with
    // (4, 8).
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            if (f.At(x, y) != f.At(x / 4 * 4, y / 4 * 4))
                return false;
    return true;
}

TEST(SwfVideo, SmoothingBlendsOnlyWhenScaled)
{
    // One key frame, black at top-left and bottom-right and white elsewhere.
    const Encoded e = Encode(AV_CODEC_ID_FLV1, {Quadrants(0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000)}, 1);
    ASSERT_EQ(e.packets.size(), 1u);
    swftest::Frame unscaled[2], scaled[2];
    // smooth is 0, then 1; each pass gets its own player, and its draws are stored at that index.
    for (int smooth = 0; smooth < 2; ++smooth) {
        Played p;
        Stream s;
        s.smoothing = smooth != 0;
        s.frames = e.packets;
        ASSERT_TRUE(swftest::Load(p.player, VideoMovie(s)));
        // At the stream's own size, smoothing must change nothing. At 4x, the unsmoothed draw must
        // be blocky and the smoothed one must not be.
        unscaled[smooth] = swftest::Draw(p.player, kW, kH);
        scaled[smooth] = swftest::Draw(p.player, kW * 4, kH * 4);
    }
    EXPECT_TRUE(unscaled[0] == unscaled[1]);
    EXPECT_TRUE(Blocky(scaled[0]));
    EXPECT_FALSE(Blocky(scaled[1]));
    // Smoothing makes colours in between black and white at the edges.
    const uint32_t edge = scaled[1].At(kW * 2, kH) & 0xFF;
    EXPECT_GT(edge, 30u);
    EXPECT_LT(edge, 225u);
}

TEST(SwfVideo, BrokenFrameKeepsTheLastGoodPictureAndLogsOnce)
{
    // A gop of 1 makes every packet a key frame, so packet 3 decodes on its own after the broken
    // ones.
    const Encoded e = Encode(AV_CODEC_ID_FLV1, kFourFrames, 1);
    ASSERT_EQ(e.packets.size(), 4u);
    Stream s;
    // Frame 1 cut short, frame 2 garbage, frame 3 missing.
    const Bytes& cut = e.packets[1];
    // Timeline frames: 0 is good; 1 is the first three fifths of packet 1 (100 bytes would give
    // 60); 2 is 200 bytes of 0x5A; 3 has no frame tag; 4 is packet 3.
    s.frames = {e.packets[0], Bytes(cut.begin(), cut.begin() + static_cast<long>(cut.size() * 3 / 5)), Bytes(200, 0x5A),
                Bytes(), e.packets[3]};
    Played p;
    ASSERT_TRUE(swftest::Load(p.player, VideoMovie(s)));
    const swftest::Frame good = swftest::Draw(p.player, kW, kH);
    EXPECT_TRUE(SamePicture(good, Reference(AV_CODEC_ID_FLV1, {e.packets[0]})[0], 3));
    // Revisits the broken frames in both directions, and each draw must equal frame 0's picture.
    for (int broken : {1, 2, 3, 2, 1}) {
        p.player.GotoFrame(broken);
        EXPECT_TRUE(swftest::Draw(p.player, kW, kH) == good) << broken;
    }
    p.player.GotoFrame(4);
    EXPECT_TRUE(SamePicture(swftest::Draw(p.player, kW, kH), Reference(AV_CODEC_ID_FLV1, {e.packets[3]})[0], 3));
    // Despite five visits to broken frames there is exactly one log line, and it names video 1.
    EXPECT_EQ(swftest::CountLines(p.log, "video 1"), 1u);
    EXPECT_EQ(p.log.size(), 1u);
}

TEST(SwfVideo, StreamsThatCannotBeShownAreSkippedWithOneRow)
{
    const Encoded e = Encode(AV_CODEC_ID_FLV1, kFourFrames, 1);
    ASSERT_EQ(e.packets.size(), 4u);
    const struct {
        const char* name;
        uint8_t codec;
        int width, height;
    } kCases[] = {
        {"unknown codec", 9, kW, kH},
        // Frames far larger than the stream's header allows are not decoded.
        {"frames beyond the header's size", 2, 8, 8},
    };
    // Codec 9 matches none of the codecs in the table above. The second case gives an 8x8 header
    // to frames encoded at 64x48.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Played p;
        Stream s;
        s.codec = c.codec;
        s.width = c.width;
        s.height = c.height;
        s.frames = e.packets;
        ASSERT_TRUE(swftest::Load(p.player, VideoMovie(s)));
        for (int i = 0; i < 4; ++i) {
            p.player.GotoFrame(i);
            const swftest::Frame f = swftest::Draw(p.player, c.width, c.height);
            // Nothing may be drawn: every pixel of the stage stays 0.
            EXPECT_TRUE(std::all_of(f.pixels.begin(), f.pixels.end(), [](uint32_t px) { return px == 0; }));
        }
        // Across all four frames the stream logs just one line.
        EXPECT_EQ(swftest::CountLines(p.log, "video 1"), 1u);
        EXPECT_EQ(p.log.size(), 1u) << p.log.back();
    }
}

TEST(SwfVideo, IsPlacedLikeAnyCharacter)
{
    // A flat colour, so any pixel sampled away from the edges has the same decoded value.
    const Picture flat = Quadrants(0xFFC86432, 0xFFC86432, 0xFFC86432, 0xFFC86432);
    const Encoded e = Encode(AV_CODEC_ID_FLV1, {flat}, 1);
    ASSERT_EQ(e.packets.size(), 1u);
    // The player is expected to show the decoded colour, not the input colour.
    const uint32_t decoded = Reference(AV_CODEC_ID_FLV1, e.packets)[0].At(8, 8);
    Stream s;
    s.frames = e.packets;
    {
        // Moved by (10, 5) pixels and half its red taken away.
        swftest::Place moved;
        moved.hasMatrix = true;
        // 200 and 100 are in twips, 20 to a pixel, which gives the (10, 5) pixel shift.
        moved.matrix = swftest::Mat::Move(200, 100);
        moved.hasCx = true;
        moved.cx.mr = 128;
        Played p;
        ASSERT_TRUE(swftest::Load(p.player, VideoMovie(s, moved)));
        const swftest::Frame f = swftest::Draw(p.player, kW, kH);
        // (5, 2) lies above and to the left of the moved video, so it stays clear.
        EXPECT_EQ(f.At(5, 2), swftest::kClear);
        // Alpha, green and blue are kept and red is scaled by 128/256, so a decoded red of 200
        // would give 100.
        EXPECT_TRUE(swftest::Near(f.At(20, 20), (decoded & 0xFF00FFFF) | (((decoded >> 16 & 0xFF) * 128 / 256) << 16)));
    }
    {
        // Under a mask over the left half only.
        swftest::ShapeBuilder half;
        // The box is kW * 10 by kH * 20 twips, which is 32 by 48 pixels: the left half of the
        // stage at full height.
        half.Box(0, 0, kW * 10, kH * 20, half.Solid({0, 0, 0}));
        swftest::MovieWriter shapes(kW, kH);
        shapes.Shape(2, half);
        swftest::Place clip;
        clip.character = 2;
        clip.depth = 1;
        // A clip depth of 5 at depth 1 masks the objects at depths 2 to 5, which includes the
        // video placed at depth 2.
        clip.clipDepth = 5;
        swftest::MovieWriter maskPlace(kW, kH);
        maskPlace.PlaceObject2(clip);
        // The shape definition comes first and its placement after it, both ahead of the stream.
        Bytes before = shapes.Body();
        before.insert(before.end(), maskPlace.Body().begin(), maskPlace.Body().end());
        swftest::Place under;
        under.depth = 2;
        Played p;
        ASSERT_TRUE(swftest::Load(p.player, VideoMovie(s, under, before)));
        const swftest::Frame f = swftest::Draw(p.player, kW, kH);
        // x = 10 lies under the mask and shows the video; x = 50 lies right of it and stays clear.
        EXPECT_TRUE(swftest::Near(f.At(10, 20), decoded));
        EXPECT_EQ(f.At(50, 20), swftest::kClear);
    }
}

TEST(SwfVideo, ATintFollowsBothNewPicturesAndNewTransforms)
{
    // Timeline frames: picture 0 under tint A, picture 1 under A, picture 1 under B.
    const Encoded e = Encode(AV_CODEC_ID_FLV1, {kFourFrames[0], kFourFrames[1]}, 1);
    ASSERT_EQ(e.packets.size(), 2u);
    const std::vector<Picture> decoded = Reference(AV_CODEC_ID_FLV1, e.packets);
    swftest::CxForm a, b;
    // a halves red; b sets green to zero and adds 100 to blue.
    a.mr = 128;
    b.mg = 0;
    b.ab = 100;
    swftest::MovieWriter w(kW, kH, 12);
    w.Add(swftest::VideoStreamTag(1, 2, kW, kH, 2, false));
    w.Add(swftest::VideoFrameTag(1, 0, e.packets[0]));
    w.Add(swftest::VideoFrameTag(1, 1, e.packets[1]));
    const struct {
        int ratio;
        const swftest::CxForm* cx;
    } kFrames[] = {{0, &a}, {1, nullptr}, {1, &b}};
    for (const auto& f : kFrames) {
        swftest::Place p;
        p.ratio = f.ratio;
        // Only the first entry, found by comparing addresses, places character 1; the others move
        // it.
        p.character = &f == kFrames ? 1 : -1;
        p.move = &f != kFrames;
        p.hasCx = f.cx != nullptr;
        if (f.cx)
            p.cx = *f.cx;
        w.PlaceObject2(p);
        w.ShowFrame();
    }
    // Copies the multipliers and the blue addition into the player's colour transform, which then
    // gives the expected colour of each decoded pixel.
    const auto tint = [](const swftest::CxForm& c) {
        swf::ColorTransform t;
        t.rMult = c.mr, t.gMult = c.mg, t.bMult = c.mb, t.bAdd = c.ab;
        return t;
    };
    const struct {
        int picture;
        swf::ColorTransform color;
    } kExpected[] = {{0, tint(a)}, {1, tint(a)}, {1, tint(b)}};
    Played p;
    ASSERT_TRUE(swftest::Load(p.player, w.File()));
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        p.player.GotoFrame(frame);
        const swftest::Frame drawn = swftest::Draw(p.player, kW, kH);
        const auto& expected = kExpected[frame];
        // Samples the centres of the top-left and bottom-right quadrants, (16, 12) and (48, 36),
        // away from the edges where chroma differs.
        for (const auto& at : {std::make_pair(kW / 4, kH / 4), std::make_pair(kW * 3 / 4, kH * 3 / 4)}) {
            const uint32_t c = decoded[static_cast<size_t>(expected.picture)].At(at.first, at.second);
            const swf::Rgba t = expected.color.Apply(swf::Rgba{static_cast<uint8_t>(c >> 16),
                                                               static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)});
            EXPECT_TRUE(swftest::Near(drawn.At(at.first, at.second), swftest::Argb(255, t.r, t.g, t.b), 3));
        }
    }
}

TEST(SwfVideo, AVideoInAButtonKeepsItsDecoderWithThePlacedButton)
{
    const Encoded e = Encode(AV_CODEC_ID_FLV1, {kFourFrames[0]}, 1);
    ASSERT_EQ(e.packets.size(), 1u);
    swftest::MovieWriter w(kW, kH, 12);
    w.Add(swftest::VideoStreamTag(1, 1, kW, kH, 2, false));
    w.Add(swftest::VideoFrameTag(1, 0, e.packets[0]));
    // Button 2 has one record that shows character 1, the video, with an identity matrix.
    swftest::DefineButton2(w, 2, {{1 | 8, 1, 1, swftest::Mat()}}, {});
    w.PlaceNew(2);
    w.ShowFrame();
    const Bytes file = w.File();
    swf::Movie movie;
    // The movie and its root timeline are built directly, so the button's object and its decoders
    // can be inspected between draws.
    ASSERT_TRUE(movie.Load(file.data(), file.size(), swf::LogFunction()));
    swf::ObjectBudget budget;
    swf::TimelineState root(movie, movie.Main(), budget, 0);
    root.GotoFrame(0, 0);
    ASSERT_EQ(root.Objects().size(), 1u);
    const swf::DisplayObject& button = root.Objects().begin()->second;
    swf::Renderer renderer;
    swftest::Frame f{kW, kH, std::vector<uint32_t>(kW * kH)};
    const swf::VideoDecoder* first = nullptr;
    for (int draw = 0; draw < 3; ++draw) {
        // The stride is kW * 4 bytes, one 32-bit pixel per column.
        ASSERT_TRUE(renderer.Render(movie, root, swf::Quality::High, f.pixels.data(), kW, kH, kW * 4));
        ASSERT_EQ(button.recordVideos.size(), 1u);
        // The button keeps one decoder for its video record. The same pointer on all three draws
        // shows the decoder stays with the placed button and is not made anew for each draw.
        const swf::VideoDecoder* decoder = button.recordVideos.begin()->second.get();
        ASSERT_NE(decoder, nullptr);
        if (!first)
            first = decoder;
        EXPECT_EQ(decoder, first) << draw;
        // Each draw must still show the decoded picture.
        EXPECT_TRUE(SamePicture(f, Reference(AV_CODEC_ID_FLV1, e.packets)[0], 3)) << draw;
    }
}

} // namespace swfvideotest
