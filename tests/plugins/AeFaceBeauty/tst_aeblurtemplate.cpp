// Blurs as a template names them: the camera layer through BASE, then a blur as a
// whole-frame effect whose properties come from the template's "props", rendered by the
// timeline on a software GL context and compared with CPU evaluations (within 2/255).
#include "AeGLPicture.h"
#include "AeGLTestFixture.h"

#include "engine/AeEffectCatalog.h"
#include "engine/AeFrameBuffer.h"
#include "timeline/AeAssetMgr.h"
#include "timeline/AeCameraCropScale.h"
#include "timeline/AeEffect.h"
#include "timeline/AeTimeline.h"

#include <cJSON.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

using namespace AE_TL;

namespace {

constexpr int kW = 64;
constexpr int kH = 48;

struct JsonDeleter
{
    void operator()(cJSON *node) const { cJSON_Delete(node); }
};
using JsonPtr = std::unique_ptr<cJSON, JsonDeleter>;

const char *const kBase = R"({"id":"3980BC84-8826-47FD-8D8C-2A3BAD7A8807"})";

// Stripes across and a ramp down; the camera asset arrives upside down.
AeCpuPicture camera()
{
    return AeCpuPicture::Make(kW, kH, [](int x, int y, uint8_t *p) {
        p[0] = (x / 4) % 2 == 0 ? 30 : 220;
        p[1] = static_cast<uint8_t>(y * 5);
        p[2] = static_cast<uint8_t>(40 + 3 * x);
        p[3] = 255;
    });
}

AeCpuPicture upright(const AeCpuPicture &picture)
{
    return AeCpuPicture::Make(
        kW, kH, [&](int x, int y, uint8_t *p) { std::copy_n(picture.At(x, kH - 1 - y), 4, p); });
}

class AeBlurTemplateTest : public AeGLTest
{
protected:
    void SetUp() override
    {
        AeGLTest::SetUp();
        registerEffectCatalog();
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
        releaseSharedEffects();
        AeGLTest::TearDown();
    }

    // The camera layer through BASE, then the blur over the whole frame.
    AeCpuPicture Render(const std::string &blur)
    {
        AeTimelineInfo &info = *m_timeline->Info();
        const GLuint texture = MakeTexture(m_camera);
        m_textures.push_back(texture);
        info.camera = AeCameraValues { static_cast<int>(texture), -1, 0, kW, kH, kW, kH, 0, 0 };
        JsonPtr assets(cJSON_Parse(R"({"assets":[{"id":"cam_00","p":"face.cam"}]})"));
        info.Assets().LoadAssets(assets.get(), nullptr, nullptr);
        JsonPtr layers(cJSON_Parse(
            (std::string(R"([{"id":1,"aid":"cam_00","sf":0,"ef":100,"effects":[)") + kBase + "]}]")
                .c_str()));
        m_timeline->LoadLayers(layers.get(), {}, &info);
        JsonPtr object(cJSON_Parse(blur.c_str()));
        EXPECT_NE(object, nullptr) << blur;
        auto *effect = new AeEffect;
        EXPECT_TRUE(effect->FromJson(object.get(), &info)) << blur;
        m_timeline->AppendEffect(effect);
        m_timeline->RenderFrame(5, kW, kH, true, nullptr, 1, nullptr);
        return readTexturePicture(static_cast<GLuint>(m_timeline->OutputTexture()), kW, kH);
    }

    const AeCpuPicture m_camera = camera();
    std::unique_ptr<AeTimeline> m_timeline;
};

} // namespace

// Radius 25 / 3 spaces the 15 taps one pixel apart; pass mode 2 blurs across only.
TEST_F(AeBlurTemplateTest, FastGaussianTakesRadiusAndPassModeFromTheTemplate)
{
    const AeCpuPicture picture = upright(m_camera);
    const AeCpuPicture got = Render(R"({"id":"3D29BB22-A277-45CC-A0DE-EFD7578AC9B2",)"
                                    R"("props":[{"ty":3,"v":8.333333},{"ty":2,"v":2}]})");
    EXPECT_TRUE(pictureMatches(got, [&](int x, int y, AeRgba &out) {
        out = { 0, 0, 0, 0 };
        for (int k = -7; k <= 7; ++k) {
            const float w = std::abs(k) == 7
                ? 0.0044299121f
                : std::exp(-k * k / 12.5f) / (2.5f * std::sqrt(2.0f * 3.14159265f));
            const AeRgba s = picture.Texel(x + k, y);
            out = { out.r + s.r * w, out.g + s.g * w, out.b + s.b * w, out.a + s.a * w };
        }
        return true;
    }));
}

// A window of margin (0.25, 0.125) at scale 1: the picture itself inside, blurred outside.
TEST_F(AeBlurTemplateTest, BackgroundBlurTakesItsWindowFromTheTemplate)
{
    const AeCpuPicture picture = upright(m_camera);
    const AeCpuPicture got = Render(R"({"id":"EC5AEC39-6C6D-4817-BCE1-D59996875BFF",)"
                                    R"("props":[{"ty":8,"v":[0.25,0.125]},{"ty":8,"v":[1,1]}]})");
    const auto inWindow = [](int x, int y) {
        const float u = (x + 0.5f) / kW;
        const float v = (y + 0.5f) / kH;
        return u >= 0.25f && u <= 0.75f && v >= 0.125f && v <= 0.875f;
    };
    EXPECT_TRUE(pictureMatches(got, [&](int x, int y, AeRgba &out) {
        out = picture.Texel(x, y);
        return inWindow(x, y);
    }));
    // Outside, the stripes are smoothed away (the kernel spans 59 pixels).
    int sharpOutside = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x + 4 < kW; ++x) {
            if (!inWindow(x, y) && !inWindow(x + 4, y)) {
                sharpOutside += std::abs(got.At(x, y)[0] - got.At(x + 4, y)[0]) > 20 ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(sharpOutside, 0);
}
