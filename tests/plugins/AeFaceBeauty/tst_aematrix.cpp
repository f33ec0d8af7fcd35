// 4x4 matrix maths against hand-worked values.
#include "engine/AeMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace AE_TL;

namespace {

AeMatrix4 identity()
{
    AeMatrix4 m;
    matrixSetIdentity(m);
    return m;
}

// Fills the elements in storage order, so each group of four values is a column and the last group
// holds the translation. Missing values stay zero; more than 16 would run past the array.
AeMatrix4 fromColumns(std::initializer_list<float> values)
{
    AeMatrix4 m {};
    int k = 0;
    for (float v : values) {
        m.m[k++] = v;
    }
    return m;
}

// A tolerance of 0 asks for equal values, which the refused inversion uses to show that nothing
// was written.
void expectMatrixNear(const AeMatrix4 &got, const AeMatrix4 &want, float tolerance = 1e-5f)
{
    for (int k = 0; k < 16; ++k) {
        EXPECT_NEAR(got.m[k], want.m[k], tolerance) << "element " << k;
    }
}

} // namespace

TEST(AeMatrix, IdentityIsExact)
{
    AeMatrix4 m = identity();
    EXPECT_TRUE(matrixIsIdentity(m));
    // Even a z shift of 1e-30 counts, so the identity test has no tolerance.
    m.m[14] = 1e-30f;
    EXPECT_FALSE(matrixIsIdentity(m));
    m = identity();
    // NaN compares false with everything, so a test that only looked for a large difference would
    // take this matrix for the identity.
    m.m[0] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(matrixIsIdentity(m));
}

TEST(AeMatrix, MultiplyIsColumnMajor)
{
    // A translates by (1, 2, 3); B scales by (2, 3, 4).  A x B scales first, then moves.
    AeMatrix4 a = identity();
    matrixSetTranslation(a, 1, 2, 3);
    AeMatrix4 b = identity();
    matrixScaleDiagonal(b, 2, 3, 4);
    AeMatrix4 out;
    // The output is the middle argument, between the two factors.
    matrixMultiply(a, out, b);
    expectMatrixNear(out, fromColumns({ 2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1 }));
    matrixMultiply(b, out, a);
    // Moving first means that the shift is scaled too: 1 x 2, 2 x 3 and 3 x 4.
    expectMatrixNear(out, fromColumns({ 2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 2, 6, 12, 1 }));

    // The output may be one of the inputs.
    matrixMultiply(a, a, b);
    expectMatrixNear(a, fromColumns({ 2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1 }));
}

TEST(AeMatrix, RotationsByExactAxes)
{
    AeMatrix4 m = identity();
    matrixRotate(m, 90.0f, 0, 0, 1);
    AeVec4 p {};
    // A positive quarter turn about z takes +x to +y.
    matrixTransformVec4(p, m, { 1, 0, 0, 1 });
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.y, 1.0f, 1e-6f);
    EXPECT_NEAR(p.z, 0.0f, 1e-6f);
    EXPECT_NEAR(p.w, 1.0f, 1e-6f);

    m = identity();
    matrixRotate(m, 90.0f, 1, 0, 0);
    // About x, +y goes to +z (second column) and +z to -y (third column).
    expectMatrixNear(m, fromColumns({ 1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1 }));

    m = identity();
    matrixRotateRadians(m, static_cast<float>(M_PI / 2), 0, 1, 0);
    expectMatrixNear(m, fromColumns({ 0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1 }));
}

TEST(AeMatrix, RotationAboutUnnormalisedAxisUsesGeneralFormula)
{
    // Axis (0, 0, 2) at 90 degrees: s = 1, c = 0, t = 1.
    AeMatrix4 m = identity();
    matrixRotate(m, 90.0f, 0, 0, 2);
    // The axis length is not divided out: the z diagonal is 2 x 2 x t + c = 4 and the sine terms
    // are 2 x s = 2, so a caller who wants a pure rotation must pass a unit axis.
    expectMatrixNear(m, fromColumns({ 0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1 }));

    // Axis (0, 0, -1) turns the other way round.
    m = identity();
    matrixRotate(m, 90.0f, 0, 0, -1);
    AeVec4 p {};
    matrixTransformVec4(p, m, { 1, 0, 0, 1 });
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.y, -1.0f, 1e-6f);
}

TEST(AeMatrix, RotatePostMultiplies)
{
    // Translate then rotate: the rotation applies to the point before the translation.
    AeMatrix4 m = identity();
    matrixSetTranslationXY(m, 10, 0);
    matrixRotate(m, 90.0f, 0, 0, 1);
    AeVec4 p {};
    matrixTransformVec4(p, m, { 1, 0, 0, 1 });
    // The point turns to (0, 1) and then moves to (10, 1); the other order would give (0, 11).
    EXPECT_NEAR(p.x, 10.0f, 1e-5f);
    EXPECT_NEAR(p.y, 1.0f, 1e-5f);
}

TEST(AeMatrix, InvertGivesTheInverseOrRefuses)
{
    AeMatrix4 m = identity();
    matrixSetTranslation(m, 4, -2, 1);
    matrixScaleDiagonal(m, 2, 4, 0.5f);
    AeMatrix4 inverse;
    ASSERT_TRUE(matrixInvert(inverse, m));
    // The scales become 1/2, 1/4 and 2, and the shift is undone in the scaled space: -4 / 2 = -2,
    // 2 / 4 = 0.5 and -1 / 0.5 = -2.
    expectMatrixNear(inverse,
                     fromColumns({ 0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 2, 0, -2, 0.5f, -2, 1 }));
    AeMatrix4 product;
    matrixMultiply(m, product, inverse);
    expectMatrixNear(product, identity());

    AeMatrix4 singular = identity();
    singular.m[4] = singular.m[5] = singular.m[6] = singular.m[7] = 0; // zero column
    // Sevens differ from anything an inversion would leave, so a partial write before the refusal
    // would show.
    AeMatrix4 untouched = fromColumns({ 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7 });
    AeMatrix4 out = untouched;
    EXPECT_FALSE(matrixInvert(out, singular));
    expectMatrixNear(out, untouched, 0.0f);
}

TEST(AeMatrix, ScalingAndTranslationHelpers)
{
    AeMatrix4 rotated = identity();
    matrixRotate(rotated, 30.0f, 0, 0, 1);
    AeMatrix4 m = rotated;
    matrixScaleDiagonal(m, 2, 3, 4);
    for (int k = 0; k < 16; ++k) {
        // Only the diagonal elements 0, 5 and 10 are scaled. The 30 degree turn makes elements 1
        // and 4 non-zero, which tells this apart from matrixScaleXY, where whole columns are
        // scaled.
        const float factor = k == 0 ? 2.0f : k == 5 ? 3.0f : k == 10 ? 4.0f : 1.0f;
        EXPECT_FLOAT_EQ(m.m[k], rotated.m[k] * factor) << "element " << k;
    }

    m = rotated;
    matrixScaleXY(m, 2, 3);
    for (int r = 0; r < 4; ++r) {
        EXPECT_FLOAT_EQ(m.m[r], rotated.m[r] * 2);
        EXPECT_FLOAT_EQ(m.m[4 + r], rotated.m[4 + r] * 3);
        EXPECT_FLOAT_EQ(m.m[8 + r], rotated.m[8 + r]);
    }

    // Scale (2, 3) then translate by (1, 1) in the scaled space: (2, 3) in the outer one.
    m = identity();
    matrixSetTranslationXY(m, 5, 5);
    matrixScaleXY(m, 2, 3);
    matrixTranslateXY(m, 1, 1);
    // 5 + 2 x 1 = 7, and for y 5 + 3 x 1 = 8.
    EXPECT_FLOAT_EQ(m.m[12], 7.0f);
    EXPECT_FLOAT_EQ(m.m[13], 8.0f);
    EXPECT_FLOAT_EQ(m.m[14], 0.0f);
}

TEST(AeMatrix, LookAtFromFrontIsAShift)
{
    AeMatrix4 view;
    matrixLookAt(view, { 0, 0, 1 }, { 0, 0, 0 }, { 0, 1, 0 });
    AeMatrix4 expected = identity();
    // The eye stands at z = 1, so the world moves back by 1 and the target lies at -1, down the
    // negative z axis.
    expected.m[14] = -1.0f;
    expectMatrixNear(view, expected);

    // Looking from +x: the eye's x axis is the world's -z.
    matrixLookAt(view, { 5, 0, 0 }, { 0, 0, 0 }, { 0, 1, 0 });
    AeVec4 p {};
    matrixTransformVec4(p, view, { 0, 0, -1, 1 });
    // From the eye the point is at (-5, 0, -1): 5 ahead, hence z = -5, and 1 to the right.
    EXPECT_NEAR(p.x, 1.0f, 1e-6f);
    EXPECT_NEAR(p.z, -5.0f, 1e-6f);
}

TEST(AeMatrix, PerspectiveAndFit)
{
    AeMatrix4 p;
    matrixPerspective(p, static_cast<float>(M_PI / 2), 2.0f, 1.0f, 3.0f);
    // tan(45 degrees) = 1, so y keeps a scale of 1 and x gets 1 / 2 for the aspect. With near 1
    // and far 3 the depth terms are (3 + 1) / (1 - 3) = -2 and 2 x 3 x 1 / (1 - 3) = -3.
    expectMatrixNear(p, fromColumns({ 0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0 }));

    // A plane at z = 0 of half-height 360 fills the view: (0, 360) lands on the top edge.
    const float fovy = 0.6981317f;
    // The angle is 40 degrees, so a half-height of 360 fills the view from 360 / tan(20 degrees),
    // about 989 units away, which lies between the near and far planes.
    matrixPerspectiveFit(p, fovy, 640.0f, 360.0f, 10.0f, 10000.0f);
    AeVec4 top {};
    matrixTransformVec4(top, p, { 0, 360, 0, 1 });
    EXPECT_NEAR(top.y / top.w, 1.0f, 1e-5f);
    AeVec4 right {};
    matrixTransformVec4(right, p, { 640, 0, 0, 1 });
    EXPECT_NEAR(right.x / right.w, 1.0f, 1e-5f);
    // Depth strictly inside -1 to 1 means that the plane is not clipped.
    EXPECT_GT(right.z / right.w, -1.0f);
    EXPECT_LT(right.z / right.w, 1.0f);
}
