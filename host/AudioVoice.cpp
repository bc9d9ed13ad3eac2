/*
 * Implements the shared play state. Every getter and setter takes the mixer's lock, so none of
 * them sees the mixer halfway through a block. MixLocked turns the device rate into a step per
 * output frame and hands off to the subclass, which calls WrapOrFinishLocked when it reaches
 * length_.
 */
#include "host/AudioVoice.h"

#include <cmath>

namespace host {

AudioVoice::AudioVoice(AudioMixer& mixer, int channelCount, int sampleRate, std::int64_t length)
    : mixer_(mixer), channelCount_(channelCount), sampleRate_(sampleRate), announcedLength_(length), length_(length)
{
}

void AudioVoice::Play()
{
    std::lock_guard<std::mutex> guard(mixer_.Lock());
    // A position at or past length_ means the last run finished.
    if (position_ >= static_cast<double>(length_))
        RewindLocked();  // played to its end before: start over
    // A voice whose length has dropped to 0 never starts playing.
    playing_ = length_ > 0;
}

void AudioVoice::Stop()
{
    std::lock_guard<std::mutex> guard(mixer_.Lock());
    playing_ = false;
}

void AudioVoice::Reset()
{
    std::lock_guard<std::mutex> guard(mixer_.Lock());
    RewindLocked();
}

bool AudioVoice::IsPlaying() const
{
    std::lock_guard<std::mutex> guard(mixer_.Lock());
    return playing_;
}

void AudioVoice::SetRepeat(bool repeat)
{
    std::lock_guard<std::mutex> guard(mixer_.Lock());
    repeat_ = repeat;
}

bool AudioVoice::GetRepeat() const
{
    std::lock_guard<std::mutex> guard(mixer_.Lock());
    return repeat_;
}

void AudioVoice::SetVolume(float volume)
{
    // Written this way round so that NaN ends up as silence.
    float clamped = volume > 0.0f ? (volume < 1.0f ? volume : 1.0f) : 0.0f;
    std::lock_guard<std::mutex> guard(mixer_.Lock());
    volume_ = clamped;
}

float AudioVoice::GetVolume() const
{
    std::lock_guard<std::mutex> guard(mixer_.Lock());
    return volume_;
}

std::int64_t AudioVoice::GetLength() const
{
    std::lock_guard<std::mutex> guard(mixer_.Lock());
    return length_;
}

std::int64_t AudioVoice::GetPosition() const
{
    std::lock_guard<std::mutex> guard(mixer_.Lock());
    // Truncates the fractional position to whole frames.
    return static_cast<std::int64_t>(position_);
}

void AudioVoice::MixLocked(float* out, std::size_t frameCount)
{
    if (!playing_)
        return;
    // For example, a 22050 Hz sound on a 44100 Hz device steps 0.5 source frames per output frame.
    double step = static_cast<double>(sampleRate_) / mixer_.GetDeviceRate();
    RenderLocked(out, frameCount, step, volume_);
}

bool AudioVoice::WrapOrFinishLocked()
{
    if (repeat_ && length_ > 0) {
        // fmod keeps the overshoot, so a step past the end resumes just after frame 0; for
        // example, position 1000.5 with length 1000 gives 0.5.
        position_ = std::fmod(position_, static_cast<double>(length_));
        return true;
    }
    // The position stays at the end, so a late look still sees the end.
    playing_ = false;
    position_ = static_cast<double>(length_);
    return false;
}

}  // namespace host
