#pragma once
// Mixes every playing voice into interleaved stereo float frames at the
// device's rate. The audio callback calls Mix; everything else reaches
// voice state under the same lock, which is never held across file
// reading or memory allocation.

#include <cstddef>
#include <mutex>

namespace host {

class AudioVoice;

class AudioMixer {
public:
    explicit AudioMixer(int deviceRate);
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    int GetDeviceRate() const { return deviceRate_; }

    // Overwrites out (frameCount * 2 floats) with the mix of every playing
    // voice, clipped to [-1, 1], and advances those voices.
    void Mix(float* out, std::size_t frameCount);

    // Voices join at the end of their construction and leave at the start
    // of their destruction.
    void Attach(AudioVoice* voice);
    void Detach(AudioVoice* voice);

    std::mutex& Lock() { return lock_; }

private:
    std::mutex lock_;
    int deviceRate_;
    AudioVoice* first_ = nullptr;  // an intrusive list, so joining allocates nothing
};

}  // namespace host
