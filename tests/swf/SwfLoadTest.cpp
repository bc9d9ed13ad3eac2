// Loading leaves MP3 decoding and shape compiling for later; what is broken
// shows at first use, logged once, as it did at load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "swf/Movie.h"
#include "swf/Sound.h"
#include "tests/swf/SwfFixtures.h"
#include "tests/swf/SwfSoundSink.h"
#include "tests/swf/SwfTestSupport.h"

using namespace swftest;

namespace {

// Sound 1 is good MP3, sound 2 MP3 data that decodes to nothing; frame 1
// starts both, frame 2 starts sound 2 again.
Bytes GoodAndBadMp3()
{
    MovieWriter w(10, 10);
    Bytes good{0, 0};
    const Bytes frames = SilentMp3(8);
    good.insert(good.end(), frames.begin(), frames.end());
    DefineSound(w, 1, 2, 3, true, false, 8 * 1152, good);
    DefineSound(w, 2, 2, 3, true, false, 8 * 1152, Bytes{0, 0, 1, 2, 3, 4, 5, 6, 7, 8});
    StartSound(w, 1);
    StartSound(w, 2);
    w.ShowFrame();
    StartSound(w, 2);
    w.ShowFrame();
    return w.File();
}

} // namespace

TEST(SwfLoad, Mp3SoundsAreDecodedOnFirstUseAndABrokenOneIsLoggedOnce)
{
    std::vector<std::string> log;
    swf::Movie movie;
    ASSERT_TRUE(movie.Load(GoodAndBadMp3().data(), GoodAndBadMp3().size(),
                           [&](const std::string& line) { log.push_back(line); }));
    EXPECT_TRUE(log.empty()) << "nothing is decoded while loading: " << log.front();
    const swf::SoundCharacter* good = movie.FindSound(1);
    ASSERT_NE(good, nullptr);
    ASSERT_TRUE(good->samples);
    EXPECT_EQ(good->rate, 44100);
    EXPECT_GE(good->samples->size(), 6u * 1152);
    EXPECT_EQ(movie.FindSound(1), good);
    EXPECT_EQ(movie.FindSound(2), nullptr);
    EXPECT_EQ(movie.FindSound(2), nullptr);
    EXPECT_EQ(CountLines(log, "SWF: sound 2 not decoded"), 1u);
    EXPECT_EQ(log.size(), 1u);
}

TEST(SwfLoad, SoundsStartedByFramesAreDecodedAndTheBrokenOneNeverStarts)
{
    std::vector<std::string> log;
    RecordingSink sink;
    TestPlayer player([&](const std::string& line) { log.push_back(line); });
    player.SetSoundSink(&sink);
    ASSERT_TRUE(Load(player, GoodAndBadMp3())); // plays frame 1
    player.Advance(1.0 / 12);
    ASSERT_EQ(sink.calls.size(), 1u);
    EXPECT_EQ(sink.calls[0].id, 1);
    EXPECT_EQ(sink.calls[0].rate, 44100);
    EXPECT_EQ(sink.calls[0].channels, 1);
    EXPECT_GE(sink.calls[0].samples.size(), 6u * 1152);
    EXPECT_EQ(CountLines(log, "SWF: sound 2 not decoded"), 1u);
}

TEST(SwfLoad, ShapesAreCompiledWhenFirstDrawnAndBrokenRecordsAreLoggedOnce)
{
    MovieWriter w(100, 100);
    ShapeBuilder good;
    good.Box(0, 0, 1000, 2000, good.Solid({255, 0, 0}));
    w.Shape(1, good);
    // Shape 2's records stop inside an edge.
    ShapeBuilder broken;
    broken.Box(1000, 0, 2000, 2000, broken.Solid({0, 0, 255}));
    Bits b;
    b.U16(2);
    b.Rect(0, 2000, 0, 2000);
    Bytes records = broken.Encode();
    records.resize(records.size() - 4);
    b.Raw(records);
    w.Add(2, b.bytes);
    w.PlaceNew(1, 1);
    w.PlaceNew(2, 2);
    w.ShowFrame();
    const Bytes file = w.File();

    std::vector<std::string> log;
    swf::Movie movie;
    ASSERT_TRUE(movie.Load(file.data(), file.size(), [&](const std::string& line) { log.push_back(line); }));
    EXPECT_TRUE(log.empty()) << "records are read when first drawn: " << log.front();

    TestPlayer player([&](const std::string& line) { log.push_back(line); });
    ASSERT_TRUE(Load(player, file));
    for (int i = 0; i < 3; ++i) {
        const Frame f = Draw(player);
        EXPECT_EQ(f.At(25, 50), kRed);
        EXPECT_EQ(f.At(75, 50), kClear) << "broken records draw nothing";
    }
    EXPECT_EQ(CountLines(log, "SWF: broken tag 2"), 1u);
    EXPECT_EQ(log.size(), 1u);

    // Read at load, the broken shape is logged there and never defined.
    log.clear();
    swf::Movie eager;
    eager.SetDeferredDecoding(false);
    ASSERT_TRUE(eager.Load(file.data(), file.size(), [&](const std::string& line) { log.push_back(line); }));
    EXPECT_EQ(CountLines(log, "SWF: broken tag 2"), 1u);
    EXPECT_EQ(eager.Find(2), nullptr);
    ASSERT_NE(eager.Find(1), nullptr);
}

TEST(SwfLoad, Mp3StreamsAreDecodedWhenTheyStart)
{
    struct Case {
        const char* name;
        Bytes frames;
        bool plays;
    };
    const Case cases[] = {{"MP3 frames", SilentMp3(4), true}, {"no MP3 frames", Bytes(300, 0x11), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MovieWriter w(10, 10);
        w.ShowFrame();
        StreamHead(w, 2, 3, true, false);
        for (int block = 0; block < 2; ++block) {
            Bytes data{0x80, 0x04, 0, 0}; // 1152 samples, no seek
            data.insert(data.end(), c.frames.begin(), c.frames.end());
            StreamBlock(w, data);
            w.ShowFrame();
        }
        std::vector<std::string> log;
        RecordingSink sink;
        TestPlayer player([&](const std::string& line) { log.push_back(line); });
        player.SetSoundSink(&sink);
        ASSERT_TRUE(Load(player, w.File()));
        EXPECT_TRUE(log.empty()) << "nothing is decoded while loading: " << log.front();
        player.Advance(1.0 / 12);
        player.Advance(1.0 / 12);
        if (c.plays) {
            ASSERT_EQ(sink.calls.size(), 1u);
            EXPECT_EQ(sink.calls[0].id, swf::kStreamSoundId);
            EXPECT_EQ(sink.calls[0].rate, 44100);
            EXPECT_GE(sink.calls[0].samples.size(), 6u * 1152);
            EXPECT_TRUE(log.empty());
        } else {
            EXPECT_TRUE(sink.calls.empty());
            EXPECT_EQ(CountLines(log, "SWF: stream sound not decoded"), 1u);
            EXPECT_EQ(log.size(), 1u);
        }
    }
}
