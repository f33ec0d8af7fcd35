// A template with BEAUTYEDGE on the camera layer, its effect folder beside the template
// (named relative to the template in the effect's properties), rendered through the
// timeline with the frontal face: the same picture as the CPU evaluation of the effect,
// the face-region mask read from the folder's beauty.json and picture.
#include "AeBeautyReference.h"
#include "AeFaceCoverage.h"
#include "AeGLTestFixture.h"

#include "effects/AeFaceMesh.h"
#include "effects/AeFaceTriangles.h"
#include "engine/AeEffectCatalog.h"
#include "timeline/AeCameraCropScale.h"
#include "timeline/AeLayer.h"
#include "timeline/AeTimeline.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

using namespace AE_TL;

namespace {

constexpr int kW = 64;
constexpr int kH = 48;

// Skin with blemishes and pores on a gradient: the smoothing has work everywhere.
AeCpuPicture camera()
{
    return AeCpuPicture::Make(kW, kH, [](int x, int y, uint8_t *p) {
        const int blemish = ((x * 13 + y * 7) % 9) - 4;
        const int pore = (x % 5 == 0 && y % 4 == 0) ? -18 : 0;
        p[0] = static_cast<uint8_t>(180 + blemish * 2 + pore + y / 2);
        p[1] = static_cast<uint8_t>(135 + blemish + pore);
        p[2] = static_cast<uint8_t>(110 + blemish + x / 4);
        p[3] = 255;
    });
}

class BeautyTemplateTest : public AeGLTest
{
protected:
    void SetUp() override
    {
        AeGLTest::SetUp();
        registerEffectCatalog();
        setCameraCropScale(AeCameraCropScale {});
        std::string pattern = ::testing::TempDir() + "aebtplXXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern + "/";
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
        std::system(("rm -rf '" + m_root + "'").c_str());
        AeGLTest::TearDown();
    }

    // The template file and the edge effect's folder "edge/" beside it: beauty.json with
    // the frontal face's layout and a one-colour mask (full face, forehead band).
    void WriteTemplate()
    {
        ASSERT_EQ(std::system(("mkdir -p '" + m_root + "edge'").c_str()), 0);
        const uint8_t mask[4] = { 255, 38, 0, 255 };
        std::vector<uint8_t> pixels;
        for (int i = 0; i < 64; ++i) {
            pixels.insert(pixels.end(), mask, mask + 4);
        }
        ASSERT_NE(stbi_write_png((m_root + "edge/mask.png").c_str(), 8, 8, 4, pixels.data(), 32),
                  0);
        std::string uv;
        for (float value : frontalUvPoints()) {
            uv += (uv.empty() ? "" : ",") + std::to_string(value);
        }
        std::ofstream(m_root + "edge/beauty.json")
            << R"({"uvpoints":[)" << uv << R"(],"model":"mask.png"})";
        std::ofstream(m_root + "edge.json")
            << R"({"v":"4.6.8","fr":24,"sf":0,"ef":100,"w":64,"h":48,)"
            << R"("assets":[{"id":"cam_00","w":64,"h":48,"p":"face.cam"}],"effects":[],)"
            << R"("layers":[{"id":1,"ty":2,"sf":0,"ef":100,"aid":"cam_00","effects":[)"
            << R"({"id":"459203F7-565E-45EF-A2FD-A402E5DCF709","nm":"BEAUTYEDGE",)"
            << R"("sf":-1,"ef":-1,"props":[)"
            << R"({"ty":5,"v":"edge/"},{"ty":3,"v":0.0},{"ty":3,"v":0.8},{"ty":2,"v":-1},)"
            << R"({"ty":2,"v":-1},{"ty":3,"v":0.2},{"ty":3,"v":0.0},{"ty":3,"v":1.0},)"
            << R"({"ty":3,"v":0.0},{"ty":3,"v":0.0}]}]}]})";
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

    std::string m_root;
    std::unique_ptr<AeTimeline> m_timeline;
};

} // namespace

TEST_F(BeautyTemplateTest, EdgeSmoothingReadsItsFolderBesideTheTemplate)
{
    WriteTemplate();
    ASSERT_GT(
        m_timeline->LoadTemplate(m_root, "edge.json", nullptr, true, false, false, nullptr, 0, 0),
        0);
    ASSERT_EQ(m_timeline->Layers().size(), 1u);
    ASSERT_EQ(m_timeline->Layers()[0]->Effects().size(), 1u);
    const AeFaceDetectInfo face = frontalFaceBlock();
    m_timeline->SetFaceDetectInfo(&face);
    const AeCpuPicture picture = camera();
    const GLuint texture = MakeTexture(picture);
    m_textures.push_back(texture);
    m_timeline->Info()->camera
        = AeCameraValues { static_cast<int>(texture), -1, 0, kW, kH, kW, kH, 0, 0 };
    m_timeline->RenderFrame(5, kW, kH, true, nullptr, 1, nullptr);
    const AeCpuPicture got = ReadOutput();

    // The effect works in the camera picture's rows; the first effect of the camera layer
    // draws them upright.
    AeFaceMesh mesh;
    AeFacePoint texCoords[AeFaceMesh::ContourVertices];
    const std::vector<float> uv = frontalUvPoints();
    mesh.setTextureLayout(texCoords, uv.data());
    AeFacePoint vertices[AeFaceMesh::ContourVertices];
    mesh.buildContourMesh(vertices, face.landmarks68[0]);
    const AeCoverage cover
        = coverTriangles(vertices, kAeFaceEdgeIndices, kAeFaceEdgeIndexCount, kW, kH);
    const AeCpuPicture mask = AeCpuPicture::Make(kW, kH, [&](int x, int y, uint8_t *p) {
        const bool inside = cover.At(x, y) == AeCover::Inside;
        p[0] = inside ? 255 : 0;
        p[1] = inside ? 38 : 0;
        p[2] = 0;
        p[3] = inside ? 255 : 0;
    });
    AeEdgeSettings settings;
    settings.whitening = 0.0f;
    settings.smoothing = 0.8f;
    settings.sharpening = 0.2f;
    settings.reddening = 0.0f;
    settings.foreheadWrinkles = 1.0f;
    const AeCpuPicture want = beautyEdge(picture, &mask, settings);
    EXPECT_TRUE(pictureMatches(got, [&](int x, int y, AeRgba &pixel) {
        const int row = kH - 1 - y;
        if (cover.At(x, row) == AeCover::Edge) {
            return false;
        }
        pixel = want.Texel(x, row);
        return true;
    }));
    // The face region shows: without the mask the face would be smoothed less.
    const AeCpuPicture withoutMask = beautyEdge(picture, nullptr, settings);
    int differs = 0;
    for (size_t i = 0; i < want.rgba.size(); ++i) {
        differs += std::abs(int(want.rgba[i]) - int(withoutMask.rgba[i])) > 3 ? 1 : 0;
    }
    EXPECT_GT(differs, 100);
}
