// The sticker queue: a sticker template ends once its duration has run on the frame clock and
// the next queued folder takes its place; which sub-timelines make the camera picture needed.
#include "support/AeTemplateTestSupport.h"
#include "timeline/AeTimeline.h"

#include <functional>

using namespace AE_TL;
using namespace AeTemplateTest;

namespace {

using Sub = AeTimeline::SubTimeline;

// The tests fill a timeline's sub-timelines, either from folders through the sticker calls or with
// small timelines built from JSON, and then call StepExtraTemplates frame by frame. Its return
// value tells whether the camera picture is needed, and its last argument receives the sticker's
// elapsed time. The frame counter lives in the AeTimelineInfo passed to each call, so tests can
// read it or set it ahead. Timelines made from JSON are raw pointers that the tests give to
// SetSubTimeline and do not delete themselves.
AeTimeline *timelineFrom(const char *json)
{
    auto *timeline = new AeTimeline;
    timeline->LoadTemplate("", json, nullptr, false, false, false, nullptr, 0, 0);
    return timeline;
}

class StickerQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerCatalogWithStandIns();
        ASSERT_TRUE(m_timeline.CreateEmptyTemplate(64, 64, 25));
        // With this step the counter moves by one per call, which the expected times of frame * 40
        // ms rely on.
        m_info.fixedStep = 1;
    }
    void TearDown() override { clearCatalog(); }

    AeTimeline m_timeline;
    AeTimelineInfo m_info;
};

} // namespace

TEST_F(StickerQueueTest, NextQueuedStickerFollowsWhenTheFirstHasRun)
{
    ASSERT_TRUE(m_timeline.SetStickerTemplate(stickerFolder("first", 10, true), "template.json",
                                              true, true));
    // Set while the first plays its queue, the second waits its turn.
    ASSERT_TRUE(m_timeline.SetExtraTemplate(1, stickerFolder("second", 20, false).c_str(),
                                            "template.json", true, true));
    const AeTimeline *first = m_timeline.GetSubTimeline(Sub::Sticker);
    ASSERT_EQ(first->Info()->DurationMs(), 416);
    int64_t elapsed = -1;
    // 40 ms a frame: frames 0 to 10 stay within 416 ms.
    for (int frame = 0; frame <= 10; ++frame) {
        // The pointer check below matters as much as the time: the same sticker object has to stay
        // in place through all 11 calls.
        EXPECT_TRUE(m_timeline.StepExtraTemplates(&m_info, 40.0f, elapsed)) << frame;
        EXPECT_EQ(elapsed, frame * 40);
        EXPECT_EQ(m_timeline.GetSubTimeline(Sub::Sticker), first);
    }
    // The twelfth call would stand at 11 * 40 = 440 ms, past 416, so the queued sticker is loaded
    // within this call and its time starts at 0.
    EXPECT_FALSE(m_timeline.StepExtraTemplates(&m_info, 40.0f, elapsed))
        << "the second sticker takes no camera picture";
    EXPECT_EQ(elapsed, 0);
    const AeTimeline *second = m_timeline.GetSubTimeline(Sub::Sticker);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Info()->length, 20);
    // Twelve calls were made, and the change of sticker does not set the counter back.
    EXPECT_EQ(m_info.frameCounter, 12);
}

TEST_F(StickerQueueTest, ALastStickerEndsWithNothingAfterIt)
{
    ASSERT_TRUE(m_timeline.SetStickerTemplate(stickerFolder("only", 1, true), "template.json", true,
                                              false));
    int64_t elapsed = 0;
    // Starts the clock at 2 * 40 = 80 ms. Ten frames last 416 ms, so a one-frame sticker is over
    // by then and the first call already ends it.
    m_info.frameCounter = 2;
    EXPECT_FALSE(m_timeline.StepExtraTemplates(&m_info, 40.0f, elapsed));
    EXPECT_EQ(m_timeline.GetSubTimeline(Sub::Sticker), nullptr);
}

TEST_F(StickerQueueTest, AFolderWithoutDescriptionIsNotLoaded)
{
    LogCapture log;
    EXPECT_FALSE(
        m_timeline.SetStickerTemplate(tempDir() + "nowhere/", "template.json", true, true));
    EXPECT_EQ(m_timeline.GetSubTimeline(Sub::Sticker), nullptr);
    EXPECT_TRUE(log.Contains("sticker template not loaded"));
}

struct FedRow
{
    const char *name;
    Sub which;
    const char *json;
    bool fed;
};

class CameraFed : public StickerQueueTest, public ::testing::WithParamInterface<FedRow>
{
};

TEST_P(CameraFed, BySubTimeline)
{
    // The counter is still 0 here, so no row's timeline has run out when it is asked.
    m_timeline.SetSubTimeline(GetParam().which, timelineFrom(GetParam().json));
    int64_t elapsed = 0;
    EXPECT_EQ(m_timeline.StepExtraTemplates(&m_info, 40.0f, elapsed), GetParam().fed);
}

// Filter and composite rows have no assets and still need the camera. For music and sticker the
// asset id decides: pre_00 needs it, while img_00 or no asset does not.
INSTANTIATE_TEST_SUITE_P(
    Table, CameraFed,
    ::testing::Values(
        FedRow { "AnyFilter", Sub::Filter, R"({"ef":5})", true },
        FedRow { "AnyComposite", Sub::Composite, R"({"ef":5})", true },
        FedRow { "MusicWithPicture", Sub::Music, R"({"ef":5,"assets":[{"id":"pre_00"}]})", true },
        FedRow { "MusicWithout", Sub::Music, R"({"ef":5,"assets":[{"id":"img_00"}]})", false },
        FedRow { "StickerWithPicture", Sub::Sticker, R"({"ef":50,"assets":[{"id":"pre_00"}]})",
                 true },
        FedRow { "StickerWithout", Sub::Sticker, R"({"ef":50})", false }),
    [](const ::testing::TestParamInfo<FedRow> &info) { return info.param.name; });

TEST_F(StickerQueueTest, FlagsJoinThoseOfStickerAndMusic)
{
    m_timeline.Info()->detectFlags = 1;
    m_timeline.Info()->trigger = 16;
    AeTimeline *sticker = timelineFrom(R"({"ef":5})");
    sticker->Info()->detectFlags = 4;
    sticker->Info()->trigger = 2;
    AeTimeline *music = timelineFrom(R"({"ef":5})");
    music->Info()->detectFlags = 8;
    music->Info()->trigger = 32;
    m_timeline.SetSubTimeline(Sub::Sticker, sticker);
    m_timeline.SetSubTimeline(Sub::Music, music);
    // 1, 4 and 8 joined give 13, so the detection flags of all three timelines count.
    EXPECT_EQ(m_timeline.GetDetectFlag(), 13);
    // 16 and 2 give 18. The music's 32 would make it 50.
    EXPECT_EQ(m_timeline.GetTriggerFlag(), 18) << "music triggers are not the host's";
}

// A new template starts without the previous template's sticker, queue or sub-timelines.
TEST_F(StickerQueueTest, ANewTemplateDropsTheStickerAndItsQueue)
{
    ASSERT_TRUE(m_timeline.SetStickerTemplate(stickerFolder("dropped", 10, true), "template.json",
                                              true, true));
    ASSERT_TRUE(m_timeline.SetExtraTemplate(1, stickerFolder("dropped_next", 10, false).c_str(),
                                            "template.json", true, true));
    ASSERT_EQ(m_timeline.QueuedStickerFolders().size(), 1u);
    m_timeline.SetSubTimeline(Sub::Filter, timelineFrom(R"({"ef":5})"));
    m_timeline.SetSubTimeline(Sub::Music, timelineFrom(R"({"ef":5})"));
    ASSERT_TRUE(m_timeline.CreateEmptyTemplate(64, 64, 25));
    for (Sub which : { Sub::Filter, Sub::Sticker, Sub::Composite, Sub::Music }) {
        EXPECT_EQ(m_timeline.GetSubTimeline(which), nullptr) << static_cast<int>(which);
    }
    EXPECT_TRUE(m_timeline.QueuedStickerFolders().empty());
    int64_t elapsed = 0;
    // No sub-timeline is left to ask for the camera picture, and the dropped queue must not bring
    // a sticker back on the next step.
    EXPECT_FALSE(m_timeline.StepExtraTemplates(&m_info, 40.0f, elapsed));
}
