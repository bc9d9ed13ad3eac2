#pragma once
// Hit tests as the mouse meets the stage: what a mask hides is not there,
// be the mask a clip layer (an object placed with a clip depth) or a clip
// a script set with setMask. They follow what the renderer draws.
// Everything is in twips.

#include <cstdint>
#include <set>

#include "swf/DisplayList.h"

namespace swf {

class MouseHit {
public:
    // (x, y): the point of the stage; `root`: the main timeline.
    MouseHit(const Movie& movie, const TimelineState& root, double x, double y);
    double X() const { return x_; }
    double Y() const { return y_; }

    // The depths of `clip`'s list that its clip layers hide at the point,
    // (lx, ly) being the point in the clip's space.
    std::set<uint16_t> Hidden(const TimelineState& clip, double lx, double ly) const;
    // True for a clip that takes no mouse at the point whatever it draws:
    // one masking another (it is not drawn), or one whose setMask mask
    // leaves the point out.
    bool MaskedOut(const TimelineState& clip) const;
    // Whether the point, (lx, ly) in the clip's space, lies on what the
    // clip shows.
    bool Shows(const TimelineState& clip, double lx, double ly) const;

private:
    // `inMask`: drawing a mask's shape, where masks set by script count not
    // and what clip layers cover is left out.
    std::set<uint16_t> Hidden(const TimelineState& clip, double x, double y, bool inMask, int nesting) const;
    bool ListShows(const TimelineState& clip, double x, double y, bool inMask, int nesting) const;
    bool ObjectShows(const DisplayObject& o, double x, double y, bool inMask, int nesting) const;

    const Movie& movie_;
    const TimelineState& root_;
    double x_, y_;
};

} // namespace swf
