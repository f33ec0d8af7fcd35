#pragma once

#include "FaceKitTypes.h"

#include <cstdint>

// Adaptive one-point filter: pulls a measurement toward the estimate with a gain that grows
// with the distance moved; a move beyond the jump distance is taken as it stands.
struct PointFilter
{
    int32_t x = 0, y = 0;
    int32_t x0 = 0, y0 = 0;
    int32_t outX = 0, outY = 0;
    float gain = 0.0f;
    float processNoise = 0.01f;
    float measureNoise = 25.0f;
    float covariance = 1.0f;
    float baseProcessNoise = 0.0f;
    float baseMeasureNoise = 0.0f;
    float jumpDistance = 0.0f;

    void start(int32_t px, int32_t py, float q0, float r0, float t);
    // 0 with the point replaced by the estimate, or -1 when the point jumped (left unchanged).
    int step(int32_t &px, int32_t &py);
    void reset();
};

// One smoothing slot: follows one face by box overlap and filters its 106 landmarks in six
// facial groups, restarting a group when too many of its points jump at once.
class LandmarkSmoother
{
public:
    static constexpr int PointCount = 106;
    static constexpr int GroupCount = 6;

    LandmarkSmoother();

    void reset();
    bool matches(const KitBox &box) const;
    void setBox(const KitBox &box) { m_box = box; }
    const KitBox &box() const { return m_box; }
    // landmarks: 106 (x, y) pairs, smoothed in place.
    void smooth(int32_t *landmarks);

    // Landmark index to group, for callers that report per group.
    static int groupOf(int landmark);

private:
    friend struct LandmarkSmootherTestAccess;

    PointFilter m_filters[PointCount];
    bool m_started[GroupCount] = {};
    KitBox m_box;
};
