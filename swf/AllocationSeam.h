#pragma once
// Places where the player allocates outside its scripts' guard. A test
// makes the next allocation at one of them fail, to show that the failure
// stops the movie and never leaves the player.

#include <cstdint>

namespace swf {

enum class AllocationSite : uint8_t {
    FrameScriptList, // the clips whose scripts a step runs
    Render,
    Load,
};

// The next allocation at `site` on this thread fails.
void FailNextAllocationAt(AllocationSite site);
// Throws std::bad_alloc when `site` was told to fail (once).
void AllocationAt(AllocationSite site);

} // namespace swf
