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

// Smooth curved ramps, every channel different: the steps grow along x and y, so a
// neighbour taken in the wrong direction differs everywhere, not only at the edges.
AeCpuPicture camera()
{
    return AeCpuPicture::Make(kW, kH, [](int x, int y, uint8_t *p) {
        p[0] = static_cast<uint8_t>(x * x / 16);
        p[1] = static_cast<uint8_t>(y * y / 9);
        p[2] = static_cast<uint8_t>(x * y / 12);
        p[3] = 255;
    });
}

// Linear filtering with the edge repeated, at a texel position (centres on whole numbers).
AeRgba bilinear(const AeCpuPicture &picture, float x, float y)
{
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0);
    const float fy = y - static_cast<float>(y0);
    auto at = [&](int px, int py) {
        return picture.Texel(std::clamp(px, 0, picture.width - 1),
                             std::clamp(py, 0, picture.height - 1));
    };
    const AeRgba a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    auto mix = [&](float p, float q, float r, float s) {
        return (p * (1 - fx) + q * fx) * (1 - fy) + (r * (1 - fx) + s * fx) * fy;
    };
    return { mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b),
             mix(a.a, b.a, c.a, d.a) };
}

// Strength 80 mixes the emboss fully over the picture: |c - n| with n one pixel away at 45
// degrees; the camera asset arrives upside down.
AeRgba expectedEmboss(const AeCpuPicture &cameraPicture, int x, int y)
{
    const AeCpuPicture upright = AeCpuPicture::Make(kW, kH, [&](int px, int py, uint8_t *p) {
        std::copy_n(cameraPicture.At(px, kH - 1 - py), 4, p);
    });
    const float step = std::sqrt(0.5f);
    const AeRgba c = upright.Texel(x, y);
    const AeRgba n = bilinear(upright, static_cast<float>(x) + step, static_cast<float>(y) + step);
    return { std::fabs(c.r - n.r), std::fabs(c.g - n.g), std::fabs(c.b - n.b), 1.0f };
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

    const AeCpuPicture m_camera = camera();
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
