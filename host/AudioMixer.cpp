/*
 * Mix walks the voice list under the mixer's lock, and Attach and Detach change that list under
 * the same lock. Clipping runs after the lock is released.
 */
#include "host/AudioMixer.h"

#include <algorithm>

#include "host/AudioVoice.h"

namespace host {

AudioMixer::AudioMixer(int deviceRate) : deviceRate_(deviceRate) {}

void AudioMixer::Mix(float* out, std::size_t frameCount)
{
    std::fill(out, out + frameCount * 2, 0.0f);
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (AudioVoice* voice = first_; voice != nullptr; voice = voice->next_)
            voice->MixLocked(out, frameCount);
    }
    // Clipped; NaN from a damaged float file becomes silence.
    for (std::size_t i = 0; i < frameCount * 2; ++i) {
        float sample = out[i];
        // Every comparison with NaN is false, so NaN falls to 0; 1.5 becomes 1 and -2 becomes -1.
        out[i] = sample > -1.0f ? (sample < 1.0f ? sample : 1.0f) : (sample <= -1.0f ? -1.0f : 0.0f);
    }
}

void AudioMixer::Attach(AudioVoice* voice)
{
    std::lock_guard<std::mutex> guard(lock_);
    voice->previous_ = nullptr;
    voice->next_ = first_;
    if (first_ != nullptr)
        first_->previous_ = voice;
    first_ = voice;
}

void AudioMixer::Detach(AudioVoice* voice)
{
    std::lock_guard<std::mutex> guard(lock_);
    // A voice with no previous entry is first only if it is in the list; for a voice never
    // attached, first_ stays as it is.
    if (voice->previous_ != nullptr)
        voice->previous_->next_ = voice->next_;
    else if (first_ == voice)
        first_ = voice->next_;
    if (voice->next_ != nullptr)
        voice->next_->previous_ = voice->previous_;
    voice->previous_ = voice->next_ = nullptr;
}

}  // namespace host
