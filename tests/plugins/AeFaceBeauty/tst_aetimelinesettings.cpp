// What the host sets on a running timeline: the numbered property space over the exported
// effects, makeup and filter strengths, face data and where it goes, layer values, asset
// replacement, the timeline length and touch input.
#include "support/AeSettingsTestSupport.h"
#include "engine/AeGlobalState.h"
#include "timeline/AeAssetMgr.h"
#include "timeline/AeLayer.h"

#include <functional>

using namespace AeSettingsTest;

namespace {

// ---- the numbered property space ----

struct NumberRow
{
    const char *name;
    int number;
    int effect; // -1: none
    int property;
};

// Property numbers run on through the exported effects in order. With 2, 0 and 3 properties,
// numbers 0 and 1 belong to the first effect, none to the second, and 2 to 4 to the third.
class PropertyNumber : public SettingsTest, public ::testing::WithParamInterface<NumberRow>
{
};

TEST_P(PropertyNumber, AddressesTheStaticPropertyOfItsEffect)
{
    // Exported effects with 2, 0 and 3 static properties.
    SetHandle("numbers",
              templateWith(exported(kGuidGaussianBlur, 2) + "," + exported(kGuidGaussianBlur, 0)
                           + "," + exported(kGuidGaussianBlur, 3)));
    // The loops below index the effects directly, so a template that exported fewer must stop the
    // test here.
    ASSERT_EQ(m_handle.ExportedEffects().size(), 3u);
    float value = 7.5f;
    m_handle.SetProperty(GetParam().number, floatRecord(value));
    const int counts[3] = { 2, 0, 3 };
    for (int e = 0; e < 3; ++e) {
        for (int p = 0; p < counts[e]; ++p) {
            // The whole grid is checked, not just the target, so a value that also lands in a
            // second place fails. For the rows with -1 no cell is a hit and everything must still
            // be 0.
            const bool hit = e == GetParam().effect && p == GetParam().property;
            EXPECT_EQ(staticFloat(m_handle.ExportedEffects()[e], p), hit ? 7.5f : 0.0f)
                << "effect " << e << " property " << p;
        }
    }
}

// 5 is the first number past the end (2 + 0 + 3), and -1 lies before the start; both must be
// ignored, not clamped to a neighbour.
INSTANTIATE_TEST_SUITE_P(Table, PropertyNumber,
                         ::testing::Values(NumberRow { "FirstOfFirst", 0, 0, 0 },
                                           NumberRow { "LastOfFirst", 1, 0, 1 },
                                           NumberRow { "TwoSkipsTheEmptyEffect", 2, 2, 0 },
                                           NumberRow { "LastOfThird", 4, 2, 2 },
                                           NumberRow { "FiveIsNobodys", 5, -1, -1 },
                                           NumberRow { "NegativeIsNobodys", -1, -1, -1 }),
                         [](const ::testing::TestParamInfo<NumberRow> &info) {
                             return info.param.name;
                         });

TEST_F(SettingsTest, APropertyOfAnotherTypeIsNotTaken)
{
    SetHandle("wrongtype", templateWith(exported(kGuidGaussianBlur, 1)));
    int32_t value = 3;
    // The record has the right size, 4 bytes, but says int where the property is a float. The type
    // alone must be enough to refuse it, leaving the property at 0.
    m_handle.SetProperty(0, AePropData { false, AePropInt, 4, &value });
    EXPECT_EQ(staticFloat(m_handle.ExportedEffects()[0], 0), 0.0f);
}

// ---- filter strength ----

struct FilterRow
{
    const char *name;
    std::vector<int> counts; // static properties of the filter's exported effects
    std::vector<std::pair<int, int>> reached; // (effect, property) that take the ratio
};

// An effect's first number is the sum of the property counts before it, and effect k is reached at
// property k minus that number, if it has such a property. With counts 2 and 1 the second effect
// starts at number 2, so 1 - 2 = -1 reaches nothing.
class FilterRatio : public SettingsTest, public ::testing::WithParamInterface<FilterRow>
{
};

TEST_P(FilterRatio, EffectKTakesItAtKMinusItsFirstNumber)
{
    // The handle exports a lookup of its own, so the last check can show that the ratio went to
    // the filter timeline instead.
    SetHandle("filterhandle", templateWith(exported(kGuidLookup, 1)));
    std::string effects;
    for (size_t k = 0; k < GetParam().counts.size(); ++k) {
        // The comma goes before every effect except the first, which keeps the joined list valid
        // JSON.
        effects += std::string(k ? "," : "") + exported(kGuidGaussianBlur, GetParam().counts[k]);
    }
    AeTimeline *filter = Extra(templateWith(effects));
    m_handle.SetSubTimeline(Sub::Filter, filter);
    EXPECT_TRUE(m_handle.SetFilterRatio(0.25f));
    for (size_t k = 0; k < GetParam().counts.size(); ++k) {
        for (int p = 0; p < GetParam().counts[k]; ++p) {
            bool hit = false;
            for (const auto &cell : GetParam().reached) {
                hit = hit || (cell.first == static_cast<int>(k) && cell.second == p);
            }
            // Compares every property of every effect, so the ratio may appear in the listed cells
            // and nowhere else.
            EXPECT_EQ(staticFloat(filter->ExportedEffects()[k], p), hit ? 0.25f : 0.0f)
                << "effect " << k << " property " << p;
        }
    }
    EXPECT_EQ(staticFloat(m_handle.ExportedEffects()[0], 0), 0.0f)
        << "the handle's own filter is not touched";
}

// Counts 0 and 1 reach nothing: the first effect has no property, and the second would need
// property 1 - 0 = 1 but has just property 0. Counts 1 and 2 give 0 - 0 and 1 - 1, so both effects
// take the ratio at property 0.
INSTANTIATE_TEST_SUITE_P(
    Table, FilterRatio,
    ::testing::Values(
        FilterRow { "OneEachAllReached", { 1, 1, 1 }, { { 0, 0 }, { 1, 0 }, { 2, 0 } } },
        FilterRow { "TwoThenOneOnlyTheFirst", { 2, 1 }, { { 0, 0 } } },
        FilterRow { "EmptyFirstPushesTheSecondOut", { 0, 1 }, {} },
        FilterRow { "OneThenTwoBothAtZero", { 1, 2 }, { { 0, 0 }, { 1, 0 } } }),
    [](const ::testing::TestParamInfo<FilterRow> &info) { return info.param.name; });

TEST_F(SettingsTest, FilterRatioWithoutFilterOrLockAnswersTrue)
{
    // A timeline with no template at all and one with a template but no filter timeline both
    // answer true, so the answer does not tell the caller that a ratio was applied.
    AeTimeline bare(true, false, nullptr);
    EXPECT_TRUE(bare.SetFilterRatio(0.5f));
    SetHandle("nofilter", templateWith(exported(kGuidLookup, 1)));
    EXPECT_TRUE(m_handle.SetFilterRatio(0.5f));
}

TEST_F(SettingsTest, LookupRatioGoesToTheLastExportedLookup)
{
    // The blur after the two lookups shows that the target is chosen by kind: it is the last
    // lookup, not the last effect.
    SetHandle("lookups",
              templateWith(exported(kGuidLookup, 1) + "," + exported(kGuidLookup, 1) + ","
                           + exported(kGuidGaussianBlur, 1)));
    m_handle.SetLookupRatio(0.6f);
    const auto &effects = m_handle.ExportedEffects();
    EXPECT_EQ(staticFloat(effects[0], 0), 0.0f);
    EXPECT_EQ(staticFloat(effects[1], 0), 0.6f);
    EXPECT_EQ(staticFloat(effects[2], 0), 0.0f);
    // The getter reports the ratio given to SetLookupRatio, though no filter timeline is set.
    EXPECT_EQ(m_handle.GetFilterRatio(), 0.6f);
}

// ---- makeup ----

struct MakeupRow
{
    const char *name;
    // The calls to make on the handle, run in order; the remaining fields are what must be seen
    // afterwards.
    std::function<void(AeTimeline &)> steps;
    // The text the first makeup effect records, one entry per call it receives, so order and
    // repetition count as well as values.
    const char *calls;
    // The four stored ratios, types 0 to 3; each is 1 until it is set.
    std::vector<float> stored;
    bool enabled;
};

class MakeupForwarding : public SettingsTest, public ::testing::WithParamInterface<MakeupRow>
{
};

TEST_P(MakeupForwarding, ReachesTheFirstExportedMakeup)
{
    // Two makeup effects are exported so that the test can tell the first one from all of them:
    // the second must record nothing.
    SetHandle("makeup", templateWith(exported(kGuidMakeup, 0) + "," + exported(kGuidMakeup, 0)));
    GetParam().steps(m_handle);
    const auto &effects = m_handle.ExportedEffects();
    auto *first = dynamic_cast<RecordingMakeup *>(effects[0]->Instance());
    auto *second = dynamic_cast<RecordingMakeup *>(effects[1]->Instance());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->calls, GetParam().calls);
    EXPECT_EQ(second->calls, "");
    const float *ratios = m_handle.MakeupRatios();
    // Copies the four floats behind the pointer into a vector, so they are compared by value and
    // not by address.
    EXPECT_EQ(std::vector<float>(ratios, ratios + 4), GetParam().stored);
    EXPECT_EQ(m_handle.MakeupEnabled(), GetParam().enabled);
}

// Type 5 is outside 0 to 3, so its ratio is passed on but not stored. Setting the item of one
// type, or clearing the whole configuration with type -1 and a null path, sends all four stored
// ratios again; a whole configuration with a path does not. Makeup counts as enabled after an item
// with a path, and not after the clearing call.
INSTANTIATE_TEST_SUITE_P(
    Table, MakeupForwarding,
    ::testing::Values(MakeupRow { "RatioOutsideTheTypesStoresNothingButArrives",
                                  [](AeTimeline &t) { t.SetMakeupRatio(5, 0.3f); },
                                  "ratio 5 0.30; ",
                                  { 1, 1, 1, 1 },
                                  false },
                      MakeupRow { "ItemGivesTheStoredRatiosAgain",
                                  [](AeTimeline &t) {
                                      // The ratio is set before the item on purpose: 0.30 must
                                      // come back for type 2 among the ratios sent after the item.
                                      t.SetMakeupRatio(2, 0.3f);
                                      t.SetMakeupItem(2, "/m/lips.json");
                                  },
                                  "ratio 2 0.30; item 2 /m/lips.json; ratio 0 1.00; ratio 1 1.00; "
                                  "ratio 2 0.30; ratio 3 1.00; ",
                                  { 1, 1, 0.3f, 1 },
                                  true },
                      MakeupRow { "WholeConfigDoesNotReapply",
                                  [](AeTimeline &t) { t.SetMakeupItem(-1, "/m/all.json"); },
                                  "item -1 /m/all.json; ",
                                  { 1, 1, 1, 1 },
                                  true },
                      MakeupRow {
                          "EmptyWholeConfigReapplies",
                          [](AeTimeline &t) { t.SetMakeupItem(-1, nullptr); },
                          "item -1 ; ratio 0 1.00; ratio 1 1.00; ratio 2 1.00; ratio 3 1.00; ",
                          { 1, 1, 1, 1 },
                          false }),
    [](const ::testing::TestParamInfo<MakeupRow> &info) { return info.param.name; });

TEST_F(SettingsTest, MakeupWithoutMakeupEffectChangesOnlyTheStore)
{
    SetHandle("nomakeup", templateWith(exported(kGuidGaussianBlur, 1)));
    // With no makeup effect to receive it, the item does not turn makeup on, while the ratio below
    // is still kept in the store.
    m_handle.SetMakeupItem(1, "/m/eyes.json");
    m_handle.SetMakeupRatio(1, 0.5f);
    EXPECT_FALSE(m_handle.MakeupEnabled());
    EXPECT_EQ(m_handle.MakeupRatios()[1], 0.5f);
}

// ---- face data ----

struct FaceRow
{
    const char *name;
    Sub which;
    bool reached;
};

// The filter and sticker timelines are fed face data by the handle, the composite and music
// timelines are not. Each row attaches one extra timeline in one role and looks for the block
// there.
class FacePropagation : public SettingsTest, public ::testing::WithParamInterface<FaceRow>
{
};

constexpr const char *kFaceLayer
    = R"({"id":1,"sf":0,"ef":48,"aid":"img_00","effects":[{"id":"CEC96A6F-86B2-428E-8F1B-4E9D1FA33A79"}]})";

// Meant for timelines whose first layer has a face effect as its first effect, as kFaceLayer
// gives. A missing layer or effect throws through at(), and another kind of effect gives null,
// which the callers do not expect.
RecordingFaceEffect *layerFaceEffect(const AeTimeline &timeline)
{
    return dynamic_cast<RecordingFaceEffect *>(
        timeline.Layers().at(0)->Effects().at(0)->Instance());
}

TEST_P(FacePropagation, ReachesTheFaceFedExtraTimelines)
{
    // A face effect in a layer and one over the whole frame.
    SetHandle("face",
              templateWith(R"({"id":")" + std::string(kGuidFaceDistort) + R"("})", kFaceLayer));
    AeTimeline *extra = Extra(templateWith("", kFaceLayer));
    m_handle.SetSubTimeline(GetParam().which, extra);
    AeFaceDetectInfo face;
    // The block is reset first, so that fields the test does not set have defined values when the
    // blocks are compared byte by byte.
    aeFaceInfoReset(face);
    face.faceCount = 2;
    // A mark inside the second face, so a copy that stopped after the count or the first face
    // would be noticed below.
    face.faceRect[1].left = 17;
    m_handle.SetFaceDetectInfo(&face);

    EXPECT_EQ(std::memcmp(&m_handle.FaceInfo(), &face, sizeof face), 0);
    EXPECT_EQ(layerFaceEffect(m_handle)->lastFaceCount, 2);
    auto *wholeFrame = dynamic_cast<RecordingFaceEffect *>(m_handle.Effects().at(0)->Instance());
    EXPECT_EQ(wholeFrame->blocks, 0) << "whole-frame effects get no block here";
    // Exactly one block is expected, so delivering the same data twice fails as well as not
    // delivering it.
    EXPECT_EQ(layerFaceEffect(*extra)->blocks, GetParam().reached ? 1 : 0);
    // The extra timeline's own copy must agree with what its layers received: both are updated or
    // neither is.
    EXPECT_EQ(extra->FaceInfo().faceCount, GetParam().reached ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, FacePropagation,
                         ::testing::Values(FaceRow { "Filter", Sub::Filter, true },
                                           FaceRow { "Sticker", Sub::Sticker, true },
                                           FaceRow { "Composite", Sub::Composite, false },
                                           FaceRow { "Music", Sub::Music, false }),
                         [](const ::testing::TestParamInfo<FaceRow> &info) {
                             return info.param.name;
                         });

TEST_F(SettingsTest, NullFaceBlockChangesNothing)
{
    SetHandle("noface", templateWith("", kFaceLayer));
    m_handle.SetFaceDetectInfo(nullptr);
    // Zero blocks shows that null is not passed on to the layer effects either.
    EXPECT_EQ(layerFaceEffect(m_handle)->blocks, 0);
    EXPECT_EQ(m_handle.FaceInfo().faceCount, 0);
    // An unset block is not all zeros: its face ids are -1.
    EXPECT_EQ(m_handle.FaceInfo().faceId[3], -1);
}

// ---- layers ----

constexpr const char *kTwoLayers = R"({"id":1,"sf":10,"ef":30,"offset":2,"aid":"img_00","effects":[
           {"id":"9E6EE7DD-3B1B-4FEA-AD20-386E32B9E432"},
           {"id":"CEC96A6F-86B2-428E-8F1B-4E9D1FA33A79"}]},
         {"id":2,"sf":0,"ef":48,"aid":"img_00","effects":[]})";

TEST_F(SettingsTest, LayerVolumeTakesAnIntOnlyAndIsLogged)
{
    SetHandle("volume", templateWith("", kTwoLayers));
    const AeLayer *layer = m_handle.Layers()[0];
    float wrong = 5.0f;
    // Property 0 of a layer is its volume. The float record is refused because of its type, and
    // the volume stays 0.
    m_handle.SetLayerProperty("img_00", 0, floatRecord(wrong));
    EXPECT_EQ(layer->Volume(), 0);
    LogCapture log;
    int32_t volume = 40;
    m_handle.SetLayerProperty("img_00", 0, AePropData { false, AePropInt, 4, &volume });
    EXPECT_EQ(layer->Volume(), 40);
    EXPECT_TRUE(layer->IsStreamed());
    // Both layers use img_00, so the id alone does not single one out; the first match in layer
    // order takes the value.
    EXPECT_EQ(m_handle.Layers()[1]->Volume(), 0) << "the first layer with the id only";
    EXPECT_TRUE(log.Contains("AE_SetVolume to layer: img_00, value: 40"));
    // An id that no layer has must simply be ignored; nothing is checked afterwards except that
    // the call returns.
    m_handle.SetLayerProperty("nobody", 0, AePropData { false, AePropInt, 4, &volume });
}

// The host writes (a, b, c) as in point c, out point b and offset -a: not the order it
// reads them in, so a record read and written back as it stands moves the layer.
TEST_F(SettingsTest, LayerTimesTakeTheHostsOrder)
{
    SetHandle("times", templateWith("", kTwoLayers));
    const AeLayer *layer = m_handle.Layers()[0];

    // 25 fps: 500 ms is frame 12, 1000 ms frame 25, -250 ms an offset of 6.
    int64_t moved[3] = { -250, 1000, 500 };
    // Property 1 of a layer is its times. The 16 here is the record's type; the size that follows
    // is 24 bytes, three 64-bit values.
    m_handle.SetLayerProperty("img_00", 1, AePropData { false, 16, sizeof moved, moved });
    EXPECT_EQ(layer->StartFrame(), 12);
    EXPECT_EQ(layer->EndFrame(), 25);
    EXPECT_EQ(layer->Offset(), 6);

    // A record too short for three times is refused.
    int64_t far[3] = { 0, 2000, 2000 };
    // Here the second 16 is the size, room for two of the three times. Had the record been taken,
    // the start would have moved to frame 50.
    m_handle.SetLayerProperty("img_00", 1, AePropData { false, 16, 16, far });
    EXPECT_EQ(layer->StartFrame(), 12);

    // Read back: (480 ms, 1000 ms, -240 ms); written as it stands, the in point takes the
    // third time and the offset the negated first.
    int64_t times[3] = { 0, 0, 0 };
    AePropData record { false, 16, sizeof times, times };
    m_handle.GetLayerProperty("img_00", 1, record);
    // Frames are 40 ms long, so frame 12 reads back as 480, not the 500 that was written: the part
    // of a frame cut off when writing is lost.
    EXPECT_EQ(times[0], 480);
    EXPECT_EQ(times[2], -240);
    m_handle.SetLayerProperty("img_00", 1, record);
    // The third time, -240 ms, becomes a start of -6 frames, so a start before zero is accepted.
    // The first, 480 ms, negated becomes the offset of -12.
    EXPECT_EQ(layer->StartFrame(), -6);
    EXPECT_EQ(layer->EndFrame(), 25);
    EXPECT_EQ(layer->Offset(), -12);
}

TEST_F(SettingsTest, LayerEffectSwitches)
{
    SetHandle("switches", templateWith("", kTwoLayers));
    const AeLayer *layer = m_handle.Layers()[0];
    // The answer says whether an effect was found. The layer has two, so index 1 is the last valid
    // one and index 2 answers false, as does an unknown layer id.
    EXPECT_TRUE(m_handle.SetLayerEffectEnable("img_00", 1, false));
    EXPECT_FALSE(layer->Effects()[1]->IsEnabled());
    EXPECT_FALSE(m_handle.SetLayerEffectEnable("img_00", 2, false));
    EXPECT_FALSE(m_handle.SetLayerEffectEnable("nobody", 0, false));
    // By kind: only the first effect counts, and it is teeth (kind 0), not face shaping.
    EXPECT_FALSE(m_handle.SetLayerEffectEnableById("img_00", 1, false));
    // Kind 0 matches the first effect and switches it off; kind 7 below matches nothing and
    // answers false.
    EXPECT_TRUE(m_handle.SetLayerEffectEnableById("img_00", 0, false));
    EXPECT_FALSE(layer->Effects()[0]->IsEnabled());
    EXPECT_FALSE(m_handle.SetLayerEffectEnableById("img_00", 7, true));
}

// ---- assets ----

struct ReplaceRow
{
    const char *name;
    const char *id;
    bool answer;
    const char *ownPath;
    const char *musicPath;
};

// An id is looked for in the handle's own assets first, and in the music timeline if it is not
// found there. The answer is true when either of them had it.
class ReplaceAssetFallThrough : public SettingsTest,
                                public ::testing::WithParamInterface<ReplaceRow>
{
};

TEST_P(ReplaceAssetFallThrough, OwnAssetsFirstThenTheMusic)
{
    SetHandle("replace",
              templateWith("", "", R"({"id":"img_00","p":"a.png"},{"id":"img_01","p":"b.png"})"));
    // img_00 exists in both timelines with different paths, while img_02 exists just in the music,
    // so each row can tell which side was changed.
    AeTimeline *music
        = Extra(templateWith("", "", R"({"id":"img_00","p":"m.png"},{"id":"img_02","p":"c.png"})"));
    m_handle.SetSubTimeline(Sub::Music, music);
    EXPECT_EQ(m_handle.ReplaceAsset(GetParam().id, "/new.png"), GetParam().answer);
    EXPECT_EQ(m_handle.Info()->Assets().GetAssetPath("img_00"), GetParam().ownPath);
    // Reads the music under the row's own id. For img_00 it must still be m.png, since the search
    // ended at the handle; for img_09 neither side has an asset and the path is empty.
    EXPECT_EQ(music->Info()->Assets().GetAssetPath(GetParam().id), GetParam().musicPath);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReplaceAssetFallThrough,
    ::testing::Values(ReplaceRow { "OwnAssetStopsThere", "img_00", true, "/new.png", "m.png" },
                      ReplaceRow { "MusicOnly", "img_02", true, "a.png", "/new.png" },
                      ReplaceRow { "Nobody", "img_09", false, "a.png", "" }),
    [](const ::testing::TestParamInfo<ReplaceRow> &info) { return info.param.name; });

TEST_F(SettingsTest, ReplaceAssetWithoutRecordOrIdAnswersFalse)
{
    // This timeline has no record and so no assets to search. The other two calls have a record
    // but lack the id or the path, and must not touch the asset.
    AeTimeline bare(true, false, nullptr);
    EXPECT_FALSE(bare.ReplaceAsset("img_00", "/x.png"));
    SetHandle("replacenull", templateWith("", "", R"({"id":"img_00","p":"a.png"})"));
    EXPECT_FALSE(m_handle.ReplaceAsset(nullptr, "/x.png"));
    EXPECT_FALSE(m_handle.ReplaceAsset("img_00", nullptr));
}

// ---- length ----

struct LengthRow
{
    const char *name;
    int type;
    int64_t value;
    int endFrame;
    int length;
};

// Type 1 gives the new end in milliseconds, type 2 in frames, and any other type tried here
// changes nothing. The length is the end minus the start frame, so an end of 100 with a start of 4
// gives 96.
class TimelineLength : public SettingsTest, public ::testing::WithParamInterface<LengthRow>
{
};

TEST_P(TimelineLength, SetsTheEndHereAndInTheMusic)
{
    SetHandle("length", R"({"fr":24,"sf":4,"ef":48,"layers":[]})");
    // The music starts at frame 0, unlike the handle at 4, so its length equals its end. That
    // shows each timeline works out its length from its own start.
    AeTimeline *music = Extra(R"({"fr":24,"sf":0,"ef":10,"layers":[]})");
    m_handle.SetSubTimeline(Sub::Music, music);
    m_handle.SetTimelineLength(GetParam().type, GetParam().value);
    EXPECT_EQ(m_handle.Info()->endFrame, GetParam().endFrame);
    EXPECT_EQ(m_handle.Info()->length, GetParam().length);
    if (GetParam().type == 1 || GetParam().type == 2) {
        EXPECT_EQ(music->Info()->endFrame, GetParam().endFrame);
        EXPECT_EQ(music->Info()->length, GetParam().endFrame);
    } else {
        // The music keeps the end from its own template when the type is not known.
        EXPECT_EQ(music->Info()->endFrame, 10);
    }
}

// 1000 ms is 24 frames at 24 fps. 1030 ms is 24.72 frames and is cut to 24, not rounded to 25. The
// last row keeps the template's end of 48 and length of 44.
INSTANTIATE_TEST_SUITE_P(Table, TimelineLength,
                         ::testing::Values(LengthRow { "Milliseconds", 1, 1000, 24, 20 },
                                           LengthRow { "MillisecondsTruncated", 1, 1030, 24, 20 },
                                           LengthRow { "Frames", 2, 100, 100, 96 },
                                           LengthRow { "OtherTypeNothing", 3, 100, 48, 44 }),
                         [](const ::testing::TestParamInfo<LengthRow> &info) {
                             return info.param.name;
                         });

// ---- touch ----

TEST_F(SettingsTest, TouchGoesToTheGlobalStateOfTheHandleOnly)
{
    SetHandle("touch", templateWith(""));
    // Three points stored as x, y pairs, so the second point is (3, 4), as checked below.
    const float points[6] = { 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f };
    m_handle.TouchEvent(points, 3, 1, 0);
    m_handle.TouchStrength(90.0f, 0.2f);
    AeGlobalState *state = m_handle.GetGlobalState();
    AeTouchPoint current[2] = {};
    int count = 0;
    int action = 0;
    state->GetTouchPoints(current, count, action);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(action, 1);
    EXPECT_EQ(current[1].x, 3.0f);
    EXPECT_EQ(current[1].y, 4.0f);
    float a = 0.0f;
    float b = 0.0f;
    state->GetTouchStrength(a, b);
    EXPECT_EQ(a, 90.0f);
    EXPECT_EQ(b, 0.2f);

    AeTimeline *extra = Extra(templateWith(""));
    m_handle.SetSubTimeline(Sub::Music, extra);
    // The values differ from the 90 and 0.2 set through the handle, so a write that reached the
    // handle's global state would show.
    extra->TouchStrength(1.0f, 1.0f);
    state->GetTouchStrength(a, b);
    EXPECT_EQ(a, 90.0f) << "an extra timeline has no global state of its own";
}

} // namespace
