#include "host/AudioSampleSource.h"

#include "host/AudioOggPageMap.h"
#include "support/AudioFixtures.h"
#include "support/ChainedOgg.h"
#include "support/DamageReports.h"
#include "support/FileContents.h"
#include "support/SoundJunk.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t MB = 1 << 20;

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
    std::ofstream(path, std::ios::binary | std::ios::app) << testsupport::MakeJunk(testsupport::Junk::Random, bytes);
}

}  // namespace

// A chained Ogg Vorbis sound with junk after its end or between its parts
// (a bad copy, a broken download, a joining gone wrong), random bytes or
// page headers whose checksums fail, opens with one pass over the file:
// it reads each byte about once, and runs each through the page checksum
// at most once, whatever the junk. Both parts play, and the junk is
// reported.
TEST(AudioJunkTailTest, AChainedOggSoundWithJunkAroundItsPartsOpensInOnePassAndPlaysBothParts)
{
    const std::vector<ToneSpec> parts = {{SoundFileType::OggVorbis, 1, 44100, 0.5, 440.0, 0.3},
                                         {SoundFileType::OggVorbis, 1, 44100, 0.5, 660.0, 0.7}};
    std::string first;
    std::string second;
    ASSERT_TRUE(testsupport::AppendVorbisStream(first, parts[0], 1));
    ASSERT_TRUE(testsupport::AppendVorbisStream(second, parts[1], 2));
    using testsupport::Junk;
    struct Case {
        const char* name;
        bool between;  // between the parts, else after the end
        Junk junk;
        std::uint64_t bytes;
    };
    const Case cases[] = {
        {"random junk after the end", false, Junk::Random, 2 * MB},
        {"zeros after the end", false, Junk::Zeros, 16 * MB},
        {"fake page headers after the end", false, Junk::FakeOggPageHeaders, MB / 2},
        {"random junk between the parts", true, Junk::Random, 2 * MB},
        {"zeros between the parts", true, Junk::Zeros, 2 * MB},
        {"fake page headers between the parts", true, Junk::FakeOggPageHeaders, MB / 2},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::DamageReports reports;
        const std::string junk = testsupport::MakeJunk(c.junk, c.bytes);
        const std::string path = dir.Put("junk.ogg", c.between ? first + junk + second : first + second + junk);
        const std::uint64_t fileBytes = first.size() + second.size() + c.bytes;

        const std::uint64_t readBefore = BytesReadSoFar();
        const std::uint64_t checkedBefore = host::OggChecksumBytesSoFar();
        host::SampleSourcePtr source = host::OpenSampleSource(path);
        const std::uint64_t read = BytesReadSoFar() - readBefore;
        const std::uint64_t checked = host::OggChecksumBytesSoFar() - checkedBefore;
        ASSERT_TRUE(source);
        EXPECT_LE(read, fileBytes + MB / 4) << "bytes read at the open";
        EXPECT_LE(checked, fileBytes) << "bytes run through the page checksum at the open";
        EXPECT_TRUE(reports.TookOnly(path, "holds " + std::to_string(c.bytes) + " bytes that are no part of its Ogg"));

        EXPECT_EQ(testsupport::PartStarts(parts).back(), source->GetFrameCount());
        const std::vector<float> samples = ReadWholeSound(*source);
        ASSERT_EQ(static_cast<std::size_t>(source->GetFrameCount()), samples.size());
        testsupport::ExpectEachPartsTone(samples, 1, parts);
    }
}

// A WAVE or FLAC file with junk after its end opens with one pass over the
// file and plays its sound.
TEST(AudioJunkTailTest, ASoundWithJunkAfterItsEndOpensInOnePassAndPlaysItsSound)
{
    struct Case {
        const char* name;
        ToneSpec spec;
        std::uint64_t junk;
        bool zeros;
    };
    const Case cases[] = {
        {"wav, 2 MB of junk", {SoundFileType::Wav16, 1, 22050, 0.5, 440.0, 0.5}, 2 * MB, false},
        {"wav, 64 MB of zeros", {SoundFileType::Wav16, 1, 22050, 0.5, 440.0, 0.5}, 64 * MB, true},
        {"flac, 2 MB of junk", {SoundFileType::Flac, 2, 44100, 0.5, 440.0, 0.5}, 2 * MB, false},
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

        EXPECT_EQ(ToneFrames(c.spec), source->GetFrameCount());
        const std::vector<float> samples = ReadWholeSound(*source);
        ASSERT_EQ(static_cast<std::size_t>(ToneFrames(c.spec) * c.spec.channelCount), samples.size());
        float peak = 0.0f;
        for (float sample : samples)
            peak = std::max(peak, std::fabs(sample));
        EXPECT_NEAR(c.spec.amplitude, peak, 0.05f);
    }
}
