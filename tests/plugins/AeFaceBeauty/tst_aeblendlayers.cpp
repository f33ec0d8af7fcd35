// Layers with a "bm" blend mode composed by the timeline on a software GL context: the
// layer goes over the layers below it through its blend row, and when there is no row to
// make, or one side drew nothing, what there is is drawn over plainly instead of lost.
#include "AeGLPicture.h"
#include "AeGLTestFixture.h"

#include "effects/AeEffectGuids.h"
#include "engine/AeEffectCatalog.h"
#include "engine/AeJson.h"
#include "timeline/AeAssetMgr.h"
#include "timeline/AeCameraCropScale.h"
#include "timeline/AeLayer.h"
#include "timeline/AeTimeline.h"

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace AE_TL;

namespace {

constexpr int kW = 32;
constexpr int kH = 16;

const char *const kBaseEffect = R"({"id":"3980BC84-8826-47FD-8D8C-2A3BAD7A8807"})";

struct JsonDeleter
{
    void operator()(cJSON *node) const { cJSON_Delete(node); }
};
using JsonPtr = std::unique_ptr<cJSON, JsonDeleter>;

AeCpuPicture solid(AeRgba c)
{
    return AeCpuPicture::Make(kW, kH, [=](int, int, uint8_t *p) {
        p[0] = static_cast<uint8_t>(std::lround(c.r * 255));
        p[1] = static_cast<uint8_t>(std::lround(c.g * 255));
        p[2] = static_cast<uint8_t>(std::lround(c.b * 255));
        p[3] = static_cast<uint8_t>(std::lround(c.a * 255));
    });
}

// What a MULTIPLYBLEND row cannot be made from: the kind is known, creation answers null.
AeEffectInterface *noEffect(const std::string &)
{
    return nullptr;
}

class BlendLayersTest : public AeGLTest
{
protected:
    void SetUp() override
    {
        AeGLTest::SetUp();
        clearEffectCatalog();
        setCameraCropScale(AeCameraCropScale {});
        m_timeline = std::make_unique<AeTimeline>();
        ASSERT_TRUE(m_timeline->EnsureInfo());
        AeTimelineInfo &i = *m_timeline->Info();
        i.SetFrameRate(24);
        i.startFrame = 0;
        i.endFrame = 100;
        i.length = 100;
        i.outputWidth = kW;
        i.outputHeight = kH;
    }

    void TearDown() override
    {
        m_timeline->ReleaseGL();
        m_timeline->Clear();
        m_timeline.reset();
        clearEffectCatalog();
        AeGLTest::TearDown();
    }

    // Layers listed top first; each draws its picture through BASE, a layer whose picture
    // is null names no asset and draws nothing.
    void LoadLayers(const std::vector<std::pair<const AeCpuPicture *, int>> &layers)
    {
        std::string assets = R"({"assets":[)";
        std::string list = "[";
        for (size_t i = 0; i < layers.size(); ++i) {
            const std::string id = "ext_0" + std::to_string(i);
            assets += (i > 0 ? "," : "") + std::string(R"({"id":")") + id + R"(","p":"a.tex"})";
            list += (i > 0 ? "," : "") + std::string(R"({"id":)") + std::to_string(i + 1)
                + R"(,"aid":")" + (layers[i].first != nullptr ? id : "none")
                + R"(","sf":0,"ef":50,"bm":)" + std::to_string(layers[i].second) + R"(,"effects":[)"
                + kBaseEffect + "]}";
        }
        JsonPtr assetFile(cJSON_Parse((assets + "]}").c_str()));
        ASSERT_NE(assetFile, nullptr);
        m_timeline->Info()->Assets().LoadAssets(assetFile.get(), nullptr, nullptr);
        for (size_t i = 0; i < layers.size(); ++i) {
            if (layers[i].first != nullptr) {
                const GLuint texture = MakeTexture(*layers[i].first);
                m_textures.push_back(texture);
                m_timeline->Info()->Assets().SetExternalTexture(
                    "ext_0" + std::to_string(i), static_cast<int>(texture), kW, kH, 1);
            }
        }
        JsonPtr layerList(cJSON_Parse((list + "]").c_str()));
        ASSERT_NE(layerList, nullptr);
        m_timeline->LoadLayers(layerList.get(), {}, m_timeline->Info());
    }

    AeCpuPicture RenderFrame(int frame)
    {
        m_timeline->RenderFrame(frame, kW, kH, true, nullptr, 1, nullptr);
        return readTexturePicture(static_cast<GLuint>(m_timeline->OutputTexture()), kW, kH);
    }

    std::unique_ptr<AeTimeline> m_timeline;
};

AeExpectedPixel everywhere(AeRgba want)
{
    return [=](int, int, AeRgba &out) {
        out = want;
        return true;
    };
}

const AeRgba kRed { 1, 0, 0, 1 };
const AeRgba kGreen { 0, 1, 0, 1 };
const AeRgba kGrey { 0.5f, 0.5f, 0.5f, 1 };
const AeRgba kHalfBlue { 0, 0, 0.5f, 0.5f }; // premultiplied

struct LayerRow
{
    const char *name;
    AeRgba top;
    int bm;
    bool topDrawsNothing;
    AeRgba middle; // drawn plainly between; alpha 0: no middle layer
    AeRgba want;
};

void PrintTo(const LayerRow &row, std::ostream *os)
{
    *os << row.name;
}

class BlendModeLayers : public BlendLayersTest, public ::testing::WithParamInterface<LayerRow>
{
};

TEST_P(BlendModeLayers, ComposeOverTheLayersBelow)
{
    const LayerRow &row = GetParam();
    registerEffectCatalog();
    const AeCpuPicture top = solid(row.top);
    const AeCpuPicture middle = solid(row.middle);
    const AeCpuPicture bottom = solid(kRed);
    std::vector<std::pair<const AeCpuPicture *, int>> layers
        = { { row.topDrawsNothing ? nullptr : &top, row.bm } };
    if (row.middle.a > 0) {
        layers.push_back({ &middle, 0 });
    }
    layers.push_back({ &bottom, 0 });
    LoadLayers(layers);
    EXPECT_TRUE(pictureMatches(RenderFrame(3), everywhere(row.want)));
}

INSTANTIATE_TEST_SUITE_P(
    Table, BlendModeLayers,
    ::testing::Values(
        // "bm" 1 names no row of its own: multiply, as every unnamed mode.
        LayerRow { "GreyMultipliesRed", kGrey, 1, false, {}, { 0.5f, 0, 0, 1 } },
        LayerRow { "UnnamedModeMultiplies", kGrey, 17, false, {}, { 0.5f, 0, 0, 1 } },
        LayerRow { "GreyScreensRed", kGrey, 2, false, {}, { 1, 0.5f, 0.5f, 1 } },
        LayerRow { "ExtraShowsAnOpaqueOverlay", kGrey, 30, false, {}, kGrey },
        LayerRow { "RunOfTwoBelowIsBlendedAsOne",
                   kGrey,
                   2,
                   false,
                   kHalfBlue,
                   { 1 - 0.5f * 0.5f, 0.5f, 1 - 0.5f * 0.5f, 1 } },
        LayerRow { "LayerThatDrawsNothingKeepsTheRunBelow", kGrey, 2, true, {}, kRed }),
    [](const auto &info) { return std::string(info.param.name); });

// An engine whose catalogue cannot make the row composes the layer as a plain one and
// says so once.
TEST_F(BlendLayersTest, ModeWithoutItsRowIsDrawnOverAndLoggedOnce)
{
    ASSERT_TRUE(addEffectCatalogEntry(kGuidMultiplyBlend,
                                      { kGuidMultiplyBlend, "MULTIPLYBLEND", noEffect }));
    registerEffectCatalog();
    const AeCpuPicture top = solid(kHalfBlue);
    const AeCpuPicture bottom = solid(kRed);
    LoadLayers({ { &top, 1 }, { &bottom, 0 } });
    const AeRgba over { 0.5f, 0, 0.5f, 1 };
    EXPECT_TRUE(pictureMatches(RenderFrame(3), everywhere(over)));
    EXPECT_TRUE(pictureMatches(RenderFrame(4), everywhere(over)));
    int lines = 0;
    for (const std::string &line : LogLines()) {
        lines += line.find("no blend effect for blend mode 1") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(lines, 1);
}

} // namespace
