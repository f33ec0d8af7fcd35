/*
 * Dense matrix arithmetic in single precision, each operation returning a new matrix and leaving
 * its inputs alone. The small inverse goes through cofactors, which build on minors and a
 * recursive determinant, while the singular value decomposition rotates a working copy until it is
 * diagonal and gathers the rotations as its two factors. Sizes are not checked in these functions,
 * so the caller must pass shapes that fit.
 */
#include "KitMatrix.h"

#include <algorithm>
#include <cmath>
#include <utility>

// Elements start at zero; identity() relies on this, as it writes the diagonal alone. Both counts
// must be non-negative, because a negative one turns into a huge size_t.
KitMatrix::KitMatrix(int rows, int cols)
    : m_rows(rows)
    , m_cols(cols)
    , m_data(size_t(rows) * size_t(cols), 0.0f)
{ }

KitMatrix KitMatrix::zeros(int rows, int cols)
{
    return KitMatrix(rows, cols);
}

KitMatrix KitMatrix::identity(int n)
{
    KitMatrix m(n, n);
    for (int i = 0; i < n; ++i)
        m.at(i, i) = 1.0f;
    return m;
}

// The columns of a must equal the rows of b: the inner loop runs over a.cols() and uses the same
// index for the rows of b.
KitMatrix KitMatrix::multiply(const KitMatrix &a, const KitMatrix &b)
{
    KitMatrix out(a.rows(), b.cols());
    for (int i = 0; i < a.rows(); ++i) {
        for (int j = 0; j < b.cols(); ++j) {
            float sum = 0.0f;
            for (int k = 0; k < a.cols(); ++k)
                sum += b.at(k, j) * a.at(i, k);
            out.at(i, j) = sum;
        }
    }
    return out;
}

KitMatrix KitMatrix::transpose(const KitMatrix &a)
{
    KitMatrix out(a.cols(), a.rows());
    for (int i = 0; i < a.rows(); ++i)
        for (int j = 0; j < a.cols(); ++j)
            out.at(j, i) = a.at(i, j);
    return out;
}

KitMatrix KitMatrix::minor(const KitMatrix &a, int row, int col)
{
    KitMatrix out(a.rows() - 1, a.cols() - 1);
    // oi and oj count the kept rows and columns. With row 1 removed from a 3 x 3 matrix, source
    // rows 0 and 2 land in rows 0 and 1.
    int oi = 0;
    for (int i = 0; i < a.rows(); ++i) {
        if (i == row)
            continue;
        int oj = 0;
        for (int j = 0; j < a.cols(); ++j) {
            if (j == col)
                continue;
            out.at(oi, oj++) = a.at(i, j);
        }
        ++oi;
    }
    return out;
}

float KitMatrix::determinant(const KitMatrix &a)
{
    if (a.rows() == 1)
        return a.at(0, 0);
    if (a.rows() == 2)
        return a.at(1, 1) * a.at(0, 0) - a.at(0, 1) * a.at(1, 0);
    // Larger sizes expand along row 0 with alternating signs, each minor one size smaller until
    // the 2 x 2 case ends the recursion. The work grows factorially, which suits small matrices
    // only.
    double sum = 0.0;
    double sign = 1.0;
    for (int i = 0; i < a.cols(); ++i) {
        sum += sign * a.at(0, i) * determinant(minor(a, 0, i));
        sign = -sign;
    }
    return float(sum);
}

KitMatrix KitMatrix::cofactors(const KitMatrix &a)
{
    KitMatrix out(a.rows(), a.cols());
    for (int i = 0; i < a.rows(); ++i)
        for (int j = 0; j < a.cols(); ++j)
            out.at(i, j) = ((i + j) % 2 ? -1.0f : 1.0f) * determinant(minor(a, i, j));
    return out;
}

KitMatrix KitMatrix::inverse(const KitMatrix &a)
{
    const KitMatrix c = cofactors(a);
    const float invDet = 1.0f / determinant(a);
    KitMatrix out(a.rows(), a.cols());
    for (int j = 0; j < a.rows(); ++j)
        for (int k = 0; k < a.cols(); ++k)
            out.at(j, k) = invDet * c.at(k, j);
    return out;
}

// The result takes its width from a, so b must have the same number of columns.
KitMatrix KitMatrix::stackRows(const KitMatrix &a, const KitMatrix &b)
{
    KitMatrix out(a.rows() + b.rows(), a.cols());
    for (int i = 0; i < a.rows(); ++i)
        for (int j = 0; j < a.cols(); ++j)
            out.at(i, j) = a.at(i, j);
    for (int i = 0; i < b.rows(); ++i)
        for (int j = 0; j < b.cols(); ++j)
            out.at(a.rows() + i, j) = b.at(i, j);
    return out;
}

// Both inputs are 3 x 1 columns; a 1 x 3 result of row() has to be transposed first.
KitMatrix KitMatrix::cross(const KitMatrix &a, const KitMatrix &b)
{
    KitMatrix out(3, 1);
    const float a0 = a.at(0, 0), a1 = a.at(1, 0), a2 = a.at(2, 0);
    const float b0 = b.at(0, 0), b1 = b.at(1, 0), b2 = b.at(2, 0);
    out.at(0, 0) = a1 * b2 - a2 * b1;
    out.at(1, 0) = a2 * b0 - b2 * a0;
    out.at(2, 0) = b1 * a0 - a1 * b0;
    return out;
}

KitMatrix KitMatrix::row(const KitMatrix &a, int r)
{
    KitMatrix out(1, a.cols());
    for (int j = 0; j < a.cols(); ++j)
        out.at(0, j) = a.at(r, j);
    return out;
}

namespace {

// atan of a single-precision quotient; the undefined 0/0 angle is taken as 0.
float jacobiAngle(float num, float den)
{
    if (num == 0.0f && den == 0.0f)
        return 0.0f;
    // A zero den with a non-zero num gives an infinite quotient, whose atan is plus or minus 90
    // degrees; that is the angle wanted there.
    const float q = num / den;
    if (std::isnan(q))
        return 0.0f;
    return float(std::atan(double(q)));
}

void rotateRows(KitMatrix &m, int p, int q, double c, double s)
{
    for (int j = 0; j < m.cols(); ++j) {
        // Both old values are read before either row is written, since each new element needs the
        // two of them.
        const double x = m.at(p, j);
        const double y = m.at(q, j);
        m.at(p, j) = float(c * x + s * y);
        m.at(q, j) = float(c * y - s * x);
    }
}

void rotateColumns(KitMatrix &m, int p, int q, double c, double s)
{
    for (int i = 0; i < m.rows(); ++i) {
        const double x = m.at(i, p);
        const double y = m.at(i, q);
        m.at(i, p) = float(c * x + s * y);
        m.at(i, q) = float(c * y - s * x);
    }
}

void swapColumns(KitMatrix &m, int a, int b)
{
    for (int i = 0; i < m.rows(); ++i)
        std::swap(m.at(i, a), m.at(i, b));
}

// Settled when every off-diagonal element is below 1e-16, or below what single precision
// can resolve next to the matrix's size: with equal singular values (a rotation) the rotations
// stall at a few float epsilons and would otherwise never settle.
bool offDiagonalSettled(const KitMatrix &w)
{
    double norm = 0.0;
    for (int i = 0; i < w.rows(); ++i)
        for (int j = 0; j < w.cols(); ++j)
            norm += double(w.at(i, j)) * double(w.at(i, j));
    // For a 3 x 3 rotation the squares sum to 3, so the limit is about 1.7e-6. The fixed 1e-16
    // takes over only for matrices of tiny size, and lets an all-zero one settle.
    const double floor = std::max(1e-16, 1e-6 * std::sqrt(norm));
    for (int i = 0; i < w.rows(); ++i)
        for (int j = 0; j < w.cols(); ++j)
            if (i != j && std::fabs(double(w.at(i, j))) >= floor)
                return false;
    return true;
}

} // namespace

int KitMatrix::svd(const KitMatrix &a, KitMatrix &u, KitMatrix &vt, std::vector<float> *sigma)
{
    const int n = a.rows();
    // Throughout the sweeps w equals l * a * rt, up to rounding: each row rotation goes into l and
    // each column rotation into rt.
    KitMatrix w = a;
    KitMatrix l = identity(n);
    KitMatrix rt = identity(n);
    bool converged = false;
    for (int sweep = 0; sweep < 10 && !converged; ++sweep) {
        for (int p = 0; p < n; ++p) {
            for (int q = p + 1; q < n; ++q) {
                // alpha is the difference and beta the sum of the row angle theta and the column
                // angle phi that together clear w(p, q) and w(q, p). For the block 2, 1 / 1, 2
                // alpha is 0 and beta 90 degrees, so both angles are 45 degrees and the block
                // becomes diag(3, 1).
                const float alpha = jacobiAngle(w.at(q, p) - w.at(p, q), w.at(p, p) + w.at(q, q));
                const float beta = jacobiAngle(w.at(p, q) + w.at(q, p), w.at(p, p) - w.at(q, q));
                const double theta = (double(beta) + double(alpha)) / 2.0;
                const double phi = (double(beta) - double(alpha)) / 2.0;
                const double c = std::cos(theta), s = std::sin(theta);
                rotateRows(w, p, q, c, s);
                rotateRows(l, p, q, c, s);
                const double c2 = std::cos(phi), s2 = std::sin(phi);
                rotateColumns(w, p, q, c2, s2);
                rotateColumns(rt, p, q, c2, s2);
            }
        }
        // Tested after a full sweep, because a later pair can disturb elements that an earlier
        // pair had cleared.
        converged = offDiagonalSettled(w);
    }
    // On failure u, vt and sigma still hold what the caller passed in.
    if (!converged)
        return -1;

    u = transpose(l);
    for (int i = 0; i < n; ++i) {
        // Singular values are not negative: turning the sign of the value together with its column
        // of u leaves the product unchanged.
        if (w.at(i, i) < 0.0f) {
            w.at(i, i) = -w.at(i, i);
            for (int r = 0; r < n; ++r)
                u.at(r, i) = -u.at(r, i);
        }
    }
    // Stable insertion sort, largest first; each move swaps the matching columns.
    for (int i = 1; i < n; ++i) {
        for (int k = i; k > 0 && w.at(k, k) > w.at(k - 1, k - 1); --k) {
            std::swap(w.at(k, k), w.at(k - 1, k - 1));
            swapColumns(u, k, k - 1);
            swapColumns(rt, k, k - 1);
        }
    }
    vt = transpose(rt);
    if (sigma) {
        sigma->resize(size_t(n));
        for (int i = 0; i < n; ++i)
            (*sigma)[size_t(i)] = w.at(i, i);
    }
    return 0;
}
