#pragma once
// Turns the frames of one part of a sound into the sound's own format, so
// a file whose parts differ plays at one pitch. Channels: fewer to more
// repeats them (mono to stereo duplicates), more to fewer averages them
// (stereo to mono). Rate: linear interpolation between neighbouring
// frames, plenty for a game's sound.
//
// Output frame j of a part stands at input frame j * inRate / outRate, so
// any output frame can be the first one after a seek.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/AudioSampleSource.h"

namespace host {

class AudioFormatConverter {
public:
    // Begins a part in format `from`, made `outputFrames` long in format
    // `to`, at its output frame `firstOutput`; the input given next starts
    // at InputFrameFor(firstOutput).
    void Start(SampleFormat from, SampleFormat to, std::int64_t outputFrames, std::int64_t firstOutput);

    // The input frame that output frame j starts from.
    std::int64_t InputFrameFor(std::int64_t j) const;

    // Takes the next `frames` input frames, one array per input channel.
    void Push(const float* const* channels, std::size_t frames);

    // Writes up to maxFrames output frames (interleaved) and returns how
    // many. inputEnded: no more input comes for this part; its last frame
    // then stands in for the one after it.
    std::size_t Pull(float* out, std::size_t maxFrames, bool inputEnded);

    // No input comes any more and every output frame it allows is out.
    bool Finished(bool inputEnded) const;

private:
    bool HasInputFor(std::int64_t j, bool inputEnded) const;
    const float* Input(std::int64_t frame) const;
    void DropInputBefore(std::int64_t frame);

    SampleFormat from_;
    SampleFormat to_;
    std::int64_t outputFrames_ = 0;
    std::int64_t nextOutput_ = 0;
    // Input frames [pendingFirst_, pendingFirst_ + pending_.size() / to_.channelCount),
    // already mixed to the output's channels.
    std::vector<float> pending_;
    std::int64_t pendingFirst_ = 0;
};

// The length of a part of `frames` frames at inRate, in frames at outRate.
std::int64_t ConvertedFrameCount(std::int64_t frames, int inRate, int outRate);

}  // namespace host
