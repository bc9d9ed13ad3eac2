#pragma once
// Plain value types shared by the reader, the display list and the renderer.
// Geometry is kept in twips (1/20 pixel) as stored in the file.

#include <cmath>
#include <cstdint>

namespace swf {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

struct Rect {
    int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    int32_t Width() const { return xMax - xMin; }
    int32_t Height() const { return yMax - yMin; }
};

// x' = a*x + c*y + tx ; y' = b*x + d*y + ty (the file's scale/rotate/skew order).
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    // this applied after `inner`.
    Matrix operator*(const Matrix& inner) const
    {
        Matrix m;
        m.a = a * inner.a + c * inner.b;
        m.b = b * inner.a + d * inner.b;
        m.c = a * inner.c + c * inner.d;
        m.d = b * inner.c + d * inner.d;
        m.tx = a * inner.tx + c * inner.ty + tx;
        m.ty = b * inner.tx + d * inner.ty + ty;
        return m;
    }
    double Determinant() const { return a * d - b * c; }
    // Finite and far enough from flat to draw through or invert.
    bool Usable() const
    {
        const double det = Determinant();
        return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) && std::isfinite(tx) &&
               std::isfinite(ty) && std::isfinite(det) && std::fabs(det) > 1e-18;
    }
    // The inverse; false when the determinant is zero or not finite.
    bool Invert(Matrix& out) const
    {
        const double det = Determinant();
        if (det == 0 || !std::isfinite(det))
            return false;
        out.a = d / det;
        out.b = -b / det;
        out.c = -c / det;
        out.d = a / det;
        out.tx = (c * ty - d * tx) / det;
        out.ty = (b * tx - a * ty) / det;
        return true;
    }
    static Matrix Translate(double x, double y)
    {
        Matrix m;
        m.tx = x;
        m.ty = y;
        return m;
    }
    static Matrix Scale(double sx, double sy)
    {
        Matrix m;
        m.a = sx;
        m.d = sy;
        return m;
    }
};

// Per channel: out = in * mult / 256 + add, clamped to 0..255.
struct ColorTransform {
    int32_t rMult = 256, gMult = 256, bMult = 256, aMult = 256;
    int32_t rAdd = 0, gAdd = 0, bAdd = 0, aAdd = 0;

    bool IsIdentity() const
    {
        return rMult == 256 && gMult == 256 && bMult == 256 && aMult == 256 && rAdd == 0 && gAdd == 0 &&
               bAdd == 0 && aAdd == 0;
    }
    bool operator==(const ColorTransform& o) const
    {
        return rMult == o.rMult && gMult == o.gMult && bMult == o.bMult && aMult == o.aMult && rAdd == o.rAdd &&
               gAdd == o.gAdd && bAdd == o.bAdd && aAdd == o.aAdd;
    }
    Rgba Apply(Rgba c) const
    {
        return Rgba{Channel(c.r, rMult, rAdd), Channel(c.g, gMult, gAdd), Channel(c.b, bMult, bAdd),
                    Channel(c.a, aMult, aAdd)};
    }
    // this applied after `inner`; terms are clamped so chains of extreme
    // factors cannot overflow.
    ColorTransform operator*(const ColorTransform& inner) const
    {
        ColorTransform t;
        t.rMult = Clamp(static_cast<int64_t>(rMult) * inner.rMult / 256);
        t.gMult = Clamp(static_cast<int64_t>(gMult) * inner.gMult / 256);
        t.bMult = Clamp(static_cast<int64_t>(bMult) * inner.bMult / 256);
        t.aMult = Clamp(static_cast<int64_t>(aMult) * inner.aMult / 256);
        t.rAdd = Clamp(static_cast<int64_t>(rMult) * inner.rAdd / 256 + rAdd);
        t.gAdd = Clamp(static_cast<int64_t>(gMult) * inner.gAdd / 256 + gAdd);
        t.bAdd = Clamp(static_cast<int64_t>(bMult) * inner.bAdd / 256 + bAdd);
        t.aAdd = Clamp(static_cast<int64_t>(aMult) * inner.aAdd / 256 + aAdd);
        return t;
    }

private:
    static uint8_t Channel(int32_t v, int32_t mult, int32_t add)
    {
        const int64_t out = static_cast<int64_t>(v) * mult / 256 + add;
        return static_cast<uint8_t>(out < 0 ? 0 : out > 255 ? 255 : out);
    }
    static int32_t Clamp(int64_t v) { return static_cast<int32_t>(v < -65536 ? -65536 : v > 65536 ? 65536 : v); }
};

} // namespace swf
