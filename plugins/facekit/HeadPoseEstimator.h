#pragma once

#include <array>

// Fits the kit's fixed 3D face model to 26 of the 106 landmarks and derives Euler angles.
class HeadPoseEstimator
{
public:
    static constexpr int ModelPointCount = 26;

    // points: 106 (x, y) pairs normalised to the crop. 0, or -1 when the fit fails (the angles
    // are then 0).
    int solve(const float *points, int gridWidth = 112, int gridHeight = 112);

    float roll() const { return m_roll; }
    float yaw() const { return m_yaw; }
    float pitch() const { return m_pitch; }

    // The model point k (0..25) as {X, Y, Z}, and the landmark (0..105) it is fitted to.
    static std::array<float, 3> modelPoint(int k);
    static int landmarkOfModelPoint(int k);
    // Landmark index of 68-point index i.
    static int landmarkOf68(int i);

private:
    float m_roll = 0.0f;
    float m_yaw = 0.0f;
    float m_pitch = 0.0f;
};
