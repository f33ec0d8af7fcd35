// The face-mask picture chooser with the C library's generator seeded: the order it deals
// from, pictures dealt to faces that appear, faces that return never starting with face 0's
// last picture, and faces that leave leaving the others their pictures by nearest centre.
#include "effects/AeFaceMaskPicker.h"
#include "timeline/AeOrderList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

using namespace AE_TL;

namespace {

// Faces whose centres (raw landmark 99) are the given pixel positions.
AeFaceDetectInfo faces(const std::vector<AeFacePoint> &centres)
{
    AeFaceDetectInfo info;
    aeFaceInfoReset(info);
    info.faceCount = static_cast<int>(centres.size());
    for (size_t j = 0; j < centres.size(); ++j) {
        info.rawLandmarks[j][99] = centres[j];
    }
    return info;
}

const AeFacePoint kLeft { 100.0f, 300.0f };
const AeFacePoint kMiddle { 640.0f, 320.0f };
const AeFacePoint kRight { 1100.0f, 280.0f };

TEST(FaceMaskPicker, OrderForThreePicturesHasSixtyOrSixtyOneEntries)
{
    for (unsigned seed : { 1u, 7u, 56u, 2024u }) {
        std::srand(seed);
        std::vector<int> order;
        buildOrderList(order, 3 + 2, 20);
        ASSERT_TRUE(order.size() == 60 || order.size() == 61) << order.size();
        for (size_t i = 1; i < order.size(); ++i) {
            EXPECT_NE(order[i], order[i - 1]) << "seed " << seed << " at " << i;
        }
        for (size_t run = 0; run + 3 <= 60; run += 3) {
            EXPECT_EQ(std::set<int>(order.begin() + long(run), order.begin() + long(run) + 3),
                      std::set<int>({ 0, 1, 2 }))
                << "seed " << seed << " run at " << run;
        }
    }
}

TEST(FaceMaskPicker, FacesReturningGetAFreshRunNeverFaceZerosLastPicture)
{
    for (unsigned seed : { 1u, 7u, 56u }) {
        std::srand(seed);
        AeFaceMaskPicker picker;
        picker.SetCount(3);
        int last = -1;
        // Past the end of the order and round again.
        for (int visit = 0; visit < 45; ++visit) {
            picker.Update(faces({}));
            picker.Update(faces({ kLeft, kMiddle, kRight }));
            const std::set<int> dealt { picker.GetIndex(0), picker.GetIndex(1),
                                        picker.GetIndex(2) };
            EXPECT_EQ(dealt, std::set<int>({ 0, 1, 2 })) << "seed " << seed << " visit " << visit;
            EXPECT_NE(picker.GetIndex(0), last) << "seed " << seed << " visit " << visit;
            last = picker.GetIndex(0);
        }
    }
}

TEST(FaceMaskPicker, TwoPicturesAlternate)
{
    std::srand(5);
    AeFaceMaskPicker picker;
    picker.SetCount(2);
    int last = -1;
    for (int visit = 0; visit < 50; ++visit) {
        picker.Update(faces({}));
        picker.Update(faces({ kLeft, kRight }));
        EXPECT_NE(picker.GetIndex(0), picker.GetIndex(1));
        EXPECT_NE(picker.GetIndex(0), last) << "visit " << visit;
        last = picker.GetIndex(0);
    }
}

TEST(FaceMaskPicker, OnePictureForEveryFaceAndNoneWithoutPictures)
{
    AeFaceMaskPicker one;
    one.SetCount(1);
    one.Update(faces({ kLeft, kMiddle, kRight }));
    EXPECT_EQ(one.GetIndex(0), 0);
    EXPECT_EQ(one.GetIndex(1), 0);
    EXPECT_EQ(one.GetIndex(2), 0);
    EXPECT_EQ(one.GetIndex(3), -1);
    EXPECT_EQ(one.GetIndex(4), -1);
    EXPECT_EQ(one.GetIndex(-1), -1);

    AeFaceMaskPicker none;
    none.SetCount(0);
    none.Update(faces({ kLeft, kMiddle }));
    EXPECT_EQ(none.GetIndex(0), -1);
    EXPECT_EQ(none.GetIndex(1), -1);
}

TEST(FaceMaskPicker, AddedFacesTakeTheNextPicturesOthersKeepTheirs)
{
    std::srand(11);
    AeFaceMaskPicker picker;
    picker.SetCount(3);
    picker.Update(faces({ kLeft }));
    const int first = picker.GetIndex(0);
    picker.Update(faces({ kLeft, kMiddle, kRight }));
    EXPECT_EQ(picker.GetIndex(0), first);
    EXPECT_EQ((std::set<int> { picker.GetIndex(0), picker.GetIndex(1), picker.GetIndex(2) }),
              std::set<int>({ 0, 1, 2 }));
}

struct LeaveRow
{
    const char *name;
    std::vector<AeFacePoint> before;
    std::vector<AeFacePoint> after;
    // For each face after: the face before whose picture it wears (-1: none, not drawn).
    std::vector<int> keptFrom;
};
void PrintTo(const LeaveRow &row, std::ostream *os)
{
    *os << row.name;
}

class FacesLeave : public ::testing::TestWithParam<LeaveRow>
{
};

TEST_P(FacesLeave, StayingFacesKeepTheirPicturesByNearestCentre)
{
    const LeaveRow &row = GetParam();
    std::srand(3);
    AeFaceMaskPicker picker;
    picker.SetCount(3);
    picker.Update(faces(row.before));
    std::vector<int> before;
    for (size_t j = 0; j < row.before.size(); ++j) {
        before.push_back(picker.GetIndex(int(j)));
    }
    picker.Update(faces(row.after));
    for (size_t j = 0; j < row.keptFrom.size(); ++j) {
        const int want = row.keptFrom[j] < 0 ? -1 : before[size_t(row.keptFrom[j])];
        EXPECT_EQ(picker.GetIndex(int(j)), want) << "face " << j;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FacesLeave,
    ::testing::Values(
        LeaveRow { "FirstOfTwoLeaves", { kLeft, kRight }, { { 1090.0f, 290.0f } }, { 1 } },
        LeaveRow { "SecondOfTwoLeaves", { kLeft, kRight }, { { 110.0f, 295.0f } }, { 0 } },
        LeaveRow { "MiddleOfThreeLeavesOthersSwapPlaces",
                   { kLeft, kMiddle, kRight },
                   { kRight, kLeft },
                   { 2, 0 } },
        // Both are nearest to the left face: the first takes it; the second finds it taken
        // and no other face nearer, so it has no picture until faces are added.
        LeaveRow { "TwoNearTheSameFace",
                   { kLeft, kMiddle, kRight },
                   { { 105.0f, 300.0f }, { 300.0f, 300.0f } },
                   { 0, -1 } }),
    [](const ::testing::TestParamInfo<LeaveRow> &info) { return info.param.name; });

} // namespace
