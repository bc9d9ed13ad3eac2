/*
 * Tests how sound, ambient and music tracks, loaded through the manager of an AudioRig, turn their
 * settings into stream volume and playing state. The device advances only when a test plays it
 * through the HandAudioClock, so positions, fades and end callbacks are checked against a known
 * amount of sound. Each test loads its tracks through the fixture and drives them with Update:
 * FadeTime steps them at 60 updates a second, and PlayUntil or Play steps the device itself. The
 * cases cover the volume product, setter clamping, fade timing, pausing, looping and repeating,
 * and the end callback, including for a truncated FLAC file and a chained Ogg file. They also
 * cover the count of live tracks.
 */
#include "framework/SoundTrack.h"

#include "host/AudioSampleSource.h"

#include "support/AudioRig.h"
#include "support/ChainedOgg.h"
#include "support/HandAudioClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

using TIRQFramework::CAmbientSoundTrack;
using TIRQFramework::CMusicTrack;
using TIRQFramework::CSoundTrack;
using TIRQFramework::CTrack;
using testsupport::HandAudioClock;

namespace {

// A ToneSpec gives the file type, channel count, sample rate and length in seconds; the spec at
// 490 adds a pitch and a loudness after these.
const ToneSpec ShortSound{SoundFileType::Wav16, 1, 22050, 0.1};
const ToneSpec ShortMusic{SoundFileType::OggVorbis, 2, 44100, 0.4};
const ToneSpec LongMusic{SoundFileType::OggVorbis, 1, 8000, 8.0};

class SoundTrackTest : public ::testing::Test {
protected:
    // Every test needs an audio device and stops at once without one.
    void SetUp() override { ASSERT_TRUE(rig.HasDevice()); }

    // Loads the tone under the name "sound" and returns it. EXPECT is used rather than ASSERT
    // because gtest's ASSERT can only return from a function that returns void.
    CSoundTrack& Sound(const ToneSpec& spec = ShortSound)
    {
        EXPECT_TRUE(rig.manager.LoadSound("sound", rig.Tone("sound.wav", spec), 1.0f));
        return *rig.manager.FindSound("sound");
    }
    CMusicTrack& Music(const ToneSpec& spec = LongMusic)
    {
        EXPECT_TRUE(rig.manager.LoadMusic("music", rig.Tone("music.ogg", spec), 1.0f));
        return *rig.manager.FindMusic("music");
    }

    // Seconds of frame updates of 1/60 s until the track stops fading.
    static float FadeTime(CTrack& track)
    {
        float seconds = 0.0f;
        // The loop stops after 60 seconds, so a track that never stops fading cannot hang the
        // test. The result is a multiple of 1/60 s.
        while ((track.IsFadingIn() || track.IsFadingOut()) && seconds < 60.0f) {
            track.Update(1.0f / 60);
            seconds += 1.0f / 60;
        }
        return seconds;
    }

    // Plays the device on, calling step every 5 ms of sound, until done()
    // holds; false when that took more than `seconds` of sound.
    bool PlayUntil(const std::function<bool()>& done, const std::function<void()>& step, double seconds = 10.0)
    {
        return HandAudioClock::PlayUntil(rig.manager.GetDevice(), done, step, seconds);
    }
    std::vector<float> Play(double seconds) { return HandAudioClock::Play(rig.manager.GetDevice(), seconds); }

    // Declared first, so it outlives the rig: nothing plays by itself.
    HandAudioClock clock;
    testsupport::AudioRig rig;
};

// The loudest left sample of stereo output between two times.
float Peak(const std::vector<float>& out, int rate, double from, double to)
{
    float peak = 0.0f;
    // The output is interleaved stereo, so it holds size / 2 frames, and `to` is cut to that. At
    // 44100 Hz, 0.65 to 1.2 s covers frames 28665 to 52920, whose left samples are at the even
    // indices.
    const auto last = std::min(out.size() / 2, static_cast<std::size_t>(to * rate));
    for (auto i = static_cast<std::size_t>(from * rate); i < last; ++i)
        peak = std::max(peak, std::fabs(out[i * 2]));
    return peak;
}

// The frames a sound file really holds, decoded to its end.
long DecodedFrames(const std::string& path)
{
    host::SampleSourcePtr source = host::OpenSampleSource(path);
    // A file that cannot be opened counts as holding no frames.
    if (!source)
        return 0;
    // The chunk holds 4096 frames of all channels. Read returns the number of frames it decoded,
    // and 0 ends the loop.
    std::vector<float> chunk(4096 * source->GetFormat().channelCount);
    long frames = 0;
    while (std::size_t read = source->Read(chunk.data(), 4096))
        frames += static_cast<long>(read);
    return frames;
}

}  // namespace

TEST_F(SoundTrackTest, StreamVolumeIsTheProductInWholeHundredths)
{
    struct Case {
        const char* kind;
        float trackVolume;
        float soundVolume;
        float musicVolume;
        float expected;
    };
    // The expected values are the product of the volumes times the fade cap of 0.999, cut down to
    // whole hundredths. For music, 1 * 1 * 0.8 * 0.999 = 0.7992 gives 0.79. A sound at 0.5 * 0.5 *
    // 0.999 = 0.24975 gives 0.24, and the music volume does not enter a sound's product at all.
    const Case cases[] = {
        {"sound", 1.0f, 1.0f, 0.8f, 0.99f},
        {"music", 1.0f, 1.0f, 0.8f, 0.79f},
        {"sound", 0.5f, 0.5f, 0.8f, 0.24f},
        {"ambient", 1.0f, 1.0f, 0.3f, 0.99f},  // ambient sounds follow the sound volume
        {"music", 1.0f, 1.0f, 0.3f, 0.29f},
        {"sound", 1.0f, 0.0f, 1.0f, 0.0f},
    };
    const std::string file = rig.Tone("tone.wav", ShortSound);
    ASSERT_TRUE(rig.manager.LoadSound("sound", file, 1.0f));
    ASSERT_TRUE(rig.manager.LoadMusic("music", file, 1.0f));
    ASSERT_TRUE(rig.manager.LoadAmbientSound("ambient", file, 1.0f));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.trackVolume) + " " +
                     std::to_string(c.soundVolume) + " " + std::to_string(c.musicVolume));
        // Each kind was loaded under its own name, so the kind string finds the track directly.
        CTrack* track = std::string(c.kind) == "sound" ? static_cast<CTrack*>(rig.manager.FindSound(c.kind))
                        : std::string(c.kind) == "music" ? static_cast<CTrack*>(rig.manager.FindMusic(c.kind))
                                                         : rig.manager.FindAmbientSound(c.kind);
        rig.manager.SetSoundVolume(c.soundVolume);
        rig.manager.SetMusicVolume(c.musicVolume);
        track->SetVolume(c.trackVolume);
        // A freshly loaded track sits at the top of its fade range, so only the volumes decide the
        // product.
        ASSERT_FLOAT_EQ(0.999f, track->GetFade());
        track->ApplyVolume();
        EXPECT_FLOAT_EQ(c.expected, track->GetStream()->GetVolume());
    }
}

TEST_F(SoundTrackTest, SettersClamp)
{
    CSoundTrack& track = Sound();
    struct Case {
        void (CTrack::*set)(float);
        float (CTrack::*get)() const;
        float value;
        float stored;
    };
    // Fade is kept within 0.001 to 0.999, fade speed is kept at 0.01 or more, and volume is kept
    // within 0 to 1; values inside these bounds are stored unchanged.
    const Case cases[] = {
        {&CTrack::SetFade, &CTrack::GetFade, 1.5f, 0.999f},   {&CTrack::SetFade, &CTrack::GetFade, 0.0f, 0.001f},
        {&CTrack::SetFade, &CTrack::GetFade, 0.5f, 0.5f},     {&CTrack::SetFadeSpeed, &CTrack::GetFadeSpeed, 0.0f, 0.01f},
        {&CTrack::SetFadeSpeed, &CTrack::GetFadeSpeed, 25.0f, 25.0f},
        {&CTrack::SetVolume, &CTrack::GetVolume, 2.0f, 1.0f}, {&CTrack::SetVolume, &CTrack::GetVolume, -1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        (track.*c.set)(c.value);
        EXPECT_FLOAT_EQ(c.stored, (track.*c.get)()) << c.value;
    }
}

TEST_F(SoundTrackTest, MusicFadesInAndOutInAboutFiveSecondsAndEndsStoppedAndRewound)
{
    struct Case {
        float fadeRate;
        float fadeSpeed;
        float seconds;
    };
    CMusicTrack& music = Music();
    EXPECT_TRUE(music.IsFadeEnabled()) << "music fades by default";
    // The expected times agree with 1 / (fade rate * fade speed): 0.2 and 1 give 5 s, 0.2 and 2
    // give 2.5 s, and 0.5 and 1 give 2 s.
    for (const Case& c : {Case{0.2f, 1.0f, 5.0f}, Case{0.2f, 2.0f, 2.5f}, Case{0.5f, 1.0f, 2.0f}}) {
        SCOPED_TRACE(c.seconds);
        rig.manager.SetFadeRate(c.fadeRate);
        music.SetFadeSpeed(c.fadeSpeed);
        music.Play();
        EXPECT_FLOAT_EQ(0.001f, music.GetFade());
        EXPECT_NEAR(c.seconds, FadeTime(music), 0.05f);
        EXPECT_FLOAT_EQ(0.999f, music.GetFade());
        // With the fade at 0.999, the stream reaches 0.79, the same value as in the volume test's
        // 0.8 music case.
        EXPECT_FLOAT_EQ(0.79f, music.GetStream()->GetVolume());
        EXPECT_TRUE(music.GetStream()->IsPlaying());

        // Fading out takes as long as fading in, and ends with the stream stopped and rewound to
        // the start.
        music.Stop();
        EXPECT_NEAR(c.seconds, FadeTime(music), 0.05f);
        EXPECT_FLOAT_EQ(0.001f, music.GetFade());
        EXPECT_FALSE(music.GetStream()->IsPlaying());
        EXPECT_EQ(0, music.GetStream()->GetPosition());
    }
}

TEST_F(SoundTrackTest, PlayingAFadingOutMusicFadesItBackInWithoutRestarting)
{
    CMusicTrack& music = Music();
    music.Play();
    FadeTime(music);
    music.Stop();
    // One second of fade-out, at the same rate that took about 5 s for the whole range, leaves the
    // fade near 0.8.
    for (int i = 0; i < 60; ++i)
        music.Update(1.0f / 60);
    const float fade = music.GetFade();
    EXPECT_NEAR(0.8f, fade, 0.01f);
    // The device is played until the stream's position has moved, so the check at 356 can tell a
    // restart apart from a resume.
    ASSERT_TRUE(PlayUntil([&] { return music.GetStream()->GetPosition() > 0; }, [] {}));

    music.Play();
    EXPECT_TRUE(music.IsFadingIn());
    EXPECT_FALSE(music.IsFadingOut());
    EXPECT_FLOAT_EQ(fade, music.GetFade());
    EXPECT_GT(music.GetStream()->GetPosition(), 0) << "not restarted";
    music.Update(1.0f / 60);
    EXPECT_GT(music.GetFade(), fade);
}

TEST_F(SoundTrackTest, APausedSoundIsNotUpdatedAtAll)
{
    CSoundTrack& sound = Sound();
    sound.Play(false);
    sound.Update(0.0f);
    EXPECT_FLOAT_EQ(0.99f, sound.GetStream()->GetVolume());

    sound.SetPaused(true);
    rig.manager.SetSoundVolume(0.5f);
    // While paused, Update leaves the stream's volume untouched, even though the sound volume has
    // changed.
    sound.Update(0.1f);
    EXPECT_FLOAT_EQ(0.99f, sound.GetStream()->GetVolume());

    sound.Play(false);
    EXPECT_FALSE(sound.IsPaused());
    sound.Update(0.1f);
    // After Play, the new sound volume is applied: 0.5 * 0.999 gives 0.49.
    EXPECT_FLOAT_EQ(0.49f, sound.GetStream()->GetVolume());
}

TEST_F(SoundTrackTest, ALoopingSoundReplaysUntilStoppedWithoutFading)
{
    CSoundTrack& sound = Sound();
    sound.Play(true);
    int restarts = 0;
    std::int64_t last = 0;
    ASSERT_TRUE(PlayUntil([&] { return restarts >= 2; }, [&] {
        sound.Update(0.005f);
        std::int64_t now = sound.GetStream()->GetPosition();
        // A position that goes backwards means the looping sound started again from the beginning.
        restarts += now < last;
        last = now;
    }));
    sound.Stop();
    EXPECT_FALSE(sound.IsLooping());
    EXPECT_FALSE(sound.GetStream()->IsPlaying());
    EXPECT_EQ(0, sound.GetStream()->GetPosition());
    // An Update after Stop must not start the sound again.
    sound.Update(0.005f);
    EXPECT_FALSE(sound.GetStream()->IsPlaying());
}

TEST_F(SoundTrackTest, TheEndCallbackRunsOnceAtTheEndOfATrackPlayedOnce)
{
    // Fading: in the last fade-rate seconds (0.2), or at the end when no
    // update came in time. Not fading: once the stream stopped, after
    // rewinding it.
    struct Case {
        bool fading;
        float leastPositionAtCall;
        float mostPositionAtCall;
    };
    CMusicTrack& music = Music(ShortMusic);
    for (const Case& c : {Case{true, 0.4f - 0.25f, 0.4f}, Case{false, 0.0f, 0.0f}}) {
        SCOPED_TRACE(c.fading ? "fading" : "not fading");
        music.SetFadeEnabled(c.fading);
        int calls = 0;
        float positionAtCall = -1.0f;
        bool playingAtCall = false;
        music.Play([&] {
            ++calls;
            positionAtCall = music.GetPosition();
            playingAtCall = music.GetStream()->IsPlaying();
        });
        // With an end callback, the stream does not repeat; compare the case without one at 555.
        EXPECT_FALSE(music.GetStream()->GetRepeat());
        ASSERT_TRUE(PlayUntil([&] { return calls > 0; }, [&] { music.Update(0.005f); }));
        if (!c.fading)
            EXPECT_FALSE(playingAtCall);
        EXPECT_GE(positionAtCall, c.leastPositionAtCall);
        EXPECT_LE(positionAtCall, c.mostPositionAtCall);
        // The callback is cleared once it has run.
        EXPECT_FALSE(music.GetEndCallback());

        // Another half second of updates shows the callback does not run a second time.
        PlayUntil([] { return false; }, [&] { music.Update(0.005f); }, 0.5);
        EXPECT_EQ(1, calls);
        EXPECT_FALSE(music.GetStream()->IsPlaying()) << "played once";
        music.Stop();
        // The fade-out is let finish, so the next case starts from a stopped track.
        FadeTime(music);
    }
}

// A FLAC file cut short announces its whole length but plays only what is
// left. What is left is longer than the stream decodes ahead, so the track
// is made before the short end is seen; the end is found while playing, in
// time for a fading track to call back in its last fade-rate seconds (0.2),
// as at the end of any other file.
TEST_F(SoundTrackTest, TheEndCallbackComesWhenTheStreamEndsBeforeItsAnnouncedLength)
{
    const std::string whole = rig.Tone("whole.flac", {SoundFileType::Flac, 1, 44100, 2.6});
    ASSERT_FALSE(whole.empty());
    const std::string cut = rig.dir.Path() + "/cut.flac";
    std::stringstream bytes;
    bytes << std::ifstream(whole, std::ios::binary).rdbuf();
    // Only the first quarter of the file's bytes is kept, which the asserts that follow require to
    // decode to between 0.5 and 1 s.
    std::ofstream(cut, std::ios::binary) << bytes.str().substr(0, bytes.str().size() / 4);
    const float left = static_cast<float>(DecodedFrames(cut)) / 44100;
    ASSERT_GT(left, 0.5f);
    ASSERT_LT(left, 1.0f);
    ASSERT_TRUE(rig.manager.LoadMusic("cut", cut, 1.0f));
    CMusicTrack& music = *rig.manager.FindMusic("cut");
    // The announced length is in frames: more than 2.5 * 44100 = 110250, the length of the whole
    // file.
    ASSERT_GT(music.GetStream()->GetAnnouncedLength(), 2.5 * 44100) << "announced: the whole file";
    ASSERT_GT(music.GetLength(), 2.5f) << "what is left is longer than the stream decodes ahead";

    for (bool fading : {true, false}) {
        SCOPED_TRACE(fading ? "fading" : "not fading");
        music.SetFadeEnabled(fading);
        int calls = 0;
        float positionAtCall = -1.0f;
        bool playingAtCall = true;
        music.Play([&] {
            ++calls;
            positionAtCall = music.GetPosition();
            playingAtCall = music.GetStream()->IsPlaying();
        });
        ASSERT_TRUE(PlayUntil([&] { return calls > 0; }, [&] { music.Update(0.005f); }, 5.0));
        if (fading) {
            // The callback comes 0.19 to 0.21 s before the sound really ends, not before the
            // announced end.
            EXPECT_GE(positionAtCall, left - 0.21f);
            EXPECT_LE(positionAtCall, left - 0.19f);
        } else {
            EXPECT_FALSE(playingAtCall);
        }
        // Once the real end is found, the length reports it instead of the announced one.
        EXPECT_NEAR(left, music.GetLength(), 0.001f) << "where the sound ends";
        PlayUntil([] { return false; }, [&] { music.Update(0.005f); }, 0.1);
        EXPECT_EQ(1, calls);
        music.Stop();
        FadeTime(music);
    }
}

// Chained music: a quiet first part, then a loud one. Both parts play, the
// first first, whatever channels and rate the second has, and the track's
// length is theirs together from the start: never 0, never counted at the
// first part's rate alone.
TEST_F(SoundTrackTest, ChainedMusicStartsAtItsFirstPartAndLastsAsLongAsItPlays)
{
    // The first part lasts 0.6 s at loudness 0.25, and each second part lasts 2 s at 0.75, so the
    // whole track lasts 2.6 s.
    const ToneSpec quiet{SoundFileType::OggVorbis, 1, 44100, 0.6, 440.0, 0.25};
    const float seconds = 2.6f;  // both parts play
    struct Case {
        const char* what;
        ToneSpec second;
    } cases[] = {
        {"equal channels", {SoundFileType::OggVorbis, 1, 44100, 2.0, 440.0, 0.75}},
        {"the second part in stereo", {SoundFileType::OggVorbis, 2, 44100, 2.0, 440.0, 0.75}},
        {"the second part in stereo at half the rate", {SoundFileType::OggVorbis, 2, 22050, 2.0, 440.0, 0.75}},
    };
    // Music volume 1 lets the measured peaks be compared with the parts' own loudness.
    rig.manager.SetMusicVolume(1.0f);
    // The output comes at the device's rate, which Peak and the crossing count need in order to
    // turn seconds into frame indices.
    const int rate = host::GetDeviceRate(rig.manager.GetDevice());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = rig.dir.Path() + "/chained.ogg";
        ASSERT_TRUE(testsupport::WriteChainedOgg(path, {quiet, c.second}));
        ASSERT_TRUE(rig.manager.LoadMusic(c.what, path, 1.0f));
        CMusicTrack& music = *rig.manager.FindMusic(c.what);
        EXPECT_NEAR(seconds, music.GetLength(), 0.001f) << "known from the open";

        // Heard without fading: at 0.99 of the parts' own loudness.
        music.SetFadeEnabled(false);
        int calls = 0;
        float lengthAtCall = 0.0f;
        music.Play([&] {
            ++calls;
            lengthAtCall = music.GetLength();
        });
        const std::vector<float> opening = Play(1.2);
        // The measuring windows leave out 0.55 to 0.65 s, around the change of part at 0.6 s.
        EXPECT_NEAR(0.25f, Peak(opening, rate, 0.0, 0.55), 0.03f) << "the first part first";
        EXPECT_NEAR(0.75f, Peak(opening, rate, 0.65, 1.2), 0.03f);
        // A 440 Hz tone crosses zero twice per cycle, so 0.55 s of it gives 2 * 440 * 0.55 = 484
        // crossings, within 4.
        EXPECT_NEAR(2 * 440.0 * 0.55, testsupport::ZeroCrossings(opening, 2, std::lround(0.65 * rate), std::lround(1.2 * rate)),
                    4.0)
            << "the second part at its own pitch";
        ASSERT_TRUE(PlayUntil([&] { return calls > 0; }, [&] { music.Update(0.005f); }));
        EXPECT_NEAR(seconds, lengthAtCall, 0.001f);

        // Fading, the callback comes in the last fade-rate seconds (0.2),
        // and the length never reads 0 on the way.
        music.SetFadeEnabled(true);
        calls = 0;
        // Tracks the smallest length seen while playing, so a single reading of 0 would fail the
        // check at 541.
        float shortest = music.GetLength();
        float positionAtCall = -1.0f;
        music.Play([&] {
            ++calls;
            positionAtCall = music.GetPosition();
        });
        ASSERT_TRUE(PlayUntil([&] { return calls > 0; }, [&] {
            shortest = std::min(shortest, music.GetLength());
            music.Update(0.005f);
        }));
        EXPECT_NEAR(seconds, shortest, 0.001f);
        EXPECT_GE(positionAtCall, seconds - 0.21f);
        EXPECT_LE(positionAtCall, seconds - 0.19f);
        music.Stop();
        FadeTime(music);
        // The track is unloaded before the next case writes chained.ogg anew.
        rig.manager.UnloadMusic(c.what);
    }
}

TEST_F(SoundTrackTest, MusicWithoutACallbackRepeatsForever)
{
    CMusicTrack& music = Music(ShortMusic);
    music.SetFadeEnabled(false);
    music.Play();
    // Without a callback, the stream is set to repeat, and a position going backwards counts as a
    // wrap.
    EXPECT_TRUE(music.GetStream()->GetRepeat());
    int wraps = 0;
    std::int64_t last = 0;
    ASSERT_TRUE(PlayUntil([&] { return wraps >= 2; }, [&] {
        music.Update(0.005f);
        std::int64_t now = music.GetStream()->GetPosition();
        wraps += now < last;
        last = now;
    }));
    EXPECT_TRUE(music.GetStream()->IsPlaying());
}

TEST_F(SoundTrackTest, PauseKeepsThePositionAndPlayResumesThere)
{
    CMusicTrack& music = Music();
    int calls = 0;
    music.Play([&] { ++calls; });
    // LongMusic lasts 8 s, so the callback cannot come in this test, which the check at 584
    // confirms.
    ASSERT_TRUE(PlayUntil([&] { return music.GetPosition() > 0.1f; }, [&] { music.Update(0.005f); }));
    music.Pause();
    EXPECT_TRUE(music.IsPaused());
    EXPECT_FALSE(music.GetStream()->IsPlaying());
    const std::int64_t paused = music.GetStream()->GetPosition();
    // A tenth of a second of device time and updates must leave the paused position unchanged.
    PlayUntil([] { return false; }, [&] { music.Update(0.005f); }, 0.1);
    EXPECT_EQ(paused, music.GetStream()->GetPosition());

    // Passing the track's own callback back to Play resumes from the paused position instead of
    // starting again.
    music.Play(music.GetEndCallback());
    EXPECT_FALSE(music.IsPaused());
    EXPECT_TRUE(music.GetEndCallback()) << "resuming keeps the track's own callback";
    ASSERT_TRUE(PlayUntil([&] { return music.GetStream()->GetPosition() > paused; }, [&] { music.Update(0.005f); }));
    EXPECT_EQ(0, calls);
}

TEST_F(SoundTrackTest, EveryTrackCountsWhileItLives)
{
    // The live count is shared by all rigs, so the test measures changes from this starting value.
    const int before = CTrack::GetLiveCount();
    {
        testsupport::AudioRig other;
        ASSERT_TRUE(other.manager.LoadSound("a", other.Tone("a.wav", ShortSound), 1.0f));
        ASSERT_TRUE(other.manager.LoadMusic("b", other.Tone("b.ogg", ShortMusic), 1.0f));
        EXPECT_EQ(before + 2, CTrack::GetLiveCount());
        other.manager.UnloadSound("a");
        EXPECT_EQ(before + 1, CTrack::GetLiveCount());
    }
    // Leaving the scope destroys the other rig and its remaining track, which brings the count
    // back to where it started.
    EXPECT_EQ(before, CTrack::GetLiveCount());
}
