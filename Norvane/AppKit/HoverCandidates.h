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
#include <vector>

#include "Norvane/Engine/EntityRef.h"

namespace Norvane {

class CGUIControl;

// Marks the collected list out of date.
void NoteHitShapeChanged();
// Counts those marks: a walker that sees it change knows the list changed
// under it.
std::uint64_t HitShapeGeneration();

// The candidates at (x, y) in the frame of that time; checked references,
// since a walk over them may call scripts that delete controls.
const std::vector<CEntityRef<CGUIControl>>& HoverCandidates(float x, float y, float frameTime);

}  // namespace Norvane
