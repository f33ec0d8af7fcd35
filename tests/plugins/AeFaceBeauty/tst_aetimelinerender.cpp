// The timeline's render loop on a software GL context: a camera layer through its
// effects, the output modes, matte pairs, additive layers, whole-frame effects, the clock
// text, time and progress, the pool across frames and the rebuild after ReleaseGL.
#include "AeGLPicture.h"
#include "AeGLTestFixture.h"
#include "support/AeTemplateTestSupport.h"

#include "effects/AeEffectGuids.h"
#include "engine/AeBaseEffectGL.h"
#include "engine/AeEffectCatalog.h"
#include "engine/AeEffectInterface.h"
#include "engine/AeMatrix.h"
#include "engine/AeFrameBuffer.h"
#include "engine/AeGLUtils.h"
#include "engine/FrameBufferPool.h"
#include "timeline/AeAssetMgr.h"
#include "timeline/AeCameraCropScale.h"
#include "timeline/AeEffect.h"
#include "timeline/AeEffectTL.h"
#include "timeline/AeLayer.h"
#include "timeline/AeTimeline.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace AE_TL;

namespace {

constexpr int kW = 32;
constexpr int kH = 16;

struct JsonDeleter
{
    void operator()(cJSON *node) const { cJSON_Delete(node); }
};
using JsonPtr = std::unique_ptr<cJSON, JsonDeleter>;

const char *const kBase = R"({"id":"3980BC84-8826-47FD-8D8C-2A3BAD7A8807"})";
// Angle 0, one pixel, strength 50: the mix is 0.7.
const char *const kEmboss = R"({"id":"04281934-ECC6-4126-BA85-9561EEE46AB7",
    "props":[{"ty":3,"v":0},{"ty":3,"v":1},{"ty":3,"v":50}]})";

// Every channel differs along x and y, so swaps, flips and shifts show.
AeCpuPicture camera()
{
    return AeCpuPicture::Make(kW, kH, [](int x, int y, uint8_t *p) {
        p[0] = static_cast<uint8_t>((x * 37 + y * 11) % 256);
        p[1] = static_cast<uint8_t>((x * x * 5 + y * 3) % 256);
        p[2] = static_cast<uint8_t>((y * 16 + x) % 256);
        p[3] = 255;
    });
}

// The emboss of the picture as drawn: |c - right neighbour| mixed over c by 0.7.
AeRgba embossAt(const AeCpuPicture &picture, int x, int y)
{
    const AeRgba c = picture.Texel(x, y);
    const AeRgba n = picture.Texel(std::min(x + 1, picture.width - 1), y);
    const float k = 0.7f;
    return { c.r + (std::fabs(c.r - n.r) - c.r) * k, c.g + (std::fabs(c.g - n.g) - c.g) * k,
             c.b + (std::fabs(c.b - n.b) - c.b) * k, c.a + (1.0f - c.a) * k };
}

class TimelineRenderTest : public AeGLTest
{
protected:
    void SetUp() override
    {
        AeGLTest::SetUp();
        registerEffectCatalog();
        setCameraCropScale(AeCameraCropScale {});
        m_timeline = std::make_unique<AeTimeline>();
        ASSERT_TRUE(m_timeline->EnsureInfo());
        AeTimelineInfo &i = info();
        i.SetFrameRate(24);
        i.startFrame = 0;
        i.endFrame = 100;
        i.length = 100;
        i.outputWidth = kW;
        i.outputHeight = kH;
    }

    void TearDown() override
    {
        if (m_callerTarget.initialised) {
            m_callerTarget.ReleaseGL();
        }
        if (m_timeline) {
            m_timeline->ReleaseGL();
            m_timeline->Clear();
            m_timeline.reset();
        }
        releaseSharedEffects();
        AeGLTest::TearDown();
    }

    AeTimelineInfo &info() { return *m_timeline->Info(); }

    void LoadAssets(const std::string &json)
    {
        JsonPtr file(cJSON_Parse(json.c_str()));
        ASSERT_NE(file, nullptr) << json;
        info().Assets().LoadAssets(file.get(), nullptr, nullptr);
    }

    void LoadLayers(const std::string &json)
    {
        JsonPtr layers(cJSON_Parse(json.c_str()));
        ASSERT_NE(layers, nullptr) << json;
        m_timeline->LoadLayers(layers.get(), {}, &info());
    }

    void AddWholeFrameEffect(const std::string &json)
    {
        JsonPtr object(cJSON_Parse(json.c_str()));
        ASSERT_NE(object, nullptr) << json;
        auto *effect = new AeEffect;
        ASSERT_TRUE(effect->FromJson(object.get(), &info()));
        m_timeline->AppendEffect(effect);
    }

    // The camera layer of the test template: the known picture through BASE then EMBOSS.
    void LoadCameraTemplate(const std::string &effects)
    {
        const GLuint texture = MakeTexture(m_camera);
        m_textures.push_back(texture);
        info().camera = AeCameraValues { static_cast<int>(texture), -1, 0, kW, kH, kW, kH, 0, 0 };
        LoadAssets(R"({"assets":[{"id":"cam_00","p":"face.cam"}]})");
        LoadLayers(R"([{"id":1,"aid":"cam_00","sf":0,"ef":100,"effects":[)" + effects + "]}]");
    }

    // An external picture asset holding the texture of the picture.
    void AddPicture(const std::string &id, const AeCpuPicture &picture)
    {
        const GLuint texture = MakeTexture(picture);
        m_textures.push_back(texture);
        info().Assets().SetExternalTexture(id, static_cast<int>(texture), picture.width,
                                           picture.height, 1);
    }

    static AeCpuPicture ReadTexture(int texture, int width, int height)
    {
        return readTexturePicture(static_cast<GLuint>(texture), width, height);
    }

    // Renders with outputMode and reads what it produced: the output target for modes 0
    // and 1, the caller's framebuffer for modes 2 and 3.
    AeCpuPicture RenderAndRead(int frame, int outputMode)
    {
        const bool intoCaller = outputMode == 2 || outputMode == 3;
        if (intoCaller) {
            if (!m_callerTarget.initialised) {
                m_callerTarget.InitializeGL(kW, kH, AeDepth::None, AeStencil::None);
            }
            m_callerTarget.Bind(AeClear::Clear);
        }
        m_timeline->RenderFrame(frame, kW, kH, true, nullptr, outputMode, nullptr);
        if (intoCaller) {
            AeCpuPicture picture = ReadBack(kW, kH);
            m_callerTarget.Unbind();
            return picture;
        }
        return ReadTexture(m_timeline->OutputTexture(), kW, kH);
    }

    // Pooled targets hold what an earlier frame left: a loud opaque colour, which shows
    // wherever a target is read where nothing cleared or drew it.
    void FillPooledTargets()
    {
        FrameBufferPool *pool = m_timeline->GetFramePool();
        std::vector<AeFrameBuffer *> taken;
        for (int k = 0; k < 6; ++k) {
            AeFrameBuffer *target = pool->Acquire(kW, kH, AeDepth::None, AeStencil::None);
            target->Bind(AeClear::Keep);
            glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
            target->Unbind();
            taken.push_back(target);
        }
        for (AeFrameBuffer *target : taken) {
            pool->ReleaseByTexture(target->texture);
        }
    }

    const AeCpuPicture m_camera = camera();
    std::unique_ptr<AeTimeline> m_timeline;
    AeFrameBuffer m_callerTarget;
};

// The camera asset arrives upside down (row 0 of the asset is the camera's last row).
AeRgba expectedEmboss(const AeCpuPicture &cameraPicture, int x, int y)
{
    const AeCpuPicture upright = AeCpuPicture::Make(kW, kH, [&](int px, int py, uint8_t *p) {
        std::copy_n(cameraPicture.At(px, kH - 1 - py), 4, p);
    });
    return embossAt(upright, x, y);
}

struct OutputRow
{
    const char *name;
    int mode;
    bool swapsRedAndBlue;
    bool reversesRows;
};

class CameraEmboss : public TimelineRenderTest, public ::testing::WithParamInterface<OutputRow>
{
};

TEST_P(CameraEmboss, MatchesTheCpuEmbossOfTheCamera)
{
    const OutputRow &row = GetParam();
    LoadCameraTemplate(std::string(kBase) + "," + kEmboss);
    const AeCpuPicture got = RenderAndRead(5, row.mode);
    EXPECT_TRUE(pictureMatches(got, [&](int x, int y, AeRgba &out) {
        out = expectedEmboss(m_camera, x, row.reversesRows ? kH - 1 - y : y);
        if (row.swapsRedAndBlue) {
            std::swap(out.r, out.b);
        }
        return true;
    }));
}

INSTANTIATE_TEST_SUITE_P(Table, CameraEmboss,
                         ::testing::Values(OutputRow { "BgraIntoOutput", 0, true, true },
                                           OutputRow { "CopyIntoOutput", 1, false, false },
                                           OutputRow { "BgraIntoCaller", 2, true, true },
                                           OutputRow { "CopyIntoCaller", 3, false, true }),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(TimelineRenderTest, WholeFrameEffectAppliesToTheComposedLayers)
{
    LoadCameraTemplate(kBase);
    AddWholeFrameEffect(kEmboss);
    const AeCpuPicture got = RenderAndRead(5, 1);
    EXPECT_TRUE(pictureMatches(got, [&](int x, int y, AeRgba &out) {
        out = expectedEmboss(m_camera, x, y);
        return true;
    }));
}

// A translucent picture (premultiplied) to lay over the camera.
AeCpuPicture translucentOverlay()
{
    return AeCpuPicture::Make(kW, kH, [](int x, int y, uint8_t *p) {
        const int alpha = 60 + (x * 13 + y * 7) % 150;
        p[0] = static_cast<uint8_t>(((x * 29 + y * 5) % 256) * alpha / 255);
        p[1] = static_cast<uint8_t>(((y * 41) % 256) * alpha / 255);
        p[2] = static_cast<uint8_t>(((x * 3 + y * y) % 256) * alpha / 255);
        p[3] = static_cast<uint8_t>(alpha);
    });
}

const char *const kCropZoom = R"({"id":"7FB76DFA-468B-498E-8065-921B5959789A",
    "props":[{"ty":8,"v":[0.1,0.2]},{"ty":8,"v":[0.7,0.6]}]})";
// Cuts the picture to a window: the rest stays as the target held it.
const char *const kTransCrop = R"({"id":"892FF450-020A-47F7-9B59-A6DECAEED7B9",
    "props":[{"ty":8,"v":[0.5,0.75]},{"ty":8,"v":[0.6,1]}]})";

// Layers and whole-frame effects, drawn once for output mode 0 (the last effect may draw
// the output pass itself) and once for mode 1 (every pass drawn, then copied).
struct OutputFoldRow
{
    const char *name;
    bool withOverlay;
    std::vector<const char *> wholeFrame;
    // Added to the overlay's and the camera layer's records ("bm" blends the overlay,
    // "mt" makes the overlay the camera's matte).
    const char *overlayExtra = "";
    const char *cameraExtra = "";
    // The template's size as a part of the rendered size: the layers and the whole-frame
    // effects are drawn at a size other than the output's.
    int templateDivisor = 1;
};

class OutputFold : public TimelineRenderTest, public ::testing::WithParamInterface<OutputFoldRow>
{
};

TEST_P(OutputFold, DrawsWhatThePassesThenTheOutputPassDraw)
{
    const OutputFoldRow &row = GetParam();
    const GLuint texture = MakeTexture(m_camera);
    m_textures.push_back(texture);
    info().camera = AeCameraValues { static_cast<int>(texture), -1, 0, kW, kH, kW, kH, 0, 0 };
    LoadAssets(R"({"assets":[{"id":"cam_00","p":"face.cam"},{"id":"ext_01","p":"a.tex"}]})");
    info().outputWidth = kW / row.templateDivisor;
    info().outputHeight = kH / row.templateDivisor;
    const std::string camLayer = std::string(R"({"id":1,"aid":"cam_00","sf":0,"ef":100,)")
        + row.cameraExtra + R"("effects":[)" + kBase + "]}";
    const std::string overlayLayer = std::string(R"({"id":2,"aid":"ext_01","sf":0,"ef":100,)")
        + row.overlayExtra + R"("effects":[)" + kBase + "]}";
    LoadLayers("[" + (row.withOverlay ? overlayLayer + "," : std::string()) + camLayer + "]");
    AddPicture("ext_01", translucentOverlay());
    for (const char *effect : row.wholeFrame) {
        AddWholeFrameEffect(effect);
    }

    FillPooledTargets();
    const AeCpuPicture folded = RenderAndRead(5, 0);
    FillPooledTargets();
    const AeCpuPicture plain = RenderAndRead(5, 1);
    // Mode 0 reverses the rows and swaps red and blue.
    int differing = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const uint8_t *f = folded.At(x, y);
            const uint8_t *p = plain.At(x, kH - 1 - y);
            if (f[0] != p[2] || f[1] != p[1] || f[2] != p[0] || f[3] != p[3]) {
                ADD_FAILURE_AT(__FILE__, __LINE__)
                    << "at (" << x << ", " << y << "): " << int(f[0]) << "," << int(f[1]) << ","
                    << int(f[2]) << "," << int(f[3]) << " against " << int(p[2]) << "," << int(p[1])
                    << "," << int(p[0]) << "," << int(p[3]);
                if (++differing == 3) {
                    return;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, OutputFold,
    ::testing::Values(
        OutputFoldRow { "embossDrawsTheOutput", true, { kEmboss } },
        OutputFoldRow { "cropThenEmboss", true, { kCropZoom, kEmboss } },
        // A cut is no whole-frame quad: it draws into the work target.
        OutputFoldRow { "cutDrawsIntoTheWorkTarget", true, { kTransCrop } },
        OutputFoldRow { "embossThenCut", false, { kEmboss, kTransCrop } },
        OutputFoldRow { "layersOnly", true, {} },
        // The overlay added onto the camera (blend mode 16).
        OutputFoldRow { "blendedOverlayUnderEmboss", true, { kEmboss }, R"("bm":16,)" },
        // The overlay drawn offscreen as the camera's matte.
        OutputFoldRow { "mattedCameraUnderEmboss", true, { kEmboss }, "", R"("mt":1,)" },
        // The effects drawn at half the output's size: no fold.
        OutputFoldRow { "templateSmallerThanTheOutput", true, { kEmboss }, "", "", 2 },
        OutputFoldRow { "embossThenBase", true, { kEmboss, kBase } }),
    [](const auto &info) { return std::string(info.param.name); });

// Layers over the template's colour, drawn once straight into the work target and once
// into the layer target that a whole-frame effect reads (a plain copy, which changes
// nothing).  The layer target's clear is left to the first layer drawn, which makes it
// unless its draw replaces every pixel; a transparent black colour is not filled in again,
// any other colour must still be laid under the layers.
struct LayerTargetRow
{
    const char *name;
    float colour[4];
    const char *pictureEffects; // of the picture layer, the top one
    bool withCamera; // a camera layer under the picture
};

class LayerTargetFill : public TimelineRenderTest,
                        public ::testing::WithParamInterface<LayerTargetRow>
{
};

TEST_P(LayerTargetFill, DrawsWhatTheLayersDrawStraightIntoTheWorkTarget)
{
    const LayerTargetRow &row = GetParam();
    const GLuint texture = MakeTexture(m_camera);
    m_textures.push_back(texture);
    info().camera = AeCameraValues { static_cast<int>(texture), -1, 0, kW, kH, kW, kH, 0, 0 };
    std::copy_n(row.colour, 4, info().color);
    LoadAssets(R"({"assets":[{"id":"cam_00","p":"face.cam"},{"id":"ext_01","p":"a.tex"}]})");
    const std::string pictureLayer = std::string(R"({"id":2,"aid":"ext_01","sf":0,"ef":100,)")
        + R"("effects":[)" + row.pictureEffects + "]}";
    const std::string camLayer
        = std::string(R"({"id":1,"aid":"cam_00","sf":0,"ef":100,"effects":[)") + kBase + "]}";
    LoadLayers("[" + pictureLayer + (row.withCamera ? "," + camLayer : std::string()) + "]");
    AddPicture("ext_01", translucentOverlay());

    FillPooledTargets();
    const AeCpuPicture straight = RenderAndRead(5, 1);
    AddWholeFrameEffect(kBase);
    FillPooledTargets();
    const AeCpuPicture throughTarget = RenderAndRead(5, 1);
    ASSERT_EQ(straight.rgba.size(), throughTarget.rgba.size());
    int differing = 0;
    for (int y = 0; y < kH && differing < 3; ++y) {
        for (int x = 0; x < kW && differing < 3; ++x) {
            const uint8_t *s = straight.At(x, y);
            const uint8_t *t = throughTarget.At(x, y);
            if (!std::equal(s, s + 4, t)) {
                ++differing;
                ADD_FAILURE() << "at (" << x << ", " << y << "): " << int(t[0]) << "," << int(t[1])
                              << "," << int(t[2]) << "," << int(t[3]) << " against " << int(s[0])
                              << "," << int(s[1]) << "," << int(s[2]) << "," << int(s[3]);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LayerTargetFill,
    ::testing::Values(
        LayerTargetRow { "transparentUnderCamera", { 0, 0, 0, 0 }, kBase, true },
        LayerTargetRow { "transparentUnderPicture", { 0, 0, 0, 0 }, kBase, false },
        LayerTargetRow { "opaqueUnderPicture", { 0.2f, 0.4f, 0.6f, 1 }, kBase, false },
        LayerTargetRow { "translucentUnderPicture", { 0.1f, 0.2f, 0.3f, 0.5f }, kBase, false },
        LayerTargetRow { "opaqueUnderCamera", { 0.2f, 0.4f, 0.6f, 1 }, kBase, true },
        // The only layer draws nothing, or only a window of the target.
        LayerTargetRow { "layerDrawingNothing", { 0, 0, 0, 0 }, "", false },
        LayerTargetRow { "layerDrawingAWindow", { 0, 0, 0, 0 }, kTransCrop, false }),
    [](const auto &info) { return std::string(info.param.name); });

// A picture smaller than the frame is stretched over it with the texture's own linear
// filtering, as a plain copy draws it; only copies at the picture's size read texel by texel.
TEST_F(TimelineRenderTest, StretchedPictureIsFilteredAsACopyDrawsIt)
{
    const AeCpuPicture small = AeCpuPicture::Make(kW / 2, kH / 2, [](int x, int y, uint8_t *p) {
        const bool light = (x + y) % 2 == 0;
        p[0] = light ? 240 : 10;
        p[1] = static_cast<uint8_t>(x * 30);
        p[2] = static_cast<uint8_t>(y * 30);
        p[3] = 255;
    });
    LoadAssets(R"({"assets":[{"id":"ext_01","p":"a.tex"}]})");
    LoadLayers(std::string(R"([{"id":2,"aid":"ext_01","sf":0,"ef":100,"effects":[)") + kBase
               + "]}]");
    AddPicture("ext_01", small);
    const AeCpuPicture got = RenderAndRead(5, 1);

    std::unique_ptr<AeEffectInterface> copy(createEffectById(kGuidBase, AeEffectLookup::Perform));
    ASSERT_TRUE(copy);
    copy->InitializeGL(false, kW, kH);
    AeFrameBuffer target;
    ASSERT_TRUE(target.InitializeGL(kW, kH, AeDepth::None, AeStencil::None));
    target.Bind(AeClear::Transparent);
    copy->Render(m_textures.back(), kAeNoTexture, 2, 0);
    const AeCpuPicture want = ReadBack(kW, kH);
    target.Unbind();
    target.ReleaseGL();
    copy->ReleaseGL();
    ASSERT_EQ(got.rgba.size(), want.rgba.size());
    EXPECT_TRUE(got.rgba == want.rgba);
}

// The first layer goes over the template's colour as over any picture.
TEST_F(TimelineRenderTest, TranslucentFirstLayerBlendsOverTheTemplateColour)
{
    LoadAssets(R"({"assets":[{"id":"ext_01","p":"a.tex"}]})");
    LoadLayers(std::string(R"([{"id":2,"aid":"ext_01","sf":0,"ef":100,"effects":[)") + kBase
               + "]}]");
    const AeCpuPicture picture = translucentOverlay();
    AddPicture("ext_01", picture);
    const float colour[4] = { 0.2f, 0.4f, 0.6f, 1.0f };
    std::copy_n(colour, 4, info().color);
    const AeCpuPicture got = RenderAndRead(5, 1);
    EXPECT_TRUE(pictureMatches(got, [&](int x, int y, AeRgba &out) {
        const AeRgba p = picture.Texel(x, y);
        out = { p.r + colour[0] * (1.0f - p.a), p.g + colour[1] * (1.0f - p.a),
                p.b + colour[2] * (1.0f - p.a), p.a + colour[3] * (1.0f - p.a) };
        return true;
    }));
}

// Origin rendering draws only the camera picture, upright, whatever the layers would draw.
TEST_F(TimelineRenderTest, OriginRenderingDrawsTheCameraUpright)
{
    LoadCameraTemplate(std::string(kBase) + "," + kEmboss);
    m_timeline->SetRenderOrigin(true);
    const AeCpuPicture got = RenderAndRead(5, 1);
    EXPECT_TRUE(pictureMatches(got, [&](int x, int y, AeRgba &out) {
        out = m_camera.Texel(x, kH - 1 - y);
        return true;
    }));
}

// The output handed over resolved is no longer the target drawn into.
TEST_F(TimelineRenderTest, ResolvedOutputLeavesNoTargetBound)
{
    LoadCameraTemplate(kBase);
    GLint before = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &before);
    m_timeline->RenderFrame(1, kW, kH, true, nullptr, 1, nullptr);
    ASSERT_NE(m_timeline->GetTimelineOutput(true), -1);
    GLint after = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &after);
    EXPECT_EQ(after, before);
}

TEST_F(TimelineRenderTest, LayerWithoutEffectsDrawsNothing)
{
    LoadCameraTemplate("");
    const AeCpuPicture got = RenderAndRead(5, 1);
    EXPECT_TRUE(pictureMatches(
        got,
        [](int, int, AeRgba &out) {
            out = { 0, 0, 0, 0 };
            return true;
        },
        0));
}

AeCpuPicture overlay()
{
    return AeCpuPicture::Make(kW, kH, [](int x, int y, uint8_t *p) {
        p[0] = static_cast<uint8_t>(x * 8);
        p[1] = static_cast<uint8_t>(255 - y * 16);
        p[2] = static_cast<uint8_t>((x + y) * 5);
        p[3] = static_cast<uint8_t>((x * 8 + y * 3) % 256);
    });
}

AeCpuPicture base()
{
    return AeCpuPicture::Make(kW, kH, [](int x, int y, uint8_t *p) {
        p[0] = static_cast<uint8_t>(200 - x * 3);
        p[1] = static_cast<uint8_t>(60 + y * 5);
        p[2] = static_cast<uint8_t>(90 + x * 2);
        p[3] = 255;
    });
}

struct MatteRow
{
    const char *name;
    int mode;
    float (*alpha)(const AeRgba &o);
};

class MattePair : public TimelineRenderTest, public ::testing::WithParamInterface<MatteRow>
{
};

// The layer carrying "mt" is drawn through the matte of the layer above it.
TEST_P(MattePair, ScalesTheMattedLayerByTheMatte)
{
    const MatteRow &row = GetParam();
    LoadAssets(R"({"assets":[{"id":"ext_01","p":"a.tex"},{"id":"ext_02","p":"b.tex"}]})");
    const AeCpuPicture matte = overlay();
    const AeCpuPicture picture = base();
    AddPicture("ext_01", matte);
    AddPicture("ext_02", picture);
    LoadLayers(std::string(R"([{"id":1,"aid":"ext_01","sf":0,"ef":50,"effects":[)") + kBase
               + R"(]},{"id":2,"aid":"ext_02","sf":0,"ef":50,"mt":)" + std::to_string(row.mode)
               + R"(,"effects":[)" + kBase + "]}]");
    const AeCpuPicture got = RenderAndRead(3, 1);
    EXPECT_TRUE(pictureMatches(got, [&](int x, int y, AeRgba &out) {
        const AeRgba b = picture.Texel(x, y);
        const float a = row.alpha(matte.Texel(x, y));
        out = { b.r * a, b.g * a, b.b * a, b.a * a };
        return true;
    }));
}

INSTANTIATE_TEST_SUITE_P(Table, MattePair,
                         ::testing::Values(MatteRow { "InvertedAlpha", 2,
                                                      [](const AeRgba &o) {
                                                          return 1.0f - o.a;
                                                      } },
                                           MatteRow { "Luma", 3,
                                                      [](const AeRgba &o) {
                                                          return 0.299f * o.r + 0.587f * o.g
                                                              + 0.114f * o.b;
                                                      } },
                                           MatteRow { "Alpha", 1,
                                                      [](const AeRgba &o) {
                                                          return o.a;
                                                      } }),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(TimelineRenderTest, AdditiveLayerAddsItsPictureToTheLayersBelow)
{
    LoadAssets(R"({"assets":[{"id":"ext_01","p":"a.tex"},{"id":"ext_02","p":"b.tex"}]})");
    const AeCpuPicture top = overlay();
    const AeCpuPicture bottom = base();
    AddPicture("ext_01", top);
    AddPicture("ext_02", bottom);
    LoadLayers(std::string(R"([{"id":1,"aid":"ext_01","sf":0,"ef":50,"bm":16,"effects":[)") + kBase
               + R"(]},{"id":2,"aid":"ext_02","sf":0,"ef":50,"effects":[)" + kBase + "]}]");
    ASSERT_FALSE(m_timeline->Layers().front()->IsOffscreen());
    const AeCpuPicture got = RenderAndRead(3, 1);
    EXPECT_TRUE(pictureMatches(got, [&](int x, int y, AeRgba &out) {
        const AeRgba o = top.Texel(x, y);
        const AeRgba b = bottom.Texel(x, y);
        out = { std::min(1.0f, o.r + b.r), std::min(1.0f, o.g + b.g), std::min(1.0f, o.b + b.b),
                std::min(1.0f, o.a + b.a) };
        return true;
    }));
}

// Layers that each copy their picture straight into the target with normal blending are
// drawn over each other in one pass where they lie over transparent black.  Each row's
// frame must be what one copy pass per layer draws, bottom layer first, over the
// template's colour.
enum class StackPicture {
    Camera, // the camera's own texture, which arrives upside down
    Translucent, // premultiplied
    Unpremultiplied, // colour above alpha: each pass clamps
    Opaque,
    Small, // a quarter of the frame, stretched with linear filtering
};

struct StackLayer
{
    StackPicture picture;
    int blendMode; // 0 normal, 16 additive (drawn on its own)
};

struct LayerStackRow
{
    const char *name;
    std::vector<StackLayer> layers; // bottom first
    float colour[4];
    bool wholeFrameCopy; // the layers draw into the layer target a whole-frame BASE reads
    // Steps of 1/255 allowed: a pass per layer rounds what it writes to the target's
    // precision, a stack of more than two layers rounds the picture laid under its top.
    int tolerance;
};

class LayerStack : public TimelineRenderTest, public ::testing::WithParamInterface<LayerStackRow>
{
protected:
    AeCpuPicture PictureOf(StackPicture kind) const
    {
        switch (kind) {
        case StackPicture::Camera:
            return m_camera;
        case StackPicture::Translucent:
            return translucentOverlay();
        case StackPicture::Unpremultiplied:
            return overlay();
        case StackPicture::Opaque:
            return base();
        case StackPicture::Small:
            break;
        }
        return AeCpuPicture::Make(kW / 2, kH / 2, [](int x, int y, uint8_t *p) {
            p[0] = static_cast<uint8_t>(x * 30);
            p[1] = static_cast<uint8_t>((x + y) % 2 == 0 ? 230 : 20);
            p[2] = static_cast<uint8_t>(y * 30);
            p[3] = static_cast<uint8_t>(90 + x * 10);
        });
    }
};

TEST_P(LayerStack, DrawsWhatOneCopyPassPerLayerDraws)
{
    const LayerStackRow &row = GetParam();
    std::string assets = R"({"assets":[{"id":"cam_00","p":"face.cam"})";
    std::string layers;
    std::vector<std::pair<GLuint, int>> passes; // texture and coordinate set, bottom first
    for (size_t i = 0; i < row.layers.size(); ++i) {
        const StackLayer &layer = row.layers[i];
        std::string asset = "cam_00";
        int set = 0;
        const GLuint texture = MakeTexture(PictureOf(layer.picture));
        m_textures.push_back(texture);
        if (layer.picture == StackPicture::Camera) {
            info().camera
                = AeCameraValues { static_cast<int>(texture), -1, 0, kW, kH, kW, kH, 0, 0 };
        } else {
            asset = "ext_" + std::to_string(i);
            set = 2;
            assets += R"(,{"id":")" + asset + R"(","p":"a.tex"})";
        }
        passes.emplace_back(texture, set);
        // Template files list the top layer first.
        layers = R"({"id":)" + std::to_string(i + 1) + R"(,"aid":")" + asset
            + R"(","sf":0,"ef":100,"bm":)" + std::to_string(layer.blendMode) + R"(,"effects":[)"
            + kBase + "]}" + (layers.empty() ? "" : ",") + layers;
    }
    LoadAssets(assets + "]}");
    LoadLayers("[" + layers + "]");
    for (size_t i = 0; i < row.layers.size(); ++i) {
        if (row.layers[i].picture != StackPicture::Camera) {
            const AeCpuPicture picture = PictureOf(row.layers[i].picture);
            info().Assets().SetExternalTexture("ext_" + std::to_string(i),
                                               static_cast<int>(passes[i].first), picture.width,
                                               picture.height, 1);
        }
    }
    std::copy_n(row.colour, 4, info().color);
    if (row.wholeFrameCopy) {
        AddWholeFrameEffect(kBase);
    }
    FillPooledTargets();
    const AeCpuPicture got = RenderAndRead(5, 1);

    AeFrameBuffer target;
    ASSERT_TRUE(target.InitializeGL(kW, kH, AeDepth::None, AeStencil::None));
    target.Bind(AeClear::Keep);
    glClearColor(row.colour[0], row.colour[1], row.colour[2], row.colour[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    for (size_t i = 0; i < passes.size(); ++i) {
        std::unique_ptr<AeEffectInterface> copy(
            createEffectById(kGuidBase, AeEffectLookup::Perform));
        ASSERT_TRUE(copy);
        int32_t mode = row.layers[i].blendMode;
        const AePropData record { false, AePropInt, sizeof mode, &mode };
        copy->SetProperty(0, &record);
        copy->InitializeGL(false, kW, kH);
        copy->Render(passes[i].first, kAeNoTexture, passes[i].second, 0);
        copy->ReleaseGL();
    }
    const AeCpuPicture want = ReadBack(kW, kH);
    target.Unbind();
    target.ReleaseGL();

    ASSERT_EQ(got.rgba.size(), want.rgba.size());
    int differing = 0;
    for (int y = 0; y < kH && differing < 3; ++y) {
        for (int x = 0; x < kW && differing < 3; ++x) {
            const uint8_t *g = got.At(x, y);
            const uint8_t *w = want.At(x, y);
            bool close = true;
            for (int c = 0; c < 4; ++c) {
                close = close && std::abs(int(g[c]) - int(w[c])) <= row.tolerance;
            }
            if (!close) {
                ++differing;
                ADD_FAILURE() << "at (" << x << ", " << y << "): " << int(g[0]) << "," << int(g[1])
                              << "," << int(g[2]) << "," << int(g[3]) << " against " << int(w[0])
                              << "," << int(w[1]) << "," << int(w[2]) << "," << int(w[3]);
            }
        }
    }
}

using SP = StackPicture;
INSTANTIATE_TEST_SUITE_P(
    Table, LayerStack,
    ::testing::Values(
        LayerStackRow { "pictureOverCamera",
                        { { SP::Camera, 0 }, { SP::Unpremultiplied, 0 } },
                        { 0, 0, 0, 0 },
                        true,
                        0 },
        LayerStackRow { "pictureOverCameraIntoTheWorkTarget",
                        { { SP::Camera, 0 }, { SP::Translucent, 0 } },
                        { 0, 0, 0, 0 },
                        false,
                        0 },
        // The layer target still holds an earlier frame under pictures that do not cover it.
        LayerStackRow { "translucentPicturesOverTheLayerTarget",
                        { { SP::Translucent, 0 }, { SP::Unpremultiplied, 0 } },
                        { 0, 0, 0, 0 },
                        true,
                        0 },
        // Over a colour the layers are drawn one by one.
        LayerStackRow { "overAnOpaqueColour",
                        { { SP::Translucent, 0 }, { SP::Unpremultiplied, 0 } },
                        { 0.2f, 0.4f, 0.6f, 1 },
                        true,
                        0 },
        LayerStackRow { "overATranslucentColour",
                        { { SP::Unpremultiplied, 0 }, { SP::Translucent, 0 } },
                        { 0.1f, 0.2f, 0.3f, 0.5f },
                        false,
                        0 },
        // The camera arrives upside down between two upright pictures: the pictures above
        // and below it share their coordinates, the camera reads its own.
        LayerStackRow { "cameraBetweenPictures",
                        { { SP::Translucent, 0 }, { SP::Camera, 0 }, { SP::Unpremultiplied, 0 } },
                        { 0, 0, 0, 0 },
                        true,
                        1 },
        LayerStackRow { "threeLayers",
                        { { SP::Opaque, 0 }, { SP::Translucent, 0 }, { SP::Unpremultiplied, 0 } },
                        { 0, 0, 0, 0 },
                        true,
                        1 },
        LayerStackRow { "sixLayers",
                        { { SP::Camera, 0 },
                          { SP::Translucent, 0 },
                          { SP::Unpremultiplied, 0 },
                          { SP::Small, 0 },
                          { SP::Translucent, 0 },
                          { SP::Unpremultiplied, 0 } },
                        { 0, 0, 0, 0 },
                        true,
                        1 },
        // More than one stacked draw reads: the layers above it are drawn one by one.
        LayerStackRow { "nineLayers",
                        { { SP::Camera, 0 },
                          { SP::Translucent, 0 },
                          { SP::Unpremultiplied, 0 },
                          { SP::Small, 0 },
                          { SP::Translucent, 0 },
                          { SP::Opaque, 0 },
                          { SP::Unpremultiplied, 0 },
                          { SP::Translucent, 0 },
                          { SP::Unpremultiplied, 0 } },
                        { 0, 0, 0, 0 },
                        false,
                        1 },
        LayerStackRow { "stretchedPictureOverCamera",
                        { { SP::Camera, 0 }, { SP::Small, 0 } },
                        { 0, 0, 0, 0 },
                        true,
                        0 },
        // An additive layer is drawn on its own; the layers above it lie over more than
        // transparent black.
        LayerStackRow { "additiveLayerBetween",
                        { { SP::Camera, 0 },
                          { SP::Translucent, 0 },
                          { SP::Unpremultiplied, 16 },
                          { SP::Translucent, 0 },
                          { SP::Small, 0 } },
                        { 0, 0, 0, 0 },
                        true,
                        0 },
        LayerStackRow { "additiveLayerAtTheBottom",
                        { { SP::Opaque, 16 }, { SP::Translucent, 0 }, { SP::Unpremultiplied, 0 } },
                        { 0.2f, 0.4f, 0.6f, 1 },
                        false,
                        0 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(TimelineRenderTest, FrameBeforeTheStartDrawsNothingAndGivesNegativeProgress)
{
    LoadCameraTemplate(std::string(kBase) + "," + kEmboss);
    info().startFrame = 10;
    const float progress = m_timeline->RenderFrame(5, kW, kH, true, nullptr, 1, nullptr);
    EXPECT_FLOAT_EQ(progress, -5.0f);
    const AeCpuPicture got = ReadTexture(m_timeline->OutputTexture(), kW, kH);
    EXPECT_TRUE(pictureMatches(
        got,
        [](int, int, AeRgba &out) {
            out = { 0, 0, 0, 0 };
            return true;
        },
        0));
    // After the end (with its extra frames) the last frame is drawn.
    info().extraFrames = 2;
    EXPECT_FLOAT_EQ(m_timeline->RenderFrame(500, kW, kH, true, nullptr, 1, nullptr),
                    (102.0f - 10.0f) * 100.0f / 102.0f);
}

TEST_F(TimelineRenderTest, TimeInMillisecondsIsDividedInSinglePrecision)
{
    LoadCameraTemplate(kBase);
    m_timeline->RenderAtTime(1000, kW, kH, 1, nullptr);
    EXPECT_EQ(m_timeline->CurrentFrame(), 24);
    m_timeline->RenderAtPercent(50, kW, kH, 1, nullptr);
    EXPECT_EQ(m_timeline->CurrentFrame(), 50);
}

TEST_F(TimelineRenderTest, SteadyFramesOfOneSizeMakeNoNewTargets)
{
    LoadCameraTemplate(std::string(kBase) + "," + kEmboss);
    AddWholeFrameEffect(kEmboss);
    AddWholeFrameEffect(kBase);
    m_timeline->RenderFrame(0, kW, kH, true, nullptr, 0, nullptr);
    FrameBufferPool *pool = m_timeline->GetFramePool();
    const size_t targets = pool->Size();
    const int output = m_timeline->OutputTexture();
    for (int frame = 1; frame <= 100; ++frame) {
        m_timeline->RenderFrame(frame % 90, kW, kH, true, nullptr, 0, nullptr);
    }
    EXPECT_EQ(pool->Size(), targets);
    EXPECT_EQ(m_timeline->OutputTexture(), output);
    // Every target but the output one is free again after each frame.
    AeFrameBuffer *probe = pool->Acquire(kW, kH, AeDepth::None, AeStencil::None);
    EXPECT_EQ(pool->Size(), targets);
    pool->ReleaseByTexture(probe->texture);
    // A new size replaces the output target.
    m_timeline->RenderFrame(1, kW * 2, kH, true, nullptr, 1, nullptr);
    EXPECT_NE(m_timeline->OutputTexture(), -1);
}

// Names of GL objects made between two probes.  Mesa hands out the next name above the
// highest one ever used, so a probe's name shows whether anything was made since the last.
struct GLNameProbe
{
    GLuint texture = 0, framebuffer = 0, renderbuffer = 0, buffer = 0, program = 0;

    static GLNameProbe Take()
    {
        GLNameProbe probe;
        glGenTextures(1, &probe.texture);
        glDeleteTextures(1, &probe.texture);
        glGenFramebuffers(1, &probe.framebuffer);
        glDeleteFramebuffers(1, &probe.framebuffer);
        glGenRenderbuffers(1, &probe.renderbuffer);
        glDeleteRenderbuffers(1, &probe.renderbuffer);
        glGenBuffers(1, &probe.buffer);
        glDeleteBuffers(1, &probe.buffer);
        probe.program = glCreateProgram();
        glDeleteProgram(probe.program);
        return probe;
    }
};

TEST_F(TimelineRenderTest, SteadyFramesOfOneSizeMakeNoGLObjects)
{
    LoadCameraTemplate(std::string(kBase) + "," + kEmboss);
    AddWholeFrameEffect(kEmboss);
    AddWholeFrameEffect(kBase);
    m_timeline->RenderFrame(0, kW, kH, true, nullptr, 0, nullptr);
    const GLNameProbe before = GLNameProbe::Take();
    // The probe itself is seen by a second probe straight after it.
    const GLNameProbe calibrate = GLNameProbe::Take();
    const GLuint step = calibrate.texture - before.texture;
    ASSERT_GE(step, 1u);
    for (int frame = 1; frame <= 100; ++frame) {
        m_timeline->RenderFrame(frame % 90, kW, kH, true, nullptr, 0, nullptr);
    }
    const GLNameProbe after = GLNameProbe::Take();
    EXPECT_EQ(after.texture - calibrate.texture, calibrate.texture - before.texture);
    EXPECT_EQ(after.framebuffer - calibrate.framebuffer,
              calibrate.framebuffer - before.framebuffer);
    EXPECT_EQ(after.renderbuffer - calibrate.renderbuffer,
              calibrate.renderbuffer - before.renderbuffer);
    EXPECT_EQ(after.buffer - calibrate.buffer, calibrate.buffer - before.buffer);
    EXPECT_EQ(after.program - calibrate.program, calibrate.program - before.program);
}

// The lyrics layer stands in the walk at the lyrics index but draws nothing, even when the
// lyrics timeline has a picture to show.
TEST_F(TimelineRenderTest, LyricsLayerDrawsNothing)
{
    LoadAssets(R"({"assets":[{"id":"ext_01","p":"a.tex"}]})");
    AddPicture("ext_01", base());
    LoadLayers(std::string(R"([{"id":1,"aid":"ext_01","sf":0,"ef":50,"effects":[)") + kBase
               + "]}]");
    const AeCpuPicture without = RenderAndRead(3, 1);
    auto *lyrics = new AeTimeline(true, true, m_timeline.get(), 0);
    lyrics->LoadTemplate("",
                         (std::string(R"({"ef":50,"assets":[{"id":"ext_01","p":"a.tex"}],)")
                          + R"("layers":[{"id":1,"aid":"ext_01","sf":0,"ef":50,"effects":[)" + kBase
                          + "]}]}")
                             .c_str(),
                         nullptr, false, false, false, nullptr, 0, 0);
    const GLuint words = MakeTexture(overlay());
    m_textures.push_back(words);
    lyrics->Info()->Assets().SetExternalTexture("ext_01", static_cast<int>(words), kW, kH, 1);
    ASSERT_EQ(lyrics->Layers().size(), 1u);
    m_timeline->SetLyricsTimeline(lyrics);
    info().lyricsIndex = 0;
    const AeCpuPicture with = RenderAndRead(3, 1);
    EXPECT_EQ(with.rgba, without.rgba);
}

struct WatermarkRow
{
    const char *name;
    bool wholeFrameEffect;
};

class WatermarkRender : public TimelineRenderTest,
                        public ::testing::WithParamInterface<WatermarkRow>
{
};

// The watermark is the topmost picture; a whole-frame effect applies to the layers under it
// but not to the watermark, which is drawn after the effects.
TEST_P(WatermarkRender, DrawsOverTheFrameUntouchedByEffects)
{
    LoadCameraTemplate(kBase);
    if (GetParam().wholeFrameEffect) {
        AddWholeFrameEffect(kEmboss);
    }
    // An opaque flat picture over the middle of the frame, half its size.
    const AeCpuPicture mark = AeCpuPicture::Make(kW, kH, [](int, int, uint8_t *p) {
        p[0] = 40;
        p[1] = 180;
        p[2] = 220;
        p[3] = 255;
    });
    ASSERT_NE(m_timeline->AddWaterMark(mark.rgba.data(), kW, kH, 0.5f, 0.5f, 0.5f, 1.0f), nullptr);
    const AeCpuPicture got = RenderAndRead(5, 1);
    const AeRgba flat { 40 / 255.0f, 180 / 255.0f, 220 / 255.0f, 1.0f };
    EXPECT_TRUE(pictureMatches(got, [&](int x, int y, AeRgba &out) {
        if (x < kW / 4 + 1 || x >= kW * 3 / 4 - 1 || y < kH / 4 + 1 || y >= kH * 3 / 4 - 1) {
            return false; // outside the watermark or on its edge
        }
        out = flat;
        return true;
    }));
    // Outside the watermark the layers show, through the effect when there is one.
    EXPECT_TRUE(pictureMatches(got, [&](int x, int y, AeRgba &out) {
        if (x >= kW / 4 - 1 && x < kW * 3 / 4 + 1 && y >= kH / 4 - 1 && y < kH * 3 / 4 + 1) {
            return false;
        }
        if (GetParam().wholeFrameEffect) {
            out = expectedEmboss(m_camera, x, y);
        } else {
            out = m_camera.Texel(x, kH - 1 - y);
        }
        return true;
    }));
}

INSTANTIATE_TEST_SUITE_P(Table, WatermarkRender,
                         ::testing::Values(WatermarkRow { "WithoutEffects", false },
                                           WatermarkRow { "OverAWholeFrameEffect", true }),
                         [](const auto &info) { return std::string(info.param.name); });

// A template that takes its input picture "pre_00" through BASE then EMBOSS.
AeTimeline *embossOfInput(AeTimeline *root)
{
    auto *timeline = new AeTimeline(true, true, root, 0);
    timeline->LoadTemplate("",
                           (std::string(R"({"ef":10,"assets":[{"id":"pre_00","p":"in.tex"}],)")
                            + R"("layers":[{"id":1,"aid":"pre_00","sf":0,"ef":10,"effects":[)"
                            + kBase + "," + kEmboss + "]}]}")
                               .c_str(),
                           nullptr, false, false, false, nullptr, 0, 0);
    return timeline;
}

struct ExtraPassRow
{
    const char *name;
    AeTimeline::SubTimeline which;
    bool wholeFrameEffect; // the pass then draws into a target of its own
};

class ExtraPass : public TimelineRenderTest, public ::testing::WithParamInterface<ExtraPassRow>
{
};

// An extra template over the frame takes the composed layers as its input picture.
TEST_P(ExtraPass, TakesTheLayersAsItsInput)
{
    LoadCameraTemplate(kBase);
    if (GetParam().wholeFrameEffect) {
        AddWholeFrameEffect(kBase);
    }
    AeTimeline *pass = embossOfInput(m_timeline.get());
    ASSERT_EQ(pass->Layers().size(), 1u);
    m_timeline->SetSubTimeline(GetParam().which, pass);
    const AeCpuPicture got = RenderAndRead(5, 1);
    EXPECT_TRUE(pictureMatches(got, [&](int x, int y, AeRgba &out) {
        out = expectedEmboss(m_camera, x, y);
        return true;
    }));
    // Every pass target went back to the pool.
    FrameBufferPool *pool = m_timeline->GetFramePool();
    const size_t targets = pool->Size();
    m_timeline->RenderFrame(6, kW, kH, true, nullptr, 1, nullptr);
    EXPECT_EQ(pool->Size(), targets);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExtraPass,
    ::testing::Values(ExtraPassRow { "Filter", AeTimeline::SubTimeline::Filter, false },
                      ExtraPassRow { "FilterThenEffect", AeTimeline::SubTimeline::Filter, true },
                      ExtraPassRow { "Sticker", AeTimeline::SubTimeline::Sticker, false },
                      ExtraPassRow { "Music", AeTimeline::SubTimeline::Music, false }),
    [](const auto &info) { return std::string(info.param.name); });

// With a composite template the layers are drawn at the camera's crop size and the
// composite pass places that picture in the output; the picture so far goes to the caller
// when asked for, and stays taken until the caller frees it.
TEST_F(TimelineRenderTest, CompositeDrawsTheLayersAtTheCropSize)
{
    LoadCameraTemplate(kBase);
    info().camera.cropWidth = kW / 2;
    info().camera.cropHeight = kH / 2;
    m_timeline->SetSubTimeline(AeTimeline::SubTimeline::Composite, embossOfInput(m_timeline.get()));
    int handed = -1;
    m_timeline->RenderFrame(5, kW, kH, true, nullptr, 1, &handed);
    EXPECT_EQ(info().outputWidth, kW) << "the output size comes back after the frame";
    EXPECT_EQ(info().outputHeight, kH);
    ASSERT_GT(handed, 0);
    GLint width = 0;
    GLint height = 0;
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(handed));
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(width, kW / 2);
    EXPECT_EQ(height, kH / 2);
    FrameBufferPool *pool = m_timeline->GetFramePool();
    AeFrameBuffer *probe = pool->Acquire(kW / 2, kH / 2, AeDepth::None, AeStencil::None);
    ASSERT_NE(probe, nullptr);
    EXPECT_NE(probe->texture, static_cast<GLuint>(handed)) << "the handed picture stays taken";
    m_timeline->FreeFboByTexId(handed);
    AeFrameBuffer *again = pool->Acquire(kW / 2, kH / 2, AeDepth::None, AeStencil::None);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->texture, static_cast<GLuint>(handed)) << "freed by the caller";
    pool->ReleaseByTexture(again->texture);
    pool->ReleaseByTexture(probe->texture);
}

// A template in a layer's chain (the camera effect) draws the picture the chain gave it.
TEST_F(TimelineRenderTest, TimelineEffectDrawsTheLayersPictureThroughItsTemplate)
{
    LoadCameraTemplate(kBase);
    AeLayer *camera = m_timeline->Layers().front();
    camera->InsertEffect(1, new AeEffectTL(embossOfInput(m_timeline.get())));
    const AeCpuPicture got = RenderAndRead(5, 1);
    EXPECT_TRUE(pictureMatches(got, [&](int x, int y, AeRgba &out) {
        out = expectedEmboss(m_camera, x, y);
        return true;
    }));
}

// The preview pass draws the still picture into the view; the output query answers the
// texture of the last frame.
TEST_F(TimelineRenderTest, PreviewPassDrawsThePictureAndOutputAnswersTheFrame)
{
    const AeCpuPicture picture = base();
    ASSERT_NE(m_timeline->PreAsset(picture.rgba.data(), kW, kH, kW, kH, 4), nullptr);
    m_callerTarget.InitializeGL(kW, kH, AeDepth::None, AeStencil::None);
    m_callerTarget.Bind(AeClear::Clear);
    m_timeline->PreProcess();
    const AeCpuPicture got = ReadBack(kW, kH);
    m_callerTarget.Unbind();
    EXPECT_TRUE(pictureMatches(got, [&](int x, int y, AeRgba &out) {
        out = picture.Texel(x, y);
        return true;
    }));
    EXPECT_EQ(m_timeline->GetTimelineOutput(true), -1);
    LoadCameraTemplate(kBase);
    m_timeline->RenderFrame(1, kW, kH, true, nullptr, 1, nullptr);
    EXPECT_EQ(m_timeline->GetTimelineOutput(true), m_timeline->OutputTexture());
    EXPECT_NE(m_timeline->GetTimelineOutput(false), -1);
}

TEST_F(TimelineRenderTest, ReleaseGLThenRenderRebuildsTheSamePicture)
{
    LoadCameraTemplate(std::string(kBase) + "," + kEmboss);
    AddWholeFrameEffect(kBase);
    const AeCpuPicture before = RenderAndRead(5, 1);
    m_timeline->ReleaseGL();
    EXPECT_EQ(m_timeline->OutputTexture(), -1);
    const AeCpuPicture after = RenderAndRead(5, 1);
    EXPECT_EQ(after.rgba, before.rgba);
    EXPECT_TRUE(pictureMatches(after, [&](int x, int y, AeRgba &out) {
        out = expectedEmboss(m_camera, x, y);
        return true;
    }));
}

TEST_F(TimelineRenderTest, HiddenLayerAnswersItsAssetTextureUntouched)
{
    LoadAssets(R"({"assets":[{"id":"ext_01","p":"a.tex"}]})");
    const AeCpuPicture picture = base();
    AddPicture("ext_01", picture);
    LoadLayers(std::string(R"([{"id":1,"aid":"ext_01","sf":0,"ef":50,"hide":1,"effects":[)")
               + kEmboss + "]},{\"id\":2,\"aid\":\"none\",\"sf\":0,\"ef\":50}]");
    EXPECT_EQ(m_timeline->Layers()[0]->Render(3, kW, kH, false, info().frameDuration),
              static_cast<int>(m_textures.back()));
    // No asset of that id: nothing to draw.
    EXPECT_EQ(m_timeline->Layers()[1]->Render(3, kW, kH, false, info().frameDuration), -1);
}

TEST_F(TimelineRenderTest, OffscreenLayerAnswersItsPoolTexture)
{
    LoadAssets(R"({"assets":[{"id":"ext_01","p":"a.tex"}]})");
    const AeCpuPicture picture = base();
    AddPicture("ext_01", picture);
    LoadLayers(std::string(R"([{"id":1,"aid":"ext_01","sf":0,"ef":50,"bm":3,"effects":[)") + kBase
               + R"(]},{"id":2,"aid":"ext_01","sf":0,"ef":50,"effects":[)" + kBase + "]}]");
    const int texture = m_timeline->Layers()[0]->Render(3, kW, kH, false, info().frameDuration);
    ASSERT_GT(texture, 0);
    EXPECT_NE(texture, static_cast<int>(m_textures.back()));
    EXPECT_TRUE(pictureMatches(ReadTexture(texture, kW, kH), [&](int x, int y, AeRgba &out) {
        out = picture.Texel(x, y);
        return true;
    }));
    m_timeline->GetFramePool()->ReleaseByTexture(static_cast<GLuint>(texture));
    EXPECT_EQ(m_timeline->Layers()[1]->Render(3, kW, kH, false, info().frameDuration), -1);
}

struct ParentRow
{
    const char *name;
    int parent;
    bool expectIdentity;
};

class ParentTransform : public TimelineRenderTest, public ::testing::WithParamInterface<ParentRow>
{
};

// A child's TRANSFORM receives its parent's transform as property 1; a parent id that
// names no layer gives the identity.
TEST_P(ParentTransform, ChildReceivesTheParentsMatrix)
{
    const ParentRow &row = GetParam();
    const char *transform = R"({"id":"125459F4-CC21-428E-80A3-6D8193F2408D","props":[
        {"ty":8,"v":[0.5,0.25]},{"ty":8,"v":[10,20]},{"ty":8,"v":[200,50]},{"ty":3,"v":90}]})";
    LoadAssets(R"({"assets":[{"id":"ext_01","p":"a.tex"}]})");
    AddPicture("ext_01", base());
    LoadLayers(std::string(R"([{"id":1,"parent":)") + std::to_string(row.parent)
               + R"(,"aid":"ext_01","sf":0,"ef":50,"effects":[)" + transform
               + R"(]},{"id":2,"aid":"ext_01","sf":0,"ef":50,"effects":[)" + transform + "]}]");
    AeEffectInterface *child = m_timeline->Layers()[0]->Effects()[0]->Instance();
    AeMatrix4 stale;
    matrixSetIdentity(stale);
    stale.m[12] = 123.0f;
    const AePropData record { false, AePropMatrix, sizeof stale, &stale };
    ASSERT_TRUE(child->SetProperty(1, &record));

    m_timeline->RenderFrame(3, kW, kH, true, nullptr, 1, nullptr);

    AePropData *item = nullptr;
    ASSERT_TRUE(child->GetPropItem(1, &item));
    AeMatrix4 got;
    std::copy_n(static_cast<const float *>(item->value), 16, got.m);
    AeMatrix4 expected;
    matrixSetIdentity(expected);
    if (!row.expectIdentity) {
        m_timeline->Layers()[1]->ComputeTransform(3, kW, kH, expected);
        ASSERT_FALSE(matrixIsIdentity(expected));
    }
    for (int k = 0; k < 16; ++k) {
        EXPECT_FLOAT_EQ(got.m[k], expected.m[k]) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ParentTransform,
                         ::testing::Values(ParentRow { "ParentFound", 2, false },
                                           ParentRow { "ParentMissing", 9, true }),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(AssetUses, OverlappingUsesOfOneAssetMerge)
{
    AeTimeline timeline;
    ASSERT_TRUE(timeline.EnsureInfo());
    cJSON *layers = cJSON_Parse(R"([{"aid":"pic_01","sf":10,"ef":20},
        {"aid":"pic_01","sf":15,"ef":30},{"aid":"pic_02","sf":0,"ef":5},
        {"aid":"pic_01","sf":40,"ef":50},{"aid":"pic_02","sf":5,"ef":8},
        {"aid":"cam_00","sf":0,"ef":99}])");
    timeline.LoadLayers(layers, {}, timeline.Info());
    cJSON_Delete(layers);
    timeline.CollectAssetUses();
    const std::vector<AeAssetUse> &uses = timeline.AssetUses();
    ASSERT_EQ(uses.size(), 3u);
    EXPECT_EQ(uses[0].assetId, "pic_02");
    EXPECT_EQ(uses[0].firstFrame, 0);
    EXPECT_EQ(uses[0].lastFrame, 8);
    EXPECT_EQ(uses[1].assetId, "pic_01");
    EXPECT_EQ(uses[1].firstFrame, 10);
    EXPECT_EQ(uses[1].lastFrame, 30);
    EXPECT_EQ(uses[2].firstFrame, 40);
    EXPECT_EQ(uses[2].lastFrame, 50);
    EXPECT_EQ(timeline.GetAssetUses().size(), 3u);
}

struct ClockRow
{
    const char *name;
    int showTime;
    int frame;
    const char *text;
};

class ClockText : public TimelineRenderTest, public ::testing::WithParamInterface<ClockRow>
{
};

TEST_P(ClockText, WritesTheClockIntoTheTextAsset)
{
    const ClockRow &row = GetParam();
    LoadAssets(R"({"assets":[{"id":"tex_10","p":"clock.txt","w":64,"h":16}]})");
    info().showTime = row.showTime;
    m_timeline->RenderFrame(row.frame, 0, 0, true, nullptr, 0, nullptr);
    EXPECT_EQ(info().Assets().FindAsset("tex_10")->text, row.text);
}

INSTANTIATE_TEST_SUITE_P(Table, ClockText,
                         ::testing::Values(ClockRow { "Hundredths", 3, 61, "00:00:02:54" },
                                           ClockRow { "Elapsed", 1, 61, "00:02" },
                                           ClockRow { "Remaining", 2, 28, "00:03" },
                                           ClockRow { "Minutes", 1, 24 * 75, "01:15" },
                                           ClockRow { "NoClock", 0, 61, "" }),
                         [](const auto &info) { return std::string(info.param.name); });

struct QueueRow
{
    const char *name;
    bool wholeFrameEffect;
};

class RenderedFrames : public TimelineRenderTest, public ::testing::WithParamInterface<QueueRow>
{
};

// The frame clock of the queue is the rendered frames themselves (fixed step), whatever
// draws the frame.
TEST_P(RenderedFrames, MoveTheStickerQueueOn)
{
    // A template set as the host sets one, so that stickers can be queued behind each other.
    ASSERT_TRUE(m_timeline->CreateEmptyTemplate(kW, kH, 24));
    info().endFrame = 100;
    info().length = 100;
    LoadCameraTemplate(kBase);
    if (GetParam().wholeFrameEffect) {
        AddWholeFrameEffect(kEmboss);
    }
    using Sub = AeTimeline::SubTimeline;
    ASSERT_TRUE(m_timeline->SetStickerTemplate(
        AeTemplateTest::stickerFolder("render_sticker_a", 2, false), "template.json", true, true));
    ASSERT_TRUE(m_timeline->SetExtraTemplate(
        1, AeTemplateTest::stickerFolder("render_sticker_b", 20, false).c_str(), "template.json",
        true, true));
    ASSERT_EQ(m_timeline->QueuedStickerFolders().size(), 1u);
    info().fixedStep = 1;
    for (int frame = 0; frame < 3; ++frame) {
        m_timeline->RenderFrame(frame, kW, kH, true, nullptr, 1, nullptr);
        ASSERT_EQ(m_timeline->GetSubTimeline(Sub::Sticker)->Info()->length, 2) << frame;
    }
    m_timeline->RenderFrame(3, kW, kH, true, nullptr, 1, nullptr);
    ASSERT_NE(m_timeline->GetSubTimeline(Sub::Sticker), nullptr);
    EXPECT_EQ(m_timeline->GetSubTimeline(Sub::Sticker)->Info()->length, 20);
    EXPECT_EQ(info().frameCounter, 4);
}

INSTANTIATE_TEST_SUITE_P(Table, RenderedFrames,
                         ::testing::Values(QueueRow { "LayersOnly", false },
                                           QueueRow { "UnderAWholeFrameEffect", true }),
                         [](const auto &info) { return std::string(info.param.name); });

// Where the layers live whose GL objects ReleaseGL must reach.
struct ReleaseRow
{
    const char *name;
    // Places a layer with a BASE effect under the handle timeline and answers it.
    AeLayer *(*place)(AeTimeline &handle);
};

AeTimeline *subTimelineWithBase()
{
    auto *timeline = new AeTimeline(true, true, nullptr, 0);
    timeline->LoadTemplate("",
                           R"({"ef":10,"layers":[{"id":1,"aid":"ext_01","sf":0,"ef":10,)"
                           R"("effects":[{"id":"3980BC84-8826-47FD-8D8C-2A3BAD7A8807"}]}]})",
                           nullptr, false, false, false, nullptr, 0, 0);
    return timeline;
}

AeLayer *inSubTimeline(AeTimeline &handle, AeTimeline::SubTimeline which)
{
    AeTimeline *sub = subTimelineWithBase();
    handle.SetSubTimeline(which, sub);
    return sub->Layers().empty() ? nullptr : sub->Layers().front();
}

// A template folder whose one layer draws through BASE, as a description and its segment.
std::string folderWithBase(const std::string &name)
{
    const std::string folder = AeTemplateTest::tempDir() + name + "/";
    mkdir(folder.c_str(), 0700);
    AeTemplateTest::writeAll(folder + "template.json",
                             R"({"ty":3,"decode":0,"segs":[{"p":"s.json"}]})");
    AeTemplateTest::writeAll(folder + "s.json",
                             R"({"ef":10,"layers":[{"id":1,"aid":"ext_01","sf":0,"ef":10,)"
                             R"("effects":[{"id":"3980BC84-8826-47FD-8D8C-2A3BAD7A8807"}]}]})");
    return folder;
}

AeLayer *firstLayerOf(const AeTimeline *timeline)
{
    return timeline == nullptr || timeline->Layers().empty() ? nullptr : timeline->Layers().front();
}

// Extra templates are set on a template set as the host sets one.
AeLayer *inExtraTemplate(AeTimeline &handle, int slot, const char *file)
{
    if (!handle.CreateEmptyTemplate(kW, kH, 24)) {
        return nullptr;
    }
    const std::string folder = folderWithBase("release_slot_" + std::to_string(slot));
    if (slot == 3) {
        // The camera effect joins the camera layer's chain.
        handle.LoadLayers(
            AeTemplateTest::parse(R"([{"id":1,"aid":"cam_00","sf":0,"ef":100}])").get(), {},
            handle.Info());
    }
    if (!handle.SetExtraTemplate(slot, folder.c_str(), file, true, false)) {
        return nullptr;
    }
    switch (slot) {
    case 3:
        return handle.CameraEffect() != nullptr ? firstLayerOf(handle.CameraEffect()->Timeline())
                                                : nullptr;
    case 4:
        return firstLayerOf(handle.LyricsTimeline());
    default:
        return firstLayerOf(handle.TailTimeline());
    }
}

class ReleaseGLReaches : public TimelineRenderTest, public ::testing::WithParamInterface<ReleaseRow>
{
};

TEST_P(ReleaseGLReaches, TheLayersEffects)
{
    AeLayer *layer = GetParam().place(*m_timeline);
    ASSERT_NE(layer, nullptr);
    ASSERT_FALSE(layer->Effects().empty());
    auto *effect = dynamic_cast<AeBaseEffectGL *>(layer->Effects().front()->Instance());
    ASSERT_NE(effect, nullptr);
    ASSERT_TRUE(effect->InitializeGL(false, kW, kH));
    ASSERT_TRUE(effect->IsInitialised());
    m_timeline->ReleaseGL();
    EXPECT_FALSE(effect->IsInitialised());
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReleaseGLReaches,
    ::testing::Values(ReleaseRow { "PreviewLayer",
                                   [](AeTimeline &t) {
                                       return t.PreAsset(nullptr, 32, 16, 32, 16, 4);
                                   } },
                      ReleaseRow { "Filter",
                                   [](AeTimeline &t) {
                                       return inSubTimeline(t, AeTimeline::SubTimeline::Filter);
                                   } },
                      ReleaseRow { "Sticker",
                                   [](AeTimeline &t) {
                                       return inSubTimeline(t, AeTimeline::SubTimeline::Sticker);
                                   } },
                      ReleaseRow { "Composite",
                                   [](AeTimeline &t) {
                                       return inSubTimeline(t, AeTimeline::SubTimeline::Composite);
                                   } },
                      ReleaseRow { "Music",
                                   [](AeTimeline &t) {
                                       return inSubTimeline(t, AeTimeline::SubTimeline::Music);
                                   } },
                      ReleaseRow { "CameraEffect",
                                   [](AeTimeline &t) {
                                       return inExtraTemplate(t, 3, "template.json");
                                   } },
                      ReleaseRow { "Lyrics",
                                   [](AeTimeline &t) {
                                       return inExtraTemplate(t, 4, "s.json");
                                   } },
                      ReleaseRow { "Tail",
                                   [](AeTimeline &t) {
                                       return inExtraTemplate(t, 6, "template.json");
                                   } }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(TimelineRenderTest, ClearLeavesAnEmptyUsableTimeline)
{
    LoadCameraTemplate(kBase);
    ASSERT_NE(m_timeline->AddWaterMark(nullptr, 8, 8, 0.5f, 0.5f, 1.0f, 1.0f), nullptr);
    m_timeline->RenderFrame(1, kW, kH, true, nullptr, 0, nullptr);
    m_timeline->Clear();
    // Every target is free again, the output one included.
    FrameBufferPool *pool = m_timeline->GetFramePool();
    const size_t targets = pool->Size();
    for (size_t i = 0; i < targets; ++i) {
        pool->Acquire(kW, kH, AeDepth::None, AeStencil::None);
    }
    EXPECT_EQ(pool->Size(), targets);
    EXPECT_EQ(m_timeline->WatermarkLayerIndex(), -1);
    EXPECT_TRUE(m_timeline->Layers().empty());
    EXPECT_EQ(m_timeline->Info(), nullptr);
    EXPECT_EQ(m_timeline->RenderFrame(1, kW, kH, true, nullptr, 0, nullptr), 0.0f);
    EXPECT_TRUE(m_timeline->EnsureInfo());
}

} // namespace
