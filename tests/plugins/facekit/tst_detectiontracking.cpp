// Box history prediction, matching with the previous frame, filtering and widening.
#include "DetectionPublisher.h"
#include "QvDetectTracking.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The defaults, score 0.9 and one hit, pass the publisher's score threshold, so a test that leaves
// them out depends on geometry alone. Tests about scores or earlier sightings pass their own
// values.
DetectionBox box(int left, int top, int right, int bottom, float score = 0.9f, int hits = 1)
{
    DetectionBox b;
    b.left = left;
    b.top = top;
    b.right = right;
    b.bottom = bottom;
    b.score = score;
    b.hits = hits;
    return b;
}

// A prediction needs two boxes in the history, so both an empty history and a single box give
// NoPrediction.
TEST(QvDetectTracking, PredictsHalfTheLastStepForOneMovingFace)
{
    QvDetectTracking tracking;
    KitBox predicted;
    EXPECT_EQ(tracking.predict(predicted), QvDetectTracking::NoPrediction);
    tracking.update({ box(100, 100, 200, 200) });
    EXPECT_EQ(tracking.predict(predicted), QvDetectTracking::NoPrediction);
    // The step from the previous box is +8 in x and 0 in y. Half of it is added to the newest box:
    // 108 + 4 = 112 and 208 + 4 = 212, while top and bottom stay at 100 and 200.
    tracking.update({ box(108, 100, 208, 200) });
    ASSERT_EQ(tracking.predict(predicted), 0);
    EXPECT_EQ(predicted.left, 112);
    EXPECT_EQ(predicted.right, 212);
    EXPECT_EQ(predicted.top, 100);
    EXPECT_EQ(predicted.bottom, 200);
    // Predicting does not extend the history.
    EXPECT_EQ(tracking.history().size(), 2u);
}

// Integer division in C++ drops the fraction toward zero, so a step of -3 halves to -1. Replacing
// the division with an arithmetic right shift would floor it to -2 and give a left of 95.
TEST(QvDetectTracking, NegativeHalfStepTruncatesTowardZero)
{
    QvDetectTracking tracking;
    tracking.update({ box(100, 100, 200, 200) });
    tracking.update({ box(97, 100, 197, 200) });
    KitBox predicted;
    ASSERT_EQ(tracking.predict(predicted), 0);
    EXPECT_EQ(predicted.left, 96); // 97 + (-3 / 2) = 97 - 1
}

TEST(QvDetectTracking, NoPredictionAfterALargeJumpOrSeveralFaces)
{
    QvDetectTracking tracking;
    KitBox predicted;
    tracking.update({ box(100, 100, 200, 200) });
    // The boxes share 20 x 100 = 2000 px of a union of 18000, an IoU of about 0.11. The history
    // does hold two boxes here, so it is the jump that rules out a prediction.
    tracking.update({ box(180, 100, 280, 200) }); // IoU well below 0.5
    EXPECT_EQ(tracking.predict(predicted), QvDetectTracking::NoPrediction);
    // Two faces in one update clear the history rather than add to it, because a single history
    // cannot tell which face it would be following.
    tracking.update({ box(100, 100, 200, 200), box(400, 100, 500, 200) });
    EXPECT_TRUE(tracking.history().empty());
    // An update without faces adds nothing, so the history stays empty.
    tracking.update({});
    EXPECT_TRUE(tracking.history().empty());
}

TEST(QvDetectTracking, HistoryKeepsTheNewestFour)
{
    QvDetectTracking tracking;
    // The six updates have lefts 100 to 105. The oldest two fall out, which leaves 102 to 105 with
    // the oldest at the front and the newest at the back.
    for (int i = 0; i < 6; ++i)
        tracking.update({ box(100 + i, 100, 200 + i, 200) });
    ASSERT_EQ(tracking.history().size(), 4u);
    EXPECT_EQ(tracking.history().front().left, 102);
    EXPECT_EQ(tracking.history().back().left, 105);
}

struct FilterCase
{
    const char *name;
    DetectionBox detection;
    // Serves as the expected face count and also as the expected number of remembered boxes, since
    // the two must agree.
    int published;
};

class PublishFilter : public ::testing::TestWithParam<FilterCase>
{
};

// A fresh publisher has no previous boxes to match, so the hits set in the case decide which score
// limit applies. With one hit, 0.65 is dropped and 0.7 passes; with three hits, 0.55 is dropped
// and 0.56 passes.
TEST_P(PublishFilter, FirstFrameThresholds)
{
    // The argument is the smallest side in pixels, and it is inclusive: a width of 80 is
    // published, while a width or height of 79 is not.
    DetectionPublisher publisher(80);
    std::vector<DetectionBox> detections { GetParam().detection };
    FaceKitResult result;
    publisher.matchAndPublish(detections, &result);
    EXPECT_EQ(result.faceCount, GetParam().published);
    // Only published boxes are kept as predecessors for the next frame, so a dropped face leaves
    // no trace.
    EXPECT_EQ(int(publisher.previousBoxes().size()), GetParam().published);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PublishFilter,
    ::testing::Values(FilterCase { "newWeakFace", box(100, 100, 300, 300, 0.65f), 0 },
                      FilterCase { "newStrongFace", box(100, 100, 300, 300, 0.7f), 1 },
                      FilterCase { "seenButBelowFloor", box(100, 100, 300, 300, 0.55f, 3), 0 },
                      FilterCase { "seenAboveFloor", box(100, 100, 300, 300, 0.56f, 3), 1 },
                      FilterCase { "width79", box(100, 100, 179, 300), 0 },
                      FilterCase { "width80", box(100, 100, 180, 300), 1 },
                      FilterCase { "height79", box(100, 100, 300, 179), 0 }),
    [](const ::testing::TestParamInfo<FilterCase> &info) { return std::string(info.param.name); });

// A score of 0.6 would be too low for a new face. The match with the first frame averages it to
// (0.75 + 0.6) / 2 = 0.675 and counts a second hit, which brings the lower limit into play.
TEST(DetectionPublisher, SeenFaceAveragesItsScoreAndStaysPublished)
{
    DetectionPublisher publisher(80);
    FaceKitResult result;
    std::vector<DetectionBox> first { box(100, 100, 300, 300, 0.75f) };
    publisher.matchAndPublish(first, &result);
    ASSERT_EQ(result.faceCount, 1);

    // Shifted by 20 px: IoU about 0.82, not above 0.9, so the box is blended.
    std::vector<DetectionBox> second { box(120, 100, 320, 300, 0.6f) };
    publisher.matchAndPublish(second, &result);
    ASSERT_EQ(result.faceCount, 1);
    EXPECT_NEAR(result.scores[0], 0.675f, 1e-6f);
    // Matching writes into the caller's vector, so the raised hit count shows in the detections as
    // well as in the remembered boxes.
    EXPECT_EQ(second[0].hits, 2);
    // A blend of 100 and 120 must lie strictly between them. Reaching either end would mean that
    // one of the two boxes was taken whole.
    EXPECT_GT(result.boxes[0].left, 100);
    EXPECT_LT(result.boxes[0].left, 120);
    EXPECT_EQ(publisher.previousBoxes()[0].hits, 2);
}

TEST(DetectionPublisher, NearlyIdenticalBoxTakesThePredecessorExactly)
{
    DetectionPublisher publisher(80);
    FaceKitResult result;
    std::vector<DetectionBox> first { box(100, 100, 300, 300, 0.9f) };
    publisher.matchAndPublish(first, &result);
    std::vector<DetectionBox> second { box(102, 101, 302, 301, 0.9f) }; // IoU about 0.97
    // The overlap is 198 x 199 = 39402 px of a union of 40598, above the 0.9 limit. The old box
    // replaces the new one unblended, so shifts of a pixel or two do not move the published box.
    publisher.matchAndPublish(second, &result);
    ASSERT_EQ(result.faceCount, 1);
    EXPECT_EQ(result.boxes[0].left, 100);
    EXPECT_EQ(result.boxes[0].top, 100);
    EXPECT_EQ(result.boxes[0].right, 300);
    EXPECT_EQ(result.boxes[0].bottom, 300);
}

TEST(DetectionPublisher, WeakNewFaceStaysDroppedWhileItsScoreStaysLow)
{
    DetectionPublisher publisher(80);
    FaceKitResult result;
    for (int frame = 0; frame < 3; ++frame) {
        // The vector is rebuilt for each frame, so the detection starts again with one hit. As the
        // dropped box was not remembered, no later frame finds a predecessor that could raise the
        // count.
        std::vector<DetectionBox> detections { box(100, 100, 300, 300, 0.65f) };
        publisher.matchAndPublish(detections, &result);
        EXPECT_EQ(result.faceCount, 0) << "frame " << frame;
    }
}

TEST(DetectionPublisher, PublishesAtMostFourFaces)
{
    DetectionPublisher publisher(80);
    FaceKitResult result;
    std::vector<DetectionBox> detections;
    // The boxes are 150 px wide and start 200 px apart, so no two overlap. The fifth, at x 800, is
    // the one cut off, and the fourth keeps its place with left 600.
    for (int i = 0; i < 5; ++i)
        detections.push_back(box(i * 200, 0, i * 200 + 150, 150, 0.9f));
    publisher.matchAndPublish(detections, &result);
    EXPECT_EQ(result.faceCount, 4);
    ASSERT_EQ(publisher.previousBoxes().size(), 4u);
    EXPECT_EQ(result.boxes[3].left, 600);
}

TEST(DetectionPublisher, FrameWithoutFacesEmptiesPreviousBoxes)
{
    DetectionPublisher publisher(80);
    FaceKitResult result;
    std::vector<DetectionBox> detections { box(100, 100, 300, 300) };
    publisher.matchAndPublish(detections, &result);
    std::vector<DetectionBox> none;
    // An empty frame replaces the remembered boxes with none, so a face seen after it has no
    // predecessor and must pass the limit for new faces.
    publisher.matchAndPublish(none, &result);
    EXPECT_EQ(result.faceCount, 0);
    EXPECT_TRUE(publisher.previousBoxes().empty());
}

struct WidenCase
{
    const char *name;
    KitBox in;
    // Sizes carried over from an earlier frame, passed in by the caller; 0 stands for none yet.
    int widthMemory, heightMemory;
    KitBox out;
    int widthMemoryAfter, heightMemoryAfter;
};

class WidenBox : public ::testing::TestWithParam<WidenCase>
{
};

TEST_P(WidenBox, WidensAndRemembers)
{
    const WidenCase &c = GetParam();
    DetectionPublisher publisher;
    KitBox b = c.in;
    int32_t wm = c.widthMemory, hm = c.heightMemory;
    // The box edges and both memories are changed in place, so copies are passed and the case
    // itself stays constant.
    publisher.widenBox(1280, 720, b.left, b.top, b.right, b.bottom, 0, wm, hm);
    EXPECT_EQ(b.left, c.out.left);
    EXPECT_EQ(b.top, c.out.top);
    EXPECT_EQ(b.right, c.out.right);
    EXPECT_EQ(b.bottom, c.out.bottom);
    EXPECT_EQ(wm, c.widthMemoryAfter);
    EXPECT_EQ(hm, c.heightMemoryAfter);
}

// At a frame edge the side facing into the frame stays put and the remembered size sets the other
// one. In leftEdgeUsesMemory, right stays at 110 and left becomes 110 - 130 = -20; in
// bottomEdgeKeepsMemoryHeight, bottom becomes 650 + 115 = 765. A box wholly inside the frame
// ignores the memory and overwrites it, even with a smaller size.
INSTANTIATE_TEST_SUITE_P(
    Cases, WidenBox,
    ::testing::Values(
        // 100 x 100: width +20 (10 each side), height +8 at the bottom.
        WidenCase { "noMemory", { 0, 100, 100, 200 }, 0, 0, { -10, 100, 110, 208 }, 120, 108 },
        WidenCase { "leftEdgeUsesMemory",
                    { 0, 100, 100, 200 },
                    130,
                    108,
                    { -20, 100, 110, 208 },
                    130,
                    108 },
        WidenCase { "insideStoresNewSize",
                    { 500, 100, 600, 200 },
                    130,
                    140,
                    { 490, 100, 610, 208 },
                    120,
                    108 },
        WidenCase {
            "topEdgeUsesMemory", { 500, -4, 600, 96 }, 120, 120, { 490, -16, 610, 104 }, 120, 120 },
        WidenCase { "rightEdgeKeepsMemoryWidth",
                    { 1200, 100, 1300, 200 },
                    130,
                    108,
                    { 1190, 100, 1320, 208 },
                    130,
                    108 },
        WidenCase { "bottomEdgeKeepsMemoryHeight",
                    { 500, 650, 600, 750 },
                    120,
                    115,
                    { 490, 650, 610, 765 },
                    120,
                    115 }),
    [](const ::testing::TestParamInfo<WidenCase> &info) { return std::string(info.param.name); });

TEST(DetectionPublisher, WidenUsesSwappedFrameForQuarterTurns)
{
    // Reaching y 808: outside a 1280 x 720 frame, inside the 720 x 1280 frame of code 1.
    DetectionPublisher publisher;
    for (int orientation : { 0, 1 }) {
        KitBox b { 100, 700, 200, 800 };
        int32_t wm = 200, hm = 200;
        publisher.widenBox(1280, 720, b.left, b.top, b.right, b.bottom, orientation, wm, hm);
        if (orientation == 1) {
            // The widened box lies inside the turned frame, so both memories take its new size,
            // 120 x 108.
            EXPECT_EQ(wm, 120);
            EXPECT_EQ(hm, 108);
            EXPECT_EQ(b.bottom, 808);
        } else {
            // Crossing the bottom edge keeps both memories, although the box is well inside the
            // frame in x. The bottom comes from the remembered height: 700 + 200 = 900.
            EXPECT_EQ(wm, 200);
            EXPECT_EQ(hm, 200);
            EXPECT_EQ(b.bottom, 900);
        }
    }
}

} // namespace
