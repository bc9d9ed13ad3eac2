// The real device under SDL's dummy and disk drivers: no sound card needed.
#include "host/AudioDevice.h"

#include "support/AudioFixtures.h"
#include "support/FileContents.h"
#include "support/RunUntil.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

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
        stream->Play();
        std::vector<std::int64_t> positions;
        ASSERT_TRUE(WaitForEnd(stream, positions));
        EXPECT_EQ(stream->GetLength(), stream->GetPosition()) << "it stays at the end";
        ASSERT_GE(positions.size(), 3u) << "a fifth of a second takes a while to play";
        for (std::size_t i = 1; i < positions.size(); ++i)
            EXPECT_LE(positions[i - 1], positions[i]);
        EXPECT_GT(positions.back(), 0);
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
