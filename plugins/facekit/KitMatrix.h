#pragma once

#include <cstddef>
#include <vector>

// Small dense single-precision matrix for the head-pose fit (at most 3 x 26), row-major.
class KitMatrix
{
public:
    KitMatrix() = default;
    KitMatrix(int rows, int cols);

    static KitMatrix zeros(int rows, int cols);
    static KitMatrix identity(int n);

    int rows() const { return m_rows; }
    int cols() const { return m_cols; }
    float &at(int r, int c) { return m_data[std::size_t(r) * m_cols + c]; }
    float at(int r, int c) const { return m_data[std::size_t(r) * m_cols + c]; }

    static KitMatrix multiply(const KitMatrix &a, const KitMatrix &b);
    static KitMatrix transpose(const KitMatrix &a);
    static KitMatrix minor(const KitMatrix &a, int row, int col);
    static float determinant(const KitMatrix &a);
    static KitMatrix cofactors(const KitMatrix &a);
    // No determinant test: a singular matrix gives infinite or undefined elements.
    static KitMatrix inverse(const KitMatrix &a);
    static KitMatrix stackRows(const KitMatrix &a, const KitMatrix &b);
    static KitMatrix cross(const KitMatrix &a, const KitMatrix &b);
    static KitMatrix row(const KitMatrix &a, int r);

    // Two-sided Jacobi decomposition of a square matrix: A = U diag(sigma) Vt, the singular
    // values ordered largest first. Returns 0, or -1 when 10 sweeps do not converge. A 0/0
    // rotation angle is taken as 0.
    static int svd(const KitMatrix &a, KitMatrix &u, KitMatrix &vt,
                   std::vector<float> *sigma = nullptr);

private:
    int m_rows = 0;
    int m_cols = 0;
    std::vector<float> m_data;
};
