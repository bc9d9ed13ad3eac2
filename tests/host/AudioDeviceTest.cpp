// The real device under SDL's dummy and disk drivers: no sound card needed.
#include "host/AudioDevice.h"

#include "support/AudioFixtures.h"
#include "support/ChainedOgg.h"
#include "support/FileContents.h"
#include "support/HandAudioClock.h"
#include "support/RunUntil.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

using host::AudioDevicePtr;
using host::OpenAudioDevice;
using host::OpenSampleSource;
using host::OpenSound;
using host::OutputStreamPtr;

namespace {

// Waits until the stream stops, sampling its position; false on time-out.
bool WaitForEnd(const OutputStreamPtr& stream, std::vector<std::int64_t>& positions)
{
    return RunUntil([&] { return !stream->IsPlaying(); }, [&] { positions.push_back(stream->GetPosition()); });
}

}  // namespace

TEST(AudioDeviceThreadTest, TheDefaultDeviceOpensOnceAndIsShared)
{
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    AudioDevicePtr device = OpenAudioDevice();
    ASSERT_TRUE(device);
    EXPECT_EQ(device, OpenAudioDevice()) << "a second opening asks for the device already open";
}

TEST(AudioDeviceThreadTest, NoDriverMeansNoDeviceAndNoStreams)
{
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    AudioDevicePtr device = OpenAudioDevice();
    EXPECT_FALSE(device);

    TempDir dir;
    ASSERT_TRUE(WriteTone(dir.Path() + "/tone.wav", ToneSpec{}));
    EXPECT_FALSE(OpenSound(device, OpenSampleSource(dir.Path() + "/tone.wav"), false));
}

TEST(AudioDeviceThreadTest, StreamsPlayInRealTimeToTheirEnd)
{
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    TempDir dir;
    const ToneSpec sound{SoundFileType::Wav16, 1, 22050, 0.2};
    const ToneSpec music{SoundFileType::OggVorbis, 2, 44100, 0.3};
    ASSERT_TRUE(WriteTone(dir.Path() + "/sound.wav", sound));
    ASSERT_TRUE(WriteTone(dir.Path() + "/music.ogg", music));
    AudioDevicePtr device = OpenAudioDevice();
    ASSERT_TRUE(device);

    struct Case {
        const char* file;
        bool streaming;
        ToneSpec spec;
    };
    for (const Case& c : {Case{"sound.wav", false, sound}, Case{"music.ogg", true, music}}) {
        SCOPED_TRACE(c.file);
        OutputStreamPtr stream = OpenSound(device, OpenSampleSource(dir.Path() + "/" + c.file), c.streaming);
        ASSERT_TRUE(stream);
        EXPECT_EQ(ToneFrames(c.spec), stream->GetLength());
        const auto start = std::chrono::steady_clock::now();
        stream->Play();
        std::vector<std::int64_t> positions;
        ASSERT_TRUE(WaitForEnd(stream, positions));
        // The device takes its frames at its own pace, so playing takes at
        // least about the sound's length; a busy machine only adds to that.
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_GT(took.count(), c.spec.seconds / 2) << "played in real time";
        EXPECT_EQ(stream->GetLength(), stream->GetPosition()) << "it stays at the end";
        // However few looks the busy machine allowed, positions only grew.
        for (std::size_t i = 1; i < positions.size(); ++i)
            EXPECT_LE(positions[i - 1], positions[i]);
    }
}

TEST(AudioDeviceThreadTest, WrittenOutputHoldsTheToneAtItsVolume)
{
    TempDir dir;
    const std::string output = dir.Path() + "/output.raw";
    const ToneSpec tone{SoundFileType::WavFloat, 1, 44100, 0.5, 440.0, 1.0};
    ASSERT_TRUE(WriteTone(dir.Path() + "/tone.wav", tone));
    {
        ScopedEnv driver("SDL_AUDIODRIVER", "disk");
        ScopedEnv file("SDL_DISKAUDIOFILE", output);
        AudioDevicePtr device = OpenAudioDevice();
        ASSERT_TRUE(device);
        OutputStreamPtr stream = OpenSound(device, OpenSampleSource(dir.Path() + "/tone.wav"), false);
        ASSERT_TRUE(stream);
        stream->SetVolume(0.5f);
        stream->Play();
        std::vector<std::int64_t> positions;
        ASSERT_TRUE(WaitForEnd(stream, positions));
    }  // closing the device finishes the file

    // The file holds stereo float frames at the device's rate (44.1 kHz
    // asked for and granted by this driver).
    const std::string bytes = FileContents(output);
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));

    std::size_t first = samples.size(), last = 0;
    float peak = 0.0f;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::fabs(samples[i]) > 0.01f) {
            first = std::min(first, i);
            last = i;
        }
        peak = std::max(peak, std::fabs(samples[i]));
    }
    ASSERT_LT(first, last) << "the tone is in the output";
    EXPECT_NEAR(0.5f, peak, 0.01f);

    int crossings = 0;
    for (std::size_t i = first + 2; i <= last; i += 2) {
        crossings += (samples[i - 2] < 0.0f) != (samples[i] < 0.0f);
        EXPECT_NEAR(samples[i], samples[i + 1], 1e-6f) << "mono plays on both channels";
    }
    double seconds = static_cast<double>(last - first) / 2 / 44100;
    EXPECT_NEAR(tone.seconds, seconds, 0.01);
    EXPECT_NEAR(440.0, crossings / 2.0 / seconds, 5.0);
}

// With the clock held, streams move exactly as far as the test mixes them,
// streamed ones too: their decoding catches up before every mix.
TEST(AudioDeviceThreadTest, AHeldClockMovesStreamsByWhatIsMixedByHand)
{
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    testsupport::HandAudioClock clock;
    TempDir dir;
    const ToneSpec tone{SoundFileType::WavFloat, 1, 22050, 3.0, 440.0, 0.5};
    ASSERT_TRUE(WriteTone(dir.Path() + "/tone.wav", tone));
    AudioDevicePtr device = OpenAudioDevice();
    ASSERT_TRUE(device);
    ASSERT_EQ(44100, host::GetDeviceRate(device));

    for (bool streaming : {false, true}) {
        SCOPED_TRACE(streaming ? "streamed" : "in memory");
        OutputStreamPtr stream = OpenSound(device, OpenSampleSource(dir.Path() + "/tone.wav"), streaming);
        ASSERT_TRUE(stream);
        stream->Play();
        std::int64_t expected = 0;
        for (double seconds : {0.1, 0.5, 1.0}) {  // past what a stream decodes ahead
            const std::vector<float> out = testsupport::HandAudioClock::Play(device, seconds);
            const std::int64_t first = expected;
            expected += std::lround(seconds * tone.sampleRate);
            EXPECT_EQ(expected, stream->GetPosition());
            // Every other output frame is a source frame.
            for (std::int64_t i = 0; i < expected - first; i += 97)
                ASSERT_NEAR(ToneSample(tone, static_cast<long>(first + i)), out[static_cast<std::size_t>(i) * 4], 1e-5f)
                    << "frame " << first + i;
        }
        stream->Stop();
    }
}

// A chained file of mono and stereo parts at three rates plays as one sound
// at the first part's rate, in memory and streamed: its length is all the
// parts' from the open, each part keeps its pitch, repeating wraps from the
// last part to the first, and a reset from inside a later part starts over.
TEST(AudioDeviceThreadTest, AChainedOggFileOfMixedFormatsPlaysWholeAndRepeats)
{
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    testsupport::HandAudioClock clock;
    TempDir dir;
    const SoundFileType ogg = SoundFileType::OggVorbis;
    const std::vector<ToneSpec> parts = {
        {ogg, 1, 22050, 0.5, 300.0, 0.5}, {ogg, 2, 44100, 0.4, 500.0, 0.5}, {ogg, 1, 11025, 0.4, 700.0, 0.5}};
    const std::string path = dir.Path() + "/chained.ogg";
    ASSERT_TRUE(testsupport::WriteChainedOgg(path, parts));
    AudioDevicePtr device = OpenAudioDevice();
    ASSERT_TRUE(device);
    const int deviceRate = host::GetDeviceRate(device);
    ASSERT_EQ(44100, deviceRate);
    const auto at = [deviceRate](double seconds) { return std::lround(seconds * deviceRate); };

    for (bool streaming : {false, true}) {
        SCOPED_TRACE(streaming ? "streamed" : "in memory");
        OutputStreamPtr stream = OpenSound(device, OpenSampleSource(path), streaming);
        ASSERT_TRUE(stream);
        EXPECT_EQ(std::lround(1.3 * 22050), stream->GetLength()) << "0.5 + 0.4 + 0.4 seconds at 22050";
        stream->SetRepeat(true);
        stream->Play();
        const std::vector<float> out = testsupport::HandAudioClock::Play(device, 1.9);
        EXPECT_EQ(std::lround(0.6 * 22050), stream->GetPosition()) << "into the second round";
        struct Heard {
            double from, to, frequency;
        };
        for (const Heard& h : {Heard{0.0, 0.5, 300.0}, Heard{0.5, 0.9, 500.0}, Heard{0.9, 1.3, 700.0},
                               Heard{1.3, 1.8, 300.0}}) {
            SCOPED_TRACE(h.from);
            const double from = h.from + 0.02;
            const double to = h.to - 0.02;
            EXPECT_NEAR(2.0 * h.frequency * (to - from), testsupport::ZeroCrossings(out, 2, at(from), at(to)), 4.0);
        }

        stream->Reset();
        const std::vector<float> again = testsupport::HandAudioClock::Play(device, 0.1);
        for (std::size_t i = 0; i < again.size(); ++i)
            ASSERT_NEAR(out[i], again[i], 1e-4f) << "sample " << i;
        stream->Stop();
    }
}
