#include "host/AudioSampleSource.h"

#include "support/AudioFixtures.h"
#include "support/DamageReports.h"
#include "support/FileContents.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// Bytes this process has taken through read calls so far.
std::uint64_t BytesReadSoFar()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return 0;
}

std::vector<float> ReadWholeSound(host::SampleSource& source)
{
    const int channels = source.GetFormat().channelCount;
    std::vector<float> samples;
    std::vector<float> chunk(1000 * static_cast<std::size_t>(channels));
    while (std::size_t read = source.Read(chunk.data(), 1000))
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + static_cast<long>(read) * channels);
    return samples;
}

// Appends `bytes` of junk to the file: pseudo-random bytes, or a hole of
// zeros that takes no disk space.
void AppendJunk(const std::string& path, std::uint64_t bytes, bool zeros)
{
    const std::uint64_t size = FileContents(path).size();
    if (zeros) {
        ASSERT_EQ(0, ::truncate(path.c_str(), static_cast<off_t>(size + bytes)));
        return;
    }
    std::mt19937 random(7);
    std::string junk(bytes, '\0');
    for (char& c : junk)
        c = static_cast<char>(random());
    std::ofstream(path, std::ios::binary | std::ios::app) << junk;
}

}  // namespace

// A sound file with junk after its end (a bad copy, a broken download)
// opens with one pass over the file, whatever the junk's length, and plays
// its sound; an Ogg file's junk is reported.
TEST(AudioJunkTailTest, ASoundWithJunkAfterItsEndOpensInOnePassAndPlaysItsSound)
{
    constexpr std::uint64_t MB = 1 << 20;
    struct Case {
        const char* name;
        ToneSpec spec;
        std::uint64_t junk;
        bool zeros;
        bool reported;
    };
    const Case cases[] = {
        {"ogg, 2 MB of junk", {SoundFileType::OggVorbis, 2, 44100, 0.5, 440.0, 0.5}, 2 * MB, false, true},
        {"ogg, 64 MB of zeros", {SoundFileType::OggVorbis, 1, 22050, 0.5, 440.0, 0.5}, 64 * MB, true, true},
        {"wav, 2 MB of junk", {SoundFileType::Wav16, 1, 22050, 0.5, 440.0, 0.5}, 2 * MB, false, false},
        {"flac, 2 MB of junk", {SoundFileType::Flac, 2, 44100, 0.5, 440.0, 0.5}, 2 * MB, false, false},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::DamageReports reports;
        const std::string path = dir.Path() + "/junk-tail";
        ASSERT_TRUE(WriteTone(path, c.spec));
        const std::uint64_t soundBytes = FileContents(path).size();
        AppendJunk(path, c.junk, c.zeros);

        const std::uint64_t before = BytesReadSoFar();
        host::SampleSourcePtr source = host::OpenSampleSource(path);
        const std::uint64_t read = BytesReadSoFar() - before;
        ASSERT_TRUE(source);
        EXPECT_LE(read, soundBytes + c.junk + MB / 4) << "bytes read at the open";
        if (c.reported)
            EXPECT_TRUE(reports.TookOnly(path, "holds " + std::to_string(c.junk) + " bytes after its last Ogg page"));

        EXPECT_EQ(ToneFrames(c.spec), source->GetFrameCount());
        const std::vector<float> samples = ReadWholeSound(*source);
        ASSERT_EQ(static_cast<std::size_t>(ToneFrames(c.spec) * c.spec.channelCount), samples.size());
        float peak = 0.0f;
        for (float sample : samples)
            peak = std::max(peak, std::fabs(sample));
        EXPECT_NEAR(c.spec.amplitude, peak, 0.05f);
    }
}
