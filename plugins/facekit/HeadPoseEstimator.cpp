/*
 * Recovers head angles from 2D landmarks by a linear least-squares fit of a fixed 3D model,
 * without perspective. Both point sets are centred, the fit gives the first two rows of a scaled
 * rotation, and a cross product supplies the third. An SVD then turns the three rows into a proper
 * orthogonal matrix, from which the angles are read. Each failure path sets all three angles to 0
 * and returns -1.
 */
#include "HeadPoseEstimator.h"

#include "KitMatrix.h"

#include <cmath>

namespace {

struct ModelPoint
{
    // Index in the 68-point numbering, which landmarkOf68 translates before the landmarks are
    // read.
    int index68;
    float x, y, z;
};

const ModelPoint Model[HeadPoseEstimator::ModelPointCount] = {
    { 8, -0.0997121f, -86.3639f, 96.2798f }, { 17, -57.5138f, 40.3013f, 80.4722f },
    { 18, -49.2316f, 46.6855f, 92.4435f },   { 19, -38.6624f, 48.7915f, 100.784f },
    { 20, -28.5142f, 47.8889f, 105.897f },   { 21, -19.3453f, 45.3389f, 108.325f },
    { 22, 18.2724f, 45.5741f, 108.261f },    { 23, 27.4885f, 48.18f, 105.741f },
    { 24, 37.6963f, 49.1407f, 100.549f },    { 25, 48.449f, 47.0097f, 92.2796f },
    { 26, 56.7315f, 40.4576f, 80.3234f },    { 27, -0.260906f, 26.3335f, 111.411f },
    { 28, -0.216724f, 14.2853f, 120.398f },  { 29, -0.110515f, 2.28539f, 129.727f },
    { 30, -0.114867f, -7.99935f, 131.937f }, { 31, -12.2622f, -16.9639f, 109.805f },
    { 32, -7.18395f, -18.0074f, 114.322f },  { 33, -0.28363f, -19.3569f, 116.416f },
    { 34, 6.55826f, -17.9867f, 114.289f },   { 35, 11.582f, -16.9012f, 109.756f },
    { 36, -43.5319f, 25.9349f, 87.2519f },   { 39, -19.6451f, 25.605f, 93.1053f },
    { 42, 18.3598f, 25.6084f, 92.784f },     { 45, 42.7301f, 25.8199f, 87.1875f },
    { 48, -25.7776f, -41.2317f, 99.2061f },  { 54, 24.5963f, -41.2682f, 98.9943f },
};

constexpr float Pi = 3.1415927f;
// Grid pixels per model unit below which the points are taken as having no spread; a face
// filling the 112-pixel grid gives about 0.6.
constexpr float MinScale = 1e-3f;

// Subtracts each row's mean, which removes the translation so the fit has only rotation and scale
// to find: a row of 1, 2, 6 becomes -2, -1, 3.
void centreRows(KitMatrix &m)
{
    for (int r = 0; r < m.rows(); ++r) {
        float sum = 0.0f;
        for (int c = 0; c < m.cols(); ++c)
            sum += m.at(r, c);
        const float mean = sum / float(m.cols());
        for (int c = 0; c < m.cols(); ++c)
            m.at(r, c) -= mean;
    }
}

float norm3(const KitMatrix &v)
{
    return float(std::sqrt(double(v.at(0, 0)) * v.at(0, 0) + double(v.at(1, 0)) * v.at(1, 0)
                           + double(v.at(2, 0)) * v.at(2, 0)));
}

} // namespace

// Translates in three runs: 0 to 16 take every second landmark (8 becomes 16), 17 to 47 shift by
// 16 (36 becomes 52), and the rest shift by 36 (48 becomes 84). The index is not range-checked.
int HeadPoseEstimator::landmarkOf68(int i)
{
    if (i <= 16)
        return 2 * i;
    if (i <= 47)
        return i + 16;
    return i + 36;
}

std::array<float, 3> HeadPoseEstimator::modelPoint(int k)
{
    return { Model[k].x, Model[k].y, Model[k].z };
}

int HeadPoseEstimator::landmarkOfModelPoint(int k)
{
    return landmarkOf68(Model[k].index68);
}

int HeadPoseEstimator::solve(const float *points, int gridWidth, int gridHeight)
{
    KitMatrix m(3, ModelPointCount);
    KitMatrix q(2, ModelPointCount);
    for (int k = 0; k < ModelPointCount; ++k) {
        m.at(0, k) = Model[k].x;
        m.at(1, k) = Model[k].y;
        m.at(2, k) = Model[k].z;
        const int lm = landmarkOfModelPoint(k);
        q.at(0, k) = points[2 * lm] * float(gridWidth);
        q.at(1, k) = points[2 * lm + 1] * float(gridHeight);
    }
    centreRows(m);
    centreRows(q);

    // This is the least-squares solver (M Mᵀ)⁻¹ M, a 3 x 26 matrix. Multiplied by one row of grid
    // coordinates it yields the 3-vector that best maps the model onto that coordinate.
    const KitMatrix solver = KitMatrix::multiply(
        KitMatrix::inverse(KitMatrix::multiply(m, KitMatrix::transpose(m))), m);
    KitMatrix r1 = KitMatrix::multiply(solver, KitMatrix::transpose(KitMatrix::row(q, 0)));
    KitMatrix r2 = KitMatrix::multiply(solver, KitMatrix::transpose(KitMatrix::row(q, 1)));
    const float s = (norm3(r1) + norm3(r2)) / 2.0f;
    // Points without spread (all on one spot, or not numbers) hold no pose: a fit of them
    // would only scale rounding noise up into angles.
    if (!std::isfinite(s) || s < MinScale) {
        m_roll = m_yaw = m_pitch = 0.0f;
        return -1;
    }
    // Both rows share one scale, so their lengths come out only near 1: norms of 0.62 and 0.58
    // give s = 0.6 and lengths of about 1.03 and 0.97. The SVD below evens this out.
    for (int i = 0; i < 3; ++i) {
        r1.at(i, 0) /= s;
        r2.at(i, 0) /= s;
    }
    const KitMatrix r3 = KitMatrix::cross(r1, r2);
    const KitMatrix a = KitMatrix::stackRows(
        KitMatrix::stackRows(KitMatrix::transpose(r1), KitMatrix::transpose(r2)),
        KitMatrix::transpose(r3));

    KitMatrix u, vt;
    if (KitMatrix::svd(a, u, vt) != 0) {
        m_roll = m_yaw = m_pitch = 0.0f;
        return -1;
    }
    // Leaving out the singular values gives the orthogonal matrix nearest to the fitted rows.
    const KitMatrix r = KitMatrix::multiply(u, vt);
    const double r00 = r.at(0, 0), r10 = r.at(1, 0), r20 = r.at(2, 0);
    float pitch = float(std::atan2(double(r.at(2, 1)), double(r.at(2, 2))));
    const float yaw = float(std::atan2(-r20, std::sqrt(r00 * r00 + r10 * r10)));
    const float roll = float(std::atan2(r10, r00));
    // Model y grows upwards and grid y downwards, so an upright frontal face gives rows near (1,
    // 0, 0), (0, -1, 0), (0, 0, -1) and a raw pitch near Pi. Shifting by half a turn puts that
    // pose at 0: 3.0 becomes about -0.14 and -3.0 about 0.14.
    pitch = pitch >= 0.0f ? pitch - Pi : pitch + Pi;
    if (!std::isfinite(pitch) || !std::isfinite(yaw) || !std::isfinite(roll)) {
        m_roll = m_yaw = m_pitch = 0.0f;
        return -1;
    }
    m_pitch = pitch;
    m_yaw = yaw;
    m_roll = -roll;
    return 0;
}
