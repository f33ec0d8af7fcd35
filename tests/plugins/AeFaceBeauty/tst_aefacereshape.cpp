// The face reshaping of FACEDISTORT on the CPU: neutral sliders leave the mesh alone, the
// eye enlargement moves the eyelids 10 % from the eye centres and leaves the corners, the
// eye tilt turns both eyes round on screen, and a face seen for less than 10 ms gets a
// reduced first four steps only.
#include "effects/AeFaceReshape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace AE_TL;

namespace {

// A face-like spread of 123 distinct points in clip space.
std::vector<AeFacePoint> syntheticMesh()
{
    std::vector<AeFacePoint> points(kAeReshapePoints);
    for (int i = 0; i < kAeReshapePoints; ++i) {
        points[static_cast<size_t>(i)]
            = { -0.8f + 0.013f * i, 0.6f * std::sin(0.37f * i) + 0.001f * i };
    }
    points[74] = { -0.3f, 0.2f }; // eye centres
    points[77] = { 0.3f, 0.2f };
    return points;
}

float distance(const AeFacePoint &a, const AeFacePoint &b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

constexpr float kAspect = 720.0f / 1280.0f;

struct NeutralRow
{
    const char *name;
    int slider;
    float value;
};

class ReshapeNeutral : public ::testing::TestWithParam<NeutralRow>
{
};

// Neutral values move nothing; just off neutral moves something (so the test would see a
// step that ignores its slider or runs at neutral).
TEST_P(ReshapeNeutral, MovesOnlyOffNeutral)
{
    const NeutralRow &row = GetParam();
    const std::vector<AeFacePoint> before = syntheticMesh();
    std::vector<AeFacePoint> neutral = before;
    reshapeFaceMesh(neutral.data(), AeFaceReshapeSliders {}, 1.0f, kAspect);
    for (int i = 0; i < kAeReshapePoints; ++i) {
        EXPECT_EQ(neutral[static_cast<size_t>(i)].x, before[static_cast<size_t>(i)].x) << i;
        EXPECT_EQ(neutral[static_cast<size_t>(i)].y, before[static_cast<size_t>(i)].y) << i;
    }
    AeFaceReshapeSliders sliders;
    sliders.value[row.slider] = row.value;
    std::vector<AeFacePoint> moved = before;
    reshapeFaceMesh(moved.data(), sliders, 1.0f, kAspect);
    float most = 0.0f;
    for (int i = 0; i < kAeReshapePoints; ++i) {
        most = std::max(most,
                        distance(moved[static_cast<size_t>(i)], before[static_cast<size_t>(i)]));
        EXPECT_TRUE(std::isfinite(moved[static_cast<size_t>(i)].x)) << i;
    }
    EXPECT_GT(most, 1e-4f) << row.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReshapeNeutral,
    ::testing::Values(NeutralRow { "NoseWings", 1, 0.6f }, NeutralRow { "EyeDistance", 2, 0.7f },
                      NeutralRow { "EyeTilt", 3, 0.3f }, NeutralRow { "MouthSize", 4, 0.8f },
                      NeutralRow { "NoseLength", 5, 0.2f }, NeutralRow { "MouthPosition", 6, 0.9f },
                      NeutralRow { "MouthCorners", 7, 0.1f }, NeutralRow { "EyeSize", 8, 0.5f },
                      NeutralRow { "InnerCorners", 9, 0.5f }, NeutralRow { "Slimming", 10, 0.5f },
                      NeutralRow { "Jaw", 11, 0.5f }, NeutralRow { "SmallFace", 12, 0.5f },
                      NeutralRow { "Cheekbones", 13, 0.5f }, NeutralRow { "LipSpread", 14, 0.8f },
                      NeutralRow { "LowerFace", 15, -0.5f }),
    [](const ::testing::TestParamInfo<NeutralRow> &info) { return info.param.name; });

TEST(Reshape, EyeEnlargementMovesEyelidsTenPercentAndKeepsCorners)
{
    const std::vector<AeFacePoint> before = syntheticMesh();
    std::vector<AeFacePoint> moved = before;
    AeFaceReshapeSliders sliders;
    sliders.value[8] = 1.0f;
    reshapeFaceMesh(moved.data(), sliders, 1.0f, kAspect);
    struct Lid
    {
        int point;
        int centre;
    };
    for (const Lid lid : { Lid { 53, 74 }, Lid { 54, 74 }, Lid { 56, 74 }, Lid { 57, 74 },
                           Lid { 72, 74 }, Lid { 73, 74 }, Lid { 59, 77 }, Lid { 60, 77 },
                           Lid { 62, 77 }, Lid { 63, 77 }, Lid { 75, 77 }, Lid { 76, 77 } }) {
        const AeFacePoint &c = before[static_cast<size_t>(lid.centre)];
        const AeFacePoint &p = before[static_cast<size_t>(lid.point)];
        const AeFacePoint &q = moved[static_cast<size_t>(lid.point)];
        EXPECT_NEAR(q.x, c.x + (p.x - c.x) * 1.1f, 1e-5f) << lid.point;
        EXPECT_NEAR(q.y, c.y + (p.y - c.y) * 1.1f, 1e-5f) << lid.point;
    }
    for (int corner : { 52, 55, 58, 61, 74, 77 }) {
        EXPECT_EQ(moved[static_cast<size_t>(corner)].x, before[static_cast<size_t>(corner)].x);
        EXPECT_EQ(moved[static_cast<size_t>(corner)].y, before[static_cast<size_t>(corner)].y);
    }
}

// Angle on screen of point i around centre c (y scaled by the aspect).
float screenAngle(const AeFacePoint &p, const AeFacePoint &c)
{
    return std::atan2((p.y - c.y) * kAspect, p.x - c.x);
}

TEST(Reshape, EyeTiltTurnsTheEyesOppositeWaysRoundOnScreen)
{
    const std::vector<AeFacePoint> before = syntheticMesh();
    std::vector<AeFacePoint> moved = before;
    AeFaceReshapeSliders sliders;
    sliders.value[3] = 1.0f;
    reshapeFaceMesh(moved.data(), sliders, 1.0f, kAspect);
    auto turned = [&](int point, int centre) {
        const AeFacePoint &c = before[static_cast<size_t>(centre)];
        float a = screenAngle(moved[static_cast<size_t>(point)], c)
            - screenAngle(before[static_cast<size_t>(point)], c);
        return std::remainder(a, 2.0f * static_cast<float>(M_PI));
    };
    for (int point = 52; point <= 57; ++point) {
        EXPECT_NEAR(turned(point, 74), 0.05f, 1e-4f) << point;
        EXPECT_NEAR(turned(point + 6, 77), -0.05f, 1e-4f) << point + 6;
    }
}

// Half a ramp halves the mouth's growth (D) but not its move (F).
TEST(Reshape, ARecentFaceRampsOnlyTheFirstFourSteps)
{
    const std::vector<AeFacePoint> before = syntheticMesh();
    AeFaceReshapeSliders size;
    size.value[4] = 1.0f;
    AeFaceReshapeSliders position;
    position.value[6] = 1.0f;
    std::vector<float> moves;
    for (const AeFaceReshapeSliders &sliders : { size, position }) {
        for (float ramp : { 1.0f, 0.5f }) {
            std::vector<AeFacePoint> moved = before;
            reshapeFaceMesh(moved.data(), sliders, ramp, kAspect);
            moves.push_back(distance(moved[84], before[84]));
        }
    }
    EXPECT_GT(moves[0], 1e-4f);
    EXPECT_NEAR(moves[1], moves[0] * 0.5f, 1e-5f);
    EXPECT_GT(moves[2], 1e-4f);
    EXPECT_NEAR(moves[3], moves[2], 1e-6f);
}

} // namespace
