#pragma once
// Chained Ogg Vorbis files for tests, written with libvorbisenc: logical
// streams one after another in one file, each with its own serial number,
// channel count, rate and tone. Programs that include this link vorbisenc.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "support/AudioFixtures.h"
#include "tools/sampledata/VorbisStream.h"

namespace testsupport {

// Appends one logical stream holding the tone (a Vorbis file of its own).
inline bool AppendVorbisStream(std::string& bytes, const ToneSpec& spec, int serial)
{
    return sampledata::AppendVorbisStream(bytes, spec.channelCount, spec.sampleRate, 0.4f, serial, ToneFrames(spec),
                                          [&spec](long frame, int) { return ToneSample(spec, frame); });
}

// Sign changes on channel 0 of interleaved samples between frames [from,
// to): twice a tone's frequency a second, so they tell the pitch a part
// plays at.
inline int ZeroCrossings(const std::vector<float>& samples, int channelCount, long from, long to)
{
    int crossings = 0;
    for (long i = from + 1; i < to; ++i)
        crossings += (samples[static_cast<size_t>((i - 1) * channelCount)] < 0.0f) !=
                     (samples[static_cast<size_t>(i * channelCount)] < 0.0f);
    return crossings;
}

// Where each part begins in the sound, in frames at the first part's rate;
// the last entry is where the sound ends.
inline std::vector<long> PartStarts(const std::vector<ToneSpec>& parts)
{
    std::vector<long> starts = {0};
    for (const ToneSpec& part : parts)
        starts.push_back(starts.back() + std::lround(part.seconds * parts.front().sampleRate));
    return starts;
}

// Checks that each part's tone plays in its place in the samples, at its
// own loudness (peak) and pitch (zero crossings), on channel 0.
inline void ExpectEachPartsTone(const std::vector<float>& samples, int channelCount, const std::vector<ToneSpec>& parts)
{
    const int rate = parts.front().sampleRate;
    const std::vector<long> starts = PartStarts(parts);
    ASSERT_GE(samples.size(), static_cast<std::size_t>(starts.back() * channelCount));
    for (std::size_t p = 0; p < parts.size(); ++p) {
        SCOPED_TRACE("part " + std::to_string(p + 1));
        // Inside the part, clear of the encoder's fades at its edges.
        const long margin = std::min<long>(rate / 50, (starts[p + 1] - starts[p]) / 4);
        const long from = starts[p] + margin;
        const long to = starts[p + 1] - margin;
        float peak = 0.0f;
        for (long i = from; i < to; ++i)
            peak = std::max(peak, std::fabs(samples[static_cast<std::size_t>(i * channelCount)]));
        EXPECT_NEAR(parts[p].amplitude, peak, 0.05f);
        const double seconds = static_cast<double>(to - from) / rate;
        EXPECT_NEAR(2.0 * parts[p].frequency * seconds, ZeroCrossings(samples, channelCount, from, to), 3.0);
    }
}

// Writes the parts as one chained file, serial numbers 1, 2, ...
inline bool WriteChainedOgg(const std::string& path, const std::vector<ToneSpec>& parts)
{
    std::string bytes;
    for (size_t i = 0; i < parts.size(); ++i)
        if (!AppendVorbisStream(bytes, parts[i], static_cast<int>(i) + 1))
            return false;
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace testsupport
