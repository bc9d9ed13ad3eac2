#pragma once
// Where clips are: their extents in any clip's space, whether a point of
// the stage lies on what they draw, and their matrices to the stage.
// Everything is in twips.

#include "swf/DisplayList.h"

namespace swf {

struct Extent {
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    bool empty = true;
    void Add(double x, double y);
    void Add(const Extent& e);
    // The corners of a local box taken through `m`.
    void AddBox(const Matrix& m, double x0, double y0, double x1, double y1);
    bool Overlaps(const Extent& o) const
    {
        return !empty && !o.empty && xMin <= o.xMax && o.xMin <= xMax && yMin <= o.yMax && o.yMin <= yMax;
    }
};

// The placement of a clip in its parent's list, and its depth there; null
// for the main timeline.
DisplayObject* ClipPlacement(TimelineState& clip, uint16_t* depth = nullptr);
// Where the clip stands in the space around it: its placement in its
// parent's list, or the main timeline's place on the stage; null for a clip
// off every list.
Placement* ClipPlace(TimelineState& clip);
// The clip's own space to the stage's, the main timeline's place included.
Matrix ClipToStage(const TimelineState& clip);
// The space of `from` to that of `to`, composed along the path between
// them: up from `from` to their nearest common clip, then down to `to`.
// Only the way down is undone (see Undo), so a clip scaled to zero above
// them both, or on the way up, changes nothing.
Matrix ClipToClip(const TimelineState& from, const TimelineState& to);
// The inverse of `m`. Where `m` is flat (scaled to zero along an axis, or
// both) and a point cannot be told back, the point it gives is the one `m`
// takes nearest to the given one, and along the lost axis the origin.
Matrix Undo(const Matrix& m);
// The clip of that id under `root` (itself included), or null.
const TimelineState* FindTimeline(const TimelineState& root, uint64_t id);

// What `clip` draws (its drawing and its list), seen through `m`.
// `strokes`: pens widen the extent.
Extent ClipExtent(const Movie& movie, const TimelineState& clip, const Matrix& m, bool strokes = true);
// What one display object draws, seen through `m` (its own matrix not applied).
Extent ObjectExtent(const Movie& movie, const DisplayObject& o, const Matrix& m, bool strokes = true);

// Whether the point, in the clip's space, lies on a fill the clip draws
// (visible objects only).
bool ClipHit(const Movie& movie, const TimelineState& clip, double x, double y);
// Whether the point, in the object's own space, lies on what it draws.
bool ObjectHit(const Movie& movie, const DisplayObject& o, double x, double y);

} // namespace swf
