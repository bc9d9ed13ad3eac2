#pragma once
// Lines and fills a script draws into a clip (moveTo, lineTo, beginFill...),
// kept as a shape drawn under the clip's children.

#include "swf/Shape.h"

namespace swf {

struct Drawing {
    CompiledShape shape; // each fill and each run of one pen has its own style set
    Point pen;           // twips
    // Edge extents with and without the pens' widths, twips.
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    double sxMin = 0, sxMax = 0, syMin = 0, syMax = 0;
    bool empty = true;

    void MoveTo(Point p);
    void LineTo(Point p);
    void CurveTo(Point control, Point anchor);
    // Ends an open fill (closing it back to where it began) and starts one.
    void BeginFill(const FillStyle& fill);
    void EndFill();
    // The pen of the edges that follow; `none` draws no lines.
    void SetPen(const LineStyle& style, bool none);
    void Clear();
    // Set once the drawing reached its size limit; what comes after is dropped.
    bool Full() const { return points_ >= kMaxPoints; }
    static constexpr size_t kMaxPoints = 200000;
    // About the bytes the drawing holds, for the scripts' data limits.
    size_t HeldBytes() const;

private:
    Outline* OpenLine();
    bool Room(size_t points);
    size_t points_ = 0;
    void Grow(Point p, double halfPen);
    long fill_ = -1; // index in shape.fills of the open fill
    Point fillStart_;
    long line_ = -1; // index in shape.lines of the current stroke
    bool hasPen_ = false;
    LineStyle pen_;
};

} // namespace swf
