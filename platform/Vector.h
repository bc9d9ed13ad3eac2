#pragma once
// A 2-D vector of single-precision floats, with the fast inverse square root
// that normalises it.

// 1 / sqrt(f) by the bit trick with one Newton step: good to about 0.2 %.
float palInvSqrt(float f);

// atan2(a, b) in single precision.
float palAtan2(float a, float b);

class palVector {
public:
    float x;
    float y;

    palVector(float x = 0.0f, float y = 0.0f) : x(x), y(y) {}

    palVector operator-(const palVector& v) const { return palVector(x - v.x, y - v.y); }
    palVector operator+(const palVector& v) const { return palVector(x + v.x, y + v.y); }
    palVector operator*(float scale) const { return palVector(x * scale, y * scale); }
    palVector& operator+=(const palVector& v)
    {
        x += v.x;
        y += v.y;
        return *this;
    }
    palVector& operator*=(float scale)
    {
        x *= scale;
        y *= scale;
        return *this;
    }

    float Dot(const palVector& v) const { return x * v.x + y * v.y; }
    float Length() const;
    // Scales to about unit length; a zero vector stays zero.
    palVector& Normalize();
    // Turns by angle radians towards increasing y.
    palVector& Rotate(float angle);
    // The angle to the x axis.
    float Angle() const;
    // The signed angle from this vector to v, in (-pi, pi].
    float Angle(const palVector& v) const;
};
