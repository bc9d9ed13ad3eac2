#pragma once
// A StartSound's in and out points and volume envelope, applied once when
// the movie is read so the sink gets the sound as it is to be heard.

#include <cstdint>
#include <memory>
#include <vector>

#include "swf/Sound.h"

namespace swf {

struct EnvelopePoint {
    uint32_t pos44 = 0;             // in samples at 44.1 kHz from the sound's start
    uint16_t left = 0, right = 0;   // 32768 is full volume
};

struct SoundShaping {
    bool hasIn = false, hasOut = false;
    uint32_t in44 = 0, out44 = 0; // first sample played and the one after the last, at 44.1 kHz
    std::vector<EnvelopePoint> envelope;
    bool Any() const { return hasIn || hasOut || !envelope.empty(); }
};

// The part of the sound between the points, each channel scaled by the
// envelope's level (linear between its points, the nearest point's level
// before and after them). A mono sound whose envelope treats the two sides
// differently comes out as stereo.
std::shared_ptr<const SoundCharacter> ShapeSound(const SoundCharacter& sound, const SoundShaping& shaping);

} // namespace swf
