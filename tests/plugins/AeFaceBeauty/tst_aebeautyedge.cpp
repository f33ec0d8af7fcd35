// BEAUTYEDGE on a software GL context against a CPU evaluation of all its passes (the
// quarter-size mean and variance stored in 8 bits as the render targets store them, the
// face-region mask drawn through the edge triangles of the frontal face, the final pass),
// within 2/255.  Pictures, tables and the effect folder are made by the test.
#include "AeBeautyReference.h"
#include "AeFaceCoverage.h"
#include "AeGLObjectNames.h"
#include "AeGLTestFixture.h"

#include "effects/AeBeautyEffectEdge.h"
#include "effects/AeEffectGuids.h"
#include "effects/AeFaceMesh.h"
#include "effects/AeFaceTriangles.h"
#include "engine/AeEffectCatalog.h"
#include "engine/AeFrameBuffer.h"
#include "engine/AeGLUtils.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>

using namespace AE_TL;

namespace {

// Every case is computed twice, once by the GL effect and once by beautyEdge(), from the same
// picture, settings, tables and mask colour. The effect gets its mask and uv layout from a folder
// written beforehand, and its face from a landmark block; the CPU side rebuilds the mask from the
// triangles that the same landmarks give. Pixels on triangle borders are left out, since their
// coverage is not settled. The remaining tests check the blur step sizes without GL, and compare
// the sets of live GL names before and after an effect's life.
constexpr int kWidth = 64;
constexpr int kHeight = 48;

// The record refers to the caller's value only for the length of the call. The size is taken from
// T, so T must fit the type tag, which is why texture names are cast to int32_t.
template<typename T>
bool setProperty(AeEffectInterface &effect, int index, int type, const T &value)
{
    const AePropData record { false, type, static_cast<int32_t>(sizeof(T)),
                              const_cast<T *>(&value) };
    return effect.SetProperty(index, &record);
}

// The size counts the characters without the terminating zero.
bool setText(AeEffectInterface &effect, int index, const std::string &text)
{
    const AePropData record { false, AePropText, static_cast<int32_t>(text.size()),
                              const_cast<char *>(text.data()) };
    return effect.SetProperty(index, &record);
}

// Skin on the left two thirds with blemishes of a few levels and pores, a grey, non-skin
// band on the right, a dark corner: smoothing, the skin test and the value ramp all act.
AeCpuPicture facePicture(int w, int h)
{
    // All values stay within a byte at 64 x 48: red peaks at 190 + 8 + 11 = 209 and the lowest
    // green in the skin is 140 - 4 - 18 = 118. Red grows with y / 4 and is not clamped, so a much
    // taller picture would wrap.
    return AeCpuPicture::Make(w, h, [=](int x, int y, uint8_t *p) {
        // Gives -4..4 in a fixed pattern, so every run draws the same picture.
        const int blemish = ((x * 13 + y * 7) % 9) - 4;
        // Every fifth column of every fourth row is 18 levels darker in red and green; blue and
        // the grey band have no pores.
        const int pore = (x % 5 == 0 && y % 4 == 0) ? -18 : 0;
        // For w = 64 the grey band starts at x = 43. Its three channels are equal, with values
        // from 108 to 132.
        if (x > w * 2 / 3) {
            p[0] = p[1] = p[2] = static_cast<uint8_t>(120 + blemish * 3);
        } else if (x + y < 12) {
            p[0] = 60;
            p[1] = 40;
            p[2] = 30;
        } else {
            p[0] = static_cast<uint8_t>(190 + blemish * 2 + pore + y / 4);
            p[1] = static_cast<uint8_t>(140 + blemish + pore);
            p[2] = static_cast<uint8_t>(115 + blemish + x / 8);
        }
        p[3] = 255;
    });
}

AeCpuPicture solid(int w, int h, uint8_t r, uint8_t g, uint8_t b)
{
    return AeCpuPicture::Make(w, h, [=](int, int, uint8_t *p) {
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = 255;
    });
}

// Each channel has its own curve, so swapped channels would show. White stays white, while black
// becomes (0, 0, 0.2).
AeRgb whiten(AeRgb c)
{
    return { std::sqrt(c.r), std::pow(c.g, 0.7f), 0.2f + 0.8f * c.b };
}

// Black becomes (0.15, 0, 0) and white becomes (1, 0.9, 0.8), so this table cannot be mistaken for
// the whitening one.
AeRgb redden(AeRgb c)
{
    return { 0.15f + 0.85f * c.r, c.g * 0.9f, c.b * 0.8f };
}

// Owns the effect and its temporary folder. A test writes the folder, makes the effect, sets the
// face and renders; the reference returned by Make is valid only until m_effect is reset.
class AeEdgeTest : public AeGLTest
{
protected:
    void SetUp() override
    {
        AeGLTest::SetUp();
        clearEffectCatalog();
        registerEffectCatalog();
        std::string pattern = ::testing::TempDir() + "aeedgeXXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern + "/";
    }
    void TearDown() override
    {
        // The effect goes first, while the GL context of the base fixture still exists. Tests that
        // have already reset it skip this block.
        if (m_effect) {
            m_effect->ReleaseGL();
            m_effect.reset();
        }
        clearEffectCatalog();
        std::system(("rm -rf '" + m_folder + "'").c_str());
        AeGLTest::TearDown();
    }

    // The folder: beauty.json with the frontal face's layout and a one-colour mask.
    void WriteFolder(const uint8_t mask[3])
    {
        const AeCpuPicture picture = solid(8, 8, mask[0], mask[1], mask[2]);
        // The last argument is the row stride: 8 pixels of 4 bytes make 32. The writer returns 0
        // when it fails.
        ASSERT_NE(stbi_write_png((m_folder + "mask.png").c_str(), 8, 8, 4, picture.rgba.data(), 32),
                  0);
        std::string uv;
        for (float value : frontalUvPoints()) {
            // The comma is added only once something has been written, so the JSON array has no
            // leading comma.
            uv += (uv.empty() ? "" : ",") + std::to_string(value);
        }
        std::ofstream(m_folder + "beauty.json", std::ios::trunc)
            << "{\"uvpoints\":[" << uv << "],\"model\":\"mask.png\"}";
    }

    AeEffectInterface &Make(const AeEdgeSettings &s, GLuint redTable, GLuint whiteTable)
    {
        // Replacing the pointer destroys any effect made earlier in the same test, which ends
        // references to it.
        m_effect.reset(createEffectById(kGuidBeautyEdge, AeEffectLookup::Perform));
        EXPECT_TRUE(m_effect);
        EXPECT_TRUE(m_effect->InitializeGL(false, kWidth, kHeight));
        // Property 1 is the folder that WriteFolder fills; the tests write it before calling Make.
        EXPECT_TRUE(setText(*m_effect, 1, m_folder));
        EXPECT_TRUE(setProperty(*m_effect, 2, AePropFloat, s.whitening));
        EXPECT_TRUE(setProperty(*m_effect, 3, AePropFloat, s.smoothing));
        // kAeNoTexture stands for an absent table here, matching the null table pointer in the CPU
        // settings.
        EXPECT_TRUE(setProperty(*m_effect, 4, AePropInt, static_cast<int32_t>(redTable)));
        EXPECT_TRUE(setProperty(*m_effect, 5, AePropInt, static_cast<int32_t>(whiteTable)));
        EXPECT_TRUE(setProperty(*m_effect, 6, AePropFloat, s.sharpening));
        EXPECT_TRUE(setProperty(*m_effect, 7, AePropFloat, s.reddening));
        EXPECT_TRUE(setProperty(*m_effect, 8, AePropFloat, s.foreheadWrinkles));
        EXPECT_TRUE(setProperty(*m_effect, 9, AePropFloat, s.darkCircles));
        EXPECT_TRUE(setProperty(*m_effect, 10, AePropFloat, s.smileLines));
        return *m_effect;
    }

    AeCpuPicture Render(AeEffectInterface &effect, GLuint input)
    {
        AeFrameBuffer target;
        EXPECT_TRUE(target.InitializeGL(kWidth, kHeight, AeDepth::None, AeStencil::None));
        // A host's clear colour must not reach the face-region mask.
        glClearColor(0.3f, 0.9f, 0.2f, 1.0f);
        // Clears with the colour set just above, so that colour is current GL state when the
        // effect starts its own passes.
        target.Bind(AeClear::Clear);
        effect.Render(input, 0, 2, 0);
        // Reads the target while it is bound, so it has to come before Unbind.
        AeCpuPicture out = ReadBack(kWidth, kHeight);
        target.Unbind();
        target.ReleaseGL();
        // The clear colour belongs to the context and outlasts this call, so it is set back for
        // whatever clears next.
        glClearColor(0, 0, 0, 0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return out;
    }

    GLuint Upload(const AeCpuPicture &picture)
    {
        const GLuint texture = MakeTexture(picture);
        m_textures.push_back(texture);
        return texture;
    }

    // Repeats the effect's geometry on the CPU: the same uv layout and the first face's landmarks
    // give the contour vertices, and the edge triangles are then classified for each pixel at full
    // picture size.
    static AeCoverage EdgeCoverage()
    {
        AeFaceMesh mesh;
        AeFacePoint texCoords[AeFaceMesh::ContourVertices];
        const std::vector<float> uv = frontalUvPoints();
        mesh.setTextureLayout(texCoords, uv.data());
        AeFacePoint vertices[AeFaceMesh::ContourVertices];
        const AeFaceDetectInfo face = frontalFaceBlock();
        mesh.buildContourMesh(vertices, face.landmarks68[0]);
        return coverTriangles(vertices, kAeFaceEdgeIndices, kAeFaceEdgeIndexCount, kWidth, kHeight);
    }

    std::string m_folder;
    std::unique_ptr<AeEffectInterface> m_effect;
};

// Sets four strengths only. The three region strengths keep the struct's defaults, so the all-zero
// row also shows that these add nothing by themselves.
AeEdgeSettings settings(float whitening, float smoothing, float sharpening, float reddening)
{
    AeEdgeSettings s;
    s.whitening = whitening;
    s.smoothing = smoothing;
    s.sharpening = sharpening;
    s.reddening = reddening;
    return s;
}

// Smoothing is fixed at 0.6 and the other general strengths at 0, so differences between these
// rows come from the region strengths and the mask colour.
AeEdgeSettings regions(float forehead, float darkCircles, float smileLines)
{
    AeEdgeSettings s = settings(0.0f, 0.6f, 0.0f, 0.0f);
    s.foreheadWrinkles = forehead;
    s.darkCircles = darkCircles;
    s.smileLines = smileLines;
    return s;
}

} // namespace

// One case for both sides. The mask colour is written to the picture file and also painted into
// the CPU mask, so a single value drives the two.
struct EdgeRow
{
    const char *name;
    AeEdgeSettings settings;
    // Turns both lookup tables on or off together.
    bool tables;
    bool face;
    uint8_t mask[3];
    bool identity; // the output must equal the input
};

void PrintTo(const EdgeRow &row, std::ostream *out)
{
    *out << row.name;
}

class AeEdgeRows : public AeEdgeTest, public ::testing::WithParamInterface<EdgeRow>
{
};

TEST_P(AeEdgeRows, MatchesAllPassesOnTheCpu)
{
    const EdgeRow &row = GetParam();
    const AeCpuPicture input = facePicture(kWidth, kHeight);
    const AeCpuPicture redTable = lookupTablePicture(64, 8, redden);
    const AeCpuPicture whiteTable = lookupTablePicture(64, 8, whiten);
    // The row is const, so the table pointers go into a copy; the tables are locals that live
    // until the comparison is done.
    AeEdgeSettings s = row.settings;
    s.redTable = row.tables ? &redTable : nullptr;
    s.whiteTable = row.tables ? &whiteTable : nullptr;
    WriteFolder(row.mask);
    AeEffectInterface &effect = Make(s, row.tables ? Upload(redTable) : kAeNoTexture,
                                     row.tables ? Upload(whiteTable) : kAeNoTexture);
    AeFaceDetectInfo faces = frontalFaceBlock();
    // The landmarks stay filled in even without a face, so the count alone tells the effect that
    // there is none.
    faces.faceCount = row.face ? 1 : 0;
    // The block is passed by address and kept alive in this scope past the render.
    effect.SetFaceInfo(&faces);
    const AeCpuPicture out = Render(effect, Upload(input));

    const AeCoverage cover = EdgeCoverage();
    const AeCpuPicture mask = AeCpuPicture::Make(kWidth, kHeight, [&](int x, int y, uint8_t *p) {
        // Without a face the whole mask is zero, alpha included. With one, only pixels fully
        // inside the triangles get the colour.
        const bool inside = row.face && cover.At(x, y) == AeCover::Inside;
        for (int c = 0; c < 3; ++c) {
            p[c] = inside ? row.mask[c] : 0;
        }
        p[3] = inside ? 255 : 0;
    });
    const AeCpuPicture want = beautyEdge(input, &mask, s);
    EXPECT_TRUE(pictureMatches(out, [&](int x, int y, AeRgba &pixel) {
        // Returning false leaves the pixel out of the comparison. On a border the rasterizer and
        // the CPU may decide differently; without a face nothing is drawn there, so every pixel is
        // compared.
        if (row.face && cover.At(x, y) == AeCover::Edge) {
            return false;
        }
        // An identity row is held against the input itself, so a mistake shared by the effect and
        // the reference cannot hide.
        pixel = row.identity ? input.Texel(x, y) : want.Texel(x, y);
        return true;
    }));
    if (!row.identity) {
        int changed = 0;
        for (size_t i = 0; i < input.rgba.size(); ++i) {
            // Measures the reference against the input, not the rendered picture, because this
            // checks the row itself. Changes must exceed 3 levels, more than the tolerance of 2,
            // in over 100 of the 12288 bytes; otherwise an effect that did nothing could pass.
            changed += std::abs(int(want.rgba[i]) - int(input.rgba[i])) > 3 ? 1 : 0;
        }
        EXPECT_GT(changed, 100) << "the case shows nothing";
    }
}

// The four region rows keep red at 255 and blue at 0 and vary only green: 38, 80 and 205 with one
// strength on, and 128 with all three on.
INSTANTIATE_TEST_SUITE_P(
    Settings, AeEdgeRows,
    ::testing::Values(
        EdgeRow { "AllZeroIsTheInput", settings(0, 0, 0, 0), true, true, { 255, 0, 0 }, true },
        EdgeRow { "SmoothingNoFace", settings(0, 1, 0, 0), false, false, { 0, 0, 0 }, false },
        EdgeRow { "DefaultsNoTables", AeEdgeSettings {}, false, false, { 0, 0, 0 }, false },
        EdgeRow { "SharpeningOnly", settings(0, 0, 0.6f, 0), false, false, { 0, 0, 0 }, false },
        EdgeRow { "WhitenAndRedden", settings(0.7f, 0, 0, 0.5f), true, false, { 0, 0, 0 }, false },
        EdgeRow { "FaceRegion", settings(0, 0.5f, 0, 0), false, true, { 250, 0, 0 }, false },
        EdgeRow { "ForeheadWrinkles", regions(1, 0, 0), false, true, { 255, 38, 0 }, false },
        EdgeRow { "DarkCircles", regions(0, 1, 0), false, true, { 255, 80, 0 }, false },
        EdgeRow { "SmileLines", regions(0, 0, 1), false, true, { 255, 205, 0 }, false },
        EdgeRow { "RegionOutsideItsBand", regions(1, 1, 1), false, true, { 255, 128, 0 }, false },
        EdgeRow { "Everything", AeEdgeSettings {}, true, true, { 240, 40, 0 }, false }),
    [](const ::testing::TestParamInfo<EdgeRow> &info) { return std::string(info.param.name); });

// A plain TEST, as the function is pure arithmetic and needs no GL context.
TEST(AeEdgeBlurSteps, TheLongerSideTakesTheLongerStep)
{
    const struct
    {
        const char *name;
        int width;
        int height;
        float x;
        float y;
    } rows[] = {
        { "Landscape", 1280 >> 2, 720 >> 2, 1.5f / 320, 0.635f / 180 },
        { "Portrait", 720 >> 2, 1280 >> 2, 0.635f / 180, 1.5f / 320 },
        { "SquareCountsAsPortrait", 16, 16, 0.635f / 16, 1.5f / 16 },
    };
    for (const auto &row : rows) {
        float x = 0;
        float y = 0;
        edgeBlurSteps(row.width, row.height, x, y);
        EXPECT_FLOAT_EQ(x, row.x) << row.name;
        EXPECT_FLOAT_EQ(y, row.y) << row.name;
    }
}

TEST_F(AeEdgeTest, ReleaseWithAPendingErrorLogsClearsItAndStillDeletesEverything)
{
    // Uploaded before the names are recorded, so the input texture belongs to the baseline and is
    // not taken for a leak.
    const GLuint input = Upload(facePicture(kWidth, kHeight));
    const std::set<GLuint> programs = liveGLNames(AeGLObject::Program);
    const std::set<GLuint> buffers = liveGLNames(AeGLObject::Buffer);
    const std::set<GLuint> textures = liveGLNames(AeGLObject::Texture);
    const std::set<GLuint> framebuffers = liveGLNames(AeGLObject::Framebuffer);
    const uint8_t mask[3] = { 255, 0, 0 };
    WriteFolder(mask);
    AeEffectInterface &effect = Make(AeEdgeSettings {}, kAeNoTexture, kAeNoTexture);
    const AeFaceDetectInfo faces = frontalFaceBlock();
    effect.SetFaceInfo(&faces);
    Render(effect, input); // loads the mask picture
    ASSERT_GT(liveGLNames(AeGLObject::Program).size(), programs.size());
    ASSERT_GT(liveGLNames(AeGLObject::Buffer).size(), buffers.size());
    // Exact counts tie the test to the effect's present resources. The target made in Render is
    // already released by now and does not count.
    ASSERT_EQ(liveGLNames(AeGLObject::Texture).size(),
              textures.size() + 7); // six targets, one picture
    ASSERT_EQ(liveGLNames(AeGLObject::Framebuffer).size(), framebuffers.size() + 6);

    // GL keeps the error until it is read, so ReleaseGL starts with it pending.
    glEnable(0xFFFF); // someone else's error: GL_INVALID_ENUM
    effect.ReleaseGL();
    EXPECT_TRUE(LogContains("Error in AeBeautyEffectEdge::ReleaseGL() glGetError != GL_NO_ERROR"));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Comparing sets of names instead of counts also catches a release that deletes one foreign
    // object and leaves one of its own.
    EXPECT_EQ(liveGLNames(AeGLObject::Program), programs);
    EXPECT_EQ(liveGLNames(AeGLObject::Buffer), buffers);
    EXPECT_EQ(liveGLNames(AeGLObject::Texture), textures);
    EXPECT_EQ(liveGLNames(AeGLObject::Framebuffer), framebuffers);
    // Only now does the destructor run, so the checks above credit the clean-up to ReleaseGL
    // alone.
    m_effect.reset();
}

TEST_F(AeEdgeTest, DestroyedWithoutReleaseItStillDeletesItsObjects)
{
    // As in the previous test, the input texture must exist before the baseline is taken.
    const GLuint input = Upload(facePicture(kWidth, kHeight));
    const std::set<GLuint> programs = liveGLNames(AeGLObject::Program);
    const std::set<GLuint> buffers = liveGLNames(AeGLObject::Buffer);
    const std::set<GLuint> textures = liveGLNames(AeGLObject::Texture);
    const std::set<GLuint> framebuffers = liveGLNames(AeGLObject::Framebuffer);
    const uint8_t mask[3] = { 255, 0, 0 };
    WriteFolder(mask);
    AeEffectInterface &effect = Make(AeEdgeSettings {}, kAeNoTexture, kAeNoTexture);
    const AeFaceDetectInfo faces = frontalFaceBlock();
    effect.SetFaceInfo(&faces);
    Render(effect, input);
    // Runs the destructor with no ReleaseGL before it, while the context is still alive. TearDown
    // then finds no effect and does not release again.
    m_effect.reset();
    EXPECT_EQ(liveGLNames(AeGLObject::Program), programs);
    EXPECT_EQ(liveGLNames(AeGLObject::Buffer), buffers);
    EXPECT_EQ(liveGLNames(AeGLObject::Texture), textures);
    EXPECT_EQ(liveGLNames(AeGLObject::Framebuffer), framebuffers);
}
