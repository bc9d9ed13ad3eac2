#include "host/AudioSampleSource.h"

#include "support/AudioFixtures.h"
#include "support/FileContents.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using host::OpenSampleSource;
using host::SampleSourcePtr;

namespace {

std::vector<float> ReadAll(host::SampleSource& source)
{
    std::vector<float> samples;
    std::vector<float> chunk(1000 * source.GetFormat().channelCount);
    while (std::size_t read = source.Read(chunk.data(), 1000))
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + read * source.GetFormat().channelCount);
    return samples;
}

}  // namespace

TEST(AudioSampleSourceTest, DetectsTheFormatAndDecodesTheSound)
{
    struct Case {
        const char* file;
        ToneSpec spec;
        float tolerance;  // per sample; lossy Vorbis is checked by its energy instead
    };
    const Case cases[] = {
        {"tone.wav", {SoundFileType::Wav16, 1, 22050, 0.2, 440.0, 0.8}, 1e-3f},
        {"tone.flac", {SoundFileType::Flac, 1, 48000, 0.2, 440.0, 0.8}, 1e-3f},
        {"tone.ogg", {SoundFileType::OggVorbis, 2, 44100, 0.3, 440.0, 0.8}, 0.0f},
        // The extension does not matter: the contents tell the format.
        {"tone.snd", {SoundFileType::WavFloat, 2, 32000, 0.1, 1000.0, 0.5}, 1e-6f},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string path = dir.Path() + "/" + c.file;
        ASSERT_TRUE(WriteTone(path, c.spec));
        SampleSourcePtr source = OpenSampleSource(path);
        ASSERT_TRUE(source);
        EXPECT_EQ(c.spec.channelCount, source->GetFormat().channelCount);
        EXPECT_EQ(c.spec.sampleRate, source->GetFormat().sampleRate);
        EXPECT_EQ(ToneFrames(c.spec), source->GetFrameCount());

        std::vector<float> samples = ReadAll(*source);
        ASSERT_EQ(static_cast<size_t>(ToneFrames(c.spec) * c.spec.channelCount), samples.size());
        double energy = 0.0;
        for (size_t i = 0; i < samples.size(); ++i) {
            energy += samples[i] * samples[i];
            if (c.tolerance > 0.0f)
                ASSERT_NEAR(ToneSample(c.spec, static_cast<long>(i) / c.spec.channelCount), samples[i], c.tolerance)
                    << "sample " << i;
        }
        double rms = std::sqrt(energy / samples.size());
        EXPECT_NEAR(c.spec.amplitude / std::sqrt(2.0), rms, 0.05 * c.spec.amplitude);

        ASSERT_TRUE(source->Seek(0));
        std::vector<float> again = ReadAll(*source);
        EXPECT_EQ(samples, again) << "after rewinding the same samples come again";
    }
}

TEST(AudioSampleSourceTest, OpensWindowsStylePathsInAnyCase)
{
    TempDir dir;
    ASSERT_TRUE(WriteTone(dir.Put("Data/Sounds/Click.wav"), ToneSpec{}));
    EXPECT_TRUE(OpenSampleSource(dir.Path() + "\\data\\SOUNDS\\click.WAV"));
}

TEST(AudioSampleSourceTest, RefusesWhatIsNotAPlayableSoundFile)
{
    TempDir dir;
    std::string wav = dir.Path() + "/good.wav";
    std::string ogg = dir.Path() + "/good.ogg";
    ASSERT_TRUE(WriteTone(wav, ToneSpec{}));
    ASSERT_TRUE(WriteTone(ogg, ToneSpec{SoundFileType::OggVorbis}));
    const std::string wavBytes = FileContents(wav);
    const std::string oggBytes = FileContents(ogg);

    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"missing", dir.Path() + "/missing.wav"},
        {"a folder", dir.Path()},
        {"empty", dir.Put("empty.wav")},
        {"text", dir.Put("text.wav", "RIFF? no, just some words that are not sound\n")},
        {"wav header cut", dir.Put("cut.wav", wavBytes.substr(0, 20))},
        {"wav without frames", dir.Put("noframes.wav", wavBytes.substr(0, 44))},
        {"ogg cut in its headers", dir.Put("cut.ogg", oggBytes.substr(0, 60))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(OpenSampleSource(c.path));
    }
}

TEST(AudioSampleSourceTest, AFileCutInItsDataDecodesWhatIsThereOrIsRefused)
{
    struct Case {
        ToneSpec spec;
        bool mayRefuse;  // a cut Ogg file may have lost the page that tells its length
    };
    TempDir dir;
    for (const Case& c : {Case{ToneSpec{SoundFileType::Wav16}, false},
                          Case{ToneSpec{SoundFileType::OggVorbis, 1, 44100, 2.0}, true}}) {
        std::string whole = dir.Path() + "/whole";
        ASSERT_TRUE(WriteTone(whole, c.spec));
        std::string bytes = FileContents(whole);
        std::string cut = dir.Put("cut", bytes.substr(0, bytes.size() * 2 / 3));
        SampleSourcePtr source = OpenSampleSource(cut);
        if (!source && c.mayRefuse)
            continue;
        ASSERT_TRUE(source);
        std::vector<float> samples = ReadAll(*source);
        EXPECT_GT(samples.size(), static_cast<size_t>(ToneFrames(c.spec) / 3));
        EXPECT_LT(samples.size(), static_cast<size_t>(ToneFrames(c.spec)));
    }
}
