/*
 * Steadies facial landmarks from frame to frame with one filter per point, managed in groups. The
 * first frame of a group seeds its filters and passes the points through; later frames replace
 * each point by its estimate. When enough points of a group jump in one frame, the group is marked
 * as not started and the next frame seeds it afresh. The box serves only to match a face to this
 * slot.
 */
#include "LandmarkSmoother.h"

#include <cmath>
#include <vector>

namespace {

struct Range
{
    int first, last;
};

struct Group
{
    std::vector<Range> ranges;
    int restartAt;
};

// The position in this table is the group number used for m_started and returned by groupOf(), so
// it must hold GroupCount entries. The ranges include both ends and cover landmarks 0 to 105
// exactly once; restartAt is about half of a group's points.
const std::vector<Group> &groups()
{
    static const std::vector<Group> table = {
        { { { 52, 63 }, { 72, 77 }, { 104, 105 } }, 10 }, // eyes
        { { { 33, 42 }, { 64, 71 } }, 9 }, // eyebrows
        { { { 84, 103 } }, 10 }, // mouth
        { { { 43, 51 }, { 78, 83 } }, 7 }, // nose
        { { { 8, 24 } }, 8 }, // lower contour
        { { { 0, 7 }, { 25, 32 } }, 8 }, // upper contour
    };
    return table;
}

constexpr float StartProcessNoise = 0.25f;
constexpr float StartMeasureNoise = 0.75f;
constexpr float StartJumpDistance = 25.0f;

} // namespace

void PointFilter::start(int32_t px, int32_t py, float q0, float r0, float t)
{
    x = x0 = px;
    y = y0 = py;
    covariance = 0.8f;
    baseProcessNoise = q0;
    baseMeasureNoise = r0;
    jumpDistance = t;
    gain = q0;
    processNoise = 0.05f;
    measureNoise = 25.0f;
}

int PointFilter::step(int32_t &px, int32_t &py)
{
    // Points may lie anywhere in int32: the distance is taken in 64 bits and double.
    const int64_t dx = int64_t(px) - x;
    const int64_t dy = int64_t(py) - y;
    const float d = float(std::sqrt(double(dx) * double(dx) + double(dy) * double(dy)));
    // The estimate moves to the new position, but gain and covariance stay as they were.
    if (d > jumpDistance) {
        x = px;
        y = py;
        return -1;
    }
    // Past the jump test a is at most 0.5. With the start values, a move of 10 gives a = 0.2 and q
    // = 0.45; from covariance 0.8 that makes s = 1.25 and k = 0.625, so x goes from 100 to 106 for
    // a measured 110.
    float a = d / (2.0f * jumpDistance);
    a = a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a);
    const float q = baseProcessNoise + a;
    const double s = double(covariance) + double(q);
    const float r = baseMeasureNoise;
    const double k = s / (s + double(r));
    covariance = float((1.0 - k) * s);
    processNoise = q;
    measureNoise = r;
    gain = float(k);
    x = int32_t(float(x) + float(dx) * gain);
    y = int32_t(float(y) + float(dy) * gain);
    outX = x;
    outY = y;
    px = x;
    py = y;
    return 0;
}

void PointFilter::reset()
{
    *this = PointFilter();
}

LandmarkSmoother::LandmarkSmoother()
{
    reset();
}

void LandmarkSmoother::reset()
{
    for (PointFilter &f : m_filters)
        f.reset();
    for (bool &s : m_started)
        s = false;
    m_box = KitBox();
}

bool LandmarkSmoother::matches(const KitBox &box) const
{
    // Strictly above 0.6: a box overlapping by exactly 0.6 (0.6f) takes a free slot.
    return boxIoU(box, m_box) > 0.6f;
}

void LandmarkSmoother::smooth(int32_t *landmarks)
{
    for (int g = 0; g < GroupCount; ++g) {
        const Group &group = groups()[size_t(g)];
        int jumped = 0;
        for (const Range &range : group.ranges) {
            for (int i = range.first; i <= range.last; ++i) {
                int32_t &px = landmarks[2 * i];
                int32_t &py = landmarks[2 * i + 1];
                if (!m_started[g])
                    m_filters[i].start(px, py, StartProcessNoise, StartMeasureNoise,
                                       StartJumpDistance);
                else if (m_filters[i].step(px, py) == -1)
                    ++jumped;
            }
        }
        if (!m_started[g])
            m_started[g] = true;
        else if (jumped >= group.restartAt)
            m_started[g] = false;
    }
}

int LandmarkSmoother::groupOf(int landmark)
{
    for (int g = 0; g < GroupCount; ++g)
        for (const Range &range : groups()[size_t(g)].ranges)
            if (landmark >= range.first && landmark <= range.last)
                return g;
    return -1;
}
