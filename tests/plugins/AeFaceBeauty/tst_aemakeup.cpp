// MAKEUP on a software GL context over the frontal face, with one solid makeup picture
// drawn by the test: each region is painted where it lies and nowhere else, lips follow
// their status and the mouth's openness, strengths and ratios scale the picture, the
// multiply layer matches the CPU's multiply, and the item sources (makeup.json, makeup
// text, the host's per-region files) load what they name.
#include "AeBlendReference.h"
#include "AeFrontalFace.h"
#include "AeGLTestFixture.h"

#include "effects/AeEffectGuids.h"
#include "engine/AeBaseEffectGL.h"
#include "engine/AeEffectCatalog.h"
#include "engine/AeFrameBuffer.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace AE_TL;

namespace {

constexpr int kSize = 128;
// The makeup picture, opaque.
constexpr uint8_t kPaint[4] = { 200, 60, 90, 255 };

// The ASSERT returns from this helper only; the calling test is marked as failed but carries on.
// The picture is 8 by 8 in a single colour, so a probe's expected value does not depend on which
// texel is sampled.
void writePicture(const std::string &path)
{
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 8 * 8; ++i) {
        pixels.insert(pixels.end(), kPaint, kPaint + 4);
    }
    ASSERT_NE(stbi_write_png(path.c_str(), 8, 8, 4, pixels.data(), 8 * 4), 0);
}

AeCpuPicture input()
{
    return AeCpuPicture::Make(kSize, kSize, [](int x, int y, uint8_t *p) {
        // Red runs from 40 to 167 along x and blue from 220 down to 93 along y, so nothing wraps
        // in a byte and a picture drawn mirrored or shifted gives other values at the probes.
        p[0] = static_cast<uint8_t>(40 + x);
        p[1] = 100;
        p[2] = static_cast<uint8_t>(220 - y);
        p[3] = 255;
    });
}

// A frontal face; the raw landmarks (pixels) give the mouth's openness: 0.12 as drawn,
// 0 with the inner lips closed.
AeFaceDetectInfo frontalFace(int faces, bool mouthOpen)
{
    // Only face 0 is filled in, and it is filled even when faces is 0. The row without a face
    // therefore depends on faceCount alone, not on empty landmarks.
    AeFaceDetectInfo info;
    aeFaceInfoReset(info);
    info.faceCount = faces;
    for (int k = 0; k < kAeRawLandmarks; ++k) {
        info.landmarks106[0][k] = kAeFrontalFace106[k];
        info.rawLandmarks[0][k]
            = { kAeFrontalFace106[k].x * kSize, kAeFrontalFace106[k].y * kSize };
    }
    for (int i = 0; i < kAeLandmarks68; ++i) {
        // Picks the 68 points out of the 106: the jaw takes every second point (16 gives 32), 17
        // to 47 become 33 to 63, and the mouth's 48 to 67 become 84 to 103.
        const int k = i < 17 ? 2 * i : (i < 48 ? 33 + i - 17 : 84 + i - 48);
        info.landmarks68[0][i] = kAeFrontalFace106[k];
    }
    if (!mouthOpen) {
        // The lower inner lip 103, 102, 101 onto the upper 97, 98, 99.
        for (int k = 101; k <= 103; ++k) {
            // 200 - k pairs the lips: 101 with 99, 102 with 98, 103 with 97. Only the raw
            // landmarks move. The normalised ones keep the drawn gap, so the mouth probe still
            // lies between the inner lips when the mouth counts as closed.
            info.rawLandmarks[0][k] = info.rawLandmarks[0][200 - k];
        }
    }
    return info;
}

// Read-back pixels (mirrored face: x = (1 - u) * size, y = v * size) inside each region.
struct Probe
{
    const char *name;
    int x, y;
};
// The probes are in mirrored read-back pixels. A brow probe at x = 83 belongs to u = 1 - 83 / 128,
// about 0.35, in the landmarks' space. Changing kSize would move every region away from its probe.
const Probe kLips { "lips", 64, 74 }; // upper lip
const Probe kMouth { "mouth", 64, 77 }; // between the inner lips
const Probe kBrow { "brow", 83, 35 };
const Probe kEye { "eye", 82, 46 };
const Probe kNose { "nose", 64, 54 };
const Probe kFar { "far", 5, 5 };

// How one layer of paint is laid on what is there: Over covers by the paint's alpha, Add keeps all
// of the ground, and Multiply goes through the reference blend.
enum class Op { Over, Add, Multiply };
struct Step
{
    Op op;
    float strength;
};
struct Expect
{
    Probe probe;
    // Applied in order, each step on the result of the one before, so the order matters when a
    // multiply and a normal item meet.
    std::vector<Step> steps; // none: the input
};

struct MakeupRow
{
    const char *name;
    const char *items; // the entries of "makeups"
    bool mouthOpen;
    int faces;
    float strength; // property 2
    // With -2 SetMakeupRatio is not called at all, so those rows draw with the ratios the effect
    // starts with.
    int ratioType; // SetMakeupRatio(ratioType, 0) unless -2
    std::vector<Expect> expect;
};
// GoogleTest finds this by the argument's type and prints the row's name in a failure; without it
// the parameter would show as raw bytes.
void PrintTo(const MakeupRow &row, std::ostream *os)
{
    *os << row.name;
}

// Works out on the CPU what a probe must show, starting from the input's texel. An empty list of
// steps returns that texel unchanged.
AeRgba expected(const AeRgba &in, const std::vector<Step> &steps)
{
    const AeRgba paint { kPaint[0] / 255.0f, kPaint[1] / 255.0f, kPaint[2] / 255.0f, 1.0f };
    // Looked up by name on the first call and kept for the later ones, since the static is
    // initialised once.
    static const AeBlendReference multiply = [] {
        for (const AeBlendRow &row : aeBlendRows()) {
            if (std::string(row.name) == "Multiply") {
                return row.reference;
            }
        }
        return AeBlendReference();
    }();
    AeRgba c = in;
    for (const Step &s : steps) {
        // The paint is opaque, so scaling all four channels by the strength gives a premultiplied
        // colour. At 0.3 red becomes 200 / 255 * 0.3, about 0.235, and alpha 0.3.
        const AeRgba p { paint.r * s.strength, paint.g * s.strength, paint.b * s.strength,
                         paint.a * s.strength };
        if (s.op == Op::Multiply) {
            c = multiply(c, p);
            continue;
        }
        // Over keeps 1 - alpha of the ground, 0.7 for a strength of 0.3, while Add keeps all of
        // it. The sums are capped at 1, as they are in an 8-bit target.
        const float keep = s.op == Op::Over ? 1.0f - p.a : 1.0f;
        c = { std::min(1.0f, p.r + c.r * keep), std::min(1.0f, p.g + c.g * keep),
              std::min(1.0f, p.b + c.b * keep), std::min(1.0f, p.a + c.a * keep) };
    }
    return c;
}

class Makeup : public AeGLTest
{
protected:
    // The base class goes first because the texture and the target below need its GL context, and
    // the catalogue must be registered before MakeEffect can create anything from it.
    void SetUp() override
    {
        AeGLTest::SetUp();
        registerEffectCatalog();
        // A writable array and not a literal pointer, because mkdtemp replaces the X characters in
        // place. The slash added below lets file names be appended directly.
        char pattern[] = "/tmp/tst_aemakeup_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = std::string(pattern) + "/";
        writePicture(m_folder + "paint.png");
        m_input = input();
        m_texture = MakeTexture(m_input);
        m_textures.push_back(m_texture);
        ASSERT_TRUE(m_target.InitializeGL(kSize, kSize, AeDepth::None, AeStencil::None));
    }
    // Undoes SetUp backwards: the effect and the target release their GL objects while the base
    // class still has its context, and the effect is gone before the catalogue is cleared.
    // m_effect can be null here, when a test let go of it or never made one.
    void TearDown() override
    {
        if (m_effect) {
            m_effect->ReleaseGL();
        }
        m_effect.reset();
        m_target.ReleaseGL();
        clearEffectCatalog();
        // With an error code remove_all reports a failure there instead of throwing out of
        // TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
        AeGLTest::TearDown();
    }

    // items is the inside of the "makeups" array, entries separated by commas and without
    // brackets. The temporary stream closes at the end of its statement, so the file is complete
    // when the path is returned.
    std::string Write(const std::string &name, const std::string &items)
    {
        const std::string path = m_folder + name;
        std::ofstream(path) << R"({"makeups":[)" << items << "]}";
        return path;
    }

    void MakeEffect()
    {
        m_effect.reset(createEffectById(kGuidMakeup, AeEffectLookup::Perform));
        ASSERT_TRUE(m_effect);
        EXPECT_EQ(m_effect->GetDetectFlag(), 0x101);
        ASSERT_TRUE(m_effect->NeedFaceInfo());
    }

    void SetText(int index, const std::string &text)
    {
        // The record points into the caller's string and gives its length without the terminator.
        // A temporary argument is enough, as it lives until this helper returns.
        const AePropData record { false, AePropText, static_cast<int32_t>(text.size()),
                                  const_cast<char *>(text.data()) };
        ASSERT_TRUE(m_effect->SetProperty(index, &record));
    }

    // Can be called several times in a test: GL is initialised on the first call only, and later
    // calls draw with the same effect. The face is handed over before either.
    AeCpuPicture Draw(const AeFaceDetectInfo &face)
    {
        m_effect->SetFaceInfo(&face);
        if (!dynamic_cast<AeBaseEffectGL &>(*m_effect).IsInitialised()) {
            EXPECT_TRUE(m_effect->InitializeGL(false, kSize, kSize));
        }
        m_target.Bind(AeClear::Clear);
        m_effect->Render(m_texture, 0, 2, 0);
        // Read while the target is still bound; after Unbind the pixels would come from another
        // framebuffer.
        AeCpuPicture out = ReadBack(kSize, kSize);
        m_target.Unbind();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return out;
    }

    // The callback says true for the probe's pixel alone, which confines the comparison to it. The
    // expected colour starts from the input at the same coordinates, as the effect changes colours
    // and not positions.
    void ExpectAt(const AeCpuPicture &out, const Expect &e)
    {
        const AeRgba want = expected(m_input.Texel(e.probe.x, e.probe.y), e.steps);
        EXPECT_TRUE(pictureMatches(out,
                                   [&](int x, int y, AeRgba &w) {
                                       w = want;
                                       return x == e.probe.x && y == e.probe.y;
                                   }))
            << "at the " << e.probe.name;
    }

    std::string m_folder;
    AeCpuPicture m_input;
    GLuint m_texture = 0;
    AeFrameBuffer m_target;
    std::unique_ptr<AeEffectInterface> m_effect;
};

class MakeupDraw : public Makeup, public ::testing::WithParamInterface<MakeupRow>
{
};

TEST_P(MakeupDraw, PaintsTheRegionsItNames)
{
    const MakeupRow &row = GetParam();
    // The file has to be there before property 1 is set, because setting the folder is what loads
    // it. Enabling is checked right after that, before anything is drawn.
    Write("makeup.json", row.items);
    MakeEffect();
    SetText(1, m_folder);
    ASSERT_TRUE(m_effect->IsMakeupEnable());
    const AePropData strength { false, AePropFloat, sizeof row.strength,
                                const_cast<float *>(&row.strength) };
    // Property 2 scales the whole makeup on top of each item's own alpha.
    ASSERT_TRUE(m_effect->SetProperty(2, &strength));
    if (row.ratioType != -2) {
        m_effect->SetMakeupRatio(row.ratioType, 0.0f);
    }
    const AeCpuPicture out = Draw(frontalFace(row.faces, row.mouthOpen));
    for (const Expect &e : row.expect) {
        ExpectAt(out, e);
    }
}

// Status 2 shows the lips with the mouth open and status 1 with it closed; the opposite state
// hides the item, as the rows below check both ways.
const char *const kLipsOpen = R"({"img":"paint.png","type":0,"status":2})";
const char *const kLipsClosed = R"({"img":"paint.png","type":0,"status":1})";
const char *const kFace = R"({"img":"paint.png","type":3})";
const Step kOver { Op::Over, 1.0f };

// An item's alpha and property 2 multiply: 0.5 * 0.6 gives the Over step of 0.3. The ratio rows
// both use a type 3 item, so a zero for type 3 hides it and a zero for type 1 does not. In the
// last row the brow lies inside the face region too, so it is multiplied first and then covered by
// half.
INSTANTIATE_TEST_SUITE_P(
    Table, MakeupDraw,
    ::testing::Values(
        MakeupRow { "OpenLipsWithTheMouthOpen",
                    kLipsOpen,
                    true,
                    1,
                    1.0f,
                    -2,
                    { { kLips, { kOver } }, { kMouth, { kOver } }, { kNose, {} }, { kFar, {} } } },
        MakeupRow { "OpenLipsHiddenWhenClosed",
                    kLipsOpen,
                    false,
                    1,
                    1.0f,
                    -2,
                    { { kLips, {} }, { kMouth, {} } } },
        MakeupRow { "ClosedLipsLeaveTheMouthOut",
                    kLipsClosed,
                    false,
                    1,
                    1.0f,
                    -2,
                    { { kLips, { kOver } }, { kMouth, {} }, { kNose, {} } } },
        MakeupRow { "ClosedLipsHiddenWhenOpen", kLipsClosed, true, 1, 1.0f, -2, { { kLips, {} } } },
        MakeupRow { "LipsWithoutStatusNeverShow",
                    R"({"img":"paint.png","type":0},{"img":"paint.png","type":0,"status":3})",
                    true,
                    1,
                    1.0f,
                    -2,
                    { { kLips, {} }, { kMouth, {} } } },
        MakeupRow { "Brows",
                    R"({"img":"paint.png","type":1})",
                    true,
                    1,
                    1.0f,
                    -2,
                    { { kBrow, { kOver } }, { kNose, {} }, { kLips, {} }, { kFar, {} } } },
        MakeupRow { "EyeShadow",
                    R"({"img":"paint.png","type":2})",
                    true,
                    1,
                    1.0f,
                    -2,
                    { { kEye, { kOver } }, { kNose, {} }, { kLips, {} } } },
        MakeupRow {
            "WholeFace",
            kFace,
            true,
            1,
            1.0f,
            -2,
            { { kNose, { kOver } }, { kEye, { kOver } }, { kLips, { kOver } }, { kFar, {} } } },
        MakeupRow { "NoFaceNoMakeup", kFace, true, 0, 1.0f, -2, { { kNose, {} } } },
        MakeupRow { "ItemAlphaTimesStrength",
                    R"({"img":"paint.png","type":3,"alpha":0.5})",
                    true,
                    1,
                    0.6f,
                    -2,
                    { { kNose, { { Op::Over, 0.3f } } } } },
        MakeupRow { "Additive",
                    R"({"img":"paint.png","type":3,"blend":16,"alpha":0.4})",
                    true,
                    1,
                    1.0f,
                    -2,
                    { { kNose, { { Op::Add, 0.4f } } }, { kFar, {} } } },
        MakeupRow { "RatioZeroHidesItsType", kFace, true, 1, 1.0f, 3, { { kNose, {} } } },
        MakeupRow { "RatioOfAnotherTypeKeeps", kFace, true, 1, 1.0f, 1, { { kNose, { kOver } } } },
        MakeupRow { "MultiplyLayer",
                    R"({"img":"paint.png","type":3,"blend":3,"alpha":0.7})",
                    true,
                    1,
                    1.0f,
                    -2,
                    { { kNose, { { Op::Multiply, 0.7f } } }, { kFar, {} } } },
        MakeupRow { "MultiplyUnderNormalItems",
                    R"({"img":"paint.png","type":3,"blend":3},)"
                    R"({"img":"paint.png","type":1,"alpha":0.5})",
                    true,
                    1,
                    1.0f,
                    -2,
                    { { kNose, { { Op::Multiply, 1.0f } } },
                      { kBrow, { { Op::Multiply, 1.0f }, { Op::Over, 0.5f } } },
                      { kFar, {} } } }),
    [](const ::testing::TestParamInfo<MakeupRow> &info) { return info.param.name; });

// Items through the host's makeup files: one per region, or one for all (type -1) that
// stands in for them while it is set; the pictures lie beside each file, wherever it is.
TEST_F(Makeup, HostFilesPerRegionOrOneForAll)
{
    MakeEffect();
    // The count without items is the baseline; the checks below look at the difference, so they
    // hold if the effect gains a fixed property.
    const int bare = m_effect->GetPropCount();
    const std::string other = m_folder + "other/";
    ASSERT_EQ(mkdir(other.c_str(), 0700), 0);
    // A second picture beside all.json, since that file's relative name is looked up in its own
    // folder and not in m_folder.
    writePicture(other + "paint.png");
    const std::string brows = Write("brows.json", R"({"img":"paint.png","type":1})");
    const std::string eyes
        = Write("eyes.json", R"({"img":"paint.png","type":2},{"img":"paint.png","type":2})");
    const std::string all = other + "all.json";
    std::ofstream(all) << R"({"makeups":[{"img":"paint.png","type":3,"alpha":0.5}]})";

    // 5 is not a region that takes items: the call is ignored, although the file itself is valid.
    m_effect->SetMakeupItem(5, brows.c_str());
    EXPECT_FALSE(m_effect->IsMakeupEnable());
    EXPECT_EQ(m_effect->GetPropCount(), bare);

    m_effect->SetMakeupItem(1, brows.c_str());
    m_effect->SetMakeupItem(2, eyes.c_str());
    EXPECT_TRUE(m_effect->IsMakeupEnable());
    // One item from the brows file and two from the eyes file make three.
    EXPECT_EQ(m_effect->GetPropCount(), bare + 3); // a strength per item
    AeCpuPicture out = Draw(frontalFace(1, true));
    ExpectAt(out, { kBrow, { kOver } });
    ExpectAt(out, { kNose, {} });

    m_effect->SetMakeupItem(-1, all.c_str());
    // The three region items are out and the single item of the file for all is in, so the count
    // falls to one above the baseline.
    EXPECT_EQ(m_effect->GetPropCount(), bare + 1);
    out = Draw(frontalFace(1, true));
    ExpectAt(out, { kNose, { { Op::Over, 0.5f } } });

    m_effect->SetMakeupItem(-1, "");
    // Three again without setting the region files anew: they were kept while the file for all
    // stood in for them.
    EXPECT_EQ(m_effect->GetPropCount(), bare + 3);
    out = Draw(frontalFace(1, true));
    ExpectAt(out, { kNose, {} });
    ExpectAt(out, { kBrow, { kOver } });
    std::remove(other.c_str());
}

// Pictures named by the folder's own makeup.json stay inside the folder; an unreadable
// makeup.json keeps what was loaded; makeup text that is not JSON loads nothing, and
// makeup text names its pictures by full paths.
TEST_F(Makeup, FolderNamesStayInsideAndBadFilesLoadNothing)
{
    // The picture really exists outside the folder, so its refusal cannot be put down to a missing
    // file.
    writePicture(m_folder + "../tst_aemakeup_outside.png");
    // Two ways out of the folder, a relative name and a full path that climbs back up with "..",
    // both of type 3. The third entry is a full path that stays inside and has type 1, so nose and
    // brow tell the refused from the accepted.
    Write("makeup.json",
          R"({"img":"../tst_aemakeup_outside.png","type":3},)"
          R"({"img":")"
              + m_folder
              + R"(../tst_aemakeup_outside.png","absolute":1,"type":3},)"
                R"({"img":")"
              + m_folder + R"(paint.png","absolute":1,"type":1})");
    MakeEffect();
    SetText(1, m_folder);
    // Removed here because it lies beside m_folder, where TearDown's remove_all does not reach,
    // and only after SetText has had its chance to load it.
    std::remove((m_folder + "../tst_aemakeup_outside.png").c_str());
    EXPECT_TRUE(LogContains("tst_aemakeup_outside.png refused"));
    const AeCpuPicture out = Draw(frontalFace(1, true));
    ExpectAt(out, { kNose, {} });
    ExpectAt(out, { kBrow, { kOver } });

    const int loaded = m_effect->GetPropCount();
    // There is no makeup.json in this folder, so the load fails and the earlier items stay, count
    // and all.
    SetText(1, m_folder + "missing/");
    EXPECT_TRUE(m_effect->IsMakeupEnable());
    EXPECT_EQ(m_effect->GetPropCount(), loaded);

    // Property 3 at 0 makes property 1 take makeup text instead of a folder.
    const AePropData textMode { false, AePropInt, sizeof(int32_t), new int32_t(0) };
    ASSERT_TRUE(m_effect->SetProperty(3, &textMode));
    // Deleted only once SetProperty has returned, and through the type it was allocated with.
    delete static_cast<int32_t *>(textMode.value);
    SetText(1, "makeups: none");
    // Unlike the missing folder, text that does not parse drops the items loaded before it.
    EXPECT_FALSE(m_effect->IsMakeupEnable());

    // Makeup text has no folder: a full path names a picture, a bare name cannot.
    SetText(1,
            R"({"makeups":[{"img":")" + m_folder
                + R"(paint.png","absolute":1,"type":1},{"img":"paint.png","type":3}]})");
    EXPECT_TRUE(m_effect->IsMakeupEnable());
    EXPECT_TRUE(LogContains("paint.png refused, only a full path names a picture"));
    const AeCpuPicture text = Draw(frontalFace(1, true));
    ExpectAt(text, { kBrow, { kOver } });
    ExpectAt(text, { kNose, {} });
}

// ReleaseGL with someone else's GL error pending logs it, clears it and still deletes the
// program and the item pictures.
TEST_F(Makeup, ReleaseWithAPendingErrorStillDeletes)
{
    Write("makeup.json", kFace);
    MakeEffect();
    SetText(1, m_folder);
    // This draw initialises GL, so that there are a program and textures to release.
    Draw(frontalFace(1, true));
    std::vector<GLuint> before;
    // glIsTexture is true only for names in use, so trying the small numbers lists the live
    // textures without asking the effect. The same names are tried again after the release.
    for (GLuint name = 1; name < 256; ++name) {
        if (glIsTexture(name)) {
            before.push_back(name);
        }
    }
    // Read before the release, while the effect still has its program to name.
    const GLuint program = dynamic_cast<AeBaseEffectGL &>(*m_effect).GetProgram();
    // The error stays pending until someone calls glGetError, so ReleaseGL meets it at its first
    // check.
    glEnable(0xFFFF); // GL_INVALID_ENUM, left pending
    m_effect->ReleaseGL();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(LogContains("glGetError != GL_NO_ERROR"));
    EXPECT_FALSE(glIsProgram(program));
    int alive = 0;
    for (GLuint name : before) {
        alive += glIsTexture(name) ? 1 : 0;
    }
    // The item picture and the multiply layer are gone; the test's input remains.
    EXPECT_LE(alive, int(before.size()) - 2);
    // Dropped here so that TearDown finds no effect and does not call ReleaseGL a second time.
    m_effect.reset();
}

} // namespace
