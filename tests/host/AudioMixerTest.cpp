// The mixer and the in-memory voice, driven by hand: no device, no thread.
#include "host/AudioMemoryVoice.h"
#include "host/AudioMixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using host::AudioMemoryVoice;
using host::AudioMixer;

namespace {

// Matches Ramp's divisor, so a voice at this rate plays source frame i as output frame i, and the
// value i / 1000 names the frame.
constexpr int MixerRate = 1000;

// A mono ramp whose frame i holds i / 1000, so a mixed value tells which
// frame was played.
std::vector<float> Ramp(int frames)
{
    std::vector<float> samples(frames);
    for (int i = 0; i < frames; ++i)
        samples[i] = i / 1000.0f;
    return samples;
}

// Mixes frameCount frames and returns the left channel.
std::vector<float> MixLeft(AudioMixer& mixer, int frameCount)
{
    // Mix writes interleaved stereo, two floats per frame, so the left channel sits at the even
    // indices.
    std::vector<float> out(frameCount * 2);
    mixer.Mix(out.data(), frameCount);
    std::vector<float> left(frameCount);
    for (int i = 0; i < frameCount; ++i)
        left[i] = out[i * 2];
    return left;
}

}  // namespace

TEST(AudioMixerTest, PlaysFramesInOrderOnBothChannelsAndOnlyWhilePlaying)
{
    AudioMixer mixer(MixerRate);
    AudioMemoryVoice voice(mixer, 1, MixerRate, Ramp(100));
    EXPECT_EQ(100, voice.GetLength());

    // The buffer is prefilled with 1.0, so expecting zeros shows that Mix writes silence over the
    // buffer rather than adding to it.
    std::vector<float> out(8, 1.0f);
    mixer.Mix(out.data(), 4);
    EXPECT_EQ(std::vector<float>(8, 0.0f), out) << "a voice that was never played is silent";
    EXPECT_EQ(0, voice.GetPosition());

    voice.Play();
    mixer.Mix(out.data(), 4);
    for (int i = 0; i < 4; ++i) {
        // The mono frame appears unchanged on both the left and the right channel.
        EXPECT_FLOAT_EQ(i / 1000.0f, out[i * 2]);
        EXPECT_FLOAT_EQ(i / 1000.0f, out[i * 2 + 1]);
    }
    EXPECT_EQ(4, voice.GetPosition());
}

TEST(AudioMixerTest, StopKeepsThePositionPlayResumesResetRewinds)
{
    AudioMixer mixer(MixerRate);
    AudioMemoryVoice voice(mixer, 1, MixerRate, Ramp(100));
    voice.Play();
    MixLeft(mixer, 10);

    voice.Stop();
    EXPECT_FALSE(voice.IsPlaying());
    EXPECT_EQ(std::vector<float>(5, 0.0f), MixLeft(mixer, 5));
    EXPECT_EQ(10, voice.GetPosition());

    voice.Play();
    // Play resumes from the kept position 10, so the next output is frame 10, which is 0.010.
    EXPECT_FLOAT_EQ(0.010f, MixLeft(mixer, 1)[0]);

    voice.Reset();
    EXPECT_TRUE(voice.IsPlaying()) << "rewinding does not stop";
    EXPECT_EQ(0, voice.GetPosition());
    EXPECT_FLOAT_EQ(0.0f, MixLeft(mixer, 2)[0]);

    voice.Stop();
    voice.Reset();
    EXPECT_FALSE(voice.IsPlaying()) << "rewinding does not start either";
    EXPECT_EQ(0, voice.GetPosition());
}

TEST(AudioMixerTest, TheEndStopsThereUnlessRepeating)
{
    struct Case {
        bool repeat;
        bool playingAfter;
        std::int64_t positionAfter;
        float frame105;  // what plays 5 frames past the end
    };
    // The voice runs for 150 frames of a 100-frame ramp. When repeating, it wraps at 100: output
    // frame 105 is source frame 5 (0.005), and the position ends at 50. Played once, it stops at
    // 100, stays there, and mixes silence afterwards.
    for (const Case& c : {Case{false, false, 100, 0.0f}, Case{true, true, 50, 0.005f}}) {
        SCOPED_TRACE(c.repeat ? "repeating" : "once");
        AudioMixer mixer(MixerRate);
        AudioMemoryVoice voice(mixer, 1, MixerRate, Ramp(100));
        voice.SetRepeat(c.repeat);
        voice.Play();
        std::vector<float> left = MixLeft(mixer, 150);
        EXPECT_FLOAT_EQ(0.099f, left[99]);
        EXPECT_FLOAT_EQ(c.frame105, left[105]);
        EXPECT_EQ(c.playingAfter, voice.IsPlaying());
        EXPECT_EQ(c.positionAfter, voice.GetPosition());
    }
}

TEST(AudioMixerTest, PlayAfterTheEndStartsOver)
{
    AudioMixer mixer(MixerRate);
    AudioMemoryVoice voice(mixer, 1, MixerRate, Ramp(10));
    voice.Play();
    MixLeft(mixer, 20);
    ASSERT_FALSE(voice.IsPlaying());
    EXPECT_EQ(10, voice.GetPosition());
    // Play on a voice that has reached its end rewinds to 0, so four frames later index 3 holds
    // 0.003.
    voice.Play();
    EXPECT_EQ(0, voice.GetPosition());
    EXPECT_FLOAT_EQ(0.003f, MixLeft(mixer, 4)[3]);
}

TEST(AudioMixerTest, ResamplesToTheMixerRateByInterpolation)
{
    struct Case {
        int sourceRate;
        std::int64_t positionAfter10;
        float secondFrame;  // output frame 1
    };
    // At source rate 500 each source frame spans two output frames, so output frame 1 falls
    // halfway between 0 and 0.001, giving 0.0005, and 10 output frames advance 5 source frames. At
    // 2000 every other source frame is taken: output frame 1 is 0.002, and the position reaches
    // 20.
    for (const Case& c : {Case{500, 5, 0.0005f}, Case{2000, 20, 0.002f}, Case{1000, 10, 0.001f}}) {
        SCOPED_TRACE(c.sourceRate);
        AudioMixer mixer(MixerRate);
        AudioMemoryVoice voice(mixer, 1, c.sourceRate, Ramp(100));
        voice.Play();
        std::vector<float> left = MixLeft(mixer, 10);
        EXPECT_FLOAT_EQ(c.secondFrame, left[1]);
        EXPECT_EQ(c.positionAfter10, voice.GetPosition());
    }
}

TEST(AudioMixerTest, VolumeIsClampedLinearGain)
{
    struct Case {
        float set;
        float stored;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Volume is clamped to the range 0 to 1, and NaN is stored as 0. The mixed sample is the
    // constant 0.5 times the stored gain.
    for (const Case& c : {Case{0.5f, 0.5f}, Case{1.5f, 1.0f}, Case{-0.2f, 0.0f}, Case{nan, 0.0f}}) {
        SCOPED_TRACE(c.set);
        AudioMixer mixer(MixerRate);
        AudioMemoryVoice voice(mixer, 1, MixerRate, std::vector<float>(10, 0.5f));
        voice.SetVolume(c.set);
        EXPECT_EQ(c.stored, voice.GetVolume());
        voice.Play();
        EXPECT_FLOAT_EQ(0.5f * c.stored, MixLeft(mixer, 1)[0]);
    }
}

TEST(AudioMixerTest, StereoKeepsItsChannelsAndTheSumIsClipped)
{
    AudioMixer mixer(MixerRate);
    AudioMemoryVoice stereo(mixer, 2, MixerRate, {0.25f, -0.75f, 0.25f, -0.75f});
    AudioMemoryVoice loud(mixer, 1, MixerRate, {0.9f, 0.9f});
    stereo.Play();
    std::vector<float> out(2);
    mixer.Mix(out.data(), 1);
    EXPECT_FLOAT_EQ(0.25f, out[0]);
    EXPECT_FLOAT_EQ(-0.75f, out[1]);

    loud.Play();
    // The mono voice adds 0.9 to both channels. The left sum, 0.25 + 0.9 = 1.15, is clipped to
    // 1.0; the right sum, -0.75 + 0.9 = 0.15, stays in range.
    mixer.Mix(out.data(), 1);
    EXPECT_FLOAT_EQ(1.0f, out[0]);
    EXPECT_FLOAT_EQ(0.15f, out[1]);
}

TEST(AudioMixerTest, ADestroyedVoiceLeavesTheMix)
{
    AudioMixer mixer(MixerRate);
    AudioMemoryVoice kept(mixer, 1, MixerRate, std::vector<float>(10, 0.25f));
    kept.Play();
    {
        AudioMemoryVoice gone(mixer, 1, MixerRate, std::vector<float>(10, 0.5f));
        gone.Play();
        EXPECT_FLOAT_EQ(0.75f, MixLeft(mixer, 1)[0]);
    }
    // Once gone is destroyed at the end of its scope, the mix carries only kept's 0.25.
    EXPECT_FLOAT_EQ(0.25f, MixLeft(mixer, 1)[0]);
}
