// The template record: time conversions, beats and the beat file, middle-segment orders,
// picture slots and random pictures, output and camera crop sizes.
#include "timeline/AeBeatFile.h"
#include "timeline/AeCameraCropScale.h"
#include "timeline/AeOrderList.h"
#include "timeline/AeTimeline.h"
#include "timeline/AeTimelineInfo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <unistd.h>

using namespace AE_TL;

namespace {

// Gives a test its own folder for the time the object lives. Path ends in a slash, so file names
// can be appended directly.
class TempFolder
{
public:
    TempFolder()
    {
        // mkdtemp overwrites the six X characters in place, which is why the pattern is a writable
        // string and not a literal.
        std::string pattern = ::testing::TempDir() + "aeinfoXXXXXX";
        char *made = mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr);
        m_path = std::string(made != nullptr ? made : "") + "/";
    }
    ~TempFolder() { std::system(("rm -rf '" + m_path + "'").c_str()); }
    const std::string &Path() const { return m_path; }
    // Binary mode keeps the line ends exactly as the test wrote them. The function returns void
    // because ASSERT_NE can't be used in one that returns a value.
    void Write(const std::string &name, const std::string &contents) const
    {
        FILE *file = std::fopen((m_path + name).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(contents.data(), 1, contents.size(), file);
        std::fclose(file);
    }

private:
    std::string m_path;
};

// Slots count from 0 and user pictures from 1, so a count of 2 gives pic_00 with user_1 and pic_01
// with user_2. The single appended digit limits this to ten pictures.
AssetReplacements userPictures(int count)
{
    AssetReplacements list;
    for (int i = 0; i < count; ++i) {
        list.push_back({ "pic_0" + std::to_string(i), "user_" + std::to_string(i + 1) });
    }
    return list;
}

} // namespace

TEST(TimelineInfo, DefaultsAndConversions)
{
    AeTimelineInfo info;
    EXPECT_EQ(info.frameRate, 24);
    EXPECT_FLOAT_EQ(info.frameDuration, 41.666668f);
    info.length = 299;
    info.frameDuration = 33.333332f;
    // 299 * 33.333332 is about 9966.67, and the fraction is cut off rather than rounded.
    EXPECT_EQ(info.DurationMs(), 9966);
    info.startFrame = 10;
    info.length = 90;
    info.extraFrames = 10;
    // The extra frames count towards the range: (60 - 10) / (90 + 10) is 50 percent, and the way
    // back gives 10 + 50 = 60.
    EXPECT_FLOAT_EQ(info.FrameToPercent(60), 50.0f);
    EXPECT_EQ(info.PercentToFrame(50.0f), 60);
    // The conversion uses the frame duration, 1000 / 33.33 = 30. The frame rate is still at its
    // default of 24 and would give 24.
    EXPECT_EQ(info.MsToFrame(1000), 30);
    info.endFrame = 100;
    int frame = 500;
    // The upper limit is the end frame plus the extra frames, 100 + 10. The result tells whether
    // the frame was cut, and a frame before the start, such as 3, is not reported.
    EXPECT_TRUE(info.ClampFrame(frame));
    EXPECT_EQ(frame, 110);
    frame = 3;
    EXPECT_FALSE(info.ClampFrame(frame));
}

struct SlotRow
{
    const char *name;
    int slots;
    int pictures;
    std::vector<std::string> added;
};

class PictureSlots : public ::testing::TestWithParam<SlotRow>
{
};

// Slots that already have a picture keep their entry, and missing ones are appended in slot order.
// Which picture comes first depends on the number of slots: with two pictures, five slots give
// pic_02 user_1, but three slots give it user_2.
TEST_P(PictureSlots, MissingSlotsShowTheUserPicturesInTurn)
{
    const SlotRow &row = GetParam();
    AeTimelineInfo info;
    info.pictureSlots = row.slots;
    AssetReplacements list = userPictures(row.pictures);
    info.FillPictureSlots(list);
    // Checked first so that the loop can't index past the end of the list.
    ASSERT_EQ(list.size(), static_cast<size_t>(row.pictures) + row.added.size());
    for (size_t i = 0; i < row.added.size(); ++i) {
        const AssetReplacement &entry = list[static_cast<size_t>(row.pictures) + i];
        char slot[16];
        std::snprintf(slot, sizeof slot, "pic_%02zu", row.pictures + i);
        EXPECT_EQ(entry.oldId, slot);
        EXPECT_EQ(entry.newId, row.added[i]) << "slot " << slot;
    }
}

// The last two rows add nothing: either no slot is missing, or there is no picture to repeat.
INSTANTIATE_TEST_SUITE_P(
    Table, PictureSlots,
    ::testing::Values(SlotRow { "FiveSlotsTwoPictures", 5, 2, { "user_1", "user_2", "user_1" } },
                      SlotRow { "ThreeSlotsTwoPictures", 3, 2, { "user_2" } },
                      SlotRow { "EnoughPictures", 2, 2, {} }, SlotRow { "NoPictures", 4, 0, {} }),
    [](const ::testing::TestParamInfo<SlotRow> &info) { return info.param.name; });

// Four pictures are pic_00 to pic_03. With pic_00 excluded, three ids remain for three entries.
// Many fixed seeds are tried, so a failure can be repeated from the seed in its message.
TEST(TimelineInfo, RandomPicturesAvoidTheLastNewId)
{
    AeTimelineInfo info;
    info.pictureCount = 4;
    for (unsigned seed = 1; seed < 40; ++seed) {
        std::srand(seed);
        AssetReplacements list = { { "pic_a", "" }, { "pic_b", "" }, { "pic_c", "" } };
        info.AssignRandomPictures(list, "pic_00");
        // After ten refused draws a repeat is accepted, but never the id to avoid.
        for (const AssetReplacement &entry : list) {
            EXPECT_NE(entry.newId, "pic_00") << "seed " << seed;
            EXPECT_TRUE(entry.newId == "pic_01" || entry.newId == "pic_02"
                        || entry.newId == "pic_03")
                << entry.newId;
        }
    }
    // With no pictures there is nothing to draw from, and the entry keeps its empty id.
    info.pictureCount = 0;
    AssetReplacements none = { { "pic_a", "" } };
    info.AssignRandomPictures(none, "pic_00");
    EXPECT_TRUE(none[0].newId.empty());
}

// The value is interpolated by time between neighbouring beats: 1500 ms lies halfway from 1000 to
// 2000, so 0 and 1 give 0.5. After the last beat its value is held, and without beats the result
// is 0.
TEST(TimelineInfo, BeatValueBetweenBeats)
{
    AeTimelineInfo info;
    EXPECT_FLOAT_EQ(info.BeatValueAt(), 0.0f);
    info.beatTimes = { 1000, 2000 };
    info.beatValues = { 0.0f, 1.0f };
    info.currentFrame = 36; // 1500 ms at 24 frames a second
    EXPECT_FLOAT_EQ(info.BeatValueAt(), 0.5f);
    info.currentFrame = 0;
    EXPECT_FLOAT_EQ(info.BeatValueAt(), 0.0f);
    info.currentFrame = 1000;
    EXPECT_FLOAT_EQ(info.BeatValueAt(), 1.0f);
}

TEST(BeatFile, ReadsUntilALineDoesNotMatch)
{
    TempFolder folder;
    // The first line is the header. A space after the comma still matches, as in the 2000 line,
    // but the space before the comma in the 3000 line doesn't. Reading stops there, so the
    // well-formed 4000 line is not read either.
    folder.Write("beat.txt", "60000\n1000,0.5,1\n2000, 1.0,0\n3000 ,2,1\n4000,3,1\n");
    const AeBeats beats = readBeatFile(folder.Path() + "beat.txt");
    EXPECT_EQ(beats.header, 60000);
    ASSERT_EQ(beats.times.size(), 2u);
    EXPECT_EQ(beats.times[1], 2000);
    EXPECT_FLOAT_EQ(beats.values[1], 1.0f);
    EXPECT_TRUE(beats.strong[0]);
    EXPECT_FALSE(beats.strong[1]);
    // A file that can't be opened gives an empty result, not an error.
    EXPECT_EQ(readBeatFile(folder.Path() + "missing.txt").times.size(), 0u);
}

TEST(BeatFile, TimelineLoadsTheDescriptionsBeatsFromItsFolder)
{
    TempFolder folder;
    folder.Write("beats.txt", "5000\n100,0.25,0\n");
    AeTimeline timeline;
    // The record has to exist before Info() is dereferenced below.
    ASSERT_TRUE(timeline.EnsureInfo());
    AeTimelineInfo &info = *timeline.Info();
    info.root = folder.Path();
    info.beatFile = "beats.txt";
    // An empty argument selects the beat file named in the description, looked up under the root
    // folder.
    timeline.LoadBeats("");
    EXPECT_EQ(info.beatHeader, 5000);
    ASSERT_EQ(info.beatTimes.size(), 1u);
    // Naming music without a beat file must also clear the beats from the previous load, header
    // included.
    timeline.LoadBeats("other.mp3");
    EXPECT_EQ(info.beatHeader, 0);
    EXPECT_TRUE(info.beatTimes.empty());
    info.beatFile = "../beats.txt";
    timeline.LoadBeats("");
    EXPECT_TRUE(info.beatTimes.empty());
}

struct OrderRow
{
    const char *name;
    int count;
    unsigned seed;
};

class OrderList : public ::testing::TestWithParam<OrderRow>
{
};

// With two outer segments set aside, m is the number of middle ones. Ten runs of m entries are
// asked for, and one entry more is tolerated: for 4 segments the size is 20 or 21.
TEST_P(OrderList, RunsArePermutationsWithoutRepeats)
{
    const OrderRow &row = GetParam();
    std::srand(row.seed);
    std::vector<int> list;
    buildOrderList(list, row.count, 10);
    const int m = row.count - 2;
    ASSERT_GE(list.size(), static_cast<size_t>(10 * m));
    ASSERT_LE(list.size(), static_cast<size_t>(10 * m + 1));
    // Runs over the whole list and therefore also across the joins, where one run's last entry
    // could equal the next one's first.
    for (size_t i = 1; i < list.size(); ++i) {
        EXPECT_NE(list[i], list[i - 1]) << "at " << i;
    }
    // Visits the ten full runs and leaves out a possible extra entry. A run with m distinct values
    // from 0 to m - 1 is a permutation.
    for (size_t run = 0; run + static_cast<size_t>(m) <= static_cast<size_t>(10 * m);
         run += static_cast<size_t>(m)) {
        std::set<int> seen(list.begin() + static_cast<std::ptrdiff_t>(run),
                           list.begin() + static_cast<std::ptrdiff_t>(run) + m);
        EXPECT_EQ(seen.size(), static_cast<size_t>(m));
        EXPECT_EQ(*seen.begin(), 0);
        EXPECT_EQ(*seen.rbegin(), m - 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, OrderList,
    ::testing::Values(OrderRow { "TwoMiddle", 4, 1 }, OrderRow { "ThreeMiddle", 5, 7 },
                      OrderRow { "SixMiddle", 8, 42 }, OrderRow { "SixMiddleOtherSeed", 8, 1234 }),
    [](const ::testing::TestParamInfo<OrderRow> &info) { return info.param.name; });

// A single middle segment can't avoid following itself, so the list is just { 0 } in place of ten
// runs. With no middle segment the list is left as it was.
TEST(OrderListEdges, OneMiddleAndNone)
{
    std::vector<int> list = { 5, 6 };
    buildOrderList(list, 3, 10);
    EXPECT_EQ(list, std::vector<int>({ 0 }));
    list = { 5, 6 };
    buildOrderList(list, 2, 10);
    EXPECT_EQ(list, std::vector<int>({ 5, 6 }));
}

TEST(TimelineInfo, SegmentOrderSkipsFirstAndLast)
{
    AeTimelineInfo info;
    for (int i = 0; i < 5; ++i) {
        info.segments.push_back({ "seg" + std::to_string(i), 0, 10 * i, 0, 0 });
    }
    std::srand(3);
    info.RebuildSegmentOrder();
    // Forty positions are far more than the three middle segments, so the order has to go on
    // supplying one of them for high positions too.
    for (int i = 0; i < 40; ++i) {
        const std::string &name = info.SegmentAt(i).name;
        EXPECT_NE(name, "seg0");
        EXPECT_NE(name, "seg4");
    }
    EXPECT_EQ(info.FirstSegment().name, "seg0");
    EXPECT_EQ(info.LastSegment().name, "seg4");

    // Too few segments for a middle one: an empty segment, nothing read past the list.
    info.segments.resize(2);
    // The order was built for five segments and isn't rebuilt after the resize, so SegmentAt has
    // to check the current number of segments itself.
    EXPECT_EQ(info.SegmentAt(3).name, "");
    info.segments.clear();
    EXPECT_EQ(info.FirstSegment().name, "");
    EXPECT_EQ(info.LastSegment().duration, 0);
}

TEST(TimelineInfo, OutputSizeScalesAndAutoSize)
{
    AeTimelineInfo info;
    info.designWidth = 360;
    info.designHeight = 640;
    info.SetOutputSize(720, 1280);
    EXPECT_FLOAT_EQ(info.scaleX, 2.0f);
    EXPECT_FLOAT_EQ(info.scaleY, 2.0f);
    // For type 8 the target width asks for 540 / 360 = 1.5 and the height for 640 / 640 = 1. Both
    // output sides grow by 1.5, so 720x1280 becomes 1080x1920.
    info.type = 8;
    info.targetWidth = 540;
    info.targetHeight = 640;
    info.ApplyAutoSize();
    EXPECT_EQ(info.outputWidth, 1080);
    EXPECT_EQ(info.outputHeight, 1920);
}

// UpdateCameraCrop stores its result outside the record, where cameraCropScale reads it. The
// 1280x720 camera image is cropped to a 720 square, so x is stretched by 1280 / 720 and y by 1.
TEST(TimelineInfo, CameraCropScale)
{
    AeTimelineInfo info;
    info.camera = AeCameraValues { 5, -1, 0, 1280, 720, 720, 720, 0, 0.0f };
    info.UpdateCameraCrop();
    AeCameraCropScale scale = cameraCropScale();
    EXPECT_FLOAT_EQ(scale.x, 1280.0f / 720.0f);
    EXPECT_FLOAT_EQ(scale.y, 1.0f);
    EXPECT_FLOAT_EQ(scale.length, 720.0f);
    // A quarter turn swaps the two axes, so the stretch moves from x to y.
    info.camera.rotationDegrees = 90.0f;
    info.UpdateCameraCrop();
    scale = cameraCropScale();
    EXPECT_FLOAT_EQ(scale.x, 1.0f);
    EXPECT_FLOAT_EQ(scale.y, 1280.0f / 720.0f);
    // The scale is shared by the whole process, so the default is put back for the tests that run
    // later.
    setCameraCropScale(AeCameraCropScale {});
}
