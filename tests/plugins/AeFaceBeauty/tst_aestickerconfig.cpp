// sticker.json read into its settings: every key, the defaults of missing ones, text that is
// not JSON, and the action values that name face-action flags.
#include "effects/AeStickerConfig.h"

#include <gtest/gtest.h>

using namespace AE_TL;

namespace {

// These tests parse JSON text into an AeStickerConfig and compare each field with the value
// written in the text, or with its default when the key is left out. A separate table checks the
// function that turns an action value into a flag index. No GL and no files are needed.
TEST(AeStickerConfig, KeysDefaultsAndBadInput)
{
    AeStickerConfig config;
    EXPECT_FALSE(parseStickerConfig("{\"elements\": [", config));
    EXPECT_FALSE(parseStickerConfig(nullptr, config));
    // Both failed parses ran on this same config, and neither may mark it as having elements.
    EXPECT_FALSE(config.hasElements);

    ASSERT_TRUE(parseStickerConfig(R"({"NoFace":1,"triggernum":5,"elements":[{},
        {"istex":1,"path":"p","size":"7","suffix":"jpg","w":3,"h":4,"point":50,"duration":12.5,
         "anchor":[0.5],"scale":[2,3],"rotate":[1,2,3],"beat":1,"trigger":8,"triggerindex":2,
         "triggerloop":4,"blendmode":1,"alpha":{"v":40}}]})",
                                   config));
    EXPECT_TRUE(config.faceFree);
    EXPECT_FALSE(config.hasTrigger);
    EXPECT_EQ(config.triggerCount, 1) << "triggernum is read only with a trigger";
    ASSERT_EQ(config.elements.size(), 2u);
    const AeStickerElementConfig &d = config.elements[0];
    // The first element is an empty object, so every check on d is a check of a default.
    EXPECT_EQ(d.suffix, "png");
    EXPECT_EQ(d.frameCount, 0);
    EXPECT_FLOAT_EQ(d.frameDuration, 40.0f);
    EXPECT_EQ(d.triggerIndex, -1);
    EXPECT_EQ(d.triggerLoops, 1);
    EXPECT_FLOAT_EQ(d.scale[1], 1.0f);
    EXPECT_FALSE(d.position);
    const AeStickerElementConfig &e = config.elements[1];
    EXPECT_TRUE(e.external);
    // The text gives size as the string "7", yet it must arrive as the number 7.
    EXPECT_EQ(e.frameCount, 7);
    EXPECT_EQ(e.suffix, "jpg");
    EXPECT_EQ(e.anchorKind, kAeStickerFullFrame);
    EXPECT_FLOAT_EQ(e.frameDuration, 12.5f);
    EXPECT_FLOAT_EQ(e.anchor[0], 0.5f);
    EXPECT_FLOAT_EQ(e.anchor[1], 0.0f) << "a missing array element keeps its default";
    EXPECT_FLOAT_EQ(e.scale[1], 3.0f);
    EXPECT_FLOAT_EQ(e.rotate[2], 3.0f);
    EXPECT_TRUE(e.beat);
    EXPECT_EQ(e.trigger, 8);
    EXPECT_EQ(e.triggerIndex, 2);
    EXPECT_EQ(e.triggerLoops, 4);
    ASSERT_TRUE(e.alpha);
    // The alpha track has one plain value, so it gives 40 at time 0.
    EXPECT_EQ(e.alpha->ValueAt(0.0f), 40);

    AeStickerConfig triggered;
    ASSERT_TRUE(
        parseStickerConfig(R"({"trigger":3,"triggernum":5,"triggersleep":250})", triggered));
    EXPECT_EQ(triggered.triggerBits, 3);
    EXPECT_EQ(triggered.triggerCount, 5);
    EXPECT_EQ(triggered.triggerSleepMs, 250);
    EXPECT_FALSE(triggered.hasElements) << "no elements: the old ones stay";
}

TEST(AeStickerConfig, ActionValuesMapToTheirFlags)
{
    // Each pair is an action value and its flag index. The order does not follow the bits (4 gives
    // 0, 1 gives 1, 8 gives 2), so a shift cannot replace the table. Sums such as 3 give -1.
    const int actions[][2] = { { 4, 0 },  { 1, 1 },   { 8, 2 },  { 2, 3 }, { 64, 4 },
                               { 32, 5 }, { 16, -1 }, { 0, -1 }, { 3, -1 } };
    for (const auto &a : actions) {
        EXPECT_EQ(stickerActionFlag(a[0]), a[1]) << a[0];
    }
}

} // namespace
