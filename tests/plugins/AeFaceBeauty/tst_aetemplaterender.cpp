// The authored emboss template read from its file and rendered on a software GL context:
// the camera layer through BASE and EMBOSS (45 degrees, one pixel, full strength) against
// the same emboss worked out on the CPU.
#include "AeBeautyReference.h"
#include "AeFrontalFace.h"
#include "AeGLTestFixture.h"

#include "engine/AeEffectCatalog.h"
#include "engine/AeFrameBuffer.h"
#include "timeline/AeCameraCropScale.h"
#include "timeline/AeLayer.h"
#include "timeline/AeTimeline.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

using namespace AE_TL;

namespace {

// The size the template is authored at.
constexpr int kW = 64;
constexpr int kH = 48;

// Strength 80 mixes the emboss fully over the picture: |c - n| with n one pixel away at 45
// degrees; the camera asset arrives upside down.
AeRgba expectedEmboss(const AeCpuPicture &cameraPicture, int x, int y)
{
    const AeCpuPicture upright = AeCpuPicture::Make(kW, kH, [&](int px, int py, uint8_t *p) {
        std::copy_n(cameraPicture.At(px, kH - 1 - py), 4, p);
    });
    return embossTemplateAt(upright, x, y);
}

class TemplateRenderTest : public AeGLTest
{
protected:
    void SetUp() override
    {
        AeGLTest::SetUp();
        registerEffectCatalog();
        setCameraCropScale(AeCameraCropScale {});
        m_timeline = std::make_unique<AeTimeline>(true, false, nullptr);
    }

    void TearDown() override
    {
        if (m_timeline) {
            m_timeline->ReleaseGL();
            m_timeline->Clear();
            m_timeline.reset();
        }
        releaseSharedEffects();
        AeGLTest::TearDown();
    }

    static std::string templateFolder(const std::string &name)
    {
        const char *data = std::getenv("TARVIN_TEST_DATA_DIR");
        return std::string(data != nullptr ? data : ".") + "/templates/" + name + "/";
    }

    AeCpuPicture ReadOutput()
    {
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               static_cast<GLuint>(m_timeline->OutputTexture()), 0);
        AeCpuPicture picture = ReadBack(kW, kH);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        return picture;
    }

    const AeCpuPicture m_camera = curvedRamps(kW, kH);
    std::unique_ptr<AeTimeline> m_timeline;
};

struct TemplateRow
{
    const char *name;
    bool throughDescription; // set as the host sets it, else the template file loaded
    int outputMode;
    bool swapsRedAndBlue;
    bool reversesRows;
};

class EmbossTemplate : public TemplateRenderTest, public ::testing::WithParamInterface<TemplateRow>
{
};

TEST_P(EmbossTemplate, MatchesTheCpuEmboss)
{
    const TemplateRow &row = GetParam();
    const std::string folder = templateFolder("emboss");
    if (row.throughDescription) {
        ASSERT_TRUE(m_timeline->SetTemplate(folder, "description.json", true, true, 0, 0));
    } else {
        ASSERT_GT(m_timeline->LoadTemplate(folder, "emboss.json", nullptr, true, false, false,
                                           nullptr, 0, 0),
                  0);
    }
    AeTimelineInfo *info = m_timeline->Info();
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(m_timeline->Layers().size(), 2u);
    const GLuint texture = MakeTexture(m_camera);
    m_textures.push_back(texture);
    info->camera = AeCameraValues { static_cast<int>(texture), -1, 0, kW, kH, kW, kH, 0, 0 };

    const bool intoCaller = row.outputMode == 2 || row.outputMode == 3;
    AeFrameBuffer caller;
    if (intoCaller) {
        ASSERT_TRUE(caller.InitializeGL(kW, kH, AeDepth::None, AeStencil::None));
        caller.Bind(AeClear::Clear);
    }
    m_timeline->RenderFrame(5, kW, kH, true, nullptr, row.outputMode, nullptr);
    const AeCpuPicture got = intoCaller ? ReadBack(kW, kH) : ReadOutput();
    if (intoCaller) {
        caller.Unbind();
        caller.ReleaseGL();
    }
    EXPECT_TRUE(pictureMatches(got, [&](int x, int y, AeRgba &out) {
        out = expectedEmboss(m_camera, x, row.reversesRows ? kH - 1 - y : y);
        if (row.swapsRedAndBlue) {
            std::swap(out.r, out.b);
        }
        return true;
    }));
}

INSTANTIATE_TEST_SUITE_P(
    Table, EmbossTemplate,
    ::testing::Values(TemplateRow { "FileCopiedIntoOutput", false, 1, false, false },
                      TemplateRow { "DescriptionBgraIntoOutput", true, 0, true, true },
                      TemplateRow { "DescriptionCopiedIntoCaller", true, 3, false, true }),
    [](const auto &info) { return std::string(info.param.name); });

struct FaceTemplateRow
{
    const char *name;
    int faces;
    bool faceReshaped;
};
void PrintTo(const FaceTemplateRow &row, std::ostream *os)
{
    *os << row.name;
}

class BeautyDistortTemplate : public TemplateRenderTest,
                              public ::testing::WithParamInterface<FaceTemplateRow>
{
};

// The camera layer through BEAUTY (defaults, no tables) and FACEDISTORT (eyes enlarged):
// away from the face the picture is the CPU beauty of the camera; with a face block the
// face is redrawn bigger-eyed, without one it is left as the beauty made it.
TEST_P(BeautyDistortTemplate, SmoothsThenReshapesTheFace)
{
    const FaceTemplateRow &row = GetParam();
    ASSERT_GT(m_timeline->LoadTemplate(templateFolder("beautydistort"), "beautydistort.json",
                                       nullptr, true, false, false, nullptr, 0, 0),
              0);
    ASSERT_EQ(m_timeline->Layers().size(), 2u);
    ASSERT_EQ(m_timeline->Layers()[0]->Effects().size(), 2u);
    AeFaceDetectInfo face;
    aeFaceInfoReset(face);
    face.faceCount = row.faces;
    std::copy_n(kAeFrontalFace106, kAeRawLandmarks, face.landmarks106[0]);
    face.firstSeenMs[0] = INT64_MAX; // seen "in the future": the ramp is 1 at once
    m_timeline->SetFaceDetectInfo(&face);
    // Sharp stripes: an eyelid moved by a fraction of a pixel shows.
    const AeCpuPicture camera = AeCpuPicture::Make(kW, kH, [](int x, int y, uint8_t *p) {
        p[0] = static_cast<uint8_t>(40 + 2 * x);
        p[1] = static_cast<uint8_t>((y / 4) % 2 == 0 ? 60 : 200);
        p[2] = static_cast<uint8_t>(100 + y);
        p[3] = 255;
    });
    const GLuint texture = MakeTexture(camera);
    m_textures.push_back(texture);
    m_timeline->Info()->camera
        = AeCameraValues { static_cast<int>(texture), -1, 0, kW, kH, kW, kH, 0, 0 };
    m_timeline->RenderFrame(5, kW, kH, true, nullptr, 1, nullptr);
    const AeCpuPicture got = ReadOutput();

    const AeCpuPicture upright = AeCpuPicture::Make(
        kW, kH, [&](int px, int py, uint8_t *p) { std::copy_n(camera.At(px, kH - 1 - py), 4, p); });
    auto beauty = [&](int x, int y) {
        const AeRgb c = beautyAt(upright, (x + 0.5f) / kW, (y + 0.5f) / kH, 1.0f / kW, 1.0f / kH,
                                 AeBeautySettings {});
        return AeRgba { c.r, c.g, c.b, 1.0f };
    };
    // Rows above and below the face (it spans 0.26..0.75 of the height).
    EXPECT_TRUE(pictureMatches(got, [&](int x, int y, AeRgba &want) {
        if (y > 8 && y < kH - 9) {
            return false;
        }
        want = beauty(x, y);
        return true;
    }));
    const bool faceAsBeauty = pictureMatches(got, [&](int x, int y, AeRgba &want) {
        want = beauty(x, y);
        return true;
    });
    EXPECT_EQ(!faceAsBeauty, row.faceReshaped);
}

INSTANTIATE_TEST_SUITE_P(Table, BeautyDistortTemplate,
                         ::testing::Values(FaceTemplateRow { "NoFace", 0, false },
                                           FaceTemplateRow { "FrontalFace", 1, true }),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
