/*
 * Plays a sound decoded whole into memory as interleaved floats. The voice joins the mixer's list
 * once it is built and leaves it as it is destroyed; Decode gathers the samples from a source, and
 * RenderLocked reads them at a fractional position that moves by step for each output frame.
 */
#include "host/AudioMemoryVoice.h"

namespace host {

AudioMemoryVoice::AudioMemoryVoice(AudioMixer& mixer, int channelCount, int sampleRate, std::vector<float> samples)
    : AudioVoice(mixer, channelCount, sampleRate, static_cast<std::int64_t>(samples.size() / channelCount)),
      samples_(std::move(samples))
{
    mixer_.Attach(this);
}

AudioMemoryVoice::~AudioMemoryVoice()
{
    mixer_.Detach(this);
}

std::shared_ptr<AudioMemoryVoice> AudioMemoryVoice::Decode(AudioMixer& mixer, SampleSource& source)
{
    const SampleFormat format = source.GetFormat();
    const std::size_t chunkFrames = 16384;
    std::vector<float> samples;
    for (;;) {
        std::size_t used = samples.size();
        // The buffer grows by a chunk and is then trimmed to the frames read: 40000 stereo frames
        // come as 16384, 16384 and 7232, and then a read of 0 ends the loop.
        samples.resize(used + chunkFrames * format.channelCount);
        std::size_t read = source.Read(samples.data() + used, chunkFrames);
        samples.resize(used + read * format.channelCount);
        if (read == 0)
            break;
    }
    if (samples.empty())
        return nullptr;
    samples.shrink_to_fit();
    return std::make_shared<AudioMemoryVoice>(mixer, format.channelCount, format.sampleRate, std::move(samples));
}

void AudioMemoryVoice::RenderLocked(float* out, std::size_t frameCount, double step, float gain)
{
    const float* data = samples_.data();
    const std::int64_t last = length_ - 1;
    for (std::size_t i = 0; i < frameCount; ++i, out += 2) {
        std::int64_t frame = static_cast<std::int64_t>(position_);
        // The frame after the last one is the first again when repeating.
        std::int64_t following = frame < last ? frame + 1 : (repeat_ ? 0 : last);
        // Position 10.25 blends frame 10 with frame 11 at weight 0.25. Past the last frame, when
        // not repeating, the last frame is blended with itself.
        float fraction = static_cast<float>(position_ - static_cast<double>(frame));
        AddFrame(out, data + frame * channelCount_, data + following * channelCount_, fraction, gain);
        position_ += step;
        if (position_ >= static_cast<double>(length_) && !WrapOrFinishLocked())
            return;
    }
}

}  // namespace host
