// BEAUTYTEETH on a software GL context: the frontal face of the triangle generator, mask
// and table pictures written by the test into an effect folder with its beauty.json, and
// each pixel compared with a CPU evaluation of the teeth formula (within 2/255) inside the
// teeth triangles and with the input outside them.
#include "AeBeautyReference.h"
#include "AeFaceCoverage.h"
#include "AeGLObjectNames.h"
#include "AeGLTestFixture.h"

#include "effects/AeEffectGuids.h"
#include "effects/AeFaceMesh.h"
#include "effects/AeFaceTriangles.h"
#include "engine/AeEffectCatalog.h"
#include "engine/AeFrameBuffer.h"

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

// Checks the teeth effect from the outside: its three properties, its output pixels and the GL
// objects it leaves behind. A test writes PNG pictures and a beauty.json into a temporary folder,
// creates the effect through the catalog, hands it that folder and a face block, and renders one
// uploaded picture into an offscreen target. The read-back pixels are then held against teethAt,
// with TeethCoverage telling which pixels the effect should have touched. The files must exist
// before the folder property is set, and the effect has to go before the GL fixture is torn down.
constexpr int kSize = 64;

// The record points straight at the caller's value and takes its size from T, so T has to match
// the property type: a float for AePropFloat. A double would announce 8 bytes.
template<typename T>
bool setProperty(AeEffectInterface &effect, int index, int type, const T &value)
{
    const AePropData record { false, type, static_cast<int32_t>(sizeof(T)),
                              const_cast<T *>(&value) };
    return effect.SetProperty(index, &record);
}

// Text travels as pointer plus length; the size leaves out the terminating zero.
bool setText(AeEffectInterface &effect, int index, const std::string &text)
{
    const AePropData record { false, AePropText, static_cast<int32_t>(text.size()),
                              const_cast<char *>(text.data()) };
    return effect.SetProperty(index, &record);
}

// Teeth-like: light, slightly yellow, with detail for the sharpening to find.
AeCpuPicture mouthPicture(int w, int h)
{
    return AeCpuPicture::Make(w, h, [](int x, int y, uint8_t *p) {
        // Neighbouring pixels jump instead of fading: at y = 0 the ripple is 28 for x = 1 and 12
        // for x = 2, so red goes from 178 to 162. The largest red is 190 and the largest green
        // 189, so nothing wraps in the 8-bit cast.
        const int ripple = ((x * 7 + y * 3) % 11) * 4;
        p[0] = static_cast<uint8_t>(150 + ripple);
        p[1] = static_cast<uint8_t>(130 + (x * 2) % 40 + ripple / 2);
        p[2] = static_cast<uint8_t>(90 + y);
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

// Whitening with a different curve per channel, so that channels read in the wrong
// order give a different colour.
AeRgb whiten(AeRgb c)
{
    // Each curve moves its channel by a different amount: red 0.25 becomes 0.5, green 0.5 becomes
    // about 0.62, and blue 0 is lifted to 0.2.
    return { std::sqrt(c.r), std::pow(c.g, 0.7f), 0.2f + 0.8f * c.b };
}

// Owns the temporary effect folder and the one effect under test, and offers the steps the tests
// are put together from.
class AeTeethTest : public AeGLTest
{
protected:
    void SetUp() override
    {
        AeGLTest::SetUp();
        clearEffectCatalog();
        registerEffectCatalog();
        // mkdtemp replaces the six X characters in place, which is why the pattern is a writable
        // string and is read again afterwards for the folder name.
        std::string pattern = ::testing::TempDir() + "aeteethXXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern + "/";
    }
    void TearDown() override
    {
        // Null when a test has already destroyed the effect itself. Otherwise its GL objects are
        // released here, ahead of the base class's TearDown at the end.
        if (m_effect) {
            m_effect->ReleaseGL();
            m_effect.reset();
        }
        clearEffectCatalog();
        std::system(("rm -rf '" + m_folder + "'").c_str());
        AeGLTest::TearDown();
    }

    void WritePng(const std::string &name, const AeCpuPicture &picture)
    {
        // The last argument is the row stride in bytes, four per RGBA pixel. stb returns 0 when
        // the file can't be written.
        ASSERT_NE(stbi_write_png((m_folder + name).c_str(), picture.width, picture.height, 4,
                                 picture.rgba.data(), picture.width * 4),
                  0);
    }

    // beauty.json with the frontal face's layout and the given picture names.
    void WriteConfig(const std::string &model, const std::string &mapTeeth)
    {
        // Builds a comma-separated list: the separator is left out while the string is still
        // empty, so 0.5 and 0.25 become "0.500000,0.250000".
        std::string uv;
        for (float value : frontalUvPoints()) {
            uv += (uv.empty() ? "" : ",") + std::to_string(value);
        }
        // Truncating lets a test replace an earlier beauty.json. The stream closes at the end of
        // this method, so the text is on disk before the caller sets the folder property.
        std::ofstream file(m_folder + "beauty.json", std::ios::trunc);
        file << "{\"uvpoints\":[" << uv << "]";
        // An empty name leaves the key out altogether instead of writing an empty value; the rows
        // without a table rely on this.
        if (!model.empty()) {
            file << ",\"model\":\"" << model << "\"";
        }
        if (!mapTeeth.empty()) {
            file << ",\"mapteeth\":\"" << mapTeeth << "\"";
        }
        file << "}";
    }

    // Sets the two strengths but not the folder, property 1, which each test sets once its files
    // are written. The fixture keeps ownership, so the returned reference is good until m_effect
    // is reset or Make is called again.
    AeEffectInterface &Make(float whitening, float sharpening)
    {
        m_effect.reset(createEffectById(kGuidBeautyTeeth, AeEffectLookup::Perform));
        EXPECT_TRUE(m_effect);
        EXPECT_TRUE(m_effect->InitializeGL(false, kSize, kSize));
        EXPECT_TRUE(setProperty(*m_effect, 2, AePropFloat, whitening));
        EXPECT_TRUE(setProperty(*m_effect, 3, AePropFloat, sharpening));
        return *m_effect;
    }

    // Draws into a fresh target of the test size and copies the pixels to the CPU before the
    // target is unbound and released. Because the target is gone on return, it doesn't show up in
    // the texture counts of the object tests. A GL error left by any of these steps fails the
    // test.
    AeCpuPicture Render(AeEffectInterface &effect, GLuint input)
    {
        AeFrameBuffer target;
        EXPECT_TRUE(target.InitializeGL(kSize, kSize, AeDepth::None, AeStencil::None));
        target.Bind(AeClear::Clear);
        effect.Render(input, 0, 2, 0);
        AeCpuPicture out = ReadBack(kSize, kSize);
        target.Unbind();
        target.ReleaseGL();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return out;
    }

    GLuint Upload(const AeCpuPicture &picture)
    {
        const GLuint texture = MakeTexture(picture);
        m_textures.push_back(texture);
        return texture;
    }

    // The teeth triangles of the frontal face as the effect lays them out.
    static AeCoverage TeethCoverage()
    {
        // The mesh gets its texture layout first and then the contour vertices of face 0, from the
        // same UV points that WriteConfig writes, so test and effect work from one geometry.
        AeFaceMesh mesh;
        AeFacePoint texCoords[AeFaceMesh::ContourVertices];
        const std::vector<float> uv = frontalUvPoints();
        mesh.setTextureLayout(texCoords, uv.data());
        AeFacePoint vertices[AeFaceMesh::ContourVertices];
        const AeFaceDetectInfo face = frontalFaceBlock();
        mesh.buildContourMesh(vertices, face.landmarks68[0]);
        return coverTriangles(vertices, kAeFaceTeethIndices, kAeFaceTeethIndexCount, kSize, kSize);
    }

    // Ends in a slash, so file names are appended directly; the same string is the effect's folder
    // property.
    std::string m_folder;
    std::unique_ptr<AeEffectInterface> m_effect;
};

} // namespace

// One parameter set. The strengths are the raw property values; the test doubles them for the
// formula.
struct TeethRow
{
    const char *name;
    float whitening;
    float sharpening;
    uint8_t mask[3]; // the mask picture's one colour
    bool table; // a "mapteeth" picture
    bool face;
    bool visible; // the expected picture differs from the input
};

void PrintTo(const TeethRow &row, std::ostream *out)
{
    *out << row.name;
}

class AeTeethRows : public AeTeethTest, public ::testing::WithParamInterface<TeethRow>
{
};

// The expected picture is built per pixel: teethAt inside the triangles when there is a face and a
// strength above zero, the input texel elsewhere.
TEST_P(AeTeethRows, WhitensAndSharpensWhereTheMaskSays)
{
    const TeethRow &row = GetParam();
    const AeCpuPicture input = mouthPicture(kSize, kSize);
    const AeCpuPicture table = lookupTablePicture(64, 8, whiten);
    WritePng("mask.png", solid(16, 16, row.mask[0], row.mask[1], row.mask[2]));
    WritePng("teeth.png", table);
    // teeth.png is written for each row, but without its name in beauty.json the effect has no
    // table to use.
    WriteConfig("mask.png", row.table ? "teeth.png" : "");

    AeEffectInterface &effect = Make(row.whitening, row.sharpening);
    ASSERT_TRUE(setText(effect, 1, m_folder));
    AeFaceDetectInfo faces = frontalFaceBlock();
    // The landmarks stay filled in either way, so the NoFace row shows that the count alone stops
    // the drawing.
    faces.faceCount = row.face ? 1 : 0;
    effect.SetFaceInfo(&faces);
    const AeCpuPicture out = Render(effect, Upload(input));

    const AeCoverage cover = TeethCoverage();
    // Guards against an empty comparison: with hardly any inside pixels the test would prove
    // nothing about the formula.
    ASSERT_GT(cover.Count(AeCover::Inside), 150);
    const AeRgba mask { row.mask[0] / 255.0f, row.mask[1] / 255.0f, row.mask[2] / 255.0f, 1 };
    // The sharpening's sampling distance in texture coordinates, 1.3 pixels: 1.3 / 64 is about
    // 0.0203.
    const float step = 1.3f / kSize;
    int changed = 0;
    EXPECT_TRUE(pictureMatches(out, [&](int x, int y, AeRgba &want) {
        const AeCover c = cover.At(x, y);
        // Returning false leaves the pixel out of the comparison; on a triangle border the
        // rasteriser and the CPU coverage may disagree about who owns it.
        if (c == AeCover::Edge) {
            return false;
        }
        const bool drawn
            = c == AeCover::Inside && row.face && (row.whitening > 0 || row.sharpening > 0);
        // Evaluated at the pixel centre, with both strengths doubled: the PartialMask row's 0.5
        // and 0.3 enter the formula as 1.0 and 0.6.
        want = drawn ? teethAt(input, (x + 0.5f) / kSize, (y + 0.5f) / kSize, mask,
                               row.table ? &table : nullptr, 2 * row.whitening, 2 * row.sharpening,
                               step, step)
                     : input.Texel(x, y);
        const AeRgba in = input.Texel(x, y);
        // Counts on the expected picture, not the output: channel differences are summed, so 2/255
        // in two channels (4/255) counts as a change.
        changed += std::fabs(want.r - in.r) + std::fabs(want.g - in.g) + std::fabs(want.b - in.b)
                > 3.0f / 255
            ? 1
            : 0;
        return true;
    }));
    // Keeps the table honest: a row meant to show an effect must have an expectation that differs
    // from the input, and the others must not.
    EXPECT_EQ(changed > 0, row.visible) << changed << " pixels change";
}

// The masks separate the channels: red lets whitening through, green sharpening, and blue nothing.
// 128 and 192 give partial weights of about 0.50 and 0.75. The row name becomes the test name, so
// it must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Strengths, AeTeethRows,
    ::testing::Values(
        TeethRow { "ZeroStrengths", 0.0f, 0.0f, { 255, 255, 0 }, true, true, false },
        TeethRow { "NoFace", 1.0f, 1.0f, { 255, 255, 0 }, true, false, false },
        TeethRow { "Whitening", 0.4f, 0.0f, { 255, 0, 0 }, true, true, true },
        TeethRow { "Sharpening", 0.0f, 0.5f, { 0, 255, 0 }, true, true, true },
        TeethRow { "PartialMask", 0.5f, 0.3f, { 128, 192, 0 }, true, true, true },
        TeethRow { "BlueMaskMarksNothing", 1.0f, 1.0f, { 0, 0, 255 }, true, true, false },
        TeethRow { "NoTableNoWhitening", 1.0f, 0.0f, { 255, 0, 0 }, false, true, false }),
    [](const ::testing::TestParamInfo<TeethRow> &info) { return std::string(info.param.name); });

TEST_F(AeTeethTest, TheSameFolderAgainDoesNotReadBeautyJsonAgain)
{
    const AeCpuPicture input = mouthPicture(kSize, kSize);
    WritePng("red.png", solid(8, 8, 255, 0, 0));
    WritePng("green.png", solid(8, 8, 0, 255, 0));
    WritePng("teeth.png", lookupTablePicture(64, 8, whiten));
    WriteConfig("red.png", "teeth.png");
    AeEffectInterface &effect = Make(0.5f, 0.5f);
    ASSERT_TRUE(setText(effect, 1, m_folder));
    // green.png exists as well, so a second reading would succeed and show up as a sharpened,
    // unwhitened picture instead of passing unnoticed.
    WriteConfig("green.png", "teeth.png");
    ASSERT_TRUE(setText(effect, 1, m_folder));
    const AeFaceDetectInfo faces = frontalFaceBlock();
    effect.SetFaceInfo(&faces);
    const GLuint texture = Upload(input);
    const AeCpuPicture sameFolder = Render(effect, texture);

    // The red mask whitens and does not sharpen: compare one inside pixel with both.
    const AeCoverage cover = TeethCoverage();
    const AeCpuPicture table = lookupTablePicture(64, 8, whiten);
    int checked = 0;
    // Stops at the first inside pixel in row order; checked ends both loops.
    for (int y = 0; y < kSize && checked == 0; ++y) {
        for (int x = 0; x < kSize && checked == 0; ++x) {
            if (cover.At(x, y) != AeCover::Inside) {
                continue;
            }
            // The mask is the red one from the first beauty.json, and the strengths of 1.0 are the
            // doubled 0.5 given to Make.
            const AeRgba want
                = teethAt(input, (x + 0.5f) / kSize, (y + 0.5f) / kSize, { 1, 0, 0, 1 }, &table,
                          1.0f, 1.0f, 1.3f / kSize, 1.3f / kSize);
            EXPECT_NEAR(sameFolder.At(x, y)[0], want.r * 255, 2.0) << x << "," << y;
            EXPECT_NEAR(sameFolder.At(x, y)[2], want.b * 255, 2.0) << x << "," << y;
            ++checked;
        }
    }
    // Fails if the search found no inside pixel, when nothing would have been compared.
    EXPECT_EQ(checked, 1);
}

TEST_F(AeTeethTest, ReleaseWithAPendingErrorLogsClearsItAndStillDeletesEverything)
{
    const std::set<GLuint> programsBefore = liveGLNames(AeGLObject::Program);
    const std::set<GLuint> buffersBefore = liveGLNames(AeGLObject::Buffer);
    const GLuint input = Upload(mouthPicture(kSize, kSize));
    // Taken after the upload, so the input picture belongs to the baseline and the later
    // difference is the effect's own.
    const std::set<GLuint> texturesBefore = liveGLNames(AeGLObject::Texture);
    WritePng("mask.png", solid(8, 8, 255, 255, 0));
    WritePng("teeth.png", lookupTablePicture(64, 8, whiten));
    WriteConfig("mask.png", "teeth.png");
    AeEffectInterface &effect = Make(1.0f, 1.0f);
    ASSERT_TRUE(setText(effect, 1, m_folder));
    const AeFaceDetectInfo faces = frontalFaceBlock();
    effect.SetFaceInfo(&faces);
    Render(effect, input); // loads the two pictures
    // Shows that the effect really created programs and buffers; without that, finding the old
    // sets again after the release would mean nothing.
    ASSERT_GT(liveGLNames(AeGLObject::Program).size(), programsBefore.size());
    ASSERT_GT(liveGLNames(AeGLObject::Buffer).size(), buffersBefore.size());
    ASSERT_EQ(liveGLNames(AeGLObject::Texture).size(), texturesBefore.size() + 2);

    // The error stays pending until someone calls glGetError, so ReleaseGL starts with it already
    // set.
    glEnable(0xFFFF); // someone else's error: GL_INVALID_ENUM
    effect.ReleaseGL();
    EXPECT_TRUE(LogContains("Error in AeBeautyEffectTeeth::ReleaseGL() glGetError != GL_NO_ERROR"));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Whole name sets are compared, not counts, so deleting a foreign object while leaking one of
    // its own would fail too.
    EXPECT_EQ(liveGLNames(AeGLObject::Program), programsBefore);
    EXPECT_EQ(liveGLNames(AeGLObject::Buffer), buffersBefore);
    EXPECT_EQ(liveGLNames(AeGLObject::Texture), texturesBefore);
    // Also runs the destructor after an explicit release; TearDown then finds no effect.
    m_effect.reset();
}

TEST_F(AeTeethTest, DestroyedWithoutReleaseItStillDeletesItsObjects)
{
    const GLuint input = Upload(mouthPicture(kSize, kSize));
    const std::set<GLuint> programs = liveGLNames(AeGLObject::Program);
    const std::set<GLuint> buffers = liveGLNames(AeGLObject::Buffer);
    const std::set<GLuint> textures = liveGLNames(AeGLObject::Texture);
    WritePng("mask.png", solid(8, 8, 255, 255, 0));
    WriteConfig("mask.png", "");
    AeEffectInterface &effect = Make(1.0f, 1.0f);
    ASSERT_TRUE(setText(effect, 1, m_folder));
    const AeFaceDetectInfo faces = frontalFaceBlock();
    effect.SetFaceInfo(&faces);
    Render(effect, input);
    // One texture more than before, for the mask: this beauty.json names no table.
    ASSERT_EQ(liveGLNames(AeGLObject::Texture).size(), textures.size() + 1);
    // Destroys the effect without ReleaseGL while the fixture's GL context is still there, so the
    // destructor has to delete the objects itself.
    m_effect.reset();
    EXPECT_EQ(liveGLNames(AeGLObject::Program), programs);
    EXPECT_EQ(liveGLNames(AeGLObject::Buffer), buffers);
    EXPECT_EQ(liveGLNames(AeGLObject::Texture), textures);
}
