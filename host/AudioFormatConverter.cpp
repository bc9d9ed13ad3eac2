/*
 * Converts planar float frames into interleaved frames of another channel count and rate. Push
 * down-mixes each frame with the Vorbis weights, then either queues it in ready_ or runs it
 * through a libsamplerate sinc filter. Pull hands out queued frames numbered from the firstOutput
 * given to Start, first discarding the filter's run-up. Once the input has ended, Pull flushes the
 * filter and pads a short end with silence. Start resets every counter, must come before Push and
 * Pull, and reuses the filter while the output channel count stays the same.
 */
#include "host/AudioFormatConverter.h"

#include <samplerate.h>

#include <algorithm>
#include <numeric>

#include "host/AudioChannelLayout.h"

namespace host {

namespace {

// How far the filter reaches on each side of a frame, in zero crossings of
// its sinc (about 46 for the medium quality), with room to spare.
constexpr std::int64_t kFilterReach = 64;

}  // namespace

std::int64_t ConvertedFrameCount(std::int64_t frames, int inRate, int outRate)
{
    // Rounds to the nearest frame: 10 frames from 48000 to 44100 give (441000 + 24000) / 48000 =
    // 9.
    return (frames * outRate + inRate / 2) / inRate;
}

bool CanConvertRate(int inRate, int outRate)
{
    // Positive rates keep the division defined; the ratio must also lie within libsamplerate's own
    // bounds.
    return inRate > 0 && outRate > 0 && src_is_valid_ratio(static_cast<double>(outRate) / inRate);
}

void AudioFormatConverter::ResamplerDeleter::operator()(SRC_STATE_tag* state) const
{
    src_delete(state);
}

AudioFormatConverter::AudioFormatConverter() = default;
AudioFormatConverter::~AudioFormatConverter() = default;

void AudioFormatConverter::Start(SampleFormat from, SampleFormat to, std::int64_t outputFrames,
                                 std::int64_t firstOutput)
{
    from_ = from;
    to_ = to;
    weights_ = VorbisDownMixWeights(from.channelCount, to.channelCount);
    outputFrames_ = outputFrames;
    nextOutput_ = firstOutput;
    inputPushed_ = 0;
    flushed_ = false;
    ready_.clear();
    readyFirst_ = firstOutput;
    firstInput_ = firstOutput;
    // Without resampling, the pushed input is taken to begin at firstOutput itself.
    if (!Resampling())
        return;

    // Start the filter where both rates stand on whole frames, early enough
    // that the frames it gives from firstOutput on have all their input.
    const std::int64_t common = std::gcd(from.sampleRate, to.sampleRate);
    const std::int64_t inputPeriod = from.sampleRate / common;
    const std::int64_t outputPeriod = to.sampleRate / common;
    // Downsampling widens the filter, so its reach in input frames grows by the input-to-output
    // rate ratio, rounded up.
    const std::int64_t reachInput =
        kFilterReach * std::max<std::int64_t>(1, (from.sampleRate + to.sampleRate - 1) / to.sampleRate);
    const std::int64_t reachOutput = (reachInput * to.sampleRate + from.sampleRate - 1) / from.sampleRate;
    // Example, 44100 to 48000: gcd 300 gives periods 147 and 160, with reachInput 64 and
    // reachOutput 70. For firstOutput 1000, periods = 930 / 160 = 5, so output starts at 800 and
    // the caller's input at frame 735.
    const std::int64_t periods = std::max<std::int64_t>(0, firstOutput - reachOutput) / outputPeriod;
    readyFirst_ = periods * outputPeriod;
    firstInput_ = periods * inputPeriod;

    // A new filter is made only when none exists or the channel count changed; otherwise src_reset
    // clears its history. A null filter from src_new makes Resample add nothing.
    if (!resampler_ || resamplerChannels_ != to.channelCount) {
        int error = 0;
        resampler_.reset(src_new(SRC_SINC_MEDIUM_QUALITY, to.channelCount, &error));
        resamplerChannels_ = to.channelCount;
    } else {
        src_reset(resampler_.get());
    }
}

void AudioFormatConverter::Push(const float* const* channels, std::size_t frames)
{
    const int in = from_.channelCount;
    const int out = to_.channelCount;
    mixed_.resize(frames * static_cast<std::size_t>(out));
    for (std::size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < out; ++c) {
            const float* weights = weights_.data() + c * in;
            float sum = 0.0f;
            for (int k = 0; k < in; ++k)
                sum += weights[k] * channels[k][i];
            mixed_[i * out + c] = sum;
        }
    }
    // Counted from firstInput_, so OutputEnd knows how far the input reaches.
    inputPushed_ += static_cast<std::int64_t>(frames);
    if (Resampling())
        Resample(mixed_.data(), frames, false);
    else
        ready_.insert(ready_.end(), mixed_.begin(), mixed_.end());
}

void AudioFormatConverter::Resample(const float* mixed, std::size_t frames, bool endOfInput)
{
    if (!resampler_)
        return;
    const int channels = to_.channelCount;
    const double ratio = static_cast<double>(to_.sampleRate) / from_.sampleRate;
    SRC_DATA data{};
    data.data_in = mixed;
    data.input_frames = static_cast<long>(frames);
    data.end_of_input = endOfInput ? 1 : 0;
    data.src_ratio = ratio;
    for (;;) {
        const std::size_t at = ready_.size();
        // Room for the expected output plus 256 frames of slack; unused room is trimmed after each
        // call.
        const long room = static_cast<long>(static_cast<double>(data.input_frames) * ratio) + 256;
        ready_.resize(at + static_cast<std::size_t>(room) * channels);
        data.data_out = ready_.data() + at;
        data.output_frames = room;
        const bool failed = src_process(resampler_.get(), &data) != 0;
        ready_.resize(at + static_cast<std::size_t>(data.output_frames_gen) * channels);
        data.data_in += data.input_frames_used * channels;
        data.input_frames -= data.input_frames_used;
        // Stops on an error, or when a call made nothing while the filter is draining or took no
        // input.
        if (failed || (data.output_frames_gen == 0 && (endOfInput || data.input_frames_used == 0)))
            return;
        // All input taken: the output still held in the filter comes with a later push or the
        // flush.
        if (data.input_frames == 0 && !endOfInput)
            return;
    }
}

std::int64_t AudioFormatConverter::OutputEnd() const
{
    // Example: firstInput_ 735 plus 1000 pushed, at 44100 to 48000, gives (1735 * 48000 + 22050) /
    // 44100 = 1888, unless outputFrames_ is lower.
    return std::min(outputFrames_, ConvertedFrameCount(firstInput_ + inputPushed_, from_.sampleRate, to_.sampleRate));
}

bool AudioFormatConverter::Finished(bool inputEnded) const
{
    if (!inputEnded)
        return false;
    return nextOutput_ >= outputFrames_ || (flushed_ && nextOutput_ >= OutputEnd());
}

std::size_t AudioFormatConverter::Pull(float* out, std::size_t maxFrames, bool inputEnded)
{
    // The filter's tail is drained once, on the first pull after the input ends.
    if (inputEnded && !flushed_) {
        if (Resampling())
            Resample(nullptr, 0, true);
        flushed_ = true;
    }
    const std::size_t channels = static_cast<std::size_t>(to_.channelCount);
    // Frames before the first one wanted were the filter's run-up.
    if (readyFirst_ < nextOutput_) {
        const std::size_t drop = std::min<std::size_t>(static_cast<std::size_t>(nextOutput_ - readyFirst_), ReadyFrames());
        ready_.erase(ready_.begin(), ready_.begin() + static_cast<std::ptrdiff_t>(drop * channels));
        readyFirst_ += static_cast<std::int64_t>(drop);
    }
    if (flushed_ && ReadyFrames() == 0 && readyFirst_ < nextOutput_)
        readyFirst_ = nextOutput_;  // the filter ended inside its run-up: silence from here
    const std::int64_t end = flushed_ ? OutputEnd() : outputFrames_;
    const std::size_t wanted = static_cast<std::size_t>(std::max<std::int64_t>(
        0, std::min<std::int64_t>(static_cast<std::int64_t>(maxFrames), end - nextOutput_)));
    // Zero frames until the run-up is gone, so the caller keeps pushing.
    if (readyFirst_ != nextOutput_)
        return 0;  // still in the run-up
    std::size_t done = std::min(wanted, ReadyFrames());
    std::copy(ready_.begin(), ready_.begin() + static_cast<std::ptrdiff_t>(done * channels), out);
    ready_.erase(ready_.begin(), ready_.begin() + static_cast<std::ptrdiff_t>(done * channels));
    if (flushed_ && ReadyFrames() == 0) {
        // The filter may end a frame short of the part's length: silence
        // stands in.
        std::fill(out + done * channels, out + wanted * channels, 0.0f);
        done = wanted;
    }
    readyFirst_ += static_cast<std::int64_t>(done);
    nextOutput_ += static_cast<std::int64_t>(done);
    return done;
}

}  // namespace host
