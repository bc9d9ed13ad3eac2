#include "Norvane/Core/Geometry.h"

#include "host/FileSystem.h"
#include "host/WholeNumber.h"
#include "platform/PAL.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace Norvane {

const SRect EMPTY_RECT = {0.0f, 0.0f, 0.0f, 0.0f};

SAffineMatrix::SAffineMatrix() : a(1), b(0), c(0), d(1), tx(0), ty(0) {}

SAffineMatrix::SAffineMatrix(float a, float b, float c, float d, float tx, float ty)
    : a(a), b(b), c(c), d(d), tx(tx), ty(ty)
{
}

void SAffineMatrix::SetIdentity()
{
    *this = SAffineMatrix();
}

void SAffineMatrix::Multiply(const SAffineMatrix& m)
{
    *this = SAffineMatrix(m.a * a + m.c * b, m.b * a + m.d * b,
                          m.a * c + m.c * d, m.b * c + m.d * d,
                          m.a * tx + m.c * ty + m.tx, m.b * tx + m.d * ty + m.ty);
}

void SAffineMatrix::Rotate(float angle)
{
    float cosine = Cos(angle), sine = Sin(angle);
    Multiply(SAffineMatrix(cosine, sine, -sine, cosine, 0, 0));
}

void SAffineMatrix::Scale(float sx, float sy)
{
    Multiply(SAffineMatrix(sx, 0, 0, sy, 0, 0));
}

void SAffineMatrix::Translate(float tx, float ty)
{
    Multiply(SAffineMatrix(1, 0, 0, 1, tx, ty));
}

void TransformQuad(palQuad& q, const SAffineMatrix& m)
{
    for (palVertex& v : q.v) {
        float x = v.x, y = v.y;
        v.x = m.a * x + m.c * y + m.tx;
        v.y = m.b * x + m.d * y + m.ty;
    }
}

bool SRect::IsEmpty() const
{
    return x == 0.0f && y == 0.0f && width == 0.0f && height == 0.0f;
}

SRect UnionRect(const SRect& a, const SRect& b)
{
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    float x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(a.x + a.width, b.x + b.width) - x, std::max(a.y + a.height, b.y + b.height) - y};
}

SRect IntersectRect(const SRect& a, const SRect& b)
{
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    float x = std::max(a.x, b.x), y = std::max(a.y, b.y);
    SRect result = {x, y, std::min(a.x + a.width, b.x + b.width) - x, std::min(a.y + a.height, b.y + b.height) - y};
    if (result.width < 0.0f || result.height < 0.0f)
        return EMPTY_RECT;
    return result;
}

void RotatePoint(SPoint& p, const SPoint& centre, float angle)
{
    float cosine = Cos(angle), sine = Sin(angle);
    float dx = p.x - centre.x, dy = p.y - centre.y;
    p.x = centre.x + cosine * dx - sine * dy;
    p.y = centre.y + sine * dx + cosine * dy;
}

float Sin(float angle)
{
    return std::sin(angle);
}

float Cos(float angle)
{
    return std::cos(angle);
}

float Pow(float base, float exponent)
{
    return std::pow(base, exponent);
}

float Clamp(float value, float low, float high)
{
    // Written this way round so that NaN ends up at the low end.
    return value > low ? (value < high ? value : high) : low;
}

int WholePixels(float value)
{
    return host::WholeNumber(value);
}

unsigned HexToUInt(const char* text)
{
    unsigned result = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        unsigned code = *p;
        // Fold "a"-"f" and then "A"-"F" down to follow "9" (":" to "?").
        if (code >= 'a')
            code -= 'a' - ('9' + 1);
        else if (code >= 'A')
            code -= 'A' - ('9' + 1);
        unsigned digit = code >= '0' ? std::min(code - '0', 15u) : 15u;
        result = result * 16 + digit;
    }
    return result;
}

std::string UIntToHex(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

int CountTextLines(const std::string& text)
{
    return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

void MakeAbsolutePath(std::string& path)
{
    bool hasDrive = path.size() >= 2 && path[1] == ':';
    bool rooted = !path.empty() && (path[0] == '/' || path[0] == '\\');
    if (!hasDrive && !rooted) {
        std::string program = host::ExecutablePath();
        path = program.substr(0, program.rfind('/') + 1) + path;
    }
    std::replace(path.begin(), path.end(), '/', '\\');
}

}  // namespace Norvane
