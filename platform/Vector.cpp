#include "platform/Vector.h"

#include <cmath>
#include <cstdint>
#include <cstring>

float palInvSqrt(float f)
{
    // The bits are moved with memcpy: reading a float through an int
    // pointer is undefined behaviour.
    int32_t i;
    std::memcpy(&i, &f, sizeof i);
    i = 0x5F3759DF - (i >> 1);
    float y;
    std::memcpy(&y, &i, sizeof y);
    return y * (1.5f - f * 0.4999f * y * y);
}

float palAtan2(float a, float b)
{
    return std::atan2(a, b);
}

float palVector::Length() const
{
    return std::sqrt(x * x + y * y);
}

palVector& palVector::Normalize()
{
    // The bit trick gives a huge but finite factor for 0, and 0 times it is 0.
    float scale = palInvSqrt(Dot(*this));
    x *= scale;
    y *= scale;
    return *this;
}

palVector& palVector::Rotate(float angle)
{
    float c = std::cos(angle);
    float s = std::sin(angle);
    float rotatedX = x * c - y * s;
    y = x * s + y * c;
    x = rotatedX;
    return *this;
}

float palVector::Angle() const
{
    return palAtan2(y, x);
}

float palVector::Angle(const palVector& v) const
{
    return palAtan2(x * v.y - y * v.x, x * v.x + y * v.y);
}
