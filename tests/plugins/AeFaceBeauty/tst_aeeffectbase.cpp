// The effect base without GL: the property list and SetProperty's checks, the face
// block copy, and the properties each filter registers.
#include "effects/AeCropEffect.h"
#include "effects/AeEffectGuids.h"
#include "effects/AeEmbossEffect.h"
#include "effects/AeTransCropEffect.h"
#include "effects/AeTransformEffect.h"
#include "engine/AeBaseEffectGL.h"
#include "engine/AeLog.h"
#include "engine/AeMatrix.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace AE_TL;

namespace {

// An effect with one property of each variable-size kind beside fixed ones.
class PropertyFixtureEffect : public AeBaseEffect
{
public:
    // Property indexes follow the order of these calls: text is 0, bytes 1, point 2 and the entry
    // without storage 3. The test below addresses them by these numbers, so a new property belongs
    // at the end. The registered pointers lead into this object, so they are valid only while it
    // lives.
    PropertyFixtureEffect()
        : AeBaseEffect("fixture")
    {
        // The size given here is that of the std::string object, not of its content. It does not
        // limit what may be written: records of 3, 1 and 0 bytes are accepted for this property.
        AddProperty(AePropText, sizeof text, &text);
        AddProperty(AePropBytes, sizeof bytes, &bytes);
        AddProperty(AePropPoint2, sizeof point, point);
        AddProperty(AePropBytes, sizeof bytes, nullptr);
    }
    std::string text;
    std::vector<uint8_t> bytes;
    // Starting values other than zero let the test tell a refused write from one that cleared the
    // point.
    float point[2] = { 1.0f, 2.0f };
};

// Wraps a caller's value in a record without copying it, so the value must outlive the record. The
// leading false marks the memory as not owned by the record. The const_cast is needed because the
// value field is a pointer to non-const.
AePropData record(int type, int size, const void *value)
{
    return AePropData { false, type, size, const_cast<void *>(value) };
}

} // namespace

TEST(AeBaseEffect, NewGLEffectHasOnlyTheBlendMode)
{
    AeBaseEffectGL effect(kGuidBase);
    EXPECT_EQ(effect.GetPropCount(), 1);
    AePropData *item = nullptr;
    ASSERT_TRUE(effect.GetPropItem(0, &item));
    EXPECT_EQ(item->type, AePropInt);
    EXPECT_EQ(item->size, 4);
    EXPECT_FALSE(item->owned);
    EXPECT_EQ(*static_cast<int32_t *>(item->value), 0);
    // Valid indexes run from 0 to count - 1, so with one property both 1 and -1 must be refused.
    EXPECT_FALSE(effect.GetPropItem(1, &item));
    EXPECT_FALSE(effect.GetPropItem(-1, &item));
    EXPECT_EQ(effect.GetEffectId(), kGuidBase);
    EXPECT_EQ(effect.GetDetectFlag(), 1);
    EXPECT_FALSE(effect.IsSharedInstance());
    EXPECT_TRUE(effect.IsMakeupEnable());
    EXPECT_FALSE(effect.NeedFaceInfo());
}

TEST(AeBaseEffect, SetPropertyRefusesMismatchedRecords)
{
    std::vector<std::string> log;
    // The lambda keeps a reference to the local log, which is why the sink is reset at the end of
    // the test.
    setLogSink([&log](const char *line) { log.emplace_back(line); });
    AeBaseEffectGL effect(kGuidBase);
    const int64_t wide = 16;
    const int16_t narrow = 16;
    const float asFloat = 16.0f;
    const struct
    {
        const char *name;
        int index;
        AePropData value;
        // Tells the two kinds of refusal apart: a bad index or another type is turned down
        // silently, while a wrong size or a missing value also writes a log line.
        bool logged;
    } rows[] = {
        { "index out of range", 1, record(AePropInt, 4, &narrow), false },
        { "negative index", -1, record(AePropInt, 4, &narrow), false },
        { "other type", 0, record(AePropFloat, 4, &asFloat), false },
        { "more bytes than registered", 0, record(AePropInt, 8, &wide), true },
        { "fewer bytes than registered", 0, record(AePropInt, 2, &narrow), true },
        { "negative size", 0, record(AePropInt, -4, &wide), true },
        { "no value", 0, record(AePropInt, 4, nullptr), true },
    };
    for (const auto &row : rows) {
        // Emptied for each row, so that a line logged by an earlier row cannot count for this one.
        log.clear();
        EXPECT_FALSE(effect.SetProperty(row.index, &row.value)) << row.name;
        EXPECT_EQ(!log.empty(), row.logged) << row.name;
    }
    EXPECT_FALSE(effect.SetProperty(0, nullptr));
    AePropData *item = nullptr;
    ASSERT_TRUE(effect.GetPropItem(0, &item));
    // Still the default after the whole table, so no refused record left part of its data behind.
    EXPECT_EQ(*static_cast<int32_t *>(item->value), 0);

    const int32_t additive = 16;
    const AePropData good = record(AePropInt, 4, &additive);
    EXPECT_TRUE(effect.SetProperty(0, &good));
    // The item was fetched before the write, yet it shows 16: its value pointer leads to the live
    // storage, not to a snapshot.
    EXPECT_EQ(*static_cast<int32_t *>(item->value), 16);
    setLogSink(nullptr);
}

TEST(AeBaseEffect, TextAndByteVectorsTakeAnyLength)
{
    PropertyFixtureEffect effect;
    // The size is the text length without the terminator, so 3 covers exactly the letters of
    // "abc".
    const AePropData three = record(AePropText, 3, "abc");
    ASSERT_TRUE(effect.SetProperty(0, &three));
    EXPECT_EQ(effect.text, "abc");
    const AePropData one = record(AePropText, 1, "z");
    ASSERT_TRUE(effect.SetProperty(0, &one));
    // Text is replaced as a whole: writing one byte over "abc" gives "z" and not "zbc". Byte
    // vectors behave differently, as shown further down.
    EXPECT_EQ(effect.text, std::string("z", 1));
    // Size 0 with a null value is a valid way to clear a text, whereas the four-byte integer
    // property refuses a null value.
    const AePropData empty = record(AePropText, 0, nullptr);
    ASSERT_TRUE(effect.SetProperty(0, &empty));
    EXPECT_TRUE(effect.text.empty());

    const uint8_t eight[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
    const uint8_t four[4] = { 9, 9, 9, 9 };
    const AePropData eightBytes = record(AePropBytes, 8, eight);
    const AePropData fourBytes = record(AePropBytes, 4, four);
    ASSERT_TRUE(effect.SetProperty(1, &eightBytes));
    ASSERT_TRUE(effect.SetProperty(1, &fourBytes)); // never shrinks
    // The second write covers only the first four bytes. The vector keeps its length of 8 and its
    // old tail 5, 6, 7, 8.
    EXPECT_EQ(effect.bytes, std::vector<uint8_t>({ 9, 9, 9, 9, 5, 6, 7, 8 }));

    // A byte-vector property without a vector accepts and keeps nothing.
    EXPECT_TRUE(effect.SetProperty(3, &fourBytes));

    // A fixed-size point still checks its size.
    const float three3[3] = { 5, 6, 7 };
    // Three floats are 12 bytes against the 8 registered for the point, so the record is refused
    // although its type matches.
    const AePropData tooLong = record(AePropPoint2, 12, three3);
    EXPECT_FALSE(effect.SetProperty(2, &tooLong));
    EXPECT_EQ(effect.point[0], 1.0f);
}

TEST(AeBaseEffect, BufferPropertiesAreOwnedAndTruncated)
{
    AeBaseEffectGL effect(kGuidBase);
    // The blend mode already holds index 0, so this buffer becomes 1 and the next one 2. The
    // refused negative size adds no entry, which leaves a count of 3.
    effect.AddBufferProperty(AePropColor, 16);
    effect.AddBufferProperty(AePropFloat, 4);
    effect.AddBufferProperty(AePropFloat, -1); // refused
    ASSERT_EQ(effect.GetPropCount(), 3);
    AePropData *item = nullptr;
    ASSERT_TRUE(effect.GetPropItem(1, &item));
    EXPECT_TRUE(item->owned);
    EXPECT_EQ(item->size, 16);
    const float colour[4] = { 0.1f, 0.2f, 0.3f, 1.0f };
    const AePropData value = record(AePropColor, 16, colour);
    ASSERT_TRUE(effect.SetProperty(1, &value));
    EXPECT_EQ(std::memcmp(item->value, colour, 16), 0);

    // The argument is the number of properties to keep, counted from the front. Keeping 1 leaves
    // the blend mode and drops both buffers, so index 1 no longer resolves.
    effect.TruncateProperties(1);
    EXPECT_EQ(effect.GetPropCount(), 1);
    EXPECT_FALSE(effect.GetPropItem(1, &item));
}

TEST(AeBaseEffect, FaceBlockCopyRoundTrips)
{
    AeBaseEffectGL effect(kGuidBase);
    std::unique_ptr<AeFaceDetectInfo> info(new AeFaceDetectInfo);
    // A filler that is neither 0 nor -1 proves that the face count and the ids checked below were
    // written by GetFaceInfo and were not there before.
    std::memset(info.get(), 0x77, sizeof *info);
    effect.GetFaceInfo(info.get());
    EXPECT_EQ(info->faceCount, 0);
    for (int i = 0; i < kAeMaxFaces; ++i) {
        EXPECT_EQ(info->faceId[i], -1);
    }

    // Since 7 is odd, the low byte of i * 7 takes 256 different values before it repeats; index
    // 37, for example, gives 259 - 256 = 3. A copy that is cut short or shifted by a few bytes
    // therefore shows up in the comparison.
    for (size_t i = 0; i < sizeof *info; ++i) {
        reinterpret_cast<uint8_t *>(info.get())[i] = static_cast<uint8_t>(i * 7);
    }
    effect.SetFaceInfo(info.get());
    std::unique_ptr<AeFaceDetectInfo> back(new AeFaceDetectInfo);
    EXPECT_EQ(effect.GetFaceInfo(back.get()), back.get());
    // Compares the whole structure byte by byte, so the copy must carry the full block and not
    // just the faces in use.
    EXPECT_EQ(std::memcmp(back.get(), info.get(), sizeof *info), 0);
}

TEST(AeFilterProperties, TransformVariantsRegisterTheirRows)
{
    // The GUID alone selects the variant, and an unknown one falls back to Crop with the same 12
    // properties. Adding a property to a variant changes its count here.
    const struct
    {
        const char *guid;
        int count; // the edge switch is the last
        int positionType;
        AeTransformEffect::Variant variant;
    } rows[] = {
        { kGuidTransform, 10, AePropPoint2, AeTransformEffect::Variant::Plain },
        { kGuidTransform3D, 10, AePropPoint3, AeTransformEffect::Variant::ThreeD },
        { kGuidTransformSticker, 10, AePropPoint2, AeTransformEffect::Variant::Sticker },
        { kGuidTransformYuv, 13, AePropPoint2, AeTransformEffect::Variant::YuvPlanar },
        { kGuidTransformYuvEx, 12, AePropPoint2, AeTransformEffect::Variant::YuvSemiPlanar },
        { kGuidTransformCrop, 12, AePropPoint2, AeTransformEffect::Variant::Crop },
        { "not-a-known-guid", 12, AePropPoint2, AeTransformEffect::Variant::Crop },
    };
    for (const auto &row : rows) {
        AeTransformEffect effect(row.guid);
        EXPECT_EQ(effect.GetVariant(), row.variant) << row.guid;
        ASSERT_EQ(effect.GetPropCount(), row.count) << row.guid;
        AePropData *item = nullptr;
        ASSERT_TRUE(effect.GetPropItem(1, &item));
        EXPECT_EQ(item->type, AePropMatrix);
        EXPECT_TRUE(matrixIsIdentity(*static_cast<AeMatrix4 *>(item->value)));
        ASSERT_TRUE(effect.GetPropItem(2, &item));
        EXPECT_EQ(item->type, row.positionType) << row.guid;
        // Indexes 4 and 6 both start at 100 in each variant, the first read as a float and the
        // second as an integer.
        ASSERT_TRUE(effect.GetPropItem(4, &item));
        EXPECT_EQ(static_cast<float *>(item->value)[0], 100.0f);
        ASSERT_TRUE(effect.GetPropItem(6, &item));
        EXPECT_EQ(*static_cast<int32_t *>(item->value), 100);
        // The last index depends on the variant, for example 9 of 10 for Plain and 12 of 13 for
        // YuvPlanar. The switch found there is off by default.
        ASSERT_TRUE(effect.GetPropItem(row.count - 1, &item));
        EXPECT_EQ(item->type, AePropInt);
        EXPECT_EQ(*static_cast<int32_t *>(item->value), 0);
    }
}

TEST(AeFilterProperties, TransformPositionRefusesA3DRecord)
{
    AeTransformEffect effect(kGuidTransform);
    const float xyz[3] = { 5, 6, 7 };
    // The same 12-byte record is offered to both variants. The plain one registers its position as
    // a two-component point and must refuse it, leaving the default 0; the 3D one takes it.
    const AePropData point3 = record(AePropPoint3, 12, xyz);
    EXPECT_FALSE(effect.SetProperty(2, &point3));
    AePropData *item = nullptr;
    ASSERT_TRUE(effect.GetPropItem(2, &item));
    EXPECT_EQ(static_cast<float *>(item->value)[0], 0.0f);

    AeTransformEffect effect3D(kGuidTransform3D);
    EXPECT_TRUE(effect3D.SetProperty(2, &point3));
}

TEST(AeFilterProperties, CropEmbossAndTransCropDefaults)
{
    AeCropEffect crop(kGuidCrop);
    AeTransCropEffect transCrop(kGuidTransCrop);
    AeEmbossEffect emboss(kGuidEmboss);
    EXPECT_EQ(crop.GetPropCount(), 3);
    EXPECT_EQ(transCrop.GetPropCount(), 3);
    EXPECT_EQ(emboss.GetPropCount(), 4);
    AePropData *item = nullptr;
    ASSERT_TRUE(crop.GetPropItem(2, &item));
    EXPECT_EQ(static_cast<float *>(item->value)[1], 1.0f); // scale (1, 1)
    ASSERT_TRUE(transCrop.GetPropItem(1, &item));
    EXPECT_EQ(static_cast<float *>(item->value)[0], 1.0f);
    for (int index = 1; index <= 3; ++index) {
        ASSERT_TRUE(emboss.GetPropItem(index, &item));
        EXPECT_EQ(item->type, AePropFloat);
        EXPECT_EQ(*static_cast<float *>(item->value), 0.0f);
    }
    // The mix does not start at zero: an input of 0 already gives 0.2.
    EXPECT_FLOAT_EQ(embossMix(0.0f), 0.2f);
    float du = 0;
    float dv = 0;
    // The angle is in degrees and the distance in pixels, scaled by the picture size. At 90
    // degrees the horizontal part vanishes and the vertical part is 4 / 50 = 0.08. A tolerance is
    // used because the cosine of a rounded right angle is not exactly 0.
    embossOffset(90.0f, 4.0f, 100, 50, du, dv);
    EXPECT_NEAR(du, 0.0f, 1e-6f);
    EXPECT_NEAR(dv, 4.0f / 50.0f, 1e-6f);
}

TEST(AeFilterGeometry, CropQuadCutsWithoutMovingThePicture)
{
    const struct
    {
        const char *name;
        int set;
        // The extents are distances from the centre towards left, right, bottom and top, where 1
        // reaches the edge. So { 1, 0, 1, 1 } spans x from -1 to 0 and y from -1 to 1.
        AeCropExtents extents;
        float positions[8];
        // Coordinates follow the cut positions as (p + 1) / 2, so x = -0.5 samples at 0.25 and the
        // picture stays in place. Set 0 reverses the rows, turning y = 0 and y = -1 into 0.5 and
        // 1. Set 1 reverses both axes, and set 2 neither.
        float texCoords[8];
    } rows[] = {
        { "middle half, unchanged set",
          2,
          { 0.5f, 0.5f, 1, 1 },
          { -0.5f, -1, 0.5f, -1, -0.5f, 1, 0.5f, 1 },
          { 0.25f, 0, 0.75f, 0, 0.25f, 1, 0.75f, 1 } },
        { "lower half, rows reversed",
          0,
          { 1, 1, 1, 0 },
          { -1, -1, 1, -1, -1, 0, 1, 0 },
          { 0, 1, 1, 1, 0, 0.5f, 1, 0.5f } },
        { "left part, mirrored",
          1,
          { 1, 0, 1, 1 },
          { -1, -1, 0, -1, -1, 1, 0, 1 },
          { 1, 1, 0.5f, 1, 1, 0, 0.5f, 0 } },
        { "full window",
          2,
          { 1, 1, 1, 1 },
          { -1, -1, 1, -1, -1, 1, 1, 1 },
          { 0, 0, 1, 0, 0, 1, 1, 1 } },
    };
    for (const auto &row : rows) {
        float positions[8];
        float texCoords[8];
        computeCropQuad(AeBaseEffectGL::TexCoordSet(row.set), row.extents, positions, texCoords);
        // The eight floats are four x, y pairs in the order lower left, lower right, upper left,
        // upper right.
        for (int i = 0; i < 8; ++i) {
            EXPECT_FLOAT_EQ(positions[i], row.positions[i]) << row.name << " position " << i;
            EXPECT_FLOAT_EQ(texCoords[i], row.texCoords[i]) << row.name << " coordinate " << i;
        }
    }
}
