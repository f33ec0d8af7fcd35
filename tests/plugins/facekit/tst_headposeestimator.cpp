// Head pose: the kit's 3D model projected at known angles is recovered.
#include "HeadPoseEstimator.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double Pi = 3.14159265358979323846;

using Mat3 = std::array<std::array<double, 3>, 3>;

Mat3 mul(const Mat3 &a, const Mat3 &b)
{
    Mat3 out {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                out[i][j] += a[i][k] * b[k][j];
    return out;
}

// Rotation in model space (X right, Y up, Z toward the camera) by the given degrees about
// each axis; image rows flip Y (image y grows downward).
Mat3 cameraRotation(double aboutX, double aboutY, double aboutZ)
{
    const double x = aboutX * Pi / 180, y = aboutY * Pi / 180, z = aboutZ * Pi / 180;
    const Mat3 rx {
        { { 1, 0, 0 }, { 0, std::cos(x), -std::sin(x) }, { 0, std::sin(x), std::cos(x) } }
    };
    const Mat3 ry {
        { { std::cos(y), 0, std::sin(y) }, { 0, 1, 0 }, { -std::sin(y), 0, std::cos(y) } }
    };
    const Mat3 rz {
        { { std::cos(z), -std::sin(z), 0 }, { std::sin(z), std::cos(z), 0 }, { 0, 0, 1 } }
    };
    const Mat3 flip { { { 1, 0, 0 }, { 0, -1, 0 }, { 0, 0, -1 } } };
    return mul(flip, mul(rz, mul(ry, rx)));
}

// 106 normalised points: the model points projected orthographically into a 112 grid,
// every other landmark somewhere harmless.
std::vector<float> project(const Mat3 &r, double scale = 0.3, double cx = 56, double cy = 60)
{
    std::vector<float> points(2 * 106, 0.5f);
    for (int k = 0; k < HeadPoseEstimator::ModelPointCount; ++k) {
        const auto p = HeadPoseEstimator::modelPoint(k);
        const double x = r[0][0] * p[0] + r[0][1] * p[1] + r[0][2] * p[2];
        const double y = r[1][0] * p[0] + r[1][1] * p[1] + r[1][2] * p[2];
        const int lm = HeadPoseEstimator::landmarkOfModelPoint(k);
        points[size_t(2 * lm)] = float((cx + scale * x) / 112.0);
        points[size_t(2 * lm + 1)] = float((cy + scale * y) / 112.0);
    }
    return points;
}

double degrees(float radians)
{
    return double(radians) * 180.0 / Pi;
}

TEST(HeadPoseEstimator, SixtyEightPointSubset)
{
    EXPECT_EQ(HeadPoseEstimator::landmarkOf68(0), 0);
    EXPECT_EQ(HeadPoseEstimator::landmarkOf68(8), 16);
    EXPECT_EQ(HeadPoseEstimator::landmarkOf68(16), 32);
    EXPECT_EQ(HeadPoseEstimator::landmarkOf68(17), 33);
    EXPECT_EQ(HeadPoseEstimator::landmarkOf68(47), 63);
    EXPECT_EQ(HeadPoseEstimator::landmarkOf68(48), 84);
    EXPECT_EQ(HeadPoseEstimator::landmarkOf68(67), 103);
}

TEST(HeadPoseEstimator, FrontalFaceGivesZeroAngles)
{
    HeadPoseEstimator pose;
    const std::vector<float> points = project(cameraRotation(0, 0, 0));
    ASSERT_EQ(pose.solve(points.data(), 112, 112), 0);
    EXPECT_NEAR(degrees(pose.yaw()), 0.0, 0.5);
    EXPECT_NEAR(degrees(pose.roll()), 0.0, 0.5);
    EXPECT_NEAR(degrees(pose.pitch()), 0.0, 0.5);
}

struct PoseCase
{
    const char *name;
    double aboutX, aboutY, aboutZ;
    // Expected stored angles in degrees (the engine reports -yaw).
    double pitch, yaw, roll;
};

class HeadPose : public ::testing::TestWithParam<PoseCase>
{
};

TEST_P(HeadPose, RecoversKnownRotation)
{
    const PoseCase &c = GetParam();
    HeadPoseEstimator pose;
    const std::vector<float> points = project(cameraRotation(c.aboutX, c.aboutY, c.aboutZ));
    ASSERT_EQ(pose.solve(points.data(), 112, 112), 0);
    EXPECT_NEAR(degrees(pose.pitch()), c.pitch, 1.0);
    EXPECT_NEAR(degrees(pose.yaw()), c.yaw, 1.0);
    EXPECT_NEAR(degrees(pose.roll()), c.roll, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeadPose,
                         ::testing::Values(PoseCase { "rollLeft", 0, 0, 20, 0, 0, 20 },
                                           PoseCase { "rollRight", 0, 0, -35, 0, 0, -35 },
                                           PoseCase { "turnLeft", 0, 25, 0, 0, -25, 0 },
                                           PoseCase { "turnRight", 0, -40, 0, 0, 40, 0 },
                                           PoseCase { "nodDown", 15, 0, 0, 15, 0, 0 },
                                           PoseCase { "nodUp", -20, 0, 0, -20, 0, 0 }),
                         [](const ::testing::TestParamInfo<PoseCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(HeadPoseEstimator, ScaleAndPositionDoNotChangeTheAngles)
{
    HeadPoseEstimator near, far;
    const Mat3 r = cameraRotation(10, -15, 5);
    const std::vector<float> a = project(r, 0.3, 56, 60);
    const std::vector<float> b = project(r, 0.15, 40, 70);
    ASSERT_EQ(near.solve(a.data(), 112, 112), 0);
    ASSERT_EQ(far.solve(b.data(), 112, 112), 0);
    EXPECT_NEAR(near.yaw(), far.yaw(), 1e-3f);
    EXPECT_NEAR(near.roll(), far.roll(), 1e-3f);
    EXPECT_NEAR(near.pitch(), far.pitch(), 1e-3f);
}

TEST(HeadPoseEstimator, DegenerateInputIsNotAnAngle)
{
    // All points on one spot: the fit has no information; whatever it reports is finite or
    // a failure with zero angles, never garbage that reaches the caller as NaN.
    HeadPoseEstimator pose;
    const std::vector<float> points(2 * 106, 0.5f);
    const int rc = pose.solve(points.data(), 112, 112);
    if (rc == -1) {
        EXPECT_EQ(pose.yaw(), 0.0f);
        EXPECT_EQ(pose.roll(), 0.0f);
        EXPECT_EQ(pose.pitch(), 0.0f);
    } else {
        EXPECT_TRUE(std::isfinite(pose.yaw()));
        EXPECT_TRUE(std::isfinite(pose.roll()));
        EXPECT_TRUE(std::isfinite(pose.pitch()));
    }
}

// Points that carry no pose: the fit fails and the angles of an earlier fit are dropped.
struct NoSpreadCase
{
    const char *name;
    float value;
};

class HeadPoseWithoutSpread : public ::testing::TestWithParam<NoSpreadCase>
{
};

TEST_P(HeadPoseWithoutSpread, IsAFailedFitWithZeroAngles)
{
    HeadPoseEstimator pose;
    std::vector<float> points(2 * 106, GetParam().value);
    // A fit that succeeds first: the frontal face must not leave its angles behind.
    const std::vector<float> frontal = project(cameraRotation(10, 20, 0));
    ASSERT_EQ(pose.solve(frontal.data(), 112, 112), 0);
    ASSERT_NE(pose.yaw(), 0.0f);
    EXPECT_EQ(pose.solve(points.data(), 112, 112), -1);
    EXPECT_EQ(pose.yaw(), 0.0f);
    EXPECT_EQ(pose.roll(), 0.0f);
    EXPECT_EQ(pose.pitch(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeadPoseWithoutSpread,
                         ::testing::Values(NoSpreadCase { "centre", 0.5f },
                                           NoSpreadCase { "origin", 0.0f },
                                           NoSpreadCase { "farOutside", -61.3f },
                                           NoSpreadCase { "notANumber", std::nanf("") },
                                           NoSpreadCase { "infinite", INFINITY }),
                         [](const ::testing::TestParamInfo<NoSpreadCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
