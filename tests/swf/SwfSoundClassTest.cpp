// The script's Sound class: what it reports, the levels its sounds reach
// the sink with, and when it tells the script a sound has ended.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "swf/SoundLevels.h"
#include "tests/swf/SwfFixtures.h"
#include "tests/swf/SwfScriptSupport.h"
#include "tests/swf/SwfSoundSink.h"
#include "tools/swfwriter/SwfActionWriter.h"

using namespace swftest;

namespace sound_class_test {

using Lines = std::vector<std::string>;

// 5512 frames at 5512 Hz: one second. "beep" is mono, every sample 1000;
// "duet" stereo, 1000 on the left and -2000 on the right.
constexpr int kFrames = 5512;

// Repeats one frame of 16-bit samples kFrames times, each sample stored low byte first with
// channels interleaved; {1000, -2000} gives 5512 × 2 × 2 = 22048 bytes.
Bytes Samples(std::vector<int16_t> frame)
{
    Bytes b;
    for (int i = 0; i < kFrames; ++i)
        for (int16_t s : frame) {
            b.push_back(static_cast<uint8_t>(s & 0xFF));
            b.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
        }
    return b;
}

// A movie with both sounds exported, a sprite "clip" that sounds "beep"
// in its second frame, and `script` in the main timeline's first frame.
Bytes SoundMovie(const std::string& script, int frames = 1)
{
    MovieWriter w(100, 100, 10, 8);
    // Sound 5 and sound 6 differ in the stereo flag and in their samples; both declare kFrames
    // frames.
    DefineSound(w, 5, 3, 0, true, false, kFrames, Samples({1000}));
    DefineSound(w, 6, 3, 0, true, true, kFrames, Samples({1000, -2000}));
    Export(w, 5, "beep");
    Export(w, 6, "duet");
    MovieWriter inner(100, 100, 10, 8);
    // The sprite stops on its first frame, so its sound in frame 2 plays only when a script sends
    // it there.
    DoAction(inner, Asm().Op(0x07)); // stop
    inner.ShowFrame();
    StartSound(inner, 5);
    inner.ShowFrame();
    w.Sprite(7, inner);
    Place p;
    p.character = 7;
    p.depth = 1;
    p.name = "clip";
    w.PlaceObject2(p);
    // The script runs in the frame that also places "clip", after the placement, so Var("clip")
    // already resolves.
    DoAction(w, Assembler::Build(script));
    for (int i = 0; i < frames; ++i)
        w.ShowFrame();
    return w.File();
}

// With no target the constructor gets 0 arguments; with a target it gets 1, the fragment that
// pushes it. The name is pushed first so setVariable finds it under the new object.
std::string NewSound(const std::string& name, const std::string& target = "")
{
    if (target.empty())
        return "push \"" + name + "\", 0, \"Sound\"; newObject; setVariable\n";
    return "push \"" + name + "\"\n" + target + "push 1, \"Sound\"; newObject; setVariable\n";
}

const std::string kClip = Var("clip");

TEST(SwfSoundClass, ReportsVolumePanTransformAndLength)
{
    const std::string s = Var("s");
    const std::string setup = NewSound("s") + NewSound("c", kClip);
    // Each case builds its own movie and player after `setup`, so volumes set in one case never
    // carry into another. The movie appends trace, so every case must leave exactly one value on
    // the stack.
    CheckTraces({
        {CallOn(s, "getVolume"), "100"},
        {CallOn(s, "setVolume", {"push 40"}) + "pop\n" + CallOn(s, "getVolume"), "40"},
        {CallOn(s, "setVolume", {"push 150"}) + "pop\n" + CallOn(s, "getVolume"), "100"},
        {CallOn(s, "setVolume", {"push -5"}) + "pop\n" + CallOn(s, "getVolume"), "0"},
        {CallOn(s, "getPan"), "0"},
        {CallOn(s, "setPan", {"push -30"}) + "pop\n" + CallOn(s, "getPan"), "-30"},
        {CallOn(s, "setPan", {"push 30"}) + "pop\n" + CallOn(s, "getTransform") + "push \"ll\"; getMember\n", "70"},
        {CallOn(s, "setTransform", {"push \"lr\", 50, \"rl\", 25, 2; initObject"}) + "pop\n" + CallOn(s, "getTransform") +
             "dup; push \"lr\"; getMember; swap; push \"rr\"; getMember; add2\n",
         "150"},
        // One clip's volume is its own; Sounds of the same clip share it.
        {CallOn(Var("c"), "setVolume", {"push 20"}) + "pop\n" + CallOn(s, "getVolume"), "100"},
        {CallOn(Var("c"), "setVolume", {"push 20"}) + "pop\n" + NewSound("d", kClip) + CallOn(Var("d"), "getVolume"),
         "20"},
        {s + "push \"duration\"; getMember\n", "undefined"},
        // Known once attached.
        {CallOn(s, "attachSound", {"push \"beep\""}) + "pop\n" + s + "push \"duration\"; getMember\n", "1000"},
        {CallOn(s, "attachSound", {"push \"beep\""}) + "pop\n" + CallOn(s, "start") + "pop\n" + s +
             "push \"duration\"; getMember\n",
         "1000"},
        {CallOn(s, "attachSound", {"push \"BEEP\""}) + "pop\n" + CallOn(s, "start") + "pop\n" + s +
             "push \"position\"; getMember\n",
         "0"},
        {CallOn(s, "attachSound", {"push \"nothing\""}) + "pop\n" + s + "push \"duration\"; getMember\n", "undefined"},
        {CallOn(s, "attachSound", {"push \"beep\""}) + "pop\n" + CallOn(s, "start") + "pop\n" + s +
             "push \"duration\", 5; setMember\n" + s + "push \"duration\"; getMember\n",
         "1000"},
        {s + "push \"id3\"; getMember; typeof\n", "object"},
        {CallOn(s, "getBytesTotal"), "undefined"},
    },
    setup, [](const std::string& script) { return SoundMovie(script + "trace\n"); });
}

// Volume, then percent of left in left, left in right, right in left, right in right.
std::vector<double> Mix(const swf::SoundLevels& l) { return {l.volume, l.ll, l.lr, l.rl, l.rr}; }

TEST(SwfSoundClass, VolumeAndPanReachTheSinkWithTheSoundAsStored)
{
    const std::string s = Var("s");
    // Attaches `sound`, runs `args` (the pushes that come before start), then starts it, popping
    // each call's result.
    const auto start = [&](const std::string& sound, const std::string& args = "") {
        return CallOn(s, "attachSound", {"push \"" + sound + "\""}) + "pop\n" + args + CallOn(s, "start") + "pop\n";
    };
    struct Case {
        const char* name;
        std::string script;
        uint16_t id;
        int channels;
        std::vector<double> mix;
    };
    const Case cases[] = {
        {"as it is", NewSound("s") + start("beep"), 5, 1, {100, 100, 0, 0, 100}},
        {"the movie at half volume", NewSound("s") + CallOn(s, "setVolume", {"push 50"}) + "pop\n" + start("beep"), 5, 1,
         {50, 100, 0, 0, 100}},
        {"panned hard left", NewSound("s") + CallOn(s, "setPan", {"push -100"}) + "pop\n" + start("beep"), 5, 1,
         {100, 100, 0, 0, 0}},
        {"sides swapped", NewSound("s") + CallOn(s, "setTransform", {"push \"ll\", 0, \"lr\", 100, \"rl\", 100, \"rr\", 0, 4; initObject"}) +
                              "pop\n" + start("duet"),
         6, 2, {100, 0, 100, 100, 0}},
        {"a clip at half volume in a movie at half volume",
         NewSound("g") + CallOn(Var("g"), "setVolume", {"push 50"}) + "pop\n" + NewSound("s", kClip) +
             CallOn(s, "setVolume", {"push 50"}) + "pop\n" + start("beep"),
         5, 1, {25, 100, 0, 0, 100}},
        {"another clip's volume leaves it alone",
         NewSound("c", kClip) + CallOn(Var("c"), "setVolume", {"push 10"}) + "pop\n" + NewSound("s") + start("beep"), 5, 1,
         {100, 100, 0, 0, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSink sink;
        TestPlayer player;
        player.SetSoundSink(&sink);
        ASSERT_TRUE(Load(player, SoundMovie(c.script)));
        // A single sink call each: the samples arrive unscaled and the levels come as a separate
        // record for the same id.
        ASSERT_EQ(sink.calls.size(), 1u);
        const SinkCall& p = sink.calls[0];
        EXPECT_EQ(p.what, "start");
        EXPECT_EQ(p.id, c.id);
        EXPECT_EQ(p.channels, c.channels);
        ASSERT_EQ(p.samples.size(), static_cast<size_t>(kFrames * c.channels));
        EXPECT_EQ(p.samples.front(), 1000) << "the sound as stored";
        ASSERT_EQ(sink.levels.size(), 1u) << "told with the start";
        EXPECT_EQ(sink.levels[0].first, c.id);
        EXPECT_EQ(Mix(sink.levels[0].second), c.mix);
    }
}

TEST(SwfSoundClass, AClipsVolumeReachesTheSoundsOfItsTimeline)
{
    // The clip's second frame starts "beep" from the timeline.
    const std::string script = NewSound("c", kClip) + CallOn(Var("c"), "setVolume", {"push 25"}) + "pop\n" +
                               CallOn(kClip, "gotoAndStop", {"push 2"}) + "pop\n";
    RecordingSink sink;
    TestPlayer player;
    player.SetSoundSink(&sink);
    ASSERT_TRUE(Load(player, SoundMovie(script, 2)));
    // One tenth of a second, one frame at 10 frames a second, before the sink is checked.
    player.Advance(0.1);
    ASSERT_EQ(sink.calls.size(), 1u);
    EXPECT_EQ(sink.calls[0].id, 5);
    ASSERT_EQ(sink.levels.size(), 1u);
    EXPECT_EQ(sink.levels[0].second.volume, 25);
}

TEST(SwfSoundClass, LevelsThatChangeWhileASoundPlaysReachTheSink)
{
    // Frame 1 starts "beep" on the clip's Sound at volume 100; frame 2
    // turns the clip down to 30 and the whole movie to 50, panned right.
    MovieWriter w(100, 100, 10, 8);
    DefineSound(w, 5, 3, 0, true, false, kFrames, Samples({1000}));
    Export(w, 5, "beep");
    const std::string c = Var("c"), g = Var("g");
    // Sound c is made on _root and g is the global one, so both volumes act on beep.
    DoAction(w, Assembler::Build(NewSound("c", "push \"_root\"; getVariable\n") + NewSound("g") +
                                 CallOn(c, "attachSound", {"push \"beep\""}) + "pop\n" + CallOn(c, "start") + "pop\n"));
    w.ShowFrame();
    DoAction(w, Assembler::Build(CallOn(c, "setVolume", {"push 30"}) + "pop\n" + CallOn(g, "setVolume", {"push 50"}) +
                                 "pop\n" + CallOn(g, "setPan", {"push 100"}) + "pop\nstop\n"));
    w.ShowFrame();
    RecordingSink sink;
    TestPlayer player;
    player.SetSoundSink(&sink);
    ASSERT_TRUE(Load(player, w.File()));
    ASSERT_EQ(sink.calls.size(), 1u);
    EXPECT_EQ(sink.calls[0].samples.front(), 1000) << "the sound as stored";
    player.Advance(0.1);
    // Each setter gives one more levels record: 100 at start, 30 for the clip, 30 × 50 / 100 = 15
    // for the movie, and 15 again with the pan.
    ASSERT_EQ(sink.levels.size(), 4u);
    EXPECT_EQ(sink.levels[0].second.volume, 100);
    for (const auto& [id, l] : sink.levels)
        EXPECT_EQ(id, 5);
    EXPECT_EQ(sink.levels[1].second.volume, 30);
    EXPECT_EQ(sink.levels[2].second.volume, 15);
    EXPECT_EQ(sink.levels[3].second.volume, 15);
    EXPECT_EQ(sink.levels[3].second.ll, 0) << "panned right: nothing on the left";
    EXPECT_EQ(sink.levels[3].second.rr, 100);
}

TEST(SwfSoundClass, StartFromAnOffsetLoopsAndStops)
{
    const std::string s = Var("s");
    // start(0.5, 3): half a second in, 3 loops; then beep is stopped by name, then every sound.
    const std::string script = NewSound("s") + CallOn(s, "attachSound", {"push \"beep\""}) + "pop\n" +
                               CallOn(s, "start", {"push 0.5", "push 3"}) + "pop\n" +
                               CallOn(s, "stop", {"push \"beep\""}) + "pop\n" + CallOn(s, "stop") + "pop\n";
    RecordingSink sink;
    TestPlayer player;
    player.SetSoundSink(&sink);
    ASSERT_TRUE(Load(player, SoundMovie(script)));
    ASSERT_EQ(sink.calls.size(), 3u);
    EXPECT_EQ(sink.calls[0].what, "start");
    EXPECT_EQ(sink.calls[0].loops, 3);
    // 5512 − 2756 = 2756 frames remain after 0.5 s.
    EXPECT_EQ(sink.calls[0].samples.size(), static_cast<size_t>(kFrames - kFrames / 2)) << "from half a second in";
    EXPECT_EQ(sink.calls[1].what, "stop");
    EXPECT_EQ(sink.calls[1].id, 5);
    EXPECT_EQ(sink.calls[2].what, "stop all") << "stop() of the movie's Sound stops every sound";
}

TEST(SwfSoundClass, OnSoundCompleteComesOnceAfterTheLastLoop)
{
    // Two loops of one second, then `after` in the same script.
    const std::string s = Var("s");
    struct Case {
        const char* name;
        std::string after;
        Lines expected;
    };
    const Case cases[] = {
        {"played out", "", {"complete"}},
        {"stopped by its Sound", CallOn(s, "stop", {"push \"beep\""}) + "pop\n", {}},
        {"every sound stopped", "stopsounds\n", {}},
        {"started again: told once", CallOn(s, "start", {"push 0", "push 2"}) + "pop\n", {"complete"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string script = NewSound("s") + CallOn(s, "attachSound", {"push \"beep\""}) + "pop\n" +
                                   "push \"s\"; getVariable; push \"onSoundComplete\"\n"
                                   "function () { push \"complete\"; trace }\nsetMember\n" +
                                   CallOn(s, "start", {"push 0", "push 2"}) + "pop\n" + c.after;
        TraceRecorder r;
        RecordingSink sink;
        r.player.SetSoundSink(&sink);
        ASSERT_TRUE(Load(r.player, SoundMovie(script)));
        // Thirty steps of 0.1 s run to 3 s, past the end of both loops.
        for (int step = 0; step < 30; ++step) {
            r.player.Advance(0.1);
            if (step == 14)
                EXPECT_TRUE(r.traces.empty()) << "1.5 s in: still in the second loop";
        }
        EXPECT_EQ(r.traces, c.expected);
    }
}

TEST(SwfSoundClass, PositionFollowsTheMovieClockAndStopKeepsIt)
{
    // Frame 1 starts the sound (two loops of a second); a frame's script
    // runs at (frame - 1) tenths of a second: frame 16 traces the position
    // at 1.5 s, frame 18 stops the sound at 1.7 s, frame 26 traces the
    // position it kept. The sound never completes.
    MovieWriter w(100, 100, 10, 8);
    DefineSound(w, 5, 3, 0, true, false, kFrames, Samples({1000}));
    Export(w, 5, "beep");
    const std::string s = Var("s");
    const std::string position = s + "push \"position\"; getMember; trace\n";
    DoAction(w, Assembler::Build(NewSound("s") + CallOn(s, "attachSound", {"push \"beep\""}) + "pop\n" +
                                 "push \"s\"; getVariable; push \"onSoundComplete\"\n"
                                 "function () { push \"complete\"; trace }\nsetMember\n" +
                                 CallOn(s, "start", {"push 0", "push 2"}) + "pop\n" + position));
    // Frame 30 stops the timeline so it never loops back to frame 1 and starts the sound again.
    for (int f = 1; f <= 30; ++f) {
        if (f == 16 || f == 26)
            DoAction(w, Assembler::Build(position));
        if (f == 18)
            DoAction(w, Assembler::Build(CallOn(s, "stop") + "pop\n"));
        if (f == 30)
            DoAction(w, Assembler::Build("stop"));
        w.ShowFrame();
    }
    TraceRecorder r;
    ASSERT_TRUE(Load(r.player, w.File()));
    for (int step = 0; step < 40; ++step)
        r.player.Advance(0.1);
    // Started at 0 s; at 1.5 s it is 500 ms into the second loop; stopped at 1.7 s it keeps 700.
    EXPECT_EQ(r.traces, (Lines{"0", "500", "700"}));
}

// 8 frames a second, so frame f is shown at (f - 1) / 8 s exactly; frame 1
// makes the Sound "s", frame f runs scripts[f], the last frame stops.
Bytes TimedSoundMovie(const std::map<int, std::string>& scripts, int frames)
{
    // At 8 frames a second each frame is 0.125 s, which a double holds exactly, so frame times
    // never drift.
    MovieWriter w(100, 100, 8, 8);
    DefineSound(w, 5, 3, 0, true, false, kFrames, Samples({1000}));
    Export(w, 5, "beep");
    for (int f = 1; f <= frames; ++f) {
        auto it = scripts.find(f);
        std::string script = (f == 1 ? NewSound("s") : "") + (it == scripts.end() ? "" : it->second);
        if (f == frames)
            script += "stop\n";
        // Frames with nothing to run get no action tag at all.
        if (!script.empty())
            DoAction(w, Assembler::Build(script));
        w.ShowFrame();
    }
    return w.File();
}

TEST(SwfSoundClass, DurationPositionAndCompletionBeforeDuringAndAfterPlay)
{
    const std::string s = Var("s");
    const std::string attach = CallOn(s, "attachSound", {"push \"beep\""}) + "pop\n" +
                               "push \"s\"; getVariable; push \"onSoundComplete\"\n"
                               "function () { push \"complete \"; push \"_currentframe\"; getVariable; add2; trace }\n"
                               "setMember\n";
    const std::string report = s + "push \"duration\"; getMember; trace\n" + s + "push \"position\"; getMember; trace\n";
    const std::string start = CallOn(s, "start") + "pop\n";
    struct Case {
        const char* name;
        std::map<int, std::string> scripts;
        Lines expected;
    };
    // In "playing", completion comes at 1.125 s, when frame 10 shows, since (10 − 1) / 8 = 1.125.
    // Two loops end at 2.125 s, frame 18, and at frame 12 (1.375 s) the sound is 1.25 s in: 250 ms
    // into the second loop. Stopped with frame 4 at 0.375 s, it kept 250.
    const Case cases[] = {
        {"nothing attached", {{6, report}}, {"undefined", "undefined"}},
        {"attached, not started", {{1, attach}, {6, report}}, {"1000", "0"}},
        // Started with frame 2 at 0.125 s, read with frame 6 at 0.625 s.
        {"playing", {{1, attach}, {2, start}, {6, report}}, {"1000", "500", "complete 10"}},
        {"stopped with frame 4", {{1, attach}, {2, start}, {4, CallOn(s, "stop") + "pop\n"}, {6, report}},
         {"1000", "250"}},
        // It ends at 1.125 s, as frame 10 is shown.
        {"played out", {{1, attach}, {2, start}, {12, report}}, {"complete 10", "1000", "1000"}},
        {"the second of two loops", {{1, attach}, {2, CallOn(s, "start", {"push 0", "push 2"}) + "pop\n"}, {12, report}},
         {"1000", "250", "complete 18"}},
        // A movie that stands on frame 2 until its sound has ended goes on
        // with the frame after the end: frame 3 at 1.25 s.
        {"waited for",
         {{1, attach + "push \"s\"; getVariable; push \"onSoundComplete\"\n"
                       "function () { push \"complete \"; push \"_currentframe\"; getVariable; add2; trace; play }\n"
                       "setMember\n"},
          {2, start + "stop\n"},
          {3, "push 0, \"getTimer\"; callFunction; trace\n"}},
         {"complete 2", "1250"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TraceRecorder r;
        ASSERT_TRUE(Load(r.player, TimedSoundMovie(c.scripts, 20)));
        // Twenty-four steps of 0.125 s reach 3 s, past every completion in the cases.
        for (int step = 0; step < 24; ++step)
            r.player.Advance(0.125);
        EXPECT_EQ(r.traces, c.expected);
    }
}

TEST(SwfSoundClass, LengthIsTheDeclaredSampleCountOverTheRateFromAttachOn)
{
    // Both sounds declare 47232 frames at 44.1 kHz (1071.02 ms): "short"
    // stores only 4410 of them, "mp3" is 41 MP3 frames, which the decoder
    // trims. The movie's scripts run in frame 1, `after` in frame 2, an
    // eighth of a second later.
    const auto movie = [](const std::string& script, const std::string& after) {
        MovieWriter w(100, 100, 8, 8);
        // 4410 zero samples of 2 bytes each, a tenth of the declared 47232.
        DefineSound(w, 5, 3, 3, true, false, 47232, Bytes(4410 * 2, 0));
        Bytes mp3{0, 0}; // seek samples
        const Bytes frames = SilentMp3(41);
        mp3.insert(mp3.end(), frames.begin(), frames.end());
        DefineSound(w, 6, 2, 3, true, false, 47232, mp3);
        Export(w, 5, "short");
        Export(w, 6, "mp3");
        DoAction(w, Assembler::Build(NewSound("s") + script));
        w.ShowFrame();
        DoAction(w, Assembler::Build(after + "stop\n"));
        w.ShowFrame();
        return w.File();
    };
    const std::string s = Var("s");
    const auto attach = [&](const char* name) {
        return CallOn(s, "attachSound", {"push \"" + std::string(name) + "\""}) + "pop\n";
    };
    const std::string start = CallOn(s, "start") + "pop\n";
    // Reads the duration and the position both as properties and through their getter methods, so
    // both paths must agree.
    const std::string report = s + "push \"duration\"; getMember; trace\n" + s +
                               "push \"position\"; getMember; trace\n" + CallOn(s, "getDuration") + "trace\n" +
                               CallOn(s, "getPosition") + "trace\n";
    struct Case {
        const char* name;
        std::string script, after;
        Lines expected;
    };
    // Duration 47232 / 44100 ≈ 1.07102 s → 1071 ms, from the declared count whatever is stored;
    // after one 0.125 s frame the position is 125.
    const Case cases[] = {
        {"nothing attached", report, "", {"undefined", "undefined", "undefined", "undefined"}},
        {"stored short, attached", attach("short") + report, "", {"1071", "0", "1071", "0"}},
        {"MP3, attached", attach("mp3") + report, "", {"1071", "0", "1071", "0"}},
        {"MP3, started", attach("mp3") + start + report, "", {"1071", "0", "1071", "0"}},
        {"MP3, played for a frame", attach("mp3") + start, report, {"1071", "125", "1071", "125"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TraceRecorder r;
        ASSERT_TRUE(Load(r.player, movie(c.script, c.after)));
        // One step of 0.125 s shows frame 2, which runs `after`.
        r.player.Advance(0.125);
        EXPECT_EQ(r.traces, c.expected);
    }
}

TEST(SwfSoundClass, LoadSoundFailsWithOnLoadFalseAndOneLogLine)
{
    const std::string s = Var("s");
    // The handler traces "loaded " followed by its argument, so a failed load prints "loaded
    // false".
    const std::string script = NewSound("s") +
                               "push \"s\"; getVariable; push \"onLoad\"\n"
                               "function (ok) { push \"loaded \"; push \"ok\"; getVariable; add2; trace }\nsetMember\n" +
                               CallOn(s, "loadSound", {"push \"http://example.com/music.mp3\"", "push true"}) + "pop\n" +
                               CallOn(s, "getBytesLoaded") + "trace\n" +
                               CallOn(s, "loadSound", {"push \"http://example.com/music.mp3\"", "push true"}) + "pop\n";
    TraceRecorder r;
    ASSERT_TRUE(Load(r.player, SoundMovie(script)));
    EXPECT_EQ(r.traces, Lines{"0"}) << "onLoad waits until the script has run";
    r.player.Advance(0.1);
    // Each of the two loads calls onLoad(false) once, yet the log holds a single line naming the
    // file.
    EXPECT_EQ(r.traces, (Lines{"0", "loaded false", "loaded false"}));
    EXPECT_EQ(CountLines(r.log, "music.mp3"), 1u);
}

} // namespace sound_class_test
