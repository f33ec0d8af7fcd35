// The authored emboss template read from its file and rendered on a software GL context:
// the camera layer through BASE and EMBOSS (45 degrees, one pixel, full strength) against
// the same emboss worked out on the CPU.
#include "AeGLTestFixture.h"

#include "engine/AeEffectCatalog.h"
#include "engine/AeFrameBuffer.h"
#include "timeline/AeCameraCropScale.h"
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

} // namespace
