#pragma once
// Action bytecode as stored with frames, buttons and placed sprites.

#include <cstdint>
#include <memory>
#include <vector>

namespace swf {

class BitReader;

// One block of action records, ending with action 0 or the block's end.
using ActionCode = std::shared_ptr<const std::vector<uint8_t>>;

// Events of a placed sprite's handlers, as the file's flags number them.
enum ClipEvent : uint32_t {
    kClipLoad = 0x0001,
    kClipEnterFrame = 0x0002,
    kClipMouseMove = 0x0008,
    kClipMouseDown = 0x0010,
    kClipMouseUp = 0x0020,
};

struct ClipAction {
    uint32_t events = 0;
    ActionCode code;
};
using ClipActionList = std::shared_ptr<const std::vector<ClipAction>>;

inline ActionCode MakeCode(const uint8_t* data, size_t size)
{
    return std::make_shared<const std::vector<uint8_t>>(data, data + size);
}

// Reads the clip actions of a PlaceObject2 tag; `version` is the file's.
ClipActionList ReadClipActions(BitReader& in, int version);

} // namespace swf
