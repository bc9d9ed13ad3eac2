#pragma once
// Chained Ogg Vorbis files for tests, written with libvorbisenc: logical
// streams one after another in one file, each with its own serial number,
// channel count, rate and tone. Programs that include this link vorbisenc.

#include <algorithm>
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
