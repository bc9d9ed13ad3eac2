#pragma once
// Turns the frames of one part of a sound into the sound's own format, so
// a file whose parts differ plays at one pitch and on the right sides.
// Channels fold by the Vorbis layout (AudioChannelLayout.h). Rates change
// through libsamplerate's band-limited sinc filter: a part turned down in
// rate loses what the lower rate cannot hold, rather than having it fold
// back as false tones.
//
// Output frame j of a part stands at input frame j * inRate / outRate. Any
// output frame can be the first after a seek: the filter starts a little
// earlier, where the two rates meet on whole frames, and its first frames
// are dropped, so the frames match those of a run from the part's start.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/AudioSampleSource.h"

struct SRC_STATE_tag;

namespace host {

class AudioFormatConverter {
public:
    AudioFormatConverter();
    ~AudioFormatConverter();
    AudioFormatConverter(const AudioFormatConverter&) = delete;
    AudioFormatConverter& operator=(const AudioFormatConverter&) = delete;

    // Begins a part in format `from`, made `outputFrames` long in format
    // `to` (1 or 2 channels), at its output frame `firstOutput`; the input
    // given next starts at FirstInputFrame().
    void Start(SampleFormat from, SampleFormat to, std::int64_t outputFrames, std::int64_t firstOutput);

    // The part's input frame that the next Push begins with.
    std::int64_t FirstInputFrame() const { return firstInput_; }

    // Takes the next `frames` input frames, one array per input channel.
    void Push(const float* const* channels, std::size_t frames);

    // Writes up to maxFrames output frames (interleaved) and returns how
    // many. inputEnded: no more input comes for this part; the filter then
    // gives out what it holds.
    std::size_t Pull(float* out, std::size_t maxFrames, bool inputEnded);

    // No input comes any more and every output frame it allows is out.
    bool Finished(bool inputEnded) const;

private:
    bool Resampling() const { return from_.sampleRate != to_.sampleRate; }
    void Resample(const float* mixed, std::size_t frames, bool endOfInput);
    // The output frames the input given so far makes: a part cut short
    // ends early.
    std::int64_t OutputEnd() const;
    std::size_t ReadyFrames() const { return ready_.size() / static_cast<std::size_t>(to_.channelCount); }

    struct ResamplerDeleter {
        void operator()(SRC_STATE_tag* state) const;
    };

    SampleFormat from_;
    SampleFormat to_;
    std::vector<float> weights_;  // [out * from_.channelCount + in]
    std::int64_t outputFrames_ = 0;
    std::int64_t nextOutput_ = 0;
    std::int64_t firstInput_ = 0;
    std::int64_t inputPushed_ = 0;
    bool flushed_ = false;
    std::vector<float> mixed_;
    // Output frames [readyFirst_, readyFirst_ + ReadyFrames()), interleaved.
    std::vector<float> ready_;
    std::int64_t readyFirst_ = 0;
    std::unique_ptr<SRC_STATE_tag, ResamplerDeleter> resampler_;
    int resamplerChannels_ = 0;
};

// The length of a part of `frames` frames at inRate, in frames at outRate.
std::int64_t ConvertedFrameCount(std::int64_t frames, int inRate, int outRate);

// Whether a part at inRate can be played at outRate.
bool CanConvertRate(int inRate, int outRate);

}  // namespace host
