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
#include <cstdint>
#include <cstring>
#include <fstream>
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

// Chained files of two and three parts: every part plays, in order, made
// into the first part's channels and rate, so each keeps its own pitch (its
// tone's zero crossings) and loudness (stereo folded to mono is averaged,
// mono is repeated on both channels). The length is the parts' together,
// told at the open. Seeking lands inside any part, and rewinding gives the
// same sound again.
TEST(AudioSampleSourceTest, AChainedOggFilePlaysEveryPartInTheFirstPartsFormat)
{
    const SoundFileType ogg = SoundFileType::OggVorbis;
    struct Case {
        const char* what;
        std::vector<ToneSpec> parts;
    };
    const Case cases[] = {
        {"equal formats", {{ogg, 1, 44100, 0.6, 440.0, 0.25}, {ogg, 1, 44100, 1.0, 660.0, 0.75}}},
        {"the second part in stereo", {{ogg, 1, 44100, 0.6, 440.0, 0.25}, {ogg, 2, 44100, 1.0, 660.0, 0.75}}},
        {"the second part at half the rate", {{ogg, 1, 44100, 0.6, 440.0, 0.25}, {ogg, 1, 22050, 1.0, 660.0, 0.75}}},
        {"a slow first part, a fast stereo second", {{ogg, 1, 22050, 3.0, 300.0, 0.5}, {ogg, 2, 44100, 1.5, 500.0, 0.6}}},
        {"three parts in stereo, mono, stereo",
         {{ogg, 2, 48000, 0.5, 440.0, 0.5}, {ogg, 1, 22050, 0.7, 300.0, 0.7}, {ogg, 2, 32000, 0.4, 880.0, 0.3}}},
        {"a short first part, then longer ones",
         {{ogg, 1, 8000, 0.05, 400.0, 0.5}, {ogg, 2, 44100, 1.0, 440.0, 0.6}, {ogg, 1, 11025, 0.5, 200.0, 0.4}}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.Path() + "/chained.ogg";
        ASSERT_TRUE(testsupport::WriteChainedOgg(path, c.parts));
        SampleSourcePtr source = OpenSampleSource(path);
        ASSERT_TRUE(source);
        const int channels = c.parts.front().channelCount;
        const int rate = c.parts.front().sampleRate;
        EXPECT_EQ(channels, source->GetFormat().channelCount);
        EXPECT_EQ(rate, source->GetFormat().sampleRate);
        const std::vector<long> starts = testsupport::PartStarts(c.parts);
        EXPECT_EQ(starts.back(), source->GetFrameCount()) << "the parts' length together";

        const std::vector<float> samples = ReadAll(*source);
        ASSERT_EQ(static_cast<std::size_t>(starts.back() * channels), samples.size());
        testsupport::ExpectEachPartsTone(samples, channels, c.parts);
        for (long i = 0; channels == 2 && i < starts.back(); ++i)
            ASSERT_NEAR(samples[i * 2], samples[i * 2 + 1], 0.02f) << "frame " << i;

        // Into the middle of every part, and back to the start.
        std::vector<long> seeks(starts.begin(), starts.end() - 1);
        for (std::size_t p = 0; p + 1 < starts.size(); ++p)
            seeks.push_back((starts[p] + starts[p + 1]) / 2 + 3);
        seeks.push_back(0);
        for (long at : seeks) {
            SCOPED_TRACE("seek to " + std::to_string(at));
            ASSERT_TRUE(source->Seek(at));
            const std::vector<float> after = ReadAll(*source);
            ASSERT_EQ(samples.size() - at * channels, after.size());
            for (std::size_t i = 0; i < after.size(); ++i)
                ASSERT_NEAR(samples[at * channels + i], after[i], 1e-4f) << "sample " << i;
        }
    }
}

// A chained file whose second part is damaged: a damaged page is left out.
// Where that leaves the part begun without its setup, the file is refused,
// and no report says bytes were left out of a sound that does not play, so
// the caller names the file as one it cannot load; where it takes the
// part's first page (so nothing of it begins) or its only page of sound,
// the whole first part plays and nothing else, and what was left out is
// reported. Either way nothing is left behind (the sanitizer build checks
// for leaks at exit).
TEST(AudioSampleSourceTest, AChainedOggFileWithADamagedLaterPartIsRefusedOrPlaysItsFirstPart)
{
    const ToneSpec first{SoundFileType::OggVorbis, 1, 44100, 0.6, 440.0, 0.5};
    const ToneSpec second{SoundFileType::OggVorbis, 2, 22050, 1.0, 660.0, 0.5};
    std::string firstBytes;
    std::string secondBytes;
    ASSERT_TRUE(testsupport::AppendVorbisStream(firstBytes, first, 1));
    ASSERT_TRUE(testsupport::AppendVorbisStream(secondBytes, second, 2));
    struct Case {
        const char* where;
        std::size_t at;  // where in the second part four bytes are spoilt
        bool refused;
    };
    const Case cases[] = {
        {"its first header", 35, false},
        {"its setup header", 143, true},
        {"its setup header, further in", secondBytes.size() / 2, true},
        {"its last page", secondBytes.size() - 10, false},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // One file name for every case: each case is a run of its own, as a
        // file is reported once a run.
        testsupport::DamageReports reports;
        std::string damaged = secondBytes;
        for (std::size_t i = c.at; i < c.at + 4; ++i)
            damaged[i] = static_cast<char>(damaged[i] ^ 0x5a);
        const std::string path = dir.Put("damaged.ogg", firstBytes + damaged);
        SampleSourcePtr source = OpenSampleSource(path);
        if (c.refused) {
            EXPECT_FALSE(source);
            EXPECT_TRUE(reports.TookOnly(path, ""));
            EXPECT_TRUE(host::FirstReportOf(path)) << "the caller's own row names the file";
            continue;
        }
        ASSERT_TRUE(source);
        EXPECT_TRUE(reports.TookOnly(path, "bytes that are no part of its Ogg streams, left out of the sound"));
        EXPECT_EQ(ToneFrames(first), source->GetFrameCount());
        EXPECT_EQ(static_cast<std::size_t>(ToneFrames(first)), ReadAll(*source).size());
    }
}

namespace {

double ChannelRms(const std::vector<float>& samples, int channelCount, int channel, long from, long to)
{
    double energy = 0.0;
    for (long i = from; i < to; ++i) {
        const double sample = samples[static_cast<std::size_t>(i * channelCount + channel)];
        energy += sample * sample;
    }
    return std::sqrt(energy / static_cast<double>(to - from));
}

}  // namespace

// A later part at a higher rate than the first is turned down without
// false tones: what the first part's rate can hold keeps its pitch and
// level, and a tone above its limit is left out instead of folding back as
// a lower one (6 kHz at 8 kHz would sound as 2 kHz).
TEST(AudioSampleSourceTest, ALaterPartTurnedDownInRateKeepsItsPitchOrIsLeftOut)
{
    const SoundFileType ogg = SoundFileType::OggVorbis;
    const ToneSpec first{ogg, 1, 8000, 0.5, 400.0, 0.5};
    struct Case {
        const char* what;
        ToneSpec later;
        bool heard;
    };
    const Case cases[] = {
        {"3 kHz at 44.1 kHz", {ogg, 1, 44100, 1.0, 3000.0, 0.5}, true},
        {"6 kHz at 44.1 kHz", {ogg, 1, 44100, 1.0, 6000.0, 0.5}, false},
        {"6 kHz at 16 kHz, in stereo", {ogg, 2, 16000, 1.0, 6000.0, 0.5}, false},
        {"3.5 kHz at 11.025 kHz", {ogg, 1, 11025, 1.0, 3500.0, 0.5}, true},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.Path() + "/turned-down.ogg";
        ASSERT_TRUE(testsupport::WriteChainedOgg(path, {first, c.later}));
        SampleSourcePtr source = OpenSampleSource(path);
        ASSERT_TRUE(source);
        ASSERT_EQ(8000, source->GetFormat().sampleRate);
        const std::vector<float> samples = ReadAll(*source);
        const long from = 4000 + 400;  // inside the later part, clear of its edges
        const long to = 12000 - 400;
        ASSERT_GE(samples.size(), static_cast<std::size_t>(to));
        const double rms = ChannelRms(samples, 1, 0, from, to);
        if (!c.heard) {
            EXPECT_LT(rms, 0.02) << "the tone folded back into the sound";
            continue;
        }
        EXPECT_NEAR(c.later.amplitude / std::sqrt(2.0), rms, 0.05);
        const double seconds = static_cast<double>(to - from) / 8000;
        EXPECT_NEAR(2.0 * c.later.frequency * seconds, testsupport::ZeroCrossings(samples, 1, from, to), 3.0);
    }
}

// A part of more than two channels plays in stereo by the Vorbis layout:
// each channel in turn carries a tone, the others silence, and its level
// on each side is the speaker's place between the two (5.1 is FL C FR RL
// RR LFE), each side's channels together weighing 1, so that a tone on
// every channel keeps its level. The same holds for such a part first in
// the file and for one after a stereo first part.
TEST(AudioSampleSourceTest, APartOfMoreThanTwoChannelsPlaysEachOnItsSide)
{
    const float a = 0.8f;
    const float h = 0.70710678f;
    const float n3 = 1 + h;       // one side's weight with three channels, or four
    const float n51 = 1 + 2 * h;  // with 5.1: front, centre, surround
    const float n71 = 1 + 3 * h;  // with 7.1: front, centre, side, rear
    struct Case {
        const char* speaker;
        int channels;
        int channel;  // -1: every channel
        float left;   // each side's level, as a share of the tone's
        float right;
    };
    const Case cases[] = {
        {"5.1 front left", 6, 0, 1 / n51, 0.0f},   {"5.1 centre", 6, 1, h / n51, h / n51},
        {"5.1 front right", 6, 2, 0.0f, 1 / n51},  {"5.1 rear left", 6, 3, h / n51, 0.0f},
        {"5.1 rear right", 6, 4, 0.0f, h / n51},   {"5.1 LFE", 6, 5, 0.0f, 0.0f},
        {"5.1 every channel", 6, -1, 1.0f, 1.0f},  {"3 channels, right", 3, 2, 0.0f, 1 / n3},
        {"quad, rear right", 4, 3, 0.0f, h / n3},  {"7.1 side right", 8, 4, 0.0f, h / n71},
        {"7.1 rear left", 8, 5, h / n71, 0.0f},    {"7.1 every channel", 8, -1, 1.0f, 1.0f},
    };
    const ToneSpec stereo{SoundFileType::OggVorbis, 2, 44100, 0.3, 440.0, 0.5};
    const long partFrames = 22050;
    TempDir dir;
    for (const Case& c : cases) {
        for (const bool afterStereo : {false, true}) {
            SCOPED_TRACE(std::string(c.speaker) + (afterStereo ? ", after a stereo part" : ", first"));
            std::string bytes;
            if (afterStereo)
                ASSERT_TRUE(testsupport::AppendVorbisStream(bytes, stereo, 1));
            const ToneSpec tone{SoundFileType::OggVorbis, c.channels, 44100, 0.5, 440.0, a};
            ASSERT_TRUE(sampledata::AppendVorbisStream(bytes, c.channels, 44100, 0.4f, 2, partFrames,
                                                       [&](long frame, int channel) {
                                                           return c.channel < 0 || channel == c.channel
                                                                      ? ToneSample(tone, frame)
                                                                      : 0.0f;
                                                       }));
            SampleSourcePtr source = OpenSampleSource(dir.Put("surround.ogg", bytes));
            ASSERT_TRUE(source);
            ASSERT_EQ(2, source->GetFormat().channelCount);
            const std::vector<float> samples = ReadAll(*source);
            const long start = afterStereo ? ToneFrames(stereo) : 0;
            ASSERT_EQ(static_cast<std::size_t>((start + partFrames) * 2), samples.size());
            const long from = start + 2000;
            const long to = start + partFrames - 2000;
            EXPECT_NEAR(a * c.left / std::sqrt(2.0), ChannelRms(samples, 2, 0, from, to), 0.015) << "left";
            EXPECT_NEAR(a * c.right / std::sqrt(2.0), ChannelRms(samples, 2, 1, from, to), 0.015) << "right";
        }
    }
}

namespace {

// Writes `channels` channels of 16-bit PCM in `format` (WAV, WAVEX or
// FLAC), the tone on channel `toned` (-1: on all of them), silence on the
// others; with a channel map when `map` is not empty.
bool WriteLayout(const std::string& path, int format, const std::vector<int>& map, int channels, int toned,
                 const ToneSpec& tone)
{
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = tone.sampleRate;
    info.format = format | SF_FORMAT_PCM_16;
    const long frames = ToneFrames(tone);
    std::vector<float> samples(static_cast<std::size_t>(frames * channels), 0.0f);
    for (long i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            if (toned < 0 || c == toned)
                samples[static_cast<std::size_t>(i * channels + c)] = ToneSample(tone, i);
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return false;
    std::vector<int> written = map;
    const bool mapped = map.empty() || sf_command(file, SFC_SET_CHANNEL_MAP_INFO, written.data(),
                                                  static_cast<int>(written.size() * sizeof(int))) == SF_TRUE;
    const bool whole = sf_writef_float(file, samples.data(), frames) == frames;
    return sf_close(file) == 0 && mapped && whole;
}

// Puts `mask` in place of the channel mask of an extensible WAVE header.
bool OverwriteChannelMask(const std::string& path, std::uint32_t mask)
{
    std::string bytes = FileContents(path);
    const std::size_t fmt = bytes.find("fmt ");
    if (fmt == std::string::npos || bytes.size() < fmt + 32)
        return false;
    for (int i = 0; i < 4; ++i)
        bytes[fmt + 28 + i] = static_cast<char>(mask >> (8 * i));
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return true;
}

}  // namespace

// A WAVE or FLAC file of more than two channels plays in stereo by its
// speakers: the file's channel map where it has one (speakers above the
// listener go to their sides, centres to both), the order such files use
// (FL FR C LFE RL RR) where it has none or past the channels its mask names.
// The fold keeps a file within full scale: each side's channels together
// weigh 1, so a tone at full scale on every channel plays at full scale.
TEST(AudioSampleSourceTest, AFileOfMoreThanTwoChannelsPlaysEachOnItsSide)
{
    const float h = 0.70710678f;  // centres and surrounds at -3 dB
    const float n51 = 1 + 2 * h;  // one side's weight in 5.1: front, centre, surround
    const float n3 = 1 + h;       // front and centre, or front and surround
    enum { FL = SF_CHANNEL_MAP_LEFT, FR = SF_CHANNEL_MAP_RIGHT, FC = SF_CHANNEL_MAP_CENTER };
    struct Case {
        const char* what;
        int format;
        std::vector<int> map;  // empty: the file's own default
        std::uint32_t mask;    // written over the header's channel mask when not 0
        int channels;
        int toned;             // -1: every channel
        float left;            // each side's level, as a share of the tone's
        float right;
    };
    const int wav = SF_FORMAT_WAV;
    const int wavex = SF_FORMAT_WAVEX;
    const int flac = SF_FORMAT_FLAC;
    const Case cases[] = {
        {"5.1 WAVE, front left", wav, {}, 0, 6, 0, 1 / n51, 0.0f},
        {"5.1 WAVE, front right", wav, {}, 0, 6, 1, 0.0f, 1 / n51},
        {"5.1 WAVE, centre", wav, {}, 0, 6, 2, h / n51, h / n51},
        {"5.1 WAVE, LFE", wav, {}, 0, 6, 3, 0.0f, 0.0f},
        {"5.1 WAVE, rear left", wav, {}, 0, 6, 4, h / n51, 0.0f},
        {"5.1 WAVE, rear right", wav, {}, 0, 6, 5, 0.0f, h / n51},
        {"5.1 WAVE, full scale on every channel", wav, {}, 0, 6, -1, 1.0f, 1.0f},
        {"5.1 FLAC, centre", flac, {}, 0, 6, 2, h / n51, h / n51},
        {"5.1 FLAC, rear right", flac, {}, 0, 6, 5, 0.0f, h / n51},
        {"3 channels WAVE, centre", wav, {}, 0, 3, 2, h / n3, h / n3},
        {"quad WAVE, rear right", wav, {}, 0, 4, 3, 0.0f, h / n3},
        {"quad WAVE, full scale on every channel", wav, {}, 0, 4, -1, 1.0f, 1.0f},
        {"top front left", wavex, {FL, FR, SF_CHANNEL_MAP_TOP_FRONT_LEFT, SF_CHANNEL_MAP_TOP_FRONT_RIGHT}, 0, 4, 2,
         0.5f, 0.0f},
        {"top front right", wavex, {FL, FR, SF_CHANNEL_MAP_TOP_FRONT_LEFT, SF_CHANNEL_MAP_TOP_FRONT_RIGHT}, 0, 4, 3,
         0.0f, 0.5f},
        {"top rear left", wavex, {FL, FR, SF_CHANNEL_MAP_TOP_REAR_LEFT, SF_CHANNEL_MAP_TOP_REAR_RIGHT}, 0, 4, 2,
         h / n3, 0.0f},
        {"top rear right", wavex, {FL, FR, SF_CHANNEL_MAP_TOP_REAR_LEFT, SF_CHANNEL_MAP_TOP_REAR_RIGHT}, 0, 4, 3, 0.0f,
         h / n3},
        {"top centre", wavex, {FL, FR, SF_CHANNEL_MAP_TOP_CENTER}, 0, 3, 2, h / n3, h / n3},
        {"top front centre", wavex, {FL, FR, FC, SF_CHANNEL_MAP_TOP_FRONT_CENTER}, 0, 4, 3, h / n51, h / n51},
        {"top rear centre", wavex, {FL, FR, SF_CHANNEL_MAP_TOP_REAR_CENTER}, 0, 3, 2, 0.5f / 1.5f, 0.5f / 1.5f},
        {"top speakers, full scale on every channel", wavex,
         {FL, FR, FC, SF_CHANNEL_MAP_TOP_CENTER, SF_CHANNEL_MAP_TOP_FRONT_LEFT, SF_CHANNEL_MAP_TOP_FRONT_RIGHT}, 0, 6,
         -1, 1.0f, 1.0f},
        {"5.1 past a mask of the front pair, centre", wavex, {}, 0x3, 6, 2, h / n51, h / n51},
        {"5.1 past a mask of the front pair, rear left", wavex, {}, 0x3, 6, 4, h / n51, 0.0f},
        {"5.1 past a mask of the front trio, rear right", wavex, {}, 0x7, 6, 5, 0.0f, h / n51},
    };
    const ToneSpec tone{SoundFileType::Wav16, 1, 44100, 0.25, 440.0, 1.0};
    const long frames = ToneFrames(tone);
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.Path() + (c.format == flac ? "/surround.flac" : "/surround.wav");
        ASSERT_TRUE(WriteLayout(path, c.format, c.map, c.channels, c.toned, tone)) << sf_strerror(nullptr);
        if (c.mask != 0)
            ASSERT_TRUE(OverwriteChannelMask(path, c.mask));

        SampleSourcePtr source = OpenSampleSource(path);
        ASSERT_TRUE(source);
        ASSERT_EQ(2, source->GetFormat().channelCount);
        const std::vector<float> played = ReadAll(*source);
        ASSERT_EQ(static_cast<std::size_t>(frames * 2), played.size());
        EXPECT_NEAR(c.left / std::sqrt(2.0), ChannelRms(played, 2, 0, 2000, frames - 2000), 0.005) << "left";
        EXPECT_NEAR(c.right / std::sqrt(2.0), ChannelRms(played, 2, 1, 2000, frames - 2000), 0.005) << "right";
        const float peak = *std::max_element(played.begin(), played.end(),
                                             [](float a, float b) { return std::fabs(a) < std::fabs(b); });
        EXPECT_LE(std::fabs(peak), 1.0f) << "past full scale";
    }
}
