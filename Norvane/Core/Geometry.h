#pragma once
// Small geometry and text helpers shared by the engine and the scene layer:
// the 2 x 3 affine matrix of drawing transforms, rectangles in which the
// all-zero rectangle means "no rectangle", points, and hexadecimal and
// path texts. Comparisons use exact float equality on purpose.

#include <string>

struct palQuad;

namespace Norvane {

// Maps (x, y) to (a*x + c*y + tx, b*x + d*y + ty). Every operation applies
// its transform after the existing one, so scale, rotate, then translate
// is built by calling Scale, Rotate and Translate in that order.
struct SAffineMatrix {
    float a, b, c, d, tx, ty;

    SAffineMatrix();  // the identity
    SAffineMatrix(float a, float b, float c, float d, float tx, float ty);

    void SetIdentity();
    // This becomes m x this: this matrix applies first, m second.
    void Multiply(const SAffineMatrix& m);
    // Radians; with y growing downwards a positive angle turns clockwise.
    void Rotate(float angle);
    void Scale(float sx, float sy);
    void Translate(float tx, float ty);
};

// Moves the four corners of q to their images under m; colours, depths
// and texture coordinates stay.
void TransformQuad(palQuad& q, const SAffineMatrix& m);

// Covers x to x + width and y to y + height.
struct SRect {
    float x, y, width, height;

    // Only the all-zero rectangle is empty; a zero-size one elsewhere is not.
    bool IsEmpty() const;
    bool IsNotEmpty() const { return !IsEmpty(); }
};

// The empty rectangle: stands for no rectangle at all.
extern const SRect EMPTY_RECT;

// An empty argument is ignored and the other one is the result.
SRect UnionRect(const SRect& a, const SRect& b);
// An empty argument is ignored; disjoint rectangles give EMPTY_RECT, while
// rectangles sharing only an edge give a zero-width (or zero-height) one.
SRect IntersectRect(const SRect& a, const SRect& b);

struct SPoint {
    float x, y;

    bool operator==(const SPoint& other) const { return x == other.x && y == other.y; }
    bool operator!=(const SPoint& other) const { return !(*this == other); }
    bool IsZero() const { return x == 0.0f && y == 0.0f; }
    bool IsNotZero() const { return !IsZero(); }
};

// Turns p about centre by angle (radians).
void RotatePoint(SPoint& p, const SPoint& centre, float angle);

// Single-precision maths.
float Sin(float angle);
float Cos(float angle);
float Pow(float base, float exponent);
// value limited to [low, high]; NaN gives low.
float Clamp(float value, float low, float high);
// Truncated toward zero; values beyond the integer range are clamped to it,
// and a value that is not a number counts as 0.
int WholePixels(float value);

// Reads every character as one hexadecimal digit, keeping the last eight:
// "0"-"9", "a"-"f", "A"-"F" are their values, ":" to "?" give 10 to 15 and
// any other character gives 15. So "0xFF00FF00" and "FF00FF00" agree.
unsigned HexToUInt(const char* text);
// "0x" and eight upper-case digits: 255 gives "0x000000FF".
std::string UIntToHex(unsigned value);

// The lines a text takes: 1 plus its line-feed bytes.
int CountTextLines(const std::string& text);

// Puts the program's folder (ending with "\") in front of a relative path,
// then turns every "/" into "\". A path with a drive letter ("C:...") or
// starting with "/" or "\" is already absolute and only has its slashes
// turned.
void MakeAbsolutePath(std::string& path);

}  // namespace Norvane
