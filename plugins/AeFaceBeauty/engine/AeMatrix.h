// 4x4 float matrices in the GL convention: column-major, element k is row k % 4 of
// column k / 4, translation in elements 12..14; handed to GL untransposed.
#pragma once

namespace AE_TL {

struct AeMatrix4
{
    float m[16];
};

struct AeVec3
{
    float x;
    float y;
    float z;
};

struct AeVec4
{
    float x;
    float y;
    float z;
    float w;
};

void matrixSetIdentity(AeMatrix4 &m);
bool matrixIsIdentity(const AeMatrix4 &m);
// out = a x b; out may alias neither input nor both.
void matrixMultiply(const AeMatrix4 &a, AeMatrix4 &out, const AeMatrix4 &b);
void matrixTransformVec4(AeVec4 &out, const AeMatrix4 &m, const AeVec4 &v);
// False, with out unchanged, when the determinant is exactly 0.
bool matrixInvert(AeMatrix4 &out, const AeMatrix4 &m);
// m = m x R(angle, axis); the axis is used as given (not normalised).
void matrixRotate(AeMatrix4 &m, float angleDegrees, float x, float y, float z);
void matrixRotateRadians(AeMatrix4 &m, float angleRadians, float x, float y, float z);
void matrixScaleXY(AeMatrix4 &m, float sx, float sy);
void matrixScaleDiagonal(AeMatrix4 &m, float sx, float sy, float sz);
void matrixSetTranslationXY(AeMatrix4 &m, float x, float y);
void matrixSetTranslation(AeMatrix4 &m, float x, float y, float z);
void matrixTranslateXY(AeMatrix4 &m, float tx, float ty);
void matrixLookAt(AeMatrix4 &out, const AeVec3 &eye, const AeVec3 &centre, const AeVec3 &up);
void matrixPerspective(AeMatrix4 &out, float fovyRadians, float aspect, float nearZ, float farZ);
// Perspective whose plane z = 0 with the given half-height fills the view vertically.
void matrixPerspectiveFit(AeMatrix4 &out, float fovyRadians, float width, float height, float nearZ,
                          float farZ);

} // namespace AE_TL
