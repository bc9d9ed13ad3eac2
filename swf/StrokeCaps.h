#pragma once
// Line ends drawn as shapes of their own, for lines whose start and end
// caps differ (the rasteriser has one cap style for both ends).

#include "swf/Shape.h"

typedef struct _cairo cairo_t;

namespace swf {

// Adds to the path of `cr` the caps of the outline's open subpaths, in the
// outline's own space; a subpath whose ends meet is closed (no caps) unless
// `closeLoops` is false.
void AppendCaps(cairo_t* cr, const Outline& outline, Cap start, Cap end, double halfWidth, bool closeLoops);

} // namespace swf
