#include "swf/script/Depths.h"

#include "swf/ClipGeometry.h"
#include "swf/DisplayList.h"
#include "swf/script/Interpreter.h"

namespace swf {

bool ScriptDepth(ActionInterpreter& in, const Value& v, uint16_t& depth)
{
    const double d = in.ToNumber(v) + kScriptDepthBase;
    if (!(d >= 0 && d < 65536))
        return false;
    depth = static_cast<uint16_t>(d);
    return true;
}

void SwapDepths(ActionInterpreter& in, TimelineState& parent, uint16_t from, const Value& target)
{
    uint16_t to = 0;
    TimelineState* owner = nullptr;
    if (TimelineState* clip = ClipValue(in, target)) {
        if (clip->parent != &parent || !ClipPlacement(*clip, &to))
            return;
    } else if (PlacedButton(in, target, &owner, &to)) {
        if (owner != &parent)
            return;
    } else if (!ScriptDepth(in, target, to)) {
        return;
    }
    parent.SwapDepths(from, to);
    // Button values find their placement by depth.
    for (const uint16_t depth : {from, to}) {
        auto it = parent.MutableObjects().find(depth);
        if (it != parent.MutableObjects().end() && it->second.script)
            it->second.script->primitive.number = depth;
    }
    in.Host().Changed();
}

} // namespace swf
