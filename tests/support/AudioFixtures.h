#pragma once
// Small sound files for tests, written with libsndfile: sine tones in the
// formats the game reads.

#include <sndfile.h>

#include <cmath>
#include <string>
#include <vector>

enum class SoundFileType { Wav16, WavFloat, OggVorbis, Flac };

struct ToneSpec {
    SoundFileType type = SoundFileType::Wav16;
    int channelCount = 1;
    int sampleRate = 44100;
    double seconds = 0.25;
    double frequency = 440.0;
    double amplitude = 0.8;
};

// Frame i of a tone, the same value on every channel.
inline float ToneSample(const ToneSpec& spec, long frame)
{
    const double pi = 3.14159265358979323846;
    return static_cast<float>(spec.amplitude * std::sin(2.0 * pi * spec.frequency * frame / spec.sampleRate));
}

inline long ToneFrames(const ToneSpec& spec)
{
    return std::lround(spec.seconds * spec.sampleRate);
}

// Writes the tone to path; false when libsndfile refuses.
inline bool WriteTone(const std::string& path, const ToneSpec& spec)
{
    SF_INFO info{};
    info.channels = spec.channelCount;
    info.samplerate = spec.sampleRate;
    switch (spec.type) {
    case SoundFileType::Wav16: info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16; break;
    case SoundFileType::WavFloat: info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT; break;
    case SoundFileType::OggVorbis: info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS; break;
    case SoundFileType::Flac: info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16; break;
    }
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return false;
    const long frames = ToneFrames(spec);
    std::vector<float> samples(static_cast<size_t>(frames) * spec.channelCount);
    for (long i = 0; i < frames; ++i)
        for (int c = 0; c < spec.channelCount; ++c)
            samples[static_cast<size_t>(i) * spec.channelCount + c] = ToneSample(spec, i);
    bool written = sf_writef_float(file, samples.data(), frames) == frames;
    return sf_close(file) == 0 && written;
}
