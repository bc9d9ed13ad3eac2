#pragma once
// Depths as scripts name them, and swapDepths, which clips and buttons share.

#include <cstdint>

#include "swf/Value.h"

namespace swf {

class ActionInterpreter;
class TimelineState;
struct DisplayObject;

// A script depth (0 is the first depth scripts place at) as a list depth;
// false when it lies outside the list's depths.
bool ScriptDepth(ActionInterpreter& in, const Value& v, uint16_t& depth);

// The placement behind a button value, its clip and its depth; null once
// it is gone or when `v` is no button.
DisplayObject* PlacedButton(ActionInterpreter& in, const Value& v, TimelineState** owner = nullptr,
                            uint16_t* depth = nullptr);

// swapDepths(target) for the object at `from` on `parent`'s list: the
// target is a script depth, or a clip or button on the same list.
void SwapDepths(ActionInterpreter& in, TimelineState& parent, uint16_t from, const Value& target);

} // namespace swf
