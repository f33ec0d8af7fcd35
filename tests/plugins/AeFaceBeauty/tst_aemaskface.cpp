// The face masks on a software GL context over the frontal face, with pictures drawn by the
// test: a still, a sequence played by the clock property, the alpha, the custom mesh with
// its own triangles, the normal-map highlight against a CPU evaluation, and the files that
// draw nothing (no pictures, a layout or triangle list the mesh cannot hold).
#include "AeFrontalFace.h"
#include "AeGLTestFixture.h"

#include "engine/AeBaseEffectGL.h"
#include "engine/AeEffectCatalog.h"
#include "engine/AeFrameBuffer.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

using namespace AE_TL;

namespace {

// Side of the input, the target and the read-back in pixels; it also scales the 0 to 1 landmarks
// to pixels.
constexpr int kSize = 128;
// Ids handed to createEffectById. The rows for the first use the layout of 150 numbers; those for
// the other two use 438 numbers and an "idx" list.
constexpr const char *kMaskFace = "EC4A044B-EF90-4906-8040-C1A4FCCC19C2";
constexpr const char *kCustomMaskFace = "FD3153A2-01BA-4E2C-B497-EA6C00E7D17A";
constexpr const char *kNormalMaskFace = "A74903A8-8447-4F1E-8D10-1FF4D8EBC034";

using Colour = std::vector<uint8_t>;
// RGBA bytes. The channels all differ, so a swapped pair would show.
const Colour kPaint { 200, 60, 90, 255 };
// A normal map facing the viewer, half transparent.
const Colour kFacing { 128, 128, 255, 255 };
// Gives each frame of the sequence its own colour: frame 1 is 110, 150, 90 and frame 2 is 170,
// 100, 90. The bytes hold up to k = 3 (230, 50); at 4 the red would be 290 and wrap.
Colour frameColour(int k)
{
    return { uint8_t(50 + 60 * k), uint8_t(200 - 50 * k), 90, 255 };
}

// Writes an 8 x 8 PNG of one flat colour, so a sample taken anywhere in it gives that colour
// whatever the filtering. A failed assertion returns from this helper only and the caller goes on,
// though the test is marked as failed.
void writePicture(const std::string &path, const Colour &colour)
{
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 8 * 8; ++i) {
        pixels.insert(pixels.end(), colour.begin(), colour.end());
    }
    // The last argument is the length of a row in bytes, 8 pixels of 4.
    ASSERT_NE(stbi_write_png(path.c_str(), 8, 8, 4, pixels.data(), 8 * 4), 0);
}

// Red grows with x (40 to 167) and blue falls with y (220 to 93), both inside a byte, so a shifted
// or flipped copy of the input is noticed. The nose probe at (64, 54) reads 104, 100, 166.
AeCpuPicture input()
{
    return AeCpuPicture::Make(kSize, kSize, [](int x, int y, uint8_t *p) {
        p[0] = static_cast<uint8_t>(40 + x);
        p[1] = 100;
        p[2] = static_cast<uint8_t>(220 - y);
        p[3] = 255;
    });
}

// Maps a point of the 68 layout to the 106 layout in three runs: 0 to 16 take every second point
// from 0 to 32, 17 to 47 become 33 to 63, and 48 to 67 become 84 to 103. Point 36, for instance,
// is 33 + 36 - 17 = 52.
int index106(int i68)
{
    return i68 < 17 ? 2 * i68 : (i68 < 48 ? 33 + i68 - 17 : 84 + i68 - 48);
}

// Fills face 0 in three forms that must agree: the 106 points in 0 to 1, the same points in
// pixels, and the 68 points picked from them.
AeFaceDetectInfo frontalFace(int faces)
{
    AeFaceDetectInfo info;
    aeFaceInfoReset(info);
    // The points below are written even for a count of 0, so the rows without a face test that the
    // count is obeyed, not that the points are missing.
    info.faceCount = faces;
    for (int k = 0; k < kAeRawLandmarks; ++k) {
        info.landmarks106[0][k] = kAeFrontalFace106[k];
        info.rawLandmarks[0][k]
            = { kAeFrontalFace106[k].x * kSize, kAeFrontalFace106[k].y * kSize };
    }
    for (int i = 0; i < kAeLandmarks68; ++i) {
        info.landmarks68[0][i] = kAeFrontalFace106[index106(i)];
    }
    return info;
}

// The picture's 68 landmarks as the frontal face's, and seven forehead points above them.
std::string contourUv(int numbers = 150)
{
    // 68 landmarks and 7 forehead points of two numbers each make 136 + 14 = 150.
    std::ostringstream out;
    for (int i = 0; i < 68; ++i) {
        const AeFacePoint p = kAeFrontalFace106[index106(i)];
        out << (i == 0 ? "" : ",") << p.x << "," << p.y;
    }
    // x runs from 0.3 to 0.7 in six equal steps at y = 0.15; the seventh point sits at 0.1.
    for (int i = 0; i < 7; ++i) {
        out << "," << 0.3f + 0.4f * float(i) / 6.0f << "," << (i == 6 ? 0.1f : 0.15f);
    }
    std::string text = out.str();
    // Fewer numbers: cut after the wanted count.
    size_t at = 0;
    // Each pass moves to the next comma, so after n passes the text before it holds n numbers. For
    // 149 the cut falls at the last comma and drops the final y. For 150 there is no such comma,
    // the search ends at npos and the whole text is returned.
    for (int n = 0; n < numbers && at != std::string::npos; ++n) {
        at = text.find(',', at + 1);
    }
    return at == std::string::npos ? text : text.substr(0, at);
}

// Puts all 219 points at the middle of the picture, so every triangle samples that one spot. That
// serves the flat test pictures; a picture with a pattern needs a real layout such as contourUv.
std::string cutoutUv()
{
    std::string out;
    for (int i = 0; i < 438; ++i) {
        out += i == 0 ? "0.5" : ",0.5";
    }
    return out;
}

// A pixel of the read-back, which shows the face mirrored against the landmarks' x.
struct Probe
{
    const char *name;
    int x, y;
};
// The nose lies inside the triangle 43, 82, 83 and the eye outside it, so the two together tell
// whether a mesh drew its own triangles or more than those.
const Probe kNose { "nose", 64, 54 };
const Probe kEye { "eye", 82, 46 };
const Probe kFar { "far", 5, 5 };

// Input is the untouched source pixel, Picture the mask blended over it, and Light the source plus
// the highlight that lit() works out.
enum class Want { Input, Picture, Light };
struct Expect
{
    Probe probe;
    Want want;
};

// One mask.json with the properties set on the effect, and the probes to check after a single
// draw.
struct MaskRow
{
    const char *name;
    const char *guid;
    std::string json;
    int faces;
    float alpha;
    int64_t clockMs; // -1: not set
    Colour picture; // what the mask draws where it lies
    std::vector<Expect> expect;
};
void PrintTo(const MaskRow &row, std::ostream *os)
{
    *os << row.name;
}

// The highlight of a normal map over the input at read-back pixel (x, y).
AeRgba lit(const AeRgba &in, const Colour &normal, int x, int y)
{
    // Takes the pixel's centre to the range -1 to 1: x = 64 gives 64.5 / 128 x 2 - 1 = 0.008.
    const float px = (x + 0.5f) / kSize * 2.0f - 1.0f;
    const float py = (y + 0.5f) / kSize * 2.0f - 1.0f;
    // Bytes 0 to 255 become -1 to 1. No byte lands on exactly 0, so the normal's length, a divisor
    // below, cannot be zero.
    float n[3]
        = { normal[0] / 255.0f * 2 - 1, normal[1] / 255.0f * 2 - 1, normal[2] / 255.0f * 2 - 1 };
    // The vector from the pixel to the point (0, 0.1), with a fixed depth of 0.15 that keeps its
    // length above zero too.
    float l[3] = { 0.0f - px, 0.1f - py, 0.5f - 0.35f };
    const float nl = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    const float ll = std::sqrt(l[0] * l[0] + l[1] * l[1] + l[2] * l[2]);
    // Cosine of the angle between the two vectors. For kFacing at the nose probe it is about 0.52,
    // which makes k below about 0.012.
    const float d = (n[0] * l[0] + n[1] * l[1] + n[2] * l[2]) / (nl * ll);
    // The clamp comes before the power: an even power would turn a negative cosine, a normal
    // facing away, into light.
    const float k = std::pow(std::max(d, 0.0f), 6.0f) * (normal[3] / 255.0f) * 0.6f;
    // Green gets twice the share of red and blue, and alpha rises as well. The sums stop at 1
    // because the target cannot hold more.
    return { std::min(1.0f, in.r + 0.5f * k), std::min(1.0f, in.g + 1.0f * k),
             std::min(1.0f, in.b + 0.5f * k), std::min(1.0f, in.a + 0.6f * k) };
}

// Owns the temporary folder, the input as a texture and as a CPU copy, the target and the effect.
// A test calls MakeEffect once and then Draw, which relies on the effect being there.
class MaskFace : public AeGLTest
{
protected:
    void SetUp() override
    {
        // The base class goes first here and last in TearDown, so it encloses every GL call this
        // fixture makes.
        AeGLTest::SetUp();
        registerEffectCatalog();
        char pattern[] = "/tmp/tst_aemaskface_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = std::string(pattern) + "/";
        m_input = input();
        m_texture = MakeTexture(m_input);
        m_textures.push_back(m_texture);
        ASSERT_TRUE(m_target.InitializeGL(kSize, kSize, AeDepth::None, AeStencil::None));
    }
    void TearDown() override
    {
        // The effect may be missing, when creation failed or when a test has already reset it.
        // Where it exists, its GL objects are released before it is destroyed.
        if (m_effect) {
            m_effect->ReleaseGL();
        }
        m_effect.reset();
        m_target.ReleaseGL();
        clearEffectCatalog();
        std::system(("rm -rf '" + m_folder + "'").c_str());
        AeGLTest::TearDown();
    }

    // Writes the pictures and mask.json, then creates the effect and sets it up: property 1 is the
    // folder, 3 the alpha and 2 the clock. The default clock of -1 means that property 2 is not
    // set at all.
    void MakeEffect(const char *guid, const std::string &json, float alpha = 1.0f,
                    int64_t clockMs = -1)
    {
        writePicture(m_folder + "paint.png", kPaint);
        writePicture(m_folder + "facing.png", kFacing);
        mkdir((m_folder + "seq").c_str(), 0700);
        // Writes seq/000.png to seq/002.png, the three-digit names that a sequence is looked up
        // by.
        for (int k = 0; k < 3; ++k) {
            char name[32];
            std::snprintf(name, sizeof name, "seq/%03d.png", k);
            writePicture(m_folder + name, frameColour(k));
        }
        // The files are complete on disk before property 1 names their folder to the effect.
        std::ofstream(m_folder + "mask.json") << json;
        m_effect.reset(createEffectById(guid, AeEffectLookup::Perform));
        ASSERT_TRUE(m_effect);
        EXPECT_EQ(m_effect->GetDetectFlag(), 0x101);
        ASSERT_TRUE(m_effect->NeedFaceInfo());
        // The size leaves out the terminating zero. The cast is needed only because the property
        // record holds a pointer to non-const data.
        const AePropData folder { false, AePropText, static_cast<int32_t>(m_folder.size()),
                                  const_cast<char *>(m_folder.data()) };
        ASSERT_TRUE(m_effect->SetProperty(1, &folder));
        const AePropData a { false, AePropFloat, sizeof alpha, &alpha };
        ASSERT_TRUE(m_effect->SetProperty(3, &a));
        if (clockMs != -1) {
            const AePropData clock { false, AePropInt64, sizeof clockMs, &clockMs };
            ASSERT_TRUE(m_effect->SetProperty(2, &clock));
        }
        // Comes after the properties, so the effect already has its folder and alpha when its GL
        // side is built.
        ASSERT_TRUE(m_effect->InitializeGL(false, kSize, kSize));
    }

    // Runs one frame and returns what landed in the target. The target starts out cleared, so
    // where a mask row expects the input, the effect itself must have drawn it there.
    AeCpuPicture Draw(const AeFaceDetectInfo &face)
    {
        // The effect is given a pointer. Callers pass a temporary, which lives until Draw has
        // returned and so covers the Render call.
        m_effect->SetFaceInfo(&face);
        m_target.Bind(AeClear::Clear);
        m_effect->Render(m_texture, 0, 2, 0);
        // Reads while the target is still bound; after Unbind the pixels would come from another
        // framebuffer.
        AeCpuPicture out = ReadBack(kSize, kSize);
        m_target.Unbind();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return out;
    }

    std::string m_folder;
    // The CPU copy of what m_texture holds, from which the expected colours are computed.
    AeCpuPicture m_input;
    GLuint m_texture = 0;
    AeFrameBuffer m_target;
    std::unique_ptr<AeEffectInterface> m_effect;
};

// Adds the row to the shared fixture, which leaves MaskFace itself usable for the tests without a
// table.
class MaskDraw : public MaskFace, public ::testing::WithParamInterface<MaskRow>
{
};

TEST_P(MaskDraw, LaysThePictureOntoTheFace)
{
    const MaskRow &row = GetParam();
    MakeEffect(row.guid, row.json, row.alpha, row.clockMs);
    const AeCpuPicture out = Draw(frontalFace(row.faces));
    for (const Expect &e : row.expect) {
        const AeRgba in = m_input.Texel(e.probe.x, e.probe.y);
        AeRgba want = in;
        if (e.want == Want::Picture) {
            const float a = row.alpha;
            // The share of the input that stays visible. With alpha 0.5 and the opaque kPaint it
            // is 0.5, so the nose's red becomes (200 + 104) / 2 = 152.
            const float keep = 1.0f - a * row.picture[3] / 255.0f;
            want = { row.picture[0] / 255.0f * a + in.r * keep,
                     row.picture[1] / 255.0f * a + in.g * keep,
                     row.picture[2] / 255.0f * a + in.b * keep, 1.0f };
        } else if (e.want == Want::Light) {
            want = lit(in, row.picture, e.probe.x, e.probe.y);
        }
        // The callback hands over the wanted colour and returns true for the probe alone, so a
        // single pixel is compared.
        EXPECT_TRUE(pictureMatches(out,
                                   [&](int x, int y, AeRgba &w) {
                                       w = want;
                                       return x == e.probe.x && y == e.probe.y;
                                   }))
            << "at the " << e.probe.name;
    }
}

const std::string kStill = R"("path":[{"p":"paint.png"}])";
// 1000 / (timescale x 24) = 100 ms a frame.
const std::string kSequence = R"("path":[{"p":"seq","s":3,"ext":"png","timescale":0.41666666667}])";
const std::string kNoseTriangle = R"("idx":[43,82,83])";

// The sequence shows a frame for 100 ms: at 250 ms it is at frame 2, and at 1020 ms at count 10,
// which wraps over three frames to 1. Index 219 is one past the last point of the custom mesh.
// Rows whose file is refused expect the plain input, not an empty target.
INSTANTIATE_TEST_SUITE_P(
    Table, MaskDraw,
    ::testing::Values(
        MaskRow { "Still",
                  kMaskFace,
                  R"({"uvpoints":[)" + contourUv() + "]," + kStill + "}",
                  1,
                  1.0f,
                  -1,
                  kPaint,
                  // The contour mesh's panel spans the picture's frame, past the corners.
                  { { kNose, Want::Picture }, { kEye, Want::Picture }, { kFar, Want::Picture } } },
        MaskRow { "HalfAlpha",
                  kMaskFace,
                  R"({"uvpoints":[)" + contourUv() + "]," + kStill + "}",
                  1,
                  0.5f,
                  -1,
                  kPaint,
                  { { kNose, Want::Picture } } },
        MaskRow { "NoFace",
                  kMaskFace,
                  R"({"uvpoints":[)" + contourUv() + "]," + kStill + "}",
                  0,
                  1.0f,
                  -1,
                  kPaint,
                  { { kNose, Want::Input } } },
        MaskRow { "NoPictures",
                  kMaskFace,
                  R"({"uvpoints":[)" + contourUv() + R"(],"path":[]})",
                  1,
                  1.0f,
                  -1,
                  kPaint,
                  { { kNose, Want::Input } } },
        MaskRow { "ShortUvDrawsNothing",
                  kMaskFace,
                  R"({"uvpoints":[)" + contourUv(149) + "]," + kStill + "}",
                  1,
                  1.0f,
                  -1,
                  kPaint,
                  { { kNose, Want::Input }, { kEye, Want::Input } } },
        MaskRow { "SequenceFrameByClock",
                  kMaskFace,
                  R"({"uvpoints":[)" + contourUv() + "]," + kSequence + "}",
                  1,
                  1.0f,
                  250,
                  frameColour(2),
                  { { kNose, Want::Picture } } },
        MaskRow { "SequenceWrapsRound",
                  kMaskFace,
                  R"({"uvpoints":[)" + contourUv() + "]," + kSequence + "}",
                  1,
                  1.0f,
                  1020,
                  frameColour(1),
                  { { kNose, Want::Picture } } },
        MaskRow { "CustomTriangles",
                  kCustomMaskFace,
                  R"({"uvpoints":[)" + cutoutUv() + "]," + kNoseTriangle + "," + kStill + "}",
                  1,
                  1.0f,
                  -1,
                  kPaint,
                  { { kNose, Want::Picture }, { kEye, Want::Input }, { kFar, Want::Input } } },
        MaskRow { "CustomIdxPastTheMeshDrawsNothing",
                  kCustomMaskFace,
                  R"({"uvpoints":[)" + cutoutUv() + R"(],"idx":[43,82,219],)" + kStill + "}",
                  1,
                  1.0f,
                  -1,
                  kPaint,
                  { { kNose, Want::Input } } },
        MaskRow { "NormalMapHighlight",
                  kNormalMaskFace,
                  R"({"uvpoints":[)" + cutoutUv() + "]," + kNoseTriangle
                      + R"(,"path":[{"p":"facing.png"}]})",
                  1,
                  1.0f,
                  -1,
                  kFacing,
                  { { kNose, Want::Light }, { kEye, Want::Input } } }),
    [](const ::testing::TestParamInfo<MaskRow> &info) { return info.param.name; });

// A folder whose mask.json is refused leaves nothing of the mask before it.
TEST_F(MaskFace, RefusedFileAfterAGoodOneDrawsNothing)
{
    MakeEffect(kCustomMaskFace,
               R"({"uvpoints":[)" + cutoutUv() + "]," + kNoseTriangle + "," + kStill + "}");
    AeCpuPicture out = Draw(frontalFace(1));
    // Proves that the mask was drawn at first; without this an effect that never draws would pass
    // the check at the end.
    EXPECT_EQ(out.At(kNose.x, kNose.y)[0], kPaint[0]);
    const std::string bad = m_folder + "bad/";
    ASSERT_EQ(mkdir(bad.c_str(), 0700), 0);
    // The layout is complete, but index 300 lies past the last point, 218, so the file as a whole
    // is refused.
    std::ofstream(bad + "mask.json") << R"({"uvpoints":[)" << cutoutUv()
                                     << R"(],"idx":[43,82,300],"path":[{"p":"../paint.png"}]})";
    const AePropData folder { false, AePropText, static_cast<int32_t>(bad.size()),
                              const_cast<char *>(bad.data()) };
    // The folder changes on an effect that is already initialised and has drawn, so the mask
    // loaded earlier has to go without a new InitializeGL.
    ASSERT_TRUE(m_effect->SetProperty(1, &folder));
    out = Draw(frontalFace(1));
    // The nose must be back to the input, which shows that neither the old triangles nor the old
    // picture are still in use.
    EXPECT_TRUE(pictureMatches(out, [&](int x, int y, AeRgba &w) {
        w = m_input.Texel(x, y);
        return x == kNose.x && y == kNose.y;
    }));
}

// MASKFACE places its picture by the picture's own landmarks: a picture whose left half is
// one colour and right half another, laid out as the frontal face, shows one colour at each
// eye (mirrored: the picture's left at the read-back's right).
TEST_F(MaskFace, TheContourLayoutPlacesThePictureByItsLandmarks)
{
    const Colour left { 230, 30, 40, 255 };
    const Colour right { 30, 60, 220, 255 };
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 8 * 8; ++i) {
        // i % 8 is the column, so columns 0 to 3 get one colour and 4 to 7 the other.
        const Colour &c = i % 8 < 4 ? left : right;
        pixels.insert(pixels.end(), c.begin(), c.end());
    }
    ASSERT_NE(stbi_write_png((m_folder + "halves.png").c_str(), 8, 8, 4, pixels.data(), 8 * 4), 0);
    MakeEffect(kMaskFace, R"({"uvpoints":[)" + contourUv() + R"(],"path":[{"p":"halves.png"}]})");
    const AeCpuPicture out = Draw(frontalFace(1));
    // The second eye is the first one mirrored about the middle: 128 - 82 = 46.
    const struct
    {
        Probe probe;
        const Colour &colour;
    } eyes[] = { { kEye, left }, { { "other eye", kSize - kEye.x, kEye.y }, right } };
    for (const auto &eye : eyes) {
        const uint8_t *p = out.At(eye.probe.x, eye.probe.y);
        // Compared byte for byte: an opaque picture at full alpha leaves nothing of the input, and
        // a sample near the seam between the halves would come out mixed.
        EXPECT_EQ(Colour(p, p + 4), eye.colour) << "at the " << eye.probe.name;
    }
}

// ReleaseGL with someone else's GL error pending logs it, clears it and still deletes the
// program and the mask's pictures.
TEST_F(MaskFace, ReleaseWithAPendingErrorStillDeletes)
{
    MakeEffect(kMaskFace, R"({"uvpoints":[)" + contourUv() + "]," + kStill + "}");
    Draw(frontalFace(1));
    std::vector<GLuint> before;
    // GL cannot list its textures, so the low names are tried one by one; this counts on the
    // driver handing out small numbers.
    for (GLuint name = 1; name < 256; ++name) {
        if (glIsTexture(name)) {
            before.push_back(name);
        }
    }
    // Read before the release, since the name is needed afterwards to ask GL about it.
    const GLuint program = dynamic_cast<AeBaseEffectGL &>(*m_effect).GetProgram();
    glEnable(0xFFFF); // GL_INVALID_ENUM, left pending
    m_effect->ReleaseGL();
    // GL keeps an error until someone reads it, so a clean result here means that ReleaseGL took
    // the pending one.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(LogContains("glGetError != GL_NO_ERROR"));
    // GL puts off deleting a program that is still current, so this also requires that the program
    // is no longer in use.
    EXPECT_FALSE(glIsProgram(program));
    int alive = 0;
    for (GLuint name : before) {
        alive += glIsTexture(name) ? 1 : 0;
    }
    EXPECT_EQ(alive, int(before.size()) - 1); // the picture; the test's input remains
    // Leaves TearDown no effect to release a second time.
    m_effect.reset();
}

// The face cut-out: the input where the first picture is opaque, nothing anywhere else;
// the single-face switch cuts out the first face only.
struct SegRow
{
    const char *name;
    int faces;
    int singleFace;
    uint8_t pictureAlpha;
    // Goes between the brackets of "idx" as it stands.
    const char *idx;
    bool firstCut;
    bool secondCut;
};
void PrintTo(const SegRow &row, std::ostream *os)
{
    *os << row.name;
}

class SegFace : public MaskFace, public ::testing::WithParamInterface<SegRow>
{
};

// The frontal face and, as face 1, the same face moved toward the left of the picture
// (mirrored: the right of the read-back).
AeFaceDetectInfo twoFaces(int faces)
{
    AeFaceDetectInfo info = frontalFace(faces);
    // Face 1 gets the 106 points and their pixel form; its 68 points stay as the reset left them.
    for (int k = 0; k < kAeRawLandmarks; ++k) {
        // The shift is 0.35 x 128 = 44.8 pixels. In the mirrored read-back it moves the nose from
        // 64 to about 109, the column probed for the second face.
        info.landmarks106[1][k] = { kAeFrontalFace106[k].x - 0.35f, kAeFrontalFace106[k].y };
        info.rawLandmarks[1][k]
            = { info.landmarks106[1][k].x * kSize, info.landmarks106[1][k].y * kSize };
    }
    return info;
}

TEST_P(SegFace, CutsTheInputOutByThePicturesAlpha)
{
    const SegRow &row = GetParam();
    // White with a chosen alpha, so only the alpha can change the result.
    const Colour cutter { 255, 255, 255, row.pictureAlpha };
    writePicture(m_folder + "cutter.png", cutter);
    MakeEffect("4B42C5BF-3810-42BE-BFDD-D55033EA62D5",
               R"({"uvpoints":[)" + cutoutUv() + R"(],"idx":[)" + row.idx
                   + R"(],"path":[{"p":"cutter.png"}]})");
    const AePropData single { false, AePropInt, sizeof row.singleFace,
                              const_cast<int *>(&row.singleFace) };
    ASSERT_TRUE(m_effect->SetProperty(4, &single));
    const AeCpuPicture out = Draw(twoFaces(row.faces));
    const float a = row.pictureAlpha / 255.0f;
    auto expectAt = [&](int px, int py, bool cut, const char *where) {
        const AeRgba in = m_input.Texel(px, py);
        // The picture's alpha scales the colour once and enters the result's alpha twice: 128
        // gives a = 0.502, so the colours are halved and the alpha is 0.252. Outside the cut the
        // cleared target must show, with no copy of the input as the masks leave.
        const AeRgba want = cut ? AeRgba { in.r * a, in.g * a, in.b * a, a * a }
                                : AeRgba { 0.0f, 0.0f, 0.0f, 0.0f };
        EXPECT_TRUE(pictureMatches(out, [&](int x, int y, AeRgba &w) {
            w = want;
            return x == px && y == py;
        })) << where;
    };
    expectAt(kNose.x, kNose.y, row.firstCut, "first face's nose");
    expectAt(109, kNose.y, row.secondCut, "second face's nose");
    expectAt(kFar.x, kFar.y, false, "far");
}

// TwoFaces and SingleFaceSwitch differ only in the switch, so the second nose going empty is its
// doing. NoFace and the refused index leave all three probes empty.
INSTANTIATE_TEST_SUITE_P(
    Table, SegFace,
    ::testing::Values(SegRow { "OpaquePicture", 1, 0, 255, "43,82,83", true, false },
                      SegRow { "HalfClearPicture", 1, 0, 128, "43,82,83", true, false },
                      SegRow { "TwoFaces", 2, 0, 255, "43,82,83", true, true },
                      SegRow { "SingleFaceSwitch", 2, 1, 255, "43,82,83", true, false },
                      SegRow { "NoFace", 0, 0, 255, "43,82,83", false, false },
                      SegRow { "IdxPastTheMeshDrawsNothing", 1, 0, 255, "43,82,219", false,
                               false }),
    [](const ::testing::TestParamInfo<SegRow> &info) { return info.param.name; });

} // namespace
