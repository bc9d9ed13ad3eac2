/*
 * Runs a streamed voice on two threads that meet under the mixer's lock. The feeder thread decodes
 * chunks of the source into the ring in FeedOnce, and the mixer's RenderLocked reads frames out of
 * it with interpolation. A rewind empties the ring and bumps the generation; on its next pass the
 * feeder sees the new generation, seeks the source to frame 0 and refills. Decoding runs outside
 * the lock, so each pass snapshots the shared state first and drops its chunk if a rewind came in
 * between.
 */
#include "host/AudioStreamedVoice.h"

#include <algorithm>

#include "host/AudioFeeder.h"

namespace host {

AudioStreamedVoice::AudioStreamedVoice(AudioMixer& mixer, AudioFeeder& feeder, SampleSourcePtr source)
    : AudioVoice(mixer, source->GetFormat().channelCount, source->GetFormat().sampleRate, source->GetFrameCount()),
      feeder_(feeder),
      source_(std::move(source)),
      ring_(RingFrames * channelCount_)
{
    mixer_.Attach(this);
    feeder_.Register(this);
}

AudioStreamedVoice::~AudioStreamedVoice()
{
    feeder_.Unregister(this);
    mixer_.Detach(this);
}

bool AudioStreamedVoice::FeedOnce(std::vector<float>& scratch)
{
    std::uint64_t generation;
    std::size_t room;
    bool repeat;
    std::int64_t length;
    {
        std::lock_guard<std::mutex> guard(mixer_.Lock());
        generation = generation_;
        // Both indexes only grow, so their difference is the filled count even after they pass the
        // ring size; for example, write 20000 and read 5000 leave 15000 filled and 1384 free.
        room = RingFrames - static_cast<std::size_t>(writeIndex_ - readIndex_);
        repeat = repeat_;
        length = length_;
    }
    if (length <= 0)
        return false;  // nothing decodes from this file (any more)
    bool atStart = false;
    if (generation != fedGeneration_) {
        fedGeneration_ = generation;
        atStart = true;
    } else if (decodePosition_ >= length) {
        if (!repeat)
            return false;
        atStart = true;  // decode the next round ahead, so repeating has no gap
    }
    if (atStart) {
        decodePosition_ = 0;
        if (!source_->Seek(0)) {
            // Nothing more can be decoded: the sound ends where the ring ends.
            std::lock_guard<std::mutex> guard(mixer_.Lock());
            if (generation == generation_)
                length_ = 0;
            return false;
        }
    }
    // With less room than a chunk, nothing is decoded until the mixer consumes more; a seek done
    // above still counts as work.
    if (room < ChunkFrames)
        return atStart;

    // Never reads past the current length, so a length cut short holds; for example, 1000 frames
    // left asks for 1000, not 2048.
    std::size_t wanted = static_cast<std::size_t>(std::min<std::int64_t>(ChunkFrames, length - decodePosition_));
    scratch.resize(std::max(scratch.size(), wanted * channelCount_));
    std::size_t decoded = source_->Read(scratch.data(), wanted);

    std::lock_guard<std::mutex> guard(mixer_.Lock());
    if (generation != generation_)
        return true;  // rewound while decoding: the next pass starts over
    if (decoded == 0) {
        // A damaged file ends before the frame count it announced.
        length_ = decodePosition_;
        return true;
    }
    for (std::size_t i = 0; i < decoded; ++i) {
        const float* from = scratch.data() + i * channelCount_;
        // Each frame lands in its slot modulo RingFrames, so a chunk may wrap past the end of the
        // ring.
        std::copy(from, from + channelCount_, ring_.data() + ((writeIndex_ + i) % RingFrames) * channelCount_);
    }
    writeIndex_ += decoded;
    decodePosition_ += static_cast<std::int64_t>(decoded);
    return true;
}

void AudioStreamedVoice::RenderLocked(float* out, std::size_t frameCount, double step, float gain)
{
    for (std::size_t i = 0; i < frameCount; ++i, out += 2) {
        if (!ConsumeLocked())
            return;
        // fraction_ still at 1 or more means ConsumeLocked stopped because there were no more
        // frames.
        if (fraction_ >= 1.0 || readIndex_ == writeIndex_)
            return;  // the ring ran dry: silence until the feeder catches up
        const float* current = RingFrame(readIndex_);
        // The newest available frame is interpolated against itself rather than against a frame
        // not yet decoded.
        const float* following = readIndex_ + 1 < writeIndex_ ? RingFrame(readIndex_ + 1) : current;
        AddFrame(out, current, following, static_cast<float>(fraction_), gain);
        fraction_ += step;
    }
    // Consumes the frames passed by the last step, so position_ is current for GetPosition and for
    // the end check.
    ConsumeLocked();
}

bool AudioStreamedVoice::ConsumeLocked()
{
    for (;;) {
        if (position_ >= static_cast<double>(length_) && !WrapOrFinishLocked())
            return false;
        // Stops at the newest frame even if fraction_ has gone past it; the position then stands
        // still until the feeder writes more.
        if (fraction_ < 1.0 || readIndex_ == writeIndex_)
            return true;
        ++readIndex_;
        position_ += 1.0;
        fraction_ -= 1.0;
    }
}

void AudioStreamedVoice::RewindLocked()
{
    // Drops every frame in the ring. A chunk the feeder finishes under the old generation is then
    // rejected by the generation check in FeedOnce.
    readIndex_ = writeIndex_;
    position_ = 0.0;
    fraction_ = 0.0;
    ++generation_;
    feeder_.Wake();
}

}  // namespace host
