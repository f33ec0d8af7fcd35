/*
 * Builds and combines column-major 4x4 transforms for GL. Products apply their right-hand factor
 * to a vector first, so the rotate and translate calls, which multiply on the right, act in the
 * axes m already has. The set-translation calls instead overwrite elements, whatever m held
 * before. Projection helpers write a whole new matrix, and matrixPerspectiveFit chains a
 * projection with a translation through matrixMultiply. Results go through local storage wherever
 * an input may also be the output.
 */
#include "engine/AeMatrix.h"

#include <cmath>
#include <cstring>

namespace AE_TL {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

// Leaves a vector of zero or nearly zero length as it is instead of dividing by that length, so
// callers can get back a vector that is not of unit length.
void normalise(AeVec3 &v)
{
    const float lengthSq = v.x * v.x + v.y * v.y + v.z * v.z;
    if (lengthSq == 1.0f) {
        return;
    }
    const float length = std::sqrt(lengthSq);
    if (length < 2e-37f) {
        return;
    }
    v.x /= length;
    v.y /= length;
    v.z /= length;
}

AeVec3 cross(const AeVec3 &a, const AeVec3 &b)
{
    return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
}

float dot(const AeVec3 &a, const AeVec3 &b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

} // namespace

void matrixSetIdentity(AeMatrix4 &m)
{
    std::memset(m.m, 0, sizeof m.m);
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
}

bool matrixIsIdentity(const AeMatrix4 &m)
{
    for (int k = 0; k < 16; ++k) {
        // Multiples of 5 (0, 5, 10, 15) are the diagonal. The comparison is exact, so a matrix
        // with rounding error, or with a NaN, does not count as identity.
        const float expected = (k % 5 == 0) ? 1.0f : 0.0f;
        if (!(m.m[k] == expected)) {
            return false;
        }
    }
    return true;
}

void matrixMultiply(const AeMatrix4 &a, AeMatrix4 &out, const AeMatrix4 &b)
{
    // Collected in a local so that out may be the same object as a or b; matrixRotateRadians
    // relies on this when it passes m as both a and out.
    AeMatrix4 result;
    matrixSetIdentity(result);
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                // Row r of a times column c of b: k steps through the columns of a and down one
                // column of b.
                sum += a.m[k * 4 + r] * b.m[c * 4 + k];
            }
            result.m[c * 4 + r] = sum;
        }
    }
    out = result;
}

void matrixTransformVec4(AeVec4 &out, const AeMatrix4 &m, const AeVec4 &v)
{
    // The input is copied and the sum kept in r, so out and v may be the same vector.
    const float in[4] = { v.x, v.y, v.z, v.w };
    float r[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    for (int row = 0; row < 4; ++row) {
        for (int k = 0; k < 4; ++k) {
            r[row] += m.m[k * 4 + row] * in[k];
        }
    }
    out = { r[0], r[1], r[2], r[3] };
}

// Inverts by cofactors: inv receives the adjugate, which is then divided by the determinant. For
// the diagonal 2, 4, 1, 1, inv[0] is 4 and det is 2 * 4 = 8, so out.m[0] becomes 0.5. Since out is
// written only after all reads of the input, a matrix can be inverted in place.
bool matrixInvert(AeMatrix4 &out, const AeMatrix4 &matrix)
{
    const float *m = matrix.m;
    double inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14]
        + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15]
        - m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13]
        + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14]
        - m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15]
        - m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14]
        + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13]
        - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13]
        + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14]
        + m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14]
        - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13]
        + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13]
        - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10]
        - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10]
        + m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9]
        - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9]
        + m[8] * m[1] * m[6] - m[8] * m[2] * m[5];

    // Expands along the first column (m[0] to m[3]), reusing the cofactors already in the first
    // row of the adjugate (inv[0], inv[4], inv[8], inv[12]).
    const double det = static_cast<double>(m[0]) * inv[0] + static_cast<double>(m[1]) * inv[4]
        + static_cast<double>(m[2]) * inv[8] + static_cast<double>(m[3]) * inv[12];
    if (det == 0.0) {
        return false;
    }
    const double scale = 1.0 / det;
    for (int k = 0; k < 16; ++k) {
        out.m[k] = static_cast<float>(inv[k] * scale);
    }
    return true;
}

// Builds a counter-clockwise rotation, seen with the axis pointing at the viewer, and multiplies
// it onto the right of m. About z by a quarter turn, c is 0 and s is 1, so (1, 0, 0) goes to (0,
// 1, 0).
void matrixRotateRadians(AeMatrix4 &m, float angle, float x, float y, float z)
{
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    AeMatrix4 r;
    matrixSetIdentity(r);
    // The three exact unit axes need only four elements and leave the rest exactly 0 or 1. Any
    // other axis, (0, 0, -1) included, takes the general formula below.
    if (x == 1.0f && y == 0.0f && z == 0.0f) {
        r.m[5] = c;
        r.m[6] = s;
        r.m[9] = -s;
        r.m[10] = c;
    } else if (x == 0.0f && y == 1.0f && z == 0.0f) {
        r.m[0] = c;
        r.m[2] = -s;
        r.m[8] = s;
        r.m[10] = c;
    } else if (x == 0.0f && y == 0.0f && z == 1.0f) {
        r.m[0] = c;
        r.m[1] = s;
        r.m[4] = -s;
        r.m[5] = c;
    } else {
        // Axis-angle formula; it gives a pure rotation only for an axis of length 1, so callers
        // with another axis must normalise it first.
        const float t = 1.0f - c;
        r.m[0] = x * x * t + c;
        r.m[1] = x * y * t + z * s;
        r.m[2] = x * z * t - y * s;
        r.m[4] = x * y * t - z * s;
        r.m[5] = y * y * t + c;
        r.m[6] = y * z * t + x * s;
        r.m[8] = x * z * t + y * s;
        r.m[9] = y * z * t - x * s;
        r.m[10] = z * z * t + c;
    }
    matrixMultiply(m, m, r);
}

void matrixRotate(AeMatrix4 &m, float angleDegrees, float x, float y, float z)
{
    matrixRotateRadians(m, angleDegrees * kDegreesToRadians, x, y, z);
}

// Scales the whole first and second columns, which equals m x S(sx, sy, 1) for any m, rotated ones
// included.
void matrixScaleXY(AeMatrix4 &m, float sx, float sy)
{
    for (int r = 0; r < 4; ++r) {
        m.m[r] *= sx;
        m.m[4 + r] *= sy;
    }
}

// Touches only three diagonal elements. This equals m x S while the other elements of the first
// three columns are zero; on a rotated matrix it gives a different result from scaling whole
// columns.
void matrixScaleDiagonal(AeMatrix4 &m, float sx, float sy, float sz)
{
    m.m[0] *= sx;
    m.m[5] *= sy;
    m.m[10] *= sz;
}

// Replaces the x and y offsets and keeps z, unlike matrixTranslateXY, which adds to them.
void matrixSetTranslationXY(AeMatrix4 &m, float x, float y)
{
    m.m[12] = x;
    m.m[13] = y;
}

void matrixSetTranslation(AeMatrix4 &m, float x, float y, float z)
{
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
}

// Computes m = m x T(tx, ty, 0), so the offset passes through the scale and rotation already in m:
// after a scale of 2 in x, tx = 3 moves the origin by 6.
void matrixTranslateXY(AeMatrix4 &m, float tx, float ty)
{
    for (int r = 0; r < 4; ++r) {
        m.m[12 + r] += m.m[r] * tx + m.m[4 + r] * ty;
    }
}

// Writes a view matrix whose rows are the camera's right, up and backward axes. From eye (0, 0, 5)
// to the origin with up (0, 1, 0), the axes come out as x, y and z, and out.m[14] is -5. The eye
// must differ from centre and up must not be parallel to the view line; otherwise a cross product
// is zero, normalise leaves it zero and the matrix loses an axis.
void matrixLookAt(AeMatrix4 &out, const AeVec3 &eye, const AeVec3 &centre, const AeVec3 &up)
{
    // Points from the centre back to the eye, because a GL camera looks along its negative z axis.
    AeVec3 f { eye.x - centre.x, eye.y - centre.y, eye.z - centre.z };
    normalise(f);
    AeVec3 s = cross(up, f);
    normalise(s);
    AeVec3 u = cross(f, s);
    normalise(u);
    matrixSetIdentity(out);
    out.m[0] = s.x;
    out.m[4] = s.y;
    out.m[8] = s.z;
    out.m[1] = u.x;
    out.m[5] = u.y;
    out.m[9] = u.z;
    out.m[2] = f.x;
    out.m[6] = f.y;
    out.m[10] = f.z;
    // Minus the eye's position along each axis, which brings the eye to the origin of view space.
    out.m[12] = -dot(s, eye);
    out.m[13] = -dot(u, eye);
    out.m[14] = -dot(f, eye);
}

// Maps view depth -nearZ to -1 and -farZ to 1 after the divide by w. With nearZ 1 and farZ 3,
// m[10] is -2 and m[14] is -3: z = -1 gives -1 / 1, and z = -3 gives 3 / 3. The angle and aspect
// must not be zero, nor may the two depths be equal.
void matrixPerspective(AeMatrix4 &out, float fovyRadians, float aspect, float nearZ, float farZ)
{
    const float t = std::tan(fovyRadians / 2.0f);
    std::memset(out.m, 0, sizeof out.m);
    out.m[0] = 1.0f / (t * aspect);
    out.m[5] = 1.0f / t;
    out.m[10] = -(farZ + nearZ) / (farZ - nearZ);
    // Makes w equal to -z, which is what shrinks distant points in the divide.
    out.m[11] = -1.0f;
    out.m[14] = -(2.0f * farZ * nearZ) / (farZ - nearZ);
}

void matrixPerspectiveFit(AeMatrix4 &out, float fovyRadians, float width, float height, float nearZ,
                          float farZ)
{
    AeMatrix4 projection;
    matrixPerspective(projection, fovyRadians, width / height, nearZ, farZ);
    AeMatrix4 translation;
    matrixSetIdentity(translation);
    // At distance d the view reaches d * tan(fovy / 2) up and down, so d = height / tan fits the
    // half-height exactly. For 90 degrees and height 2 the plane moves to z = -2, and y = 2 lands
    // on 2 / 2 = 1. That distance must lie between nearZ and farZ for the plane to be visible.
    translation.m[14] = -(height / std::tan(fovyRadians / 2.0f));
    matrixMultiply(projection, out, translation);
}

} // namespace AE_TL
