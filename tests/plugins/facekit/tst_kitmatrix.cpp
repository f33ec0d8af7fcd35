// Matrix helpers and the Jacobi decomposition against known decompositions.
#include "KitMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Builds small matrices from row-major lists and checks the KitMatrix helpers against results
// worked out by hand, then checks svd on known, degenerate and random 3 x 3 input. The
// decomposition is judged by multiplying its factors back together and comparing with the input,
// and for the known cases also by the orthogonality of both factors. The random tests use fixed
// seeds, so a failure can be repeated with the same library.
KitMatrix fromRows(int rows, int cols, const std::vector<float> &values)
{
    KitMatrix m(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            m.at(i, j) = values[size_t(i * cols + j)];
    return m;
}

// The size assertions come first so that the loop never reads outside the smaller matrix. A fatal
// failure here leaves only this helper; the calling test carries on.
void expectNear(const KitMatrix &a, const KitMatrix &b, float tolerance)
{
    ASSERT_EQ(a.rows(), b.rows());
    ASSERT_EQ(a.cols(), b.cols());
    for (int i = 0; i < a.rows(); ++i)
        for (int j = 0; j < a.cols(); ++j)
            EXPECT_NEAR(a.at(i, j), b.at(i, j), tolerance) << "element " << i << "," << j;
}

// Places sigma on the diagonal of a square matrix and forms u * s * vt. The third factor is
// already transposed, so it is multiplied in as it stands.
KitMatrix reconstruct(const KitMatrix &u, const std::vector<float> &sigma, const KitMatrix &vt)
{
    KitMatrix s(int(sigma.size()), int(sigma.size()));
    for (size_t i = 0; i < sigma.size(); ++i)
        s.at(int(i), int(i)) = sigma[i];
    return KitMatrix::multiply(KitMatrix::multiply(u, s), vt);
}

// Angles are in radians. The product rz * ry * rx turns about x first, then y, then z; the result
// is orthogonal, so its singular values are all 1.
KitMatrix rotation(double ax, double ay, double az)
{
    const KitMatrix rx = fromRows(3, 3,
                                  { 1, 0, 0, 0, float(std::cos(ax)), float(-std::sin(ax)), 0,
                                    float(std::sin(ax)), float(std::cos(ax)) });
    const KitMatrix ry = fromRows(3, 3,
                                  { float(std::cos(ay)), 0, float(std::sin(ay)), 0, 1, 0,
                                    float(-std::sin(ay)), 0, float(std::cos(ay)) });
    const KitMatrix rz = fromRows(3, 3,
                                  { float(std::cos(az)), float(-std::sin(az)), 0,
                                    float(std::sin(az)), float(std::cos(az)), 0, 0, 0, 1 });
    return KitMatrix::multiply(rz, KitMatrix::multiply(ry, rx));
}

TEST(KitMatrix, NewMatrixIsZero)
{
    const KitMatrix m = KitMatrix::zeros(3, 26);
    EXPECT_EQ(m.rows(), 3);
    EXPECT_EQ(m.cols(), 26);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 26; ++j)
            EXPECT_EQ(m.at(i, j), 0.0f);
}

// Non-square operands expose swapped row and column counts. The first element is 1*7 + 2*9 + 3*11
// = 58; small whole numbers are exact in float, hence the zero tolerance.
TEST(KitMatrix, MultiplyAndTransposeNonSquare)
{
    const KitMatrix a = fromRows(2, 3, { 1, 2, 3, 4, 5, 6 });
    const KitMatrix b = fromRows(3, 2, { 7, 8, 9, 10, 11, 12 });
    expectNear(KitMatrix::multiply(a, b), fromRows(2, 2, { 58, 64, 139, 154 }), 0.0f);
    expectNear(KitMatrix::transpose(a), fromRows(3, 2, { 1, 4, 2, 5, 3, 6 }), 0.0f);
}

TEST(KitMatrix, Determinants)
{
    EXPECT_FLOAT_EQ(KitMatrix::determinant(KitMatrix::identity(3)), 1.0f);
    // Two equal rows make the determinant 0.
    EXPECT_FLOAT_EQ(KitMatrix::determinant(fromRows(3, 3, { 1, 2, 3, 1, 2, 3, 4, 5, 7 })), 0.0f);
    EXPECT_FLOAT_EQ(KitMatrix::determinant(fromRows(2, 2, { 3, 1, 2, 4 })), 10.0f);
    // Expanding along row 0 gives 2 * (3*2 - 2*1) + 1 * (1*1 - 3*1) = 8 - 2 = 6.
    EXPECT_FLOAT_EQ(KitMatrix::determinant(fromRows(3, 3, { 2, 0, 1, 1, 3, 2, 1, 1, 2 })), 6.0f);
}

TEST(KitMatrix, InverseOfDiagonalAndGeneral)
{
    expectNear(KitMatrix::inverse(fromRows(3, 3, { 2, 0, 0, 0, 4, 0, 0, 0, 8 })),
               fromRows(3, 3, { 0.5f, 0, 0, 0, 0.25f, 0, 0, 0, 0.125f }), 1e-7f);
    // This matrix has determinant 6, so an inverse exists; multiplying back avoids writing its
    // rounded thirds and sixths by hand.
    const KitMatrix a = fromRows(3, 3, { 2, 0, 1, 1, 3, 2, 1, 1, 2 });
    expectNear(KitMatrix::multiply(a, KitMatrix::inverse(a)), KitMatrix::identity(3), 1e-6f);
}

TEST(KitMatrix, MinorStackRowCross)
{
    const KitMatrix a = fromRows(3, 3, { 1, 2, 3, 4, 5, 6, 7, 8, 9 });
    // The arguments are the row and then the column to leave out: without row 1 and column 0, the
    // values 2, 3, 8, 9 remain.
    expectNear(KitMatrix::minor(a, 1, 0), fromRows(2, 2, { 2, 3, 8, 9 }), 0.0f);
    expectNear(KitMatrix::row(a, 2), fromRows(1, 3, { 7, 8, 9 }), 0.0f);
    expectNear(KitMatrix::stackRows(KitMatrix::row(a, 2), KitMatrix::row(a, 0)),
               fromRows(2, 3, { 7, 8, 9, 1, 2, 3 }), 0.0f);
    expectNear(KitMatrix::cross(fromRows(3, 1, { 1, 0, 0 }), fromRows(3, 1, { 0, 1, 0 })),
               fromRows(3, 1, { 0, 0, 1 }), 0.0f);
    // By components: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6, 1*5 - 2*4 = -3.
    expectNear(KitMatrix::cross(fromRows(3, 1, { 1, 2, 3 }), fromRows(3, 1, { 4, 5, 6 })),
               fromRows(3, 1, { -3, 6, -3 }), 0.0f);
}

struct SvdCase
{
    const char *name;
    std::vector<float> values;
    // Expected singular values, largest first and never negative, because the test compares them
    // by position.
    std::vector<float> sigma;
};

class KitMatrixSvd : public ::testing::TestWithParam<SvdCase>
{
};

TEST_P(KitMatrixSvd, KnownSingularValuesAndReconstruction)
{
    const SvdCase &c = GetParam();
    const KitMatrix a = fromRows(3, 3, c.values);
    KitMatrix u, vt;
    std::vector<float> sigma;
    ASSERT_EQ(KitMatrix::svd(a, u, vt, &sigma), 0);
    ASSERT_EQ(sigma.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(sigma[i], c.sigma[i], 1e-5f) << "sigma " << i;
    expectNear(reconstruct(u, sigma, vt), a, 1e-5f);
    // A correct product alone does not prove a decomposition, so both factors must also be
    // orthogonal.
    expectNear(KitMatrix::multiply(u, KitMatrix::transpose(u)), KitMatrix::identity(3), 1e-5f);
    expectNear(KitMatrix::multiply(vt, KitMatrix::transpose(vt)), KitMatrix::identity(3), 1e-5f);
}

// The diagonal 1, -2, 3 must come out as 3, 2, 1, with the minus sign absorbed by u or vt. In the
// symmetric case the block 2, 1, 1, 2 has eigenvalues 2 + 1 = 3 and 2 - 1 = 1, and the lone 1
// gives the third value.
INSTANTIATE_TEST_SUITE_P(
    Cases, KitMatrixSvd,
    ::testing::Values(SvdCase { "identity", { 1, 0, 0, 0, 1, 0, 0, 0, 1 }, { 1, 1, 1 } },
                      SvdCase { "diagonalSignChange", { 1, 0, 0, 0, -2, 0, 0, 0, 3 }, { 3, 2, 1 } },
                      SvdCase { "zero", { 0, 0, 0, 0, 0, 0, 0, 0, 0 }, { 0, 0, 0 } },
                      SvdCase { "symmetric", { 2, 1, 0, 1, 2, 0, 0, 0, 1 }, { 3, 1, 1 } }),
    [](const ::testing::TestParamInfo<SvdCase> &info) { return std::string(info.param.name); });

TEST(KitMatrix, SvdOfRankDeficientHasZeroSmallestValue)
{
    // Rows 0 and 1 are parallel: rank 2, so the smallest singular value is 0.
    KitMatrix u, vt;
    std::vector<float> sigma;
    ASSERT_EQ(KitMatrix::svd(fromRows(3, 3, { 1, 2, 3, 2, 4, 6, 1, 1, 1 }), u, vt, &sigma), 0);
    EXPECT_NEAR(sigma[2], 0.0f, 1e-5f);
    // The second value must stay clearly above zero, which tells rank 2 from rank 1.
    EXPECT_GT(sigma[1], 0.1f);
    EXPECT_GE(sigma[0], sigma[1]);
}

TEST(KitMatrix, SvdOfZeroOverZeroAnglesIsFinite)
{
    // Equal diagonal and symmetric off-diagonal give 0/0 quotients: the angle is taken as 0.
    KitMatrix u, vt;
    std::vector<float> sigma;
    ASSERT_EQ(KitMatrix::svd(fromRows(3, 3, { 0, 0, 0, 0, 0, 0, 0, 0, 0 }), u, vt, &sigma), 0);
    // For the zero matrix both factors must be exactly the identity, not just some orthogonal
    // pair.
    expectNear(u, KitMatrix::identity(3), 0.0f);
    expectNear(vt, KitMatrix::identity(3), 0.0f);
    // Rank one leaves two columns of zero length; dividing by such a length would show up as a
    // value that is not finite.
    ASSERT_EQ(KitMatrix::svd(fromRows(3, 3, { 1, 0, 0, 0, 0, 0, 0, 0, 0 }), u, vt, &sigma), 0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_TRUE(std::isfinite(u.at(i, j)) && std::isfinite(vt.at(i, j)));
    EXPECT_FLOAT_EQ(sigma[0], 1.0f);
}

TEST(KitMatrix, SvdOfRandomRotationsGivesTheRotation)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> angle(-3.0, 3.0);
    for (int n = 0; n < 50; ++n) {
        const KitMatrix r = rotation(angle(rng), angle(rng), angle(rng));
        KitMatrix u, vt;
        std::vector<float> sigma;
        ASSERT_EQ(KitMatrix::svd(r, u, vt, &sigma), 0) << "rotation " << n;
        for (float s : sigma)
            EXPECT_NEAR(s, 1.0f, 1e-5f);
        // With every singular value at 1 the diagonal factor drops out, so u * vt alone must equal
        // the rotation.
        expectNear(KitMatrix::multiply(u, vt), r, 1e-5f);
    }
}

TEST(KitMatrix, SvdOfScaledRandomMatricesReconstructs)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    constexpr int Matrices = 50;
    int converged = 0;
    for (int n = 0; n < Matrices; ++n) {
        KitMatrix a(3, 3);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                a.at(i, j) = value(rng);
        KitMatrix u, vt;
        std::vector<float> sigma;
        // Non-convergence is a reported outcome, not a wrong result, but a rare one.
        if (KitMatrix::svd(a, u, vt, &sigma) != 0)
            continue;
        ++converged;
        EXPECT_GE(sigma[0], sigma[1]);
        EXPECT_GE(sigma[1], sigma[2]);
        expectNear(reconstruct(u, sigma, vt), a, 1e-4f);
    }
    // At least 50 * 9 / 10 = 45 matrices must converge; without this bound a decomposition that
    // always gave up would pass, since the loop skips failures.
    EXPECT_GE(converged, Matrices * 9 / 10) << "of " << Matrices;
}

} // namespace
