#pragma once
// An output stream whose whole sound was decoded into memory when it was
// opened: what short sound effects use.

#include <memory>
#include <vector>

#include "host/AudioSampleSource.h"
#include "host/AudioVoice.h"

namespace host {

class AudioMemoryVoice final : public AudioVoice {
public:
    // samples: interleaved frames of channelCount floats each.
    AudioMemoryVoice(AudioMixer& mixer, int channelCount, int sampleRate, std::vector<float> samples);
    ~AudioMemoryVoice() override;

    // Decodes the source from its current position to its end; empty when
    // it yields no frames.
    static std::shared_ptr<AudioMemoryVoice> Decode(AudioMixer& mixer, SampleSource& source);

private:
    void RenderLocked(float* out, std::size_t frameCount, double step, float gain) override;
    void RewindLocked() override { position_ = 0.0; }

    const std::vector<float> samples_;
};

}  // namespace host
