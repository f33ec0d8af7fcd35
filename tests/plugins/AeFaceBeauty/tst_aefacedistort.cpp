// FACEDISTORT on a software GL context over a frontal face: neutral sliders redraw the
// face unchanged, the eye enlargement changes the eyes and nothing far from the face, no
// face draws the input, and ReleaseGL with someone else's GL error pending still deletes.
#include "AeFrontalFace.h"
#include "AeGLTestFixture.h"

#include "effects/AeEffectGuids.h"
#include "engine/AeBaseEffectGL.h"
#include "engine/AeEffectCatalog.h"
#include "engine/AeFrameBuffer.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>

using namespace AE_TL;

namespace {

constexpr int kW = 96;
constexpr int kH = 96;

// Red rises by 2 per column (40 to 230) and blue by 1 per row (100 to 195), so a sample moved by a
// whole pixel along either axis reads another colour, and neither ramp overflows its byte.
AeCpuPicture stripes()
{
    return AeCpuPicture::Make(kW, kH, [](int x, int y, uint8_t *p) {
        p[0] = static_cast<uint8_t>(40 + 2 * x);
        p[1] = static_cast<uint8_t>((y / 4) % 2 == 0 ? 60 : 200);
        p[2] = static_cast<uint8_t>(100 + y);
        p[3] = 255;
    });
}

// Slot 0 gets the landmarks whatever the count is, so the row without a face differs in faceCount
// alone.
AeFaceDetectInfo frontalFace(int faces)
{
    AeFaceDetectInfo info;
    aeFaceInfoReset(info);
    info.faceCount = faces;
    for (int k = 0; k < kAeRawLandmarks; ++k) {
        info.landmarks106[0][k] = kAeFrontalFace106[k];
    }
    // Seen "in the future": the ramp is 1 at once.
    info.firstSeenMs[0] = INT64_MAX;
    return info;
}

struct FaceRow
{
    const char *name;
    int faces;
    int slider; // 0: all neutral
    float value;
    bool eyesChange;
};
void PrintTo(const FaceRow &row, std::ostream *os)
{
    *os << row.name;
}

// Serves TEST_P and TEST_F alike; GetParam may be called only from the former.
class FaceDistort : public AeGLTest, public ::testing::WithParamInterface<FaceRow>
{
protected:
    void SetUp() override
    {
        AeGLTest::SetUp();
        // Clearing before registering starts each test from the same catalogue, whatever an
        // earlier one left registered.
        clearEffectCatalog();
        registerEffectCatalog();
    }
    void TearDown() override
    {
        clearEffectCatalog();
        AeGLTest::TearDown();
    }
};

TEST_P(FaceDistort, RedrawsTheFaceThroughTheMovedMesh)
{
    const FaceRow &row = GetParam();
    std::unique_ptr<AeEffectInterface> effect(
        createEffectById(kGuidFaceDistort, AeEffectLookup::Perform));
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->GetPropCount(), 17);
    EXPECT_EQ(effect->GetDetectFlag(), 0x101);
    // Slider 0 stands for "set nothing", so a table row cannot exercise property 0.
    if (row.slider > 0) {
        const AePropData record { false, AePropFloat, sizeof row.value,
                                  const_cast<float *>(&row.value) };
        ASSERT_TRUE(effect->SetProperty(row.slider, &record));
    }
    const AeFaceDetectInfo info = frontalFace(row.faces);
    effect->SetFaceInfo(&info);
    ASSERT_TRUE(effect->InitializeGL(false, kW, kH));
    const AeCpuPicture input = stripes();
    const GLuint texture = MakeTexture(input);
    m_textures.push_back(texture);
    AeFrameBuffer target;
    ASSERT_TRUE(target.InitializeGL(kW, kH, AeDepth::None, AeStencil::None));
    target.Bind(AeClear::Clear);
    effect->Render(texture, 0, 2, 0);
    // The call is given only a size, so it has to come while the target is still bound.
    const AeCpuPicture out = ReadBack(kW, kH);
    target.Unbind();
    target.ReleaseGL();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Far from the face (the frontal face spans x 0.2..0.8, y 0.26..0.75): the input.
    EXPECT_TRUE(pictureMatches(out, [&](int x, int y, AeRgba &want) {
        // Rows 0 to 10 and 86 to 95 remain to be compared, well clear of the face at about rows 25
        // to 72.
        if (y > 10 && y < kH - 10) {
            return false;
        }
        want = input.Texel(x, y);
        return true;
    }));
    // Around the eyes (mirrored: x 0.29..0.71, y 0.33..0.39).
    const bool eyesSame = pictureMatches(out, [&](int x, int y, AeRgba &want) {
        // On 96 pixels this keeps columns 24 to 72 and rows 29 to 40. The outcome goes into a bool
        // because some table rows want a mismatch.
        if (x < 0.25f * kW || x > 0.75f * kW || y < 0.3f * kH || y > 0.42f * kH) {
            return false;
        }
        want = input.Texel(x, y);
        return true;
    });
    EXPECT_EQ(!eyesSame, row.eyesChange) << row.name;
    effect->ReleaseGL();
}

// NoFace and BiggerEyes share slider and value, so only the face count can account for their
// different results.
INSTANTIATE_TEST_SUITE_P(Table, FaceDistort,
                         ::testing::Values(FaceRow { "DefaultsUnchanged", 1, 0, 0.0f, false },
                                           FaceRow { "NoFace", 0, 8, 1.0f, false },
                                           FaceRow { "BiggerEyes", 1, 8, 1.0f, true },
                                           FaceRow { "TiltedEyes", 1, 3, 1.0f, true }),
                         [](const ::testing::TestParamInfo<FaceRow> &info) {
                             return info.param.name;
                         });

TEST_F(FaceDistort, ReleaseWithAPendingErrorStillDeletes)
{
    std::unique_ptr<AeEffectInterface> effect(
        createEffectById(kGuidFaceDistort, AeEffectLookup::Perform));
    ASSERT_TRUE(effect);
    ASSERT_TRUE(effect->InitializeGL(false, kW, kH));
    // The program name is taken before the release so that glIsProgram can be asked about it
    // afterwards. The cast to a reference throws if the effect is of another class.
    const GLuint program = dynamic_cast<AeBaseEffectGL &>(*effect).GetProgram();
    ASSERT_TRUE(glIsProgram(program));
    // GL holds the error flag until glGetError reads it, so ReleaseGL starts with an error it did
    // not cause.
    glEnable(0x7FFF); // GL_INVALID_ENUM, someone else's
    effect->ReleaseGL();
    EXPECT_TRUE(LogContains("glGetError != GL_NO_ERROR"));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // GL keeps a deleted program alive while it is current, so this also requires that the program
    // is no longer in use.
    EXPECT_FALSE(glIsProgram(program));
    // Everything deleted: a second initialisation builds afresh.
    EXPECT_TRUE(effect->InitializeGL(false, kW, kH));
    effect->ReleaseGL();
}

} // namespace
