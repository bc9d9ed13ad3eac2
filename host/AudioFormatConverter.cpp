#include "host/AudioFormatConverter.h"

#include <algorithm>

namespace host {

std::int64_t ConvertedFrameCount(std::int64_t frames, int inRate, int outRate)
{
    return (frames * outRate + inRate / 2) / inRate;
}

void AudioFormatConverter::Start(SampleFormat from, SampleFormat to, std::int64_t outputFrames,
                                 std::int64_t firstOutput)
{
    from_ = from;
    to_ = to;
    outputFrames_ = outputFrames;
    nextOutput_ = firstOutput;
    pending_.clear();
    pendingFirst_ = InputFrameFor(firstOutput);
}

std::int64_t AudioFormatConverter::InputFrameFor(std::int64_t j) const
{
    return j * from_.sampleRate / to_.sampleRate;
}

void AudioFormatConverter::Push(const float* const* channels, std::size_t frames)
{
    const int in = from_.channelCount;
    const int out = to_.channelCount;
    std::size_t at = pending_.size();
    pending_.resize(at + frames * out);
    for (std::size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < out; ++c) {
            if (out >= in) {
                pending_[at++] = channels[c % in][i];
                continue;
            }
            // Input channels c, c + out, ... fold into output channel c.
            float sum = 0.0f;
            int count = 0;
            for (int k = c; k < in; k += out, ++count)
                sum += channels[k][i];
            pending_[at++] = sum / count;
        }
    }
}

const float* AudioFormatConverter::Input(std::int64_t frame) const
{
    return pending_.data() + (frame - pendingFirst_) * to_.channelCount;
}

bool AudioFormatConverter::HasInputFor(std::int64_t j, bool inputEnded) const
{
    const std::int64_t available = pendingFirst_ + static_cast<std::int64_t>(pending_.size()) / to_.channelCount;
    const std::int64_t first = InputFrameFor(j);
    const bool between = j * from_.sampleRate % to_.sampleRate != 0;
    if (first >= available)
        return false;
    return !between || first + 1 < available || inputEnded;
}

bool AudioFormatConverter::Finished(bool inputEnded) const
{
    return inputEnded && (nextOutput_ >= outputFrames_ || !HasInputFor(nextOutput_, true));
}

std::size_t AudioFormatConverter::Pull(float* out, std::size_t maxFrames, bool inputEnded)
{
    const int channels = to_.channelCount;
    const std::int64_t available = pendingFirst_ + static_cast<std::int64_t>(pending_.size()) / channels;
    std::size_t done = 0;
    for (; done < maxFrames && nextOutput_ < outputFrames_ && HasInputFor(nextOutput_, inputEnded); ++done) {
        const std::int64_t offset = nextOutput_ * from_.sampleRate;
        const std::int64_t first = offset / to_.sampleRate;
        const float t = static_cast<float>(offset % to_.sampleRate) / static_cast<float>(to_.sampleRate);
        const float* a = Input(first);
        const float* b = first + 1 < available ? Input(first + 1) : a;
        for (int c = 0; c < channels; ++c)
            out[done * channels + c] = a[c] + (b[c] - a[c]) * t;
        ++nextOutput_;
    }
    DropInputBefore(InputFrameFor(nextOutput_));
    return done;
}

void AudioFormatConverter::DropInputBefore(std::int64_t frame)
{
    const std::int64_t drop = std::min<std::int64_t>(frame - pendingFirst_,
                                                     static_cast<std::int64_t>(pending_.size()) / to_.channelCount);
    if (drop <= 0)
        return;
    pending_.erase(pending_.begin(), pending_.begin() + drop * to_.channelCount);
    pendingFirst_ += drop;
}

}  // namespace host
