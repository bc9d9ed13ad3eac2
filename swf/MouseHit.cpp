#include "swf/MouseHit.h"

#include <algorithm>
#include <vector>

#include "swf/Button.h"
#include "swf/ClipGeometry.h"
#include "swf/Drawing.h"

namespace swf {

MouseHit::MouseHit(const Movie& movie, const TimelineState& root, double x, double y)
    : movie_(movie), root_(root), x_(x), y_(y)
{
}

std::set<uint16_t> MouseHit::Hidden(const TimelineState& clip, double lx, double ly) const
{
    return Hidden(clip, lx, ly, false, 0);
}

std::set<uint16_t> MouseHit::Hidden(const TimelineState& clip, double x, double y, bool inMask, int nesting) const
{
    // A clip layer covers the depths after its own up to its clip depth,
    // but no further than a layer it lies under: the ranges nest.
    struct Layer {
        uint16_t last;
        bool shows;
    };
    std::set<uint16_t> hidden;
    std::vector<Layer> open;
    size_t hiding = 0; // open layers that leave the point out
    for (const auto& [depth, o] : clip.Objects()) {
        while (!open.empty() && depth > open.back().last) {
            hiding -= open.back().shows ? 0 : 1;
            open.pop_back();
        }
        if (o.place.clipDepth == 0) {
            if (hiding > 0)
                hidden.insert(depth);
            continue;
        }
        const uint16_t last = open.empty() ? o.place.clipDepth : std::min(o.place.clipDepth, open.back().last);
        double lx = 0, ly = 0;
        const bool shows = !inMask && hiding == 0 && o.place.visible && ToLocal(o.place.matrix, x, y, lx, ly) &&
                           ObjectShows(o, lx, ly, true, nesting);
        open.push_back({last, shows});
        hiding += shows ? 0 : 1;
    }
    return hidden;
}

bool MouseHit::MaskedOut(const TimelineState& clip) const
{
    if (clip.maskOf && MasksClip(clip, root_.Find(clip.maskOf)))
        return true;
    const TimelineState* mask = clip.maskClip ? root_.Find(clip.maskClip) : nullptr;
    if (!mask)
        return false;
    double mx = 0, my = 0;
    return !ToLocal(ClipToStage(*mask), x_, y_, mx, my) || !ListShows(*mask, mx, my, true, 0);
}

bool MouseHit::Shows(const TimelineState& clip, double lx, double ly) const
{
    return ListShows(clip, lx, ly, false, 0);
}

bool MouseHit::ListShows(const TimelineState& clip, double x, double y, bool inMask, int nesting) const
{
    if (nesting >= kMaxNesting)
        return false;
    if (const Drawing* d = clip.drawing.get())
        if (InsideFill(d->shape, x, y))
            return true;
    const std::set<uint16_t> hidden = Hidden(clip, x, y, inMask, nesting);
    for (const auto& [depth, o] : clip.Objects()) {
        if (!o.place.visible || o.place.clipDepth != 0 || hidden.count(depth) ||
            (o.sprite && !inMask && MaskedOut(*o.sprite)))
            continue;
        double lx = 0, ly = 0;
        if (ToLocal(o.place.matrix, x, y, lx, ly) && ObjectShows(o, lx, ly, inMask, nesting))
            return true;
    }
    return false;
}

bool MouseHit::ObjectShows(const DisplayObject& o, double x, double y, bool inMask, int nesting) const
{
    if (o.sprite)
        return ListShows(*o.sprite, x, y, inMask, nesting + 1);
    return ObjectHit(movie_, o, x, y);
}

} // namespace swf
