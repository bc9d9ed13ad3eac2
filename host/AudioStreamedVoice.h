#pragma once
// An output stream that decodes its file while it plays: music and
// ambient sounds. The feeder thread decodes ahead into a small ring of
// frames; the mixer only copies out of the ring, so the audio callback
// never waits for the file. When the ring runs dry the voice falls silent
// and its position stands still until frames arrive.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/AudioSampleSource.h"
#include "host/AudioVoice.h"

namespace host {

class AudioFeeder;

class AudioStreamedVoice final : public AudioVoice {
public:
    AudioStreamedVoice(AudioMixer& mixer, AudioFeeder& feeder, SampleSourcePtr source);
    ~AudioStreamedVoice() override;

    // Feeder thread only: decodes one chunk into the ring when the ring
    // has room, or seeks when the voice was rewound or repeats. True when
    // it did any work. scratch is the feeder's decode buffer, grown here
    // as needed.
    bool FeedOnce(std::vector<float>& scratch);

    static constexpr std::size_t RingFrames = 16384;
    static constexpr std::size_t ChunkFrames = 2048;

private:
    void RenderLocked(float* out, std::size_t frameCount, double step, float gain) override;
    void RewindLocked() override;
    // Consumes the whole frames the position has moved past. False when
    // the voice finished.
    bool ConsumeLocked();
    const float* RingFrame(std::uint64_t index) const
    {
        return ring_.data() + (index % RingFrames) * channelCount_;
    }

    AudioFeeder& feeder_;
    const SampleSourcePtr source_;  // read by the feeder thread only

    // Guarded by the mixer's lock. The ring holds the frames with absolute
    // indexes [readIndex_, writeIndex_); the one at readIndex_ is the file
    // frame at position_, which here always holds a whole number.
    std::vector<float> ring_;
    std::uint64_t readIndex_ = 0;
    std::uint64_t writeIndex_ = 0;
    double fraction_ = 0.0;         // how far between the frame at readIndex_ and the next
    std::uint64_t generation_ = 0;  // bumped by every rewind; the feeder seeks when it changes

    // Feeder thread only.
    std::uint64_t fedGeneration_ = 0;
    std::int64_t decodePosition_ = 0;  // the file frame the source reads next
};

}  // namespace host
