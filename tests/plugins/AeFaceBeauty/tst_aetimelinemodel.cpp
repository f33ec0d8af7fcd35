// Timeline effects, layers and the camera: effect and layer objects, active ranges,
// property hand-over, stretching, repeat mapping, blend choice, effect-list edits, the
// transform record and matrices.
#include "effects/AeEffectGuids.h"
#include "engine/AeBaseEffect.h"
#include "engine/AeEffectCatalog.h"
#include "timeline/AeAssetMgr.h"
#include "timeline/AeCamera.h"
#include "timeline/AeEffect.h"
#include "timeline/AeKeyFrames.h"
#include "timeline/AeLayer.h"
#include "timeline/AeTimeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace AE_TL;

namespace {

// These four effects are registered with the recording class below, so tests can look at what they
// receive. The transform effect used further down is not one of them.
constexpr const char *kGuidLookup = "287FCB82-F678-4869-9568-8A6016F8EAF5";
constexpr const char *kGuidTeeth = "9E6EE7DD-3B1B-4FEA-AD20-386E32B9E432";
constexpr const char *kGuidBlur = "0D1E8E2B-1CE4-4A4B-8E51-5C0A2D4B1A11";
constexpr const char *kGuidFaceDistort = "CEC96A6F-86B2-428E-8F1B-4E9D1FA33A79";

// Deleting the root frees the whole tree. Nodes obtained from it, such as a child or an array
// item, must not outlive the pointer.
struct JsonDeleter
{
    void operator()(cJSON *node) const { cJSON_Delete(node); }
};
using JsonPtr = std::unique_ptr<cJSON, JsonDeleter>;

// Uses EXPECT because a function that returns a value can't use ASSERT. On malformed text the test
// is marked failed and a null pointer goes to the caller.
JsonPtr parse(const std::string &text)
{
    JsonPtr node(cJSON_Parse(text.c_str()));
    EXPECT_NE(node, nullptr) << text;
    return node;
}

// cJSON allocates the text and hands it to the caller, so it is copied into the string and then
// freed. A failed print gives an empty string.
std::string printed(const cJSON *node)
{
    char *text = cJSON_PrintUnformatted(node);
    std::string result = text != nullptr ? text : "";
    std::free(text);
    return result;
}

// Holds a copy of the bytes rather than the pointer, so a test can read the value after the update
// call has returned.
struct Received
{
    int32_t type = 0;
    int32_t size = 0;
    std::vector<uint8_t> bytes;
};

// Registers an int, a float, an int and a point, and keeps every record it is handed.
class RecordingEffect : public AeBaseEffect
{
public:
    explicit RecordingEffect(const std::string &guid)
        : AeBaseEffect(guid)
    {
        // The order of these calls fixes the property indices: 0 blend, 1 amount, 2 texture, 3
        // point. Key frames start at property 1, so key frame n feeds property n + 1, and the
        // tests count on that.
        AddProperty(AePropInt, 4, &m_blend);
        AddProperty(AePropFloat, 4, &m_amount);
        AddProperty(AePropInt, 4, &m_texture);
        AddProperty(AePropPoint2, 8, m_point);
    }
    static AeEffectInterface *Create(const std::string &guid) { return new RecordingEffect(guid); }
    // Stores the record before passing it on, so it is kept whatever the base class makes of it. A
    // null value or a size of 0 leaves the bytes empty while type and size are still noted.
    bool SetProperty(int index, const AePropData *value) override
    {
        Received record;
        record.type = value->type;
        record.size = value->size;
        if (value->value != nullptr && value->size > 0) {
            const auto *bytes = static_cast<const uint8_t *>(value->value);
            record.bytes.assign(bytes, bytes + value->size);
        }
        received[index] = record;
        return AeBaseEffect::SetProperty(index, value);
    }

    // Keeps the latest record for each property index. An index that is absent was never handed
    // over.
    std::map<int, Received> received;

private:
    int32_t m_blend = 0;
    // The default shows up as the first key frame's value when the effect is built from its GUID.
    float m_amount = 0.25f;
    int32_t m_texture = 0;
    float m_point[2] = { 3.0f, 4.0f };
};

// Gives every test a timeline with an info record and a catalogue in which four GUIDs create
// recording effects. Effects and layers made through the helpers belong to the test body and are
// gone before TearDown.
class ModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Starts from an empty catalogue so that entries left by other tests can't take part. The
        // recording entries go in before the regular registration, and the tests rely on them
        // still being the ones in use afterwards.
        clearEffectCatalog();
        for (const char *guid : { kGuidLookup, kGuidTeeth, kGuidBlur, kGuidFaceDistort }) {
            addEffectCatalogEntry(
                guid, AeEffectCatalogEntry { guid, "RECORDING", RecordingEffect::Create });
        }
        registerEffectCatalog();
        ASSERT_TRUE(m_timeline.EnsureInfo());
    }
    void TearDown() override
    {
        // Shared effects are released while the catalogue that created them is still filled.
        releaseSharedEffects();
        clearEffectCatalog();
    }

    AeTimelineInfo &info() { return *m_timeline.Info(); }

    // The JSON tree dies when the helper returns, so the effect must have taken its own copies of
    // everything it needs.
    std::unique_ptr<AeEffect> effectFrom(const std::string &json)
    {
        auto effect = std::make_unique<AeEffect>();
        JsonPtr node = parse(json);
        EXPECT_TRUE(effect->FromJson(node.get(), &info())) << json;
        return effect;
    }

    // The layer is given pointers to the fixture's info and timeline. Both live longer than a
    // layer held by a test body.
    std::unique_ptr<AeLayer> layerFrom(const std::string &json)
    {
        auto layer = std::make_unique<AeLayer>(&info(), &m_timeline);
        JsonPtr node = parse(json);
        layer->FromJson(node.get());
        return layer;
    }

    // Gives null when the effect has no instance or has one that isn't a recording effect.
    static RecordingEffect *recorder(const AeEffect &effect)
    {
        return dynamic_cast<RecordingEffect *>(effect.Instance());
    }

    AeTimeline m_timeline;
};

} // namespace

struct ActiveRow
{
    const char *name;
    const char *json;
    int frame;
    bool active;
};

class EffectActive : public ModelTest, public ::testing::WithParamInterface<ActiveRow>
{
};

// A range is open or closed by its numbers. A start of -1 makes the effect active at any frame and
// its end is ignored. A start without an end runs on for good. With both, the first and last frame
// belong to the range. A disabled effect is inactive whatever its range.
TEST_P(EffectActive, ByRangeAndEnable)
{
    const ActiveRow &row = GetParam();
    EXPECT_EQ(effectFrom(row.json)->IsActiveAt(row.frame), row.active);
}

// With start 10 and no end, frame 9 is off while 10 and 5000 are on. With 0 to 20, frame 20 is on
// and 21 is off. With start -1, frame 100 is on despite the end of 3.
INSTANTIATE_TEST_SUITE_P(
    Table, EffectActive,
    ::testing::Values(
        ActiveRow { "OpenEndBefore", R"({"id":"0D1E8E2B-1CE4-4A4B-8E51-5C0A2D4B1A11","sf":10})", 9,
                    false },
        ActiveRow { "OpenEndFrom", R"({"id":"0D1E8E2B-1CE4-4A4B-8E51-5C0A2D4B1A11","sf":10})", 10,
                    true },
        ActiveRow { "OpenEndLater", R"({"id":"0D1E8E2B-1CE4-4A4B-8E51-5C0A2D4B1A11","sf":10})",
                    5000, true },
        ActiveRow { "OpenStartIgnoresEnd",
                    R"({"id":"0D1E8E2B-1CE4-4A4B-8E51-5C0A2D4B1A11","sf":-1,"ef":3})", 100, true },
        ActiveRow { "ClosedLast", R"({"id":"0D1E8E2B-1CE4-4A4B-8E51-5C0A2D4B1A11","sf":0,"ef":20})",
                    20, true },
        ActiveRow { "ClosedAfter",
                    R"({"id":"0D1E8E2B-1CE4-4A4B-8E51-5C0A2D4B1A11","sf":0,"ef":20})", 21, false },
        ActiveRow { "Disabled",
                    R"({"id":"0D1E8E2B-1CE4-4A4B-8E51-5C0A2D4B1A11","sf":-1,"enable":0})", 1,
                    false }),
    [](const ::testing::TestParamInfo<ActiveRow> &info) { return info.param.name; });

// Loading and saving are not symmetric. The enable flag is read but not written, the name comes
// from the catalogue and not from the input, and the property of type 7 is dropped.
TEST_F(ModelTest, EffectWritesBackWithoutEnableAndWithCatalogueName)
{
    auto effect = effectFrom(R"({"id":"125459F4-CC21-428E-80A3-6D8193F2408D","nm":"whatever",
        "sf":2,"ef":9,"export":1,"enable":0,"props":[{"ty":3,"v":1.5},{"ty":7,"v":1}]})");
    EXPECT_FALSE(effect->IsEnabled());
    // Loading an effect marked for export is enough to list it with the timeline, even though no
    // layer holds it.
    EXPECT_EQ(m_timeline.ExportedEffects().size(), 1u);
    // ToJson appends to an array that the caller owns; the effect is then its first child.
    JsonPtr array(cJSON_CreateArray());
    effect->ToJson(array.get());
    const std::string text = printed(array->child);
    EXPECT_EQ(text,
              R"({"id":"125459F4-CC21-428E-80A3-6D8193F2408D","nm":"TRANSFORM","sf":2,"ef":9,)"
              R"("export":1,"props":[{"ty":3,"v":1.5}]})");
    // As the flag isn't saved, an effect that was disabled comes back enabled.
    auto reloaded = effectFrom(text);
    EXPECT_TRUE(reloaded->IsEnabled());
}

// An id that isn't in the catalogue makes loading fail and the layer drops that effect. One with
// no id at all stays in the list without an instance, so indices still count it: three entries
// give two effects.
TEST_F(ModelTest, UnknownEffectIsRefusedAndEffectWithoutIdKept)
{
    AeEffect unknown;
    JsonPtr node = parse(R"({"id":"00000000-0000-0000-0000-000000000000"})");
    EXPECT_FALSE(unknown.FromJson(node.get(), &info()));
    auto layer = layerFrom(R"({"effects":[{"id":"00000000-0000-0000-0000-000000000000"},
        {"sf":1},{"id":"0D1E8E2B-1CE4-4A4B-8E51-5C0A2D4B1A11"}]})");
    ASSERT_EQ(layer->Effects().size(), 2u);
    EXPECT_FALSE(layer->Effects()[0]->HasInstance());
    EXPECT_TRUE(layer->Effects()[1]->HasInstance());
}

TEST_F(ModelTest, LookupBuiltFromGuidCarriesAnAssetTextProperty)
{
    std::unique_ptr<AeEffect> effect(AeEffect::CreateFromGuid(kGuidLookup, 1));
    ASSERT_NE(effect, nullptr);
    // The recording effect has four properties but gets three key frames, as the blend at index 0
    // has none. The integer texture property becomes an asset text key frame, type 11, which is
    // what allows a table id to be stored in it.
    ASSERT_EQ(effect->KeyFrames().size(), 3u);
    EXPECT_EQ(effect->KeyFrames()[0]->GetValueType(), 3);
    EXPECT_EQ(effect->KeyFrames()[1]->GetPropType(), 11);
    EXPECT_EQ(effect->KeyFrames()[2]->GetValueType(), 8);
    JsonPtr array(cJSON_CreateArray());
    effect->ToJson(array.get());
    const cJSON *props = cJSON_GetObjectItem(array->child, "props");
    EXPECT_EQ(cJSON_GetObjectItem(cJSON_GetArrayItem(props, 1), "ty")->valueint, 11);
    // The value was never set, so this is the instance's own default, read back when the key
    // frames were built.
    EXPECT_FLOAT_EQ(
        static_cast<float>(cJSON_GetObjectItem(cJSON_GetArrayItem(props, 0), "v")->valuedouble),
        0.25f);
    EXPECT_EQ(AeEffect::CreateFromGuid("00000000-0000-0000-0000-000000000000", 0), nullptr);
    EXPECT_EQ(effect->GetStaticPropCount(), 2);
}

// For float rows the expected value is written in hundredths, so 50 means 0.5. Other types are
// compared as they stand.
struct HandOverRow
{
    const char *name;
    const char *props;
    float time;
    int property;
    int32_t type;
    int64_t value;
};

class PropertyHandOver : public ModelTest, public ::testing::WithParamInterface<HandOverRow>
{
};

TEST_P(PropertyHandOver, RecordsReachTheInstance)
{
    const HandOverRow &row = GetParam();
    auto effect = effectFrom(std::string(R"({"id":"0D1E8E2B-1CE4-4A4B-8E51-5C0A2D4B1A11","props":)")
                             + row.props + "}");
    // The time is a frame number and 40 is the length of a frame in milliseconds; 64 and 48 are
    // the picture size.
    effect->UpdateProperties(row.time, 40.0f, &info(), 1, 64, 48);
    RecordingEffect *instance = recorder(*effect);
    // Indexing the map below would quietly create an empty record, so its presence is checked
    // first.
    ASSERT_EQ(instance->received.count(row.property), 1u);
    const Received &got = instance->received[row.property];
    EXPECT_EQ(got.type, row.type);
    // Starts at zero because a 4-byte value fills just half of it. For integers the cast back to
    // 32 bits restores the sign: without it -1 would read as 4294967295.
    int64_t value = 0;
    std::memcpy(&value, got.bytes.data(), std::min<size_t>(got.bytes.size(), 8));
    if (got.type == AePropFloat) {
        float real = 0.0f;
        std::memcpy(&real, got.bytes.data(), 4);
        EXPECT_FLOAT_EQ(real, static_cast<float>(row.value) / 100.0f);
    } else if (got.type == AePropInt) {
        EXPECT_EQ(static_cast<int32_t>(value), row.value);
    } else {
        EXPECT_EQ(value, row.value);
    }
}

// Type 12 is a time selected by its value: 0 gives 12 * 40 = 480 ms, 1 gives 0, and 77 is passed
// on unchanged. The animated float is halfway between its keys at frame 5 of 10. An asset id that
// can't be found arrives as the integer -1.
INSTANTIATE_TEST_SUITE_P(
    Table, PropertyHandOver,
    ::testing::Values(
        HandOverRow { "TimeInMilliseconds", R"([{"ty":12,"v":0}])", 12.0f, 1, 10, 480 },
        HandOverRow { "TimeZeroSelector", R"([{"ty":12,"v":1}])", 12.0f, 1, 10, 0 },
        HandOverRow { "TimeOtherValue", R"([{"ty":12,"v":77}])", 12.0f, 1, 10, 77 },
        HandOverRow { "FloatAnimated", R"([{"ty":3,"v":[{"ft":0,"v":0},{"ft":10,"v":1}]}])", 5.0f,
                      1, 3, 50 },
        HandOverRow { "SecondKeyFrameNextProperty", R"([{"ty":3,"v":1},{"ty":2,"v":9}])", 0.0f, 2,
                      2, 9 },
        HandOverRow { "MissingAssetTextureIsNone", R"([{"ty":3,"v":1},{"ty":11,"v":"pic_09"}])",
                      0.0f, 2, 2, -1 }),
    [](const ::testing::TestParamInfo<HandOverRow> &info) { return info.param.name; });

// The beat is taken at the timeline's current frame, not at the time passed in. Frame 12 is 500
// ms, halfway between the beats, which gives 0.5; frame 3 at 40 ms would be 120 ms and give 0.12.
TEST_F(ModelTest, PictureSizePointAndBeats)
{
    info().beatTimes = { 0, 1000 };
    info().beatValues = { 0.0f, 1.0f };
    info().currentFrame = 12; // 500 ms at 24 frames a second
    auto effect = effectFrom(R"({"id":"0D1E8E2B-1CE4-4A4B-8E51-5C0A2D4B1A11",
        "props":[{"ty":15},{"ty":3,"v":0},{"ty":18,"v":[1,1]}]})");
    effect->UpdateProperties(3.0f, 40.0f, &info(), 1, 64, 48);
    RecordingEffect *instance = recorder(*effect);
    float beat = 0.0f;
    std::memcpy(&beat, instance->received[1].bytes.data(), 4);
    EXPECT_FLOAT_EQ(beat, 0.5f);
    // A key frame of type 18 hands over the picture size. The stored [1,1] doesn't reach the
    // effect.
    float size[2] = { 0.0f, 0.0f };
    std::memcpy(size, instance->received[3].bytes.data(), 8);
    EXPECT_FLOAT_EQ(size[0], 64.0f);
    EXPECT_FLOAT_EQ(size[1], 48.0f);
}

// Inserts 5 frames at frame 100. The end moves from 200 to 205, and keys at or after the point
// move too, so 100 becomes 105 while 50 stays. The key exactly on the point counts as later.
TEST_F(ModelTest, ShiftTimeMovesTheEndAndLaterKeys)
{
    auto closed = effectFrom(R"({"id":"0D1E8E2B-1CE4-4A4B-8E51-5C0A2D4B1A11","sf":0,"ef":200,
        "props":[{"ty":3,"v":[{"ft":50,"v":0},{"ft":100,"v":1},{"ft":150,"v":2}]}]})");
    closed->ShiftTime(5, 100);
    EXPECT_EQ(closed->StartFrame(), 0);
    EXPECT_EQ(closed->EndFrame(), 205);
    const auto *keys = dynamic_cast<const FloatKeyFrame *>(closed->KeyFrames()[0]);
    EXPECT_EQ(keys->KeyTimes(), std::vector<float>({ 50.0f, 105.0f, 155.0f }));
    auto open = effectFrom(R"({"id":"0D1E8E2B-1CE4-4A4B-8E51-5C0A2D4B1A11","sf":0,
        "props":[{"ty":3,"v":[{"ft":100,"v":0}]}]})");
    open->ShiftTime(5, 100);
    // An open end is marked by -1 and has to stay that way. Adding 5 would turn it into a real end
    // at frame 4.
    EXPECT_EQ(open->EndFrame(), -1);
    EXPECT_FLOAT_EQ(dynamic_cast<const FloatKeyFrame *>(open->KeyFrames()[0])->KeyTimes()[0],
                    105.0f);
}

// The fractions are cut off, 300.7 to 300 and 200.2 to 200. The scale is taken from the cut
// values: 300 / 200 = 1.5 for x, with y left at 1.
TEST_F(ModelTest, PointAtTruncatesAndScales)
{
    auto effect = effectFrom(R"({"id":"0D1E8E2B-1CE4-4A4B-8E51-5C0A2D4B1A11",
        "props":[{"ty":8,"v":[300.7,200.2]}]})");
    int width = 0;
    int height = 0;
    float sx = 0.0f;
    float sy = 0.0f;
    effect->GetPointAt(0.0f, width, height, sx, sy);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 200);
    EXPECT_FLOAT_EQ(sx, 1.5f);
    EXPECT_FLOAT_EQ(sy, 1.0f);
}

TEST_F(ModelTest, TransformMatrixByHand)
{
    // The key frames are read by their order: position as a fraction of the size, so 0.5 * 100 and
    // 0.25 * 200 both give 50, then anchor, scale in percent and rotation in degrees.
    auto effect = effectFrom(R"({"id":"125459F4-CC21-428E-80A3-6D8193F2408D","props":[
        {"ty":8,"v":[0.5,0.25]},{"ty":8,"v":[10,20]},{"ty":8,"v":[200,50]},{"ty":3,"v":90}]})");
    AeMatrix4 m;
    matrixSetIdentity(m);
    effect->ComputeTransformMatrix(0.0f, 100, 200, 0, 0, false, false, m);
    // T(50, 50) x R(90 about -z) x S(2, 0.5) x T(10, 20), worked out by hand.
    const float expected[16] = { 0, -2, 0, 0, 0.5f, 0, 0, 0, 0, 0, 1, 0, 60, 30, 0, 1 };
    // A tolerance is needed because the cosine of 90 degrees doesn't come out as exactly 0 in
    // floating point.
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(m.m[i], expected[i], 1e-4f) << "element " << i;
    }
    // With just two key frames the matrix isn't rebuilt. The position is written into the
    // translation and the rest is kept, as the 3 shows. The anchor has no effect, and the 50 isn't
    // multiplied by the existing scale.
    auto onlyPosition = effectFrom(R"({"id":"125459F4-CC21-428E-80A3-6D8193F2408D","props":[
        {"ty":8,"v":[0.5,0.25]},{"ty":8,"v":[10,20]}]})");
    AeMatrix4 kept;
    matrixSetIdentity(kept);
    kept.m[0] = 3.0f;
    onlyPosition->ComputeTransformMatrix(0.0f, 100, 200, 0, 0, false, false, kept);
    EXPECT_FLOAT_EQ(kept.m[0], 3.0f);
    EXPECT_FLOAT_EQ(kept.m[12], 50.0f);
    EXPECT_FLOAT_EQ(kept.m[13], 50.0f);
}

// The mapped frame matters for active rows alone; the inactive ones hold 0 as a filler.
struct MapRow
{
    const char *name;
    int repeatOffset;
    bool repeat;
    int frame;
    bool active;
    int mapped;
};

class LayerMapTime : public ModelTest, public ::testing::WithParamInterface<MapRow>
{
};

TEST_P(LayerMapTime, RangeAndRepeat)
{
    const MapRow &row = GetParam();
    info().repeatStart = 0;
    info().repeatDuration = 100;
    info().repeatOffset = row.repeatOffset;
    auto layer
        = layerFrom(std::string(R"({"sf":10,"ef":20,"repeat":)") + (row.repeat ? "1" : "0") + "}");
    // MapTime overwrites its argument with the frame inside the layer's range, so the row's frame
    // is passed as a copy.
    int frame = row.frame;
    EXPECT_EQ(layer->MapTime(frame), row.active);
    if (row.active) {
        EXPECT_EQ(frame, row.mapped);
    }
    // Has to agree with MapTime for the same unmapped frame, as both answer whether the layer
    // plays.
    EXPECT_EQ(layer->IsActiveAt(row.frame), row.active);
}

// A repeating layer is tested at the frame less whole periods, the period being the repeat
// duration less the offset. With 100, frame 115 maps to 15 and 215 to 15, while 150 maps to 50 and
// lies outside 10 to 20. With an offset of 20 the period is 80, so 95 maps to 15.
INSTANTIATE_TEST_SUITE_P(
    Table, LayerMapTime,
    ::testing::Values(MapRow { "InPoint", 0, false, 10, true, 10 },
                      MapRow { "OutPoint", 0, false, 20, true, 20 },
                      MapRow { "AfterOutPoint", 0, false, 21, false, 0 },
                      MapRow { "RepeatInRange", 0, true, 15, true, 15 },
                      MapRow { "RepeatFirstPeriodOutside", 0, true, 50, false, 0 },
                      MapRow { "RepeatBeforeRange", 0, true, 5, false, 0 },
                      MapRow { "RepeatSecondPeriod", 0, true, 115, true, 15 },
                      MapRow { "RepeatThirdPeriod", 0, true, 215, true, 15 },
                      MapRow { "RepeatOutsideInLaterPeriod", 0, true, 150, false, 0 },
                      MapRow { "RepeatShortPeriod", 20, true, 95, true, 15 }),
    [](const ::testing::TestParamInfo<MapRow> &info) { return info.param.name; });

// A null guid means that the mode is drawn without a blend effect.
struct BlendRow
{
    const char *name;
    int bm;
    int mt;
    bool offscreen;
    const char *guid;
};

class LayerBlend : public ModelTest, public ::testing::WithParamInterface<BlendRow>
{
};

// Two questions are kept apart here: whether the layer is drawn offscreen, and whether a blend
// effect then combines it. A matte needs the first without the second.
TEST_P(LayerBlend, OffscreenAndBlendEffect)
{
    const BlendRow &row = GetParam();
    auto layer = layerFrom("{\"bm\":" + std::to_string(row.bm) + ",\"mt\":" + std::to_string(row.mt)
                           + "}");
    EXPECT_EQ(layer->IsOffscreen(), row.offscreen);
    EXPECT_EQ(layer->NeedsBlendEffect(), row.guid != nullptr);
    const char *guid = blendEffectGuid(row.bm);
    if (row.guid == nullptr) {
        EXPECT_EQ(guid, nullptr);
    } else {
        // Must stop the test on null, since the string comparison below is there to compare two
        // real GUIDs.
        ASSERT_NE(guid, nullptr);
        EXPECT_STREQ(guid, row.guid);
    }
}

// Modes 0 and 16 need no effect. Modes 1 and 17 have no entry of their own and fall back to the
// multiply GUID, so an unlisted mode still draws something.
INSTANTIATE_TEST_SUITE_P(
    Table, LayerBlend,
    ::testing::Values(
        BlendRow { "Plain", 0, 0, false, nullptr }, BlendRow { "Additive", 16, 0, false, nullptr },
        BlendRow { "UnlistedIsMultiply", 1, 0, true, "3B1F6DAC-FC30-4D50-A890-9899C7EE28E4" },
        BlendRow { "MatteWithoutBlend", 0, 2, true, nullptr },
        BlendRow { "Screen", 2, 0, true, "BF3C3747-8B03-4FE2-AB3D-A646A57268C5" },
        BlendRow { "Luminosity", 15, 0, true, "4F69A583-7557-4459-8AC4-27B0CE23616E" },
        BlendRow { "Extra", 30, 0, true, "B6D536D3-AF29-4406-AE3F-4F7A87646656" },
        BlendRow { "SeventeenIsMultiply", 17, 0, true, "3B1F6DAC-FC30-4D50-A890-9899C7EE28E4" }),
    [](const ::testing::TestParamInfo<BlendRow> &info) { return info.param.name; });

TEST_F(ModelTest, LayerWritesBackWithoutHide)
{
    // Sets every field to a distinct value where it can, so a field written under a wrong key
    // would show in the text.
    auto layer = layerFrom(R"({"id":3,"parent":1,"ty":2,"sf":5,"ef":50,"offset":2,"aid":"pic_03",
        "mt":0,"vl":0,"hide":1,"bm":0,"repeat":1,"effects":[]})");
    EXPECT_TRUE(layer->IsHidden());
    JsonPtr array(cJSON_CreateArray());
    layer->ToJson(array.get());
    const std::string text = printed(array->child);
    EXPECT_EQ(text,
              R"({"id":3,"parent":1,"ty":2,"sf":5,"ef":50,"offset":2,"aid":"pic_03","mt":0,)"
              R"("vl":0,"bm":0,"repeat":1,"effects":[]})");
    // Hiding isn't saved, so a layer that is written and loaded again is visible.
    EXPECT_FALSE(layerFrom(text)->IsHidden());
    // The asset is used for the layer's own range, 5 to 50. The offset of 2 is not added to it.
    const std::vector<AeAssetUse> uses = layer->GetAssetUses();
    ASSERT_EQ(uses.size(), 1u);
    EXPECT_EQ(uses[0].assetId, "pic_03");
    EXPECT_EQ(uses[0].firstFrame, 5);
    EXPECT_EQ(uses[0].lastFrame, 50);
}

// A stream alone is enough to keep the asset prepared, and a layer with vl 0 doesn't ask for it.
// An effect that needs detection switches it off again.
TEST_F(ModelTest, StreamedLayerKeepsItsAssetPreparedUnlessFaceDriven)
{
    EXPECT_TRUE(layerFrom(R"({"vl":3,"effects":[]})")->KeepsPrepared());
    EXPECT_FALSE(layerFrom(R"({"vl":0,"effects":[]})")->KeepsPrepared());
    // The recording effect reports bit 0 of its detect flag word.
    EXPECT_FALSE(layerFrom(R"({"vl":3,"effects":[{"id":"0D1E8E2B-1CE4-4A4B-8E51-5C0A2D4B1A11"}]})")
                     ->KeepsPrepared());
}

// Adding 30 frames at frame 100 stretches the layer and its closed effect from 200 to 230, while
// the open effect keeps its -1. Moving the layer afterwards shifts its own range by -10 but leaves
// the effect ranges alone.
TEST_F(ModelTest, StretchingALayer)
{
    auto layer = layerFrom(R"({"sf":0,"ef":200,"effects":[
        {"id":"0D1E8E2B-1CE4-4A4B-8E51-5C0A2D4B1A11","sf":0,"ef":200},
        {"id":"0D1E8E2B-1CE4-4A4B-8E51-5C0A2D4B1A11","sf":10}]})");
    layer->AdjustDuration(30, 100);
    EXPECT_EQ(layer->StartFrame(), 0);
    EXPECT_EQ(layer->EndFrame(), 230);
    EXPECT_EQ(layer->Effects()[0]->EndFrame(), 230);
    EXPECT_EQ(layer->Effects()[1]->EndFrame(), -1);
    layer->MoveBy(-10);
    EXPECT_EQ(layer->StartFrame(), -10);
    EXPECT_EQ(layer->EndFrame(), 220);
    EXPECT_EQ(layer->Effects()[0]->EndFrame(), 230);
}

TEST_F(ModelTest, EffectListEdits)
{
    auto layer = layerFrom(R"({"effects":[{"id":"0D1E8E2B-1CE4-4A4B-8E51-5C0A2D4B1A11"},
        {"id":"9E6EE7DD-3B1B-4FEA-AD20-386E32B9E432"},{"id":"CEC96A6F-86B2-428E-8F1B-4E9D1FA33A79"}]})");
    // Teeth is at index 1 behind the blur, and the lookup by kind doesn't find it there. Once the
    // first effect is removed below, teeth moves to the front and the same call succeeds, while
    // the distortion further back still isn't found.
    EXPECT_FALSE(layer->SetEffectEnableByKind(AeEffectKind::BeautyTeeth, false));
    bool enabled = false;
    ASSERT_TRUE(layer->GetEffectEnable(1, enabled));
    EXPECT_TRUE(enabled);
    // Three effects make 0 to 2 the valid indices. Anything outside is refused with false, and so
    // is a write at 7.
    EXPECT_FALSE(layer->GetEffectEnable(3, enabled));
    EXPECT_FALSE(layer->GetEffectEnable(-1, enabled));
    EXPECT_FALSE(layer->SetEffectEnable(7, false));

    // The new blur takes the distortion's place at index 2 and pushes it to 3, so the distortion
    // still runs after it.
    EXPECT_EQ(layer->InsertBeforeDistortion(AeEffect::CreateFromGuid(kGuidBlur, 1)), 2);
    EXPECT_EQ(layer->Effects().size(), 4u);
    EXPECT_EQ(layer->RemoveEffectAt(4), nullptr);
    // A removed effect belongs to the caller, so it is held in a smart pointer to be freed. An
    // index past the end gives null and removes nothing.
    std::unique_ptr<AeEffect> removed(layer->RemoveEffectAt(0));
    ASSERT_NE(removed, nullptr);
    EXPECT_TRUE(layer->SetEffectEnableByKind(AeEffectKind::BeautyTeeth, false));
    ASSERT_TRUE(layer->GetEffectEnable(0, enabled));
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(layer->SetEffectEnableByKind(AeEffectKind::FaceDistort, false));
}

// A new layer has one effect, the transform, and the record is stored in its key frames. Reading
// it back must give the same values.
TEST_F(ModelTest, TransformRecordRoundTrip)
{
    std::unique_ptr<AeLayer> layer(AeLayer::Create(&info()));
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->Effects().size(), 1u);
    const AeLayerTransform set { 0.5f, 0.25f, 3.0f, 4.0f, 150.0f, 75.0f, 30.0f, 80 };
    layer->SetTransformInfo(set);
    AeLayerTransform got {};
    layer->GetTransformInfo(got);
    // Compares raw bytes, so each field must return exactly, without any rounding on the way
    // through percent or degrees.
    EXPECT_EQ(std::memcmp(&got, &set, sizeof set), 0);

    // An animated position is not reported.
    auto animated = layerFrom(R"({"effects":[{"id":"125459F4-CC21-428E-80A3-6D8193F2408D",
        "props":[{"ty":8,"v":[{"ft":0,"v":[1,1]}]},{"ty":8,"v":[2,2]}]}]})");
    AeLayerTransform partial {};
    // A value that the layer couldn't produce itself: if it is still there afterwards, the field
    // was skipped. The anchor has a fixed value and is filled in as usual.
    partial.positionX = -9.0f;
    animated->GetTransformInfo(partial);
    EXPECT_FLOAT_EQ(partial.positionX, -9.0f);
    EXPECT_FLOAT_EQ(partial.anchorX, 2.0f);
}

// The camera stands 1000 in front of the origin and looks at it, with no rotation and a distance
// of 1000, so the expected screen positions can be worked out by hand.
TEST_F(ModelTest, CameraLooksAtThePointOfInterest)
{
    AeCamera camera;
    JsonPtr cam = parse(R"({"props":[{"ty":19,"v":[0,0,0]},{"ty":19,"v":[0,0,-1000]},
        {"ty":3,"v":0},{"ty":3,"v":0},{"ty":3,"v":0},{"ty":3,"v":1000}]})");
    ASSERT_TRUE(camera.FromJson(cam.get()));
    AeMatrix4 m;
    camera.ComputeMatrix(0, 1280, 720, m);
    // Divides by w to reach screen coordinates from -1 to 1, but returns w undivided so that the
    // distance to the camera can be checked as well.
    auto project = [&m](float x, float y, float z) {
        AeVec4 out {};
        matrixTransformVec4(out, m, AeVec4 { x, y, z, 1.0f });
        return AeVec4 { out.x / out.w, out.y / out.w, out.z / out.w, out.w };
    };
    const AeVec4 centre = project(0, 0, 0);
    EXPECT_NEAR(centre.x, 0.0f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-5f);
    EXPECT_NEAR(centre.w, 1000.0f, 1e-2f);
    // fovy = 2 atan(360 / 1000): half the output height fills the view at the origin; the
    // aspect 1280 / 720 does the same for half the width.
    EXPECT_NEAR(project(0, 360, 0).y, 1.0f, 1e-4f);
    // The sign is dropped, so the test fixes how wide the view is but not which way x points.
    EXPECT_NEAR(std::fabs(project(640, 0, 0).x), 1.0f, 1e-4f);

    JsonPtr saved(cJSON_CreateObject());
    camera.ToJson(saved.get());
    // The input had no start frame; 0 is what gets written in that case.
    EXPECT_EQ(cJSON_GetObjectItem(saved.get(), "sf")->valueint, 0);
    EXPECT_EQ(cJSON_GetArraySize(cJSON_GetObjectItem(saved.get(), "props")), 6);
}

TEST_F(ModelTest, CameraWithoutSixKeyFramesIsIdentity)
{
    AeCamera empty;
    AeMatrix4 m;
    // Spoils the matrix first, so the check fails if ComputeMatrix returns early without writing
    // the identity.
    m.m[0] = 5.0f;
    empty.ComputeMatrix(3, 1280, 720, m);
    EXPECT_TRUE(matrixIsIdentity(m));
    AeCamera five;
    // Six properties are given, but the one of type 7 is dropped on loading. That leaves five key
    // frames and the camera falls back to the identity instead of reading a sixth.
    JsonPtr cam = parse(R"({"sf":4,"props":[{"ty":19,"v":[0,0,0]},{"ty":19,"v":[0,0,-1000]},
        {"ty":3,"v":0},{"ty":7,"v":0},{"ty":3,"v":0},{"ty":3,"v":1000}]})");
    ASSERT_TRUE(five.FromJson(cam.get()));
    EXPECT_EQ(five.KeyFrames().size(), 5u);
    five.ComputeMatrix(0, 1280, 720, m);
    EXPECT_TRUE(matrixIsIdentity(m));
    // A missing camera node is reported by the result.
    EXPECT_FALSE(five.FromJson(nullptr));
}
