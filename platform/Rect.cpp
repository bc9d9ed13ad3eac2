#include "platform/Rect.h"

#include <algorithm>
#include <cmath>

void palRect::Encapsulate(float x, float y)
{
    if (clean) {
        x1 = x2 = x;
        y1 = y2 = y;
        clean = false;
        return;
    }
    if (x < x1)
        x1 = x;
    if (x > x2)
        x2 = x;
    if (y < y1)
        y1 = y;
    if (y > y2)
        y2 = y;
}

bool palRect::TestPoint(float x, float y) const
{
    return x >= x1 && x < x2 && y >= y1 && y < y2;
}

bool palRect::Intersect(const palRect& other) const
{
    return std::fabs(x1 + x2 - other.x1 - other.x2) < (x2 - x1 + other.x2 - other.x1) &&
           std::fabs(y1 + y2 - other.y1 - other.y2) < (y2 - y1 + other.y2 - other.y1);
}

float palRect::Left() const
{
    return std::min(x1, x2);
}

float palRect::Top() const
{
    return std::min(y1, y2);
}

float palRect::Right() const
{
    return std::max(x1, x2);
}

float palRect::Bottom() const
{
    return std::max(y1, y2);
}
