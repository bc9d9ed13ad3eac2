#pragma once
// The play state shared by every kind of output stream: playing, repeat,
// volume and position, all guarded by the mixer's lock. A subclass supplies
// the frames (RenderLocked) and what rewinding means for its buffer.
//
// A subclass attaches itself to the mixer as the last step of its
// constructor and detaches as the first step of its destructor, so the
// mixer never sees a half-built or half-destroyed voice.

#include <cstddef>
#include <cstdint>

#include "host/AudioMixer.h"
#include "host/AudioStream.h"

namespace host {

class AudioVoice : public OutputStream {
public:
    void Play() override;
    void Stop() override;
    void Reset() override;
    bool IsPlaying() const override;
    void SetRepeat(bool repeat) override;
    bool GetRepeat() const override;
    void SetVolume(float volume) override;
    float GetVolume() const override;
    std::int64_t GetLength() const override;
    std::int64_t GetAnnouncedLength() const override { return announcedLength_; }
    std::int64_t GetPosition() const override;

    // Adds this voice's next frames to out (interleaved stereo) when it is
    // playing. Mixer lock held.
    void MixLocked(float* out, std::size_t frameCount);

protected:
    AudioVoice(AudioMixer& mixer, int channelCount, int sampleRate, std::int64_t length);

    // Adds frameCount frames scaled by gain, advancing by step source
    // frames per output frame; handles the end of the sound. Lock held.
    virtual void RenderLocked(float* out, std::size_t frameCount, double step, float gain) = 0;
    // Puts the position at frame 0. Lock held.
    virtual void RewindLocked() = 0;

    // At the end of the sound: true when playing goes on from the start,
    // false when the voice stopped there. Lock held.
    bool WrapOrFinishLocked();

    // Mixes one source frame pair, interpolated by fraction, into out[0..1].
    void AddFrame(float* out, const float* a, const float* b, float fraction, float gain) const
    {
        float left = a[0] + (b[0] - a[0]) * fraction;
        float right = channelCount_ > 1 ? a[1] + (b[1] - a[1]) * fraction : left;
        out[0] += left * gain;
        out[1] += right * gain;
    }

    AudioMixer& mixer_;
    const int channelCount_;
    const int sampleRate_;
    const std::int64_t announcedLength_;
    // Everything below is guarded by the mixer's lock.
    std::int64_t length_;  // where playing ends: the announced length or an earlier end found
    double position_ = 0.0;  // in source frames; the fraction drives interpolation
    bool playing_ = false;
    bool repeat_ = false;
    float volume_ = 1.0f;

    AudioVoice* previous_ = nullptr;
    AudioVoice* next_ = nullptr;
    friend class AudioMixer;
};

}  // namespace host
