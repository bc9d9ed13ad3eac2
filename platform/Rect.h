#pragma once
// An axis-aligned rectangle that can grow around points.

#include "platform/Vector.h"

class palRect {
public:
    float x1;
    float y1;
    float x2;
    float y2;
    // True while the rectangle holds no point.
    bool clean;

    // Holds no point yet.
    palRect() : x1(0.0f), y1(0.0f), x2(0.0f), y2(0.0f), clean(true) {}
    palRect(float x1, float y1, float x2, float y2) : x1(x1), y1(y1), x2(x2), y2(y2), clean(false) {}

    void Clear() { clean = true; }
    // Grows to hold (x, y); the first point of a clean rectangle is the rectangle.
    void Encapsulate(float x, float y);
    // Left and top edges are inside, right and bottom edges outside.
    bool TestPoint(float x, float y) const;
    // Rectangles that only touch do not intersect.
    bool Intersect(const palRect& other) const;

    // Edges and corners whichever order the coordinates are in.
    float Left() const;
    float Top() const;
    float Right() const;
    float Bottom() const;
    palVector TopLeft() const { return palVector(Left(), Top()); }
    palVector TopRight() const { return palVector(Right(), Top()); }
    palVector BottomLeft() const { return palVector(Left(), Bottom()); }
    palVector BottomRight() const { return palVector(Right(), Bottom()); }
};
