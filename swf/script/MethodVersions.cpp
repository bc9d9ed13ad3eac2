// Which MovieClip members a movie sees: each exists from the file version
// whose player brought it in, so an older movie finds them undefined (and
// may define its own under those names).
#include "swf/script/Interpreter.h"

namespace swf {

namespace {
struct FirstVersion {
    const char* name;
    int version;
};

// Members older than version 6 are in every movie and are not listed.
constexpr FirstVersion kMovieClipMembers[] = {
    // Version 6: drawing, masks, depths, text fields, button behaviour.
    {"beginFill", 6},
    {"beginGradientFill", 6},
    {"clear", 6},
    {"createEmptyMovieClip", 6},
    {"createTextField", 6},
    {"curveTo", 6},
    {"endFill", 6},
    {"getDepth", 6},
    {"lineStyle", 6},
    {"lineTo", 6},
    {"moveTo", 6},
    {"setMask", 6},
    {"enabled", 6},
    {"trackAsMenu", 6},
    {"useHandCursor", 6},
    // Version 7.
    {"getInstanceAtDepth", 7},
    {"getNextHighestDepth", 7},
    {"getSWFVersion", 7},
    {"getTextSnapshot", 7},
    // Version 8.
    {"attachBitmap", 8},
    {"beginBitmapFill", 8},
    {"getRect", 8},
    {"lineGradientStyle", 8},
    {"transform", 8},
};
} // namespace

void RemoveNewerMovieClipMembers(ActionInterpreter& in, Builtins& b)
{
    for (const FirstVersion& m : kMovieClipMembers)
        if (in.Version() < m.version)
            b.movieClip->Remove(in.Key(m.name));
}

} // namespace swf
