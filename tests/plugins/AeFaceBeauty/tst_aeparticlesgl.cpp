// Particles on GL: an effect folder written by the test (particle.json and a sprite sheet of
// four coloured pictures) drawn over an input and compared with a CPU evaluation of the
// particle quad (within 2/255); touch-driven emitters start and stop with the touch.  The
// engine clock is the test's; each frame shows the step its previous frame asked for, so
// the tests draw until the picture shows what they wait for, a bounded number of times.
#include "AeGLTestFixture.h"
#include "AeTestClock.h"

#include "effects/AeEffectGuids.h"
#include "engine/AeEffectCatalog.h"
#include "engine/AeFrameBuffer.h"
#include "engine/AeGlobalState.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

using namespace AE_TL;

namespace {

constexpr int kSize = 64;
// Distance at which the view's 20 degrees span -1..1 vertically: tan(10 degrees) = 0.17633.
constexpr float kDepth = 5.6712818f;
constexpr int kPatienceFrames = 2000;

// The sheet's four pictures (2 x 2, row 0 on top): opaque red, green, blue and a
// half-transparent white, as stored and as decoded (colour multiplied by alpha).
const uint8_t kSheetFile[4][4]
    = { { 230, 20, 20, 255 }, { 20, 200, 40, 255 }, { 30, 40, 220, 255 }, { 255, 255, 255, 128 } };
const uint8_t kPictures[4][4]
    = { { 230, 20, 20, 255 }, { 20, 200, 40, 255 }, { 30, 40, 220, 255 }, { 127, 127, 127, 128 } };

void writeSheet(const std::string &path)
{
    const int side = 8;
    std::vector<uint8_t> pixels(static_cast<size_t>(side) * side * 4);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int picture = (y / 4) * 2 + x / 4;
            std::copy(kSheetFile[picture], kSheetFile[picture] + 4, &pixels[(y * side + x) * 4]);
        }
    }
    ASSERT_NE(stbi_write_png(path.c_str(), side, side, 4, pixels.data(), side * 4), 0);
}

AeCpuPicture grey()
{
    return AeCpuPicture::Make(kSize, kSize, [](int, int, uint8_t *p) {
        p[0] = p[1] = p[2] = 100;
        p[3] = 255;
    });
}

struct DrawRow
{
    const char *name;
    const char *emitter; // the emitter's members beyond rate, lifetime and position
    int pictures; // pictures in use
    int picture; // expected picture of the sheet
    float colour[4]; // the particle's colour
    bool additive;
    int64_t advanceMs; // clock advance after the birth
};

class AeParticleGL : public AeGLTest, public ::testing::WithParamInterface<DrawRow>
{
protected:
    void SetUp() override
    {
        AeGLTest::SetUp();
        std::srand(57);
        AeTestClock::setNowMs(m_now);
        registerEffectCatalog();
        char pattern[] = "/tmp/tst_aeparticlesgl_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = std::string(pattern) + "/";
        writeSheet(m_folder + "sheet.png");
        m_input = grey();
        m_texture = MakeTexture(m_input);
        m_textures.push_back(m_texture);
        ASSERT_TRUE(m_target.InitializeGL(kSize, kSize, AeDepth::None, AeStencil::None));
    }
    void TearDown() override
    {
        m_effect.reset();
        m_target.ReleaseGL();
        clearEffectCatalog();
        std::remove((m_folder + "particle.json").c_str());
        std::remove((m_folder + "sheet.png").c_str());
        std::remove(m_folder.c_str());
        AeGLTest::TearDown();
    }

    void MakeEffect(const std::string &emitter, int pictures = 4,
                    const std::string &sheetPath = "sheet.png")
    {
        std::ofstream(m_folder + "particle.json")
            << R"({"textures":[{"texid":"sheet","path":")" << sheetPath
            << R"(","sizex":2,"sizey":2,"num":)" << pictures
            << R"(,"duration":1,"seqmode":1}],"elements":[{"texid":"sheet",)" << emitter << "}]}";
        m_effect.reset(createEffectById(kGuidParticle, AeEffectLookup::Perform));
        ASSERT_TRUE(m_effect);
        const AePropData folder { false, AePropText, static_cast<int32_t>(m_folder.size()),
                                  const_cast<char *>(m_folder.data()) };
        ASSERT_TRUE(m_effect->SetProperty(1, &folder));
        ASSERT_TRUE(m_effect->InitializeGL(false, kSize, kSize));
    }

    AeCpuPicture Draw()
    {
        m_target.Bind(AeClear::Clear);
        m_effect->Render(m_texture, 0, 2, 0);
        AeCpuPicture out = ReadBack(kSize, kSize);
        m_target.Unbind();
        return out;
    }

    // Draws until the picture satisfies done (the worker's step has landed), at most a
    // bounded number of frames; the clock stands still meanwhile, so later steps are empty.
    bool DrawUntil(const std::function<bool(const AeCpuPicture &)> &done, AeCpuPicture &out)
    {
        for (int frame = 0; frame < kPatienceFrames; ++frame) {
            out = Draw();
            if (done(out)) {
                return true;
            }
            std::this_thread::yield();
        }
        return false;
    }

    void Advance(int64_t ms) { AeTestClock::setNowMs(m_now += ms); }

    bool Centre(const AeCpuPicture &picture, const AeRgba &want) const
    {
        const AeRgba got = picture.Texel(kSize / 2, kSize / 2);
        return std::fabs(got.r - want.r) <= 2.5f / 255 && std::fabs(got.g - want.g) <= 2.5f / 255
            && std::fabs(got.b - want.b) <= 2.5f / 255;
    }

    bool Background(const AeCpuPicture &picture) const
    {
        for (size_t i = 0; i < picture.rgba.size(); ++i) {
            if (picture.rgba[i] != m_input.rgba[i]) {
                return false;
            }
        }
        return true;
    }

    int64_t m_now = 1000;
    std::string m_folder;
    AeCpuPicture m_input;
    GLuint m_texture = 0;
    AeFrameBuffer m_target;
    std::unique_ptr<AeEffectInterface> m_effect;
};

AeRgba particleOver(const AeRgba &background, const uint8_t *sprite, const float *colour,
                    bool additive)
{
    const float s[4]
        = { sprite[0] / 255.0f * colour[0] * colour[3], sprite[1] / 255.0f * colour[1] * colour[3],
            sprite[2] / 255.0f * colour[2] * colour[3], sprite[3] / 255.0f * colour[3] };
    const float keep = additive ? 1.0f : 1.0f - s[3];
    auto mix = [&](float src, float dst) {
        return std::min(1.0f, src + dst * keep);
    };
    return { mix(s[0], background.r), mix(s[1], background.g), mix(s[2], background.b),
             mix(s[3], background.a) };
}

TEST_P(AeParticleGL, OneParticleDrawsItsPictureTintedOverTheInput)
{
    const DrawRow &row = GetParam();
    // One particle born in the first step (0.05 per ms over 20 ms), at the centre, size
    // 0.5: its quad covers the middle half of the output.
    MakeEffect(std::string(R"("generate":0.05,"lifetime":1000,"minpos":[0,0,-5.6712818],)"
                           R"("maxpos":[0,0,-5.6712818],"minstartsize":5,"maxstartsize":5,)"
                           R"("minendsize":5,"maxendsize":5,)")
                   + row.emitter,
               row.pictures);
    AeCpuPicture got;
    ASSERT_TRUE(Background(Draw())) << "nothing is born before the first step";
    Advance(20);
    const AeRgba want
        = particleOver(m_input.Texel(0, 0), kPictures[row.picture], row.colour, row.additive);
    if (row.advanceMs > 0) {
        ASSERT_TRUE(DrawUntil([&](const AeCpuPicture &p) { return !Background(p); }, got));
        Advance(row.advanceMs);
    }
    ASSERT_TRUE(DrawUntil([&](const AeCpuPicture &p) { return Centre(p, want); }, got))
        << "centre never showed the particle";
    EXPECT_TRUE(pictureMatches(got, [&](int x, int y, AeRgba &out) {
        const float edge
            = std::fabs(std::max(std::fabs(x + 0.5f - 32), std::fabs(y + 0.5f - 32)) - 16);
        // Sheet texels meet their neighbour picture's within 4 pixels of the quad's edge.
        if (edge < 5.0f) {
            return false;
        }
        const bool inside = std::fabs(x + 0.5f - 32) < 16 && std::fabs(y + 0.5f - 32) < 16;
        out = inside ? want : m_input.Texel(x, y);
        return true;
    }));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AeParticleGL,
    ::testing::Values(
        // The first picture: one picture in use, so the random pick is 0.
        DrawRow { "first_picture_over",
                  R"("mincolor":[1,1,1,1],"maxcolor":[1,1,1,1])",
                  1,
                  0,
                  { 1, 1, 1, 1 },
                  false,
                  0 },
        DrawRow { "tinted_half_transparent",
                  R"("mincolor":[1,0.5,1,0.5],"maxcolor":[1,0.5,1,0.5])",
                  1,
                  0,
                  { 1, 0.5f, 1, 0.5f },
                  false,
                  0 },
        DrawRow { "additive", R"("bm":16)", 1, 0, { 1, 1, 1, 1 }, true, 0 },
        // Held on the last picture (seqmode 1) once a few 1 ms pictures went by (19 ms:
        // too short for a second birth).
        DrawRow { "last_picture_held", R"("bm":0)", 4, 3, { 1, 1, 1, 1 }, false, 19 }),
    [](const ::testing::TestParamInfo<DrawRow> &info) { return info.param.name; });

TEST_F(AeParticleGL, SheetNamesLeavingTheFolderAreRefused)
{
    // The sheet beside the folder, named through "..": refused, the particle draws nothing.
    writeSheet(m_folder + "../tst_aeparticlesgl_outside.png");
    MakeEffect(R"("generate":0.05,"lifetime":1000,"minpos":[0,0,-5.6712818],)"
               R"("maxpos":[0,0,-5.6712818],"minstartsize":5,"maxstartsize":5)",
               1, "../tst_aeparticlesgl_outside.png");
    std::remove((m_folder + "../tst_aeparticlesgl_outside.png").c_str());
    EXPECT_TRUE(LogContains("leaves the template folder"));
    Advance(20);
    for (int frame = 0; frame < 20; ++frame) {
        EXPECT_TRUE(Background(Draw())) << "frame " << frame;
    }
}

TEST_F(AeParticleGL, TouchDrivenEmitterStopsOnReleaseAndStartsAgainOnTouch)
{
    // Short-lived particles: once the emitter stops, the output is the input again.
    MakeEffect(R"("generate":0.05,"lifetime":30,"active":1,"minpos":[0,0,-5.6712818],)"
               R"("maxpos":[0,0,-5.6712818],"minstartsize":5,"maxstartsize":5,)"
               R"("minendsize":5,"maxendsize":5)");
    AeGlobalState state;
    m_effect->SetGlobalState(&state);
    AeCpuPicture got;
    auto advanceUntil = [&](const std::function<bool(const AeCpuPicture &)> &done) {
        for (int frame = 0; frame < kPatienceFrames; ++frame) {
            Advance(20);
            got = Draw();
            if (done(got)) {
                return true;
            }
            std::this_thread::yield();
        }
        return false;
    };
    auto showsParticles = [&](const AeCpuPicture &p) {
        return !Background(p);
    };
    auto showsNone = [&](const AeCpuPicture &p) {
        return Background(p);
    };
    EXPECT_TRUE(advanceUntil(showsParticles)) << "emits from the start: nothing released yet";

    const AeTouchPoint point { 0.0f, 0.0f };
    state.PushTouch(&point, 1, 1, 0);
    EXPECT_TRUE(advanceUntil(showsNone)) << "a release stops the emitter";
    for (int frame = 0; frame < 10; ++frame) {
        Advance(20);
        EXPECT_TRUE(Background(Draw())) << "frame " << frame << " after the release";
    }
    state.PushTouch(&point, 1, 2, 0);
    EXPECT_TRUE(advanceUntil(showsParticles)) << "a move starts it again";
}

} // namespace
