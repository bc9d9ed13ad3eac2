#include "host/AudioSampleSource.h"

#include "support/AudioFixtures.h"
#include "support/ChainedOgg.h"
#include "host/FileBounds.h"
#include "support/DamageReports.h"
#include "support/UnreadableFileRows.h"
#include "support/FileContents.h"
#include "support/OtherTools.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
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

// The loudest sample of frames [from, to) on channel 0.
float Peak(const std::vector<float>& samples, int channelCount, long from, long to)
{
    float peak = 0.0f;
    for (long i = from; i < to; ++i)
        peak = std::max(peak, std::fabs(samples[static_cast<size_t>(i * channelCount)]));
    return peak;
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

// Sound files written by sox at test time: a 440 Hz sine of amplitude 0.5,
// a quarter of a second of two channels at 22050 frames a second. Each file's
// samples must be those sox itself reads from it.
TEST(AudioSampleSourceTest, FilesWrittenBySoxDecodeAsSoxReadsThem)
{
    REQUIRE_TOOL("sox");
    struct Case {
        const char* file;
        std::vector<std::string> format;
        bool exact;  // lossy Vorbis decoders may differ: checked by its energy only
    };
    const Case cases[] = {
        {"tone16.wav", {"-b", "16"}, true},
        {"tone24.wav", {"-b", "24"}, true},  // a WAVE_FORMAT_EXTENSIBLE header
        {"tone8.wav", {"-b", "8", "-e", "unsigned-integer"}, true},
        {"tonef.wav", {"-b", "32", "-e", "floating-point"}, true},
        {"tone.flac", {"-b", "16"}, true},
        {"tone.ogg", {}, false},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::string> command = {"sox", "-D", "-n", "-r", "22050", "-c", "2"};
        command.insert(command.end(), c.format.begin(), c.format.end());
        command.insert(command.end(), {c.file, "synth", "0.25", "sine", "440", "vol", "0.5"});
        ASSERT_EQ(0, RunTool(command, dir.Path()));
        ASSERT_EQ(0, RunTool({"sox", "-D", c.file, "-t", "raw", "-e", "floating-point", "-b", "32", "read.raw"},
                             dir.Path()));
        const std::string raw = FileContents(dir.Path() + "/read.raw");
        std::vector<float> expected(raw.size() / sizeof(float));
        std::memcpy(expected.data(), raw.data(), expected.size() * sizeof(float));

        SampleSourcePtr source = OpenSampleSource(dir.Path() + "/" + c.file);
        ASSERT_TRUE(source);
        EXPECT_EQ(2, source->GetFormat().channelCount);
        EXPECT_EQ(22050, source->GetFormat().sampleRate);
        const std::vector<float> samples = ReadAll(*source);
        EXPECT_EQ(static_cast<std::size_t>(source->GetFrameCount()) * 2, samples.size());
        ASSERT_EQ(expected.size(), samples.size());
        double energy = 0.0;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            energy += samples[i] * samples[i];
            if (c.exact)
                ASSERT_NEAR(expected[i], samples[i], 1e-6f) << "sample " << i;
        }
        EXPECT_NEAR(0.5 / std::sqrt(2.0), std::sqrt(energy / samples.size()), 0.025);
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

// A missing sound is the caller's to report; anything else that cannot be
// read (a pipe would stop the game, a device never ends) is named once.
TEST(AudioSampleSourceTest, AFileThatCannotBeReadIsNamedOnce)
{
    TempDir dir;
    testsupport::DamageReports reports;
    for (const char* extension : {".wav", ".ogg"}) {
        SCOPED_TRACE(extension);
        const std::string folder = dir.Path() + "/" + (extension + 1);
        std::filesystem::create_directories(folder);
        const auto open = [](const std::string& path) { return OpenSampleSource(path) != nullptr; };
        testsupport::ExpectEachRefusedAndNamedOnce({folder, extension, host::kSoundFileBound, open, false}, reports);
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

// A WAV file whose data chunk declares more than the file holds plays what
// is there and is reported once, naming the file.
TEST(AudioSampleSourceTest, AWavFileWithLessDataThanDeclaredIsReported)
{
    TempDir dir;
    ASSERT_TRUE(WriteTone(dir.Path() + "/tone.wav", ToneSpec{}));
    const std::string wavBytes = FileContents(dir.Path() + "/tone.wav");
    std::string hugeSize = wavBytes;
    const std::size_t dataSize = hugeSize.find("data") + 4;
    hugeSize.replace(dataSize, 4, "\xf0\xff\xff\xff");
    struct Case {
        const char* name;
        std::string bytes;
        const char* problem;  // nullptr: no report
    } cases[] = {
        {"whole", wavBytes, nullptr},
        {"cut to 50 bytes", wavBytes.substr(0, 50), "but the file holds 6 after it"},
        {"cut in half", wavBytes.substr(0, wavBytes.size() / 2), "but the file holds"},
        {"data size 0xFFFFFFF0", hugeSize, "declares 4294967280 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One file name for every case: each case is a run of its own, as a
        // file is reported once a run.
        testsupport::DamageReports reports;
        const std::string path = dir.Put("damaged.wav", c.bytes);
        EXPECT_TRUE(OpenSampleSource(path));
        EXPECT_TRUE(reports.TookOnly(path, c.problem ? c.problem : ""));
    }
}

// Two parts in one file, a quiet one and a loud one. The first part is
// heard first; a second part with other channels cannot be played in the
// first part's format, so the sound ends where it begins.
TEST(AudioSampleSourceTest, AChainedOggFileStartsAtItsFirstPart)
{
    const ToneSpec quiet{SoundFileType::OggVorbis, 1, 44100, 0.6, 440.0, 0.25};
    struct Case {
        const char* what;
        ToneSpec second;
        long playedFrames;
    };
    const ToneSpec loudMono{SoundFileType::OggVorbis, 1, 44100, 2.0, 440.0, 0.75};
    const ToneSpec loudStereo{SoundFileType::OggVorbis, 2, 44100, 2.0, 440.0, 0.75};
    const ToneSpec loudOtherRate{SoundFileType::OggVorbis, 1, 22050, 2.0, 440.0, 0.75};
    const Case cases[] = {
        {"equal channels", loudMono, ToneFrames(quiet) + ToneFrames(loudMono)},
        {"the second part in stereo", loudStereo, ToneFrames(quiet)},
        {"the second part at another rate", loudOtherRate, ToneFrames(quiet)},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.Path() + "/chained.ogg";
        ASSERT_TRUE(testsupport::WriteChainedOgg(path, {quiet, c.second}));
        SampleSourcePtr source = OpenSampleSource(path);
        ASSERT_TRUE(source);
        EXPECT_EQ(1, source->GetFormat().channelCount);
        EXPECT_EQ(44100, source->GetFormat().sampleRate);
        EXPECT_EQ(ToneFrames(quiet) + ToneFrames(c.second), source->GetFrameCount()) << "what the file announces";

        for (int round = 0; round < 2; ++round) {  // and again after seeking back
            std::vector<float> samples = ReadAll(*source);
            const long frames = static_cast<long>(samples.size());
            ASSERT_EQ(c.playedFrames, frames);
            EXPECT_NEAR(0.25f, Peak(samples, 1, 0, ToneFrames(quiet) - 1000), 0.05f) << "the first part first";
            if (frames > ToneFrames(quiet))
                EXPECT_NEAR(0.75f, Peak(samples, 1, ToneFrames(quiet) + 1000, frames), 0.05f);
            ASSERT_TRUE(source->Seek(0));
        }
    }
}
