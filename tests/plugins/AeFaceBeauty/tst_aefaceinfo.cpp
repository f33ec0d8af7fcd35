// The face-information block: its empty state and the normalisation of a slot.
#include "AeFaceDetectInfo.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Raw points with distinct coordinates: point k at (10 + k, 300 - k).
void makeRaw(AeFacePoint raw[kAeRawLandmarks])
{
    for (int k = 0; k < kAeRawLandmarks; ++k) {
        raw[k] = { 10.0f + k, 300.0f - k };
    }
}

class AeFaceInfoSlot : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_info.reset(new AeFaceDetectInfo);
        aeFaceInfoReset(*m_info);
        makeRaw(m_raw);
    }
    std::unique_ptr<AeFaceDetectInfo> m_info;
    AeFacePoint m_raw[kAeRawLandmarks];
};

} // namespace

TEST(AeFaceInfo, EmptyBlock)
{
    std::unique_ptr<AeFaceDetectInfo> info(new AeFaceDetectInfo);
    // The fill is neither 0 nor -1, so each value checked below must have been written by the
    // reset and cannot be left over from the allocation.
    std::memset(info.get(), 0x5A, sizeof *info);
    aeFaceInfoReset(*info);
    EXPECT_EQ(info->faceCount, 0);
    for (int i = 0; i < kAeMaxFaces; ++i) {
        EXPECT_EQ(info->faceId[i], -1);
        EXPECT_EQ(info->faceTag[i], 0);
        EXPECT_EQ(info->firstSeenMs[i], 0);
    }
}

TEST(AeFaceInfo, SixtyEightPointTable)
{
    // The rows sit at the ends of three runs: from 0 to 16 the index doubles, at 17 and 47 it is
    // 16 higher, at 48 and 67 it is 36 higher.
    const struct
    {
        int index68;
        int index106;
    } rows[] = { { 0, 0 }, { 1, 2 }, { 16, 32 }, { 17, 33 }, { 47, 63 }, { 48, 84 }, { 67, 103 } };
    for (const auto &row : rows) {
        EXPECT_EQ(aeLandmark68Index(row.index68), row.index106) << row.index68;
    }
}

TEST_F(AeFaceInfoSlot, UnmirroredPointsSwapAxesAndFlagFourSwapsBack)
{
    // Raw point 3 is (13, 297). With width 400 and height 600 it becomes (297/600, 13/400) =
    // (0.495, 0.0325); the unequal sides expose a division by the wrong one.
    aeFaceInfoNormaliseSlot(*m_info, 1, m_raw, 400, 600, AeFaceMirror::None, 0);
    // N = (py / H, px / W)
    EXPECT_FLOAT_EQ(m_info->landmarks106[1][3].x, 297.0f / 600.0f);
    EXPECT_FLOAT_EQ(m_info->landmarks106[1][3].y, 13.0f / 400.0f);

    aeFaceInfoNormaliseSlot(*m_info, 1, m_raw, 400, 600, AeFaceMirror::None, AeFaceSwapXY);
    EXPECT_FLOAT_EQ(m_info->landmarks106[1][3].x, 13.0f / 400.0f);
    EXPECT_FLOAT_EQ(m_info->landmarks106[1][3].y, 297.0f / 600.0f);
    // The 68-point set follows the index table: its point 1 is point 2 of the 106, and its point
    // 48 is point 84.
    EXPECT_FLOAT_EQ(m_info->landmarks68[1][1].x, m_info->landmarks106[1][2].x);
    EXPECT_FLOAT_EQ(m_info->landmarks68[1][48].y, m_info->landmarks106[1][84].y);
}

TEST_F(AeFaceInfoSlot, MirroredOriginGoesToTheFarCorner)
{
    // At the origin both axes give the same result, so this test pins down the mirroring and the
    // flips but says nothing about the order of the axes.
    m_raw[0] = { 0.0f, 0.0f };
    aeFaceInfoNormaliseSlot(*m_info, 0, m_raw, 640, 480, AeFaceMirror::Mirrored, 0);
    EXPECT_FLOAT_EQ(m_info->landmarks106[0][0].x, 1.0f);
    EXPECT_FLOAT_EQ(m_info->landmarks106[0][0].y, 1.0f);

    aeFaceInfoNormaliseSlot(*m_info, 0, m_raw, 640, 480, AeFaceMirror::Mirrored,
                            AeFaceFlipX | AeFaceFlipY);
    EXPECT_FLOAT_EQ(m_info->landmarks106[0][0].x, 0.0f);
    EXPECT_FLOAT_EQ(m_info->landmarks106[0][0].y, 0.0f);
}

TEST_F(AeFaceInfoSlot, EyeCentresAndDerivedPoints)
{
    // The left mean is 472 / 8 = 59, so raw point 74 becomes (69, 241) in place of its input (84,
    // 226). The right mean is 514 / 8 = 64.25, which puts point 77 at x 74.25.
    aeFaceInfoNormaliseSlot(*m_info, 2, m_raw, 400, 600, AeFaceMirror::Mirrored, 0);
    // Mean of raw points 52..57, 72, 73: x = 10 + (52+..+57+72+73)/8.
    const float leftMean = (52 + 53 + 54 + 55 + 56 + 57 + 72 + 73) / 8.0f;
    EXPECT_FLOAT_EQ(m_info->rawLandmarks[2][74].x, 10.0f + leftMean);
    EXPECT_FLOAT_EQ(m_info->rawLandmarks[2][74].y, 300.0f - leftMean);
    const float rightMean = (58 + 59 + 60 + 61 + 62 + 63 + 75 + 76) / 8.0f;
    EXPECT_FLOAT_EQ(m_info->rawLandmarks[2][77].x, 10.0f + rightMean);
    EXPECT_FLOAT_EQ(m_info->rawLandmarks[2][5].x, 15.0f); // other raw points unchanged

    const AeFacePoint *n = m_info->landmarks106[2];
    const AeFacePoint *d = m_info->extraPoints[2];
    EXPECT_FLOAT_EQ(d[0].x, 1.0f - n[35].x);
    EXPECT_FLOAT_EQ(d[0].y, n[35].y);
    EXPECT_FLOAT_EQ(d[2].x, 1.0f - n[74].x); // the left eye centre
    EXPECT_FLOAT_EQ(d[24].y, n[18].y);
    EXPECT_FLOAT_EQ(d[25].x, 0.7f * d[10].x + 0.3f * d[5].x);
    EXPECT_FLOAT_EQ(d[30].y, 0.5f * d[18].y + 0.5f * d[5].y);
    EXPECT_FLOAT_EQ(d[33].x, 1.0f - n[49].x);
    // Point 34 lies on the line from 33 through 4, about 1.52 times their distance beyond 4.
    EXPECT_FLOAT_EQ(d[34].x, d[4].x - 1.5214287f * (d[33].x - d[4].x));
}

TEST_F(AeFaceInfoSlot, SlotOutsideTheBlockWritesNothing)
{
    std::unique_ptr<AeFaceDetectInfo> before(new AeFaceDetectInfo(*m_info));
    // One comparison covers both refused calls: a slot past the end, then a picture of zero width,
    // which would otherwise be a divisor.
    aeFaceInfoNormaliseSlot(*m_info, 4, m_raw, 400, 600, AeFaceMirror::None, 0);
    aeFaceInfoNormaliseSlot(*m_info, 0, m_raw, 0, 600, AeFaceMirror::None, 0);
    EXPECT_EQ(std::memcmp(before.get(), m_info.get(), sizeof *before), 0);
}
