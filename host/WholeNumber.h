#pragma once
// Script numbers (doubles or floats) as ints. A plain conversion of a value
// outside the int range, an infinity or NaN is undefined; every conversion of
// a number that a script may have given goes through here.

#include <climits>
#include <cmath>

namespace host {

// Truncated toward zero and limited to [low, high]; NaN counts as 0 (and is
// then limited too).
inline int WholeNumber(double value, int low = INT_MIN, int high = INT_MAX)
{
    if (std::isnan(value))
        value = 0.0;
    const double truncated = std::trunc(value);
    if (truncated <= low)
        return low;
    if (truncated >= high)
        return high;
    return static_cast<int>(truncated);
}

} // namespace host
