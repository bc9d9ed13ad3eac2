#pragma once
// The controls that may compete for the hover at the mouse position: those
// in the arbitration whose hit test holds there, in registry order. Every
// control's update of a frame walks them instead of the whole registry, so a
// frame costs one pass over the registry rather than one per control under
// the mouse.
//
// The list is collected again when the mouse or the frame time differs, and
// when a control is made, deleted, moved, scaled, shown, hidden or changes
// its hit shape (each such change calls NoteHitShapeChanged). Visibility
// and pausing are checked by the walker at the moment it walks.

#include <cstdint>
#include <memory>
#include <vector>


namespace Norvane {

class CGUIControl;

namespace detail {
inline std::uint64_t hitShapeGeneration = 0;
}

// Marks the collected list out of date.
inline void NoteHitShapeChanged()
{
    ++detail::hitShapeGeneration;
}

// Counts those marks: a walker that sees it change knows the list changed
// under it.
inline std::uint64_t HitShapeGeneration()
{
    return detail::hitShapeGeneration;
}

using HoverCandidateList = std::vector<CGUIControl*>;

// The candidates at (x, y) in the frame of that time. The pointers hold only
// while HitShapeGeneration() is what it was when the list was handed out:
// deleting a control changes it, so a walker that calls out (scripts may
// delete controls) checks it before it reads the next entry. A list once
// handed out never changes: collecting again makes a new one.
std::shared_ptr<const HoverCandidateList> HoverCandidates(float x, float y, float frameTime);

}  // namespace Norvane
