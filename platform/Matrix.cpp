#include "platform/Matrix.h"

#include <cmath>

Matrix4 Matrix4::Identity() {
    return Scaling(1.0f, 1.0f, 1.0f);
}

Matrix4 Matrix4::Scaling(float sx, float sy, float sz) {
    Matrix4 r = {};
    r.m[0][0] = sx;
    r.m[1][1] = sy;
    r.m[2][2] = sz;
    r.m[3][3] = 1.0f;
    return r;
}

Matrix4 Matrix4::Translation(float tx, float ty, float tz) {
    Matrix4 r = Identity();
    r.m[3][0] = tx;
    r.m[3][1] = ty;
    r.m[3][2] = tz;
    return r;
}

Matrix4 Matrix4::RotationZ(float angle) {
    Matrix4 r = Identity();
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    r.m[0][0] = c;
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    return r;
}

Matrix4 Matrix4::OrthoOffCenterLH(float l, float r, float b, float t, float zn, float zf) {
    Matrix4 o = Identity();
    o.m[0][0] = 2.0f / (r - l);
    o.m[1][1] = 2.0f / (t - b);
    o.m[2][2] = 1.0f / (zf - zn);
    o.m[3][0] = (l + r) / (l - r);
    o.m[3][1] = (t + b) / (b - t);
    o.m[3][2] = zn / (zn - zf);
    return o;
}

Matrix4 Matrix4::operator*(const Matrix4& other) const {
    Matrix4 r = {};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                r.m[i][j] += m[i][k] * other.m[k][j];
    return r;
}

bool Matrix4::operator==(const Matrix4& other) const {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m[i][j] != other.m[i][j])
                return false;
    return true;
}
