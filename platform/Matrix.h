#pragma once
// Small 4x4 matrix maths for the renderer. Matrices are row-vector matrices
// (a point is a row multiplied from the left), so A * B applies A first, then B.

struct Matrix4 {
    float m[4][4];

    static Matrix4 Identity();
    static Matrix4 Scaling(float sx, float sy, float sz);
    static Matrix4 Translation(float tx, float ty, float tz);
    static Matrix4 RotationZ(float angle);
    // Left-handed orthographic projection of the box l..r, b..t, zn..zf.
    static Matrix4 OrthoOffCenterLH(float l, float r, float b, float t, float zn, float zf);

    Matrix4 operator*(const Matrix4& other) const;
    bool operator==(const Matrix4& other) const;
    bool operator!=(const Matrix4& other) const { return !(*this == other); }
    const float* Data() const { return &m[0][0]; }
};
