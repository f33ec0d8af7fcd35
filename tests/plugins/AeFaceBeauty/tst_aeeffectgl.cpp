// The effect base on GL: the copy effect, its coordinate sets, blend modes, building and
// releasing the program, and the uniforms a filter names for each build to look up.
#include "AeGLTestFixture.h"

#include "effects/AeEffectGuids.h"
#include "engine/AeBaseEffectGL.h"
#include "engine/AeFrameBuffer.h"

#include <memory>

using namespace AE_TL;

namespace {

// Each test builds an effect derived from AeBaseEffectGL, draws a small known picture into an
// offscreen target and compares the pixels read back with values worked out on the CPU. The tests
// also follow the program through its life: InitializeGL builds it, Render uses it, and ReleaseGL
// or the destructor deletes it, after which it may be built again. A small tinting filter shows
// when uniform locations are written. The fixture owns the target and the input texture, and tests
// that change the clear colour set it back.
constexpr int kSize = 16;

// A picture whose every pixel differs: red by column, green by row.
AeCpuPicture gradient()
{
    // Steps of 16 keep neighbours far apart, so a picture that is shifted or flipped by one pixel
    // can't pass as rounding. The largest value is 15 * 16 + 8 = 248, which fits a byte.
    return AeCpuPicture::Make(kSize, kSize, [](int x, int y, uint8_t *p) {
        p[0] = static_cast<uint8_t>(x * 16 + 8);
        p[1] = static_cast<uint8_t>(y * 16 + 8);
        p[2] = 77;
        p[3] = 255;
    });
}

class AeEffectGL : public AeGLTest
{
protected:
    void SetUp() override
    {
        AeGLTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running without a target.
        ASSERT_TRUE(m_target.InitializeGL(kSize, kSize, AeDepth::None, AeStencil::None));
        m_input = gradient();
        m_texture = MakeTexture(m_input);
        m_textures.push_back(m_texture);
    }
    void TearDown() override
    {
        // Released before the base fixture goes, while the context is still there.
        m_target.ReleaseGL();
        AeGLTest::TearDown();
    }
    // Clears with the current clear colour, so a test that changes it must restore it before the
    // next Draw.
    AeCpuPicture Draw(AeEffectInterface &effect, int texCoordSet)
    {
        m_target.Bind(AeClear::Clear);
        effect.Render(m_texture, 0, texCoordSet, 0);
        AeCpuPicture out = ReadBack(kSize, kSize);
        m_target.Unbind();
        return out;
    }

    AeFrameBuffer m_target;
    AeCpuPicture m_input;
    GLuint m_texture = 0;
};

const char *const kTintShader = "precision highp float;\n"
                                "varying highp vec2 vTextureCoord;\n"
                                "uniform sampler2D uTexture;\n"
                                "uniform vec4 uTint;\n"
                                "void main()\n"
                                "{\n"
                                "    gl_FragColor = texture2D(uTexture, vTextureCoord) * uTint;\n"
                                "}\n";

// A filter that names one uniform of its shader and one that no shader of it has.
class TintEffect : public AeBaseEffectGL
{
public:
    explicit TintEffect(const char *fragmentShader)
        : AeBaseEffectGL(kGuidBase)
    {
        // Set before InitializeGL, which builds the program from this text.
        m_fragmentShader = fragmentShader;
        AddUniform("uTint", &tint);
        AddUniform("uMissing", &missing);
    }
    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override
    {
        // The base binds the texture first. glUniform4f acts on the program in use, so this relies
        // on being called during a draw, and the tint is set again for each one.
        AeBaseEffectGL::BindInputTexture(texture, secondTexture);
        glUniform4f(tint, 0.0f, 1.0f, 0.0f, 1.0f);
    }

    // GL's own value for "no such uniform"; setting a uniform at -1 is ignored without an error.
    GLint tint = -1;
    GLint missing = -1;
};

} // namespace

TEST_F(AeEffectGL, CopyEffectFollowsTheCoordinateSet)
{
    AeBaseEffectGL effect(kGuidBase);
    ASSERT_TRUE(effect.InitializeGL(false, kSize, kSize));
    // Sets 0 to 3 cover the four combinations of mirrored columns and reversed rows. 7 and -1 are
    // out of range and must draw like set 0. When mirrored, column 0 shows input column 15, which
    // has red 248.
    const struct
    {
        int set;
        bool mirrored;
        bool rowsReversed;
    } rows[] = { { 2, false, false }, { 3, true, false }, { 0, false, true },
                 { 1, true, true },   { 7, false, true }, { -1, false, true } };
    for (const auto &row : rows) {
        const AeCpuPicture out = Draw(effect, row.set);
        EXPECT_TRUE(pictureMatches(out,
                                   [&](int x, int y, AeRgba &want) {
                                       want = m_input.Texel(row.mirrored ? kSize - 1 - x : x,
                                                            row.rowsReversed ? kSize - 1 - y : y);
                                       return true;
                                   }))
            << "coordinate set " << row.set;
    }
    effect.ReleaseGL();
}

TEST_F(AeEffectGL, BlendModeSixteenAddsAndOthersComposite)
{
    // Half-transparent premultiplied input over a grey target.
    const AeCpuPicture half = AeCpuPicture::Make(kSize, kSize, [](int, int, uint8_t *p) {
        p[0] = 100;
        p[1] = 0;
        p[2] = 50;
        p[3] = 128;
    });
    const GLuint texture = MakeTexture(half);
    m_textures.push_back(texture);
    // 16 is the one mode here that adds; 0 and 3 both composite. For red, compositing gives
    // 100/255 + 0.4 * (1 - 128/255) = 0.591, about 151, while adding gives 100/255 + 0.4 = 0.792,
    // about 202. No sum passes 1, so clamping can't hide a difference.
    const struct
    {
        int32_t blendMode;
        bool additive;
    } rows[] = { { 0, false }, { 16, true }, { 3, false } };
    for (const auto &row : rows) {
        AeBaseEffectGL effect(kGuidBase);
        // The record takes a pointer that isn't const although the row is, so nothing may write
        // through it.
        const AePropData mode { false, AePropInt, 4, const_cast<int32_t *>(&row.blendMode) };
        ASSERT_TRUE(effect.SetProperty(0, &mode));
        ASSERT_TRUE(effect.InitializeGL(false, kSize, kSize));
        // Set before Bind, which does the clearing. 0.4 is exactly 102 of 255, so storing the grey
        // loses nothing.
        glClearColor(0.4f, 0.4f, 0.4f, 0.4f);
        m_target.Bind(AeClear::Clear);
        effect.Render(texture, 0, 2, 0);
        const AeCpuPicture out = ReadBack(kSize, kSize);
        m_target.Unbind();
        glClearColor(0, 0, 0, 0);
        EXPECT_FALSE(glIsEnabled(GL_BLEND)); // EndDraw leaves blending off
        EXPECT_TRUE(pictureMatches(out,
                                   [&](int x, int y, AeRgba &want) {
                                       const AeRgba src = half.Texel(x, y);
                                       const float keep = row.additive ? 1.0f : 1.0f - src.a;
                                       want = { src.r + 0.4f * keep, src.g + 0.4f * keep,
                                                src.b + 0.4f * keep, src.a + 0.4f * keep };
                                       return true;
                                   }))
            << "blend mode " << row.blendMode;
        effect.ReleaseGL();
    }
}

TEST_F(AeEffectGL, InitialiseOnceAndRefuseEmptySizes)
{
    AeBaseEffectGL effect(kGuidBase);
    // The height is valid, so the zero width alone causes the refusal. A refused size must not
    // spoil the object, which is initialised properly further down.
    EXPECT_FALSE(effect.InitializeGL(false, 0, 720));
    EXPECT_FALSE(effect.IsInitialised());
    // Render before a successful initialisation draws nothing.
    const AeCpuPicture nothing = Draw(effect, 2);
    EXPECT_TRUE(pictureMatches(nothing, [](int, int, AeRgba &want) {
        want = { 0, 0, 0, 0 };
        return true;
    }));

    ASSERT_TRUE(effect.InitializeGL(false, kSize, kSize));
    const GLuint program = effect.GetProgram();
    // A second call returns false even though the effect is usable, so false alone doesn't mean
    // that there is no program.
    EXPECT_FALSE(effect.InitializeGL(false, 32, 32));
    EXPECT_EQ(effect.GetProgram(), program); // nothing rebuilt
    effect.ReleaseGL();
    EXPECT_FALSE(glIsProgram(program));
    ASSERT_TRUE(effect.InitializeGL(false, kSize, kSize)); // may be built again
    effect.ReleaseGL();
}

TEST_F(AeEffectGL, ExternalTextureInputRewritesTheSampler)
{
    AeBaseEffectGL effect(kGuidBase);
    // The result is ignored because the build may fail here. What counts is the shader text, which
    // is rewritten before it is compiled.
    effect.InitializeGL(true, kSize, kSize); // desktop GL has no external sampler
    // A reference, so the checks after the second call see the text as it is then.
    const std::string &text = effect.GetFragmentShader();
    // rfind with position 0 tests for a prefix. GLSL wants #extension lines ahead of other code,
    // so the line has to come first.
    EXPECT_EQ(text.rfind("#extension GL_OES_EGL_image_external : require\n", 0), 0u);
    EXPECT_NE(text.find("uniform samplerExternalOES uTexture;"), std::string::npos);
    EXPECT_EQ(text.find("uniform sampler2D uTexture;"), std::string::npos);
    effect.InitializeGL(true, kSize, kSize);
    // The search starts at 1 to pass over the line at the very start; a second rewrite would have
    // put another one behind it.
    EXPECT_EQ(text.find("#extension", 1), std::string::npos); // rewritten once
    effect.ReleaseGL();
}

TEST_F(AeEffectGL, ReleaseDeletesTheProgramEvenWithAPendingError)
{
    AeBaseEffectGL effect(kGuidBase);
    ASSERT_TRUE(effect.InitializeGL(false, kSize, kSize));
    const GLuint program = effect.GetProgram();
    // An invalid enum raises a GL error that stays set until someone reads it. ReleaseGL has to
    // log it and still delete the program.
    glEnable(0xFFFF); // someone else's error is pending
    effect.ReleaseGL();
    EXPECT_TRUE(LogContains("Error in AeBaseEffectGL::ReleaseGL() glGetError != GL_NO_ERROR"));
    EXPECT_FALSE(effect.IsInitialised());
    // glIsProgram stays true for a deleted program that is still in use, so this also shows that
    // it isn't left current.
    EXPECT_FALSE(glIsProgram(program));
}

TEST_F(AeEffectGL, DestroyingAnInitialisedEffectDeletesItsProgram)
{
    std::unique_ptr<AeBaseEffectGL> effect(new AeBaseEffectGL(kGuidBase));
    ASSERT_TRUE(effect->InitializeGL(false, kSize, kSize));
    // The name is kept aside because the effect is gone by the time it is checked.
    const GLuint program = effect->GetProgram();
    ASSERT_TRUE(glIsProgram(program));
    glEnable(0xFFFF);
    effect.reset();
    EXPECT_FALSE(glIsProgram(program));
}

TEST_F(AeEffectGL, NamedUniformsAreLookedUpByEachBuild)
{
    TintEffect effect(kTintShader);
    ASSERT_TRUE(effect.InitializeGL(false, kSize, kSize));
    EXPECT_GE(effect.tint, 0);
    EXPECT_EQ(effect.tint, glGetUniformLocation(effect.GetProgram(), "uTint"));
    EXPECT_EQ(effect.missing, -1);
    // The location found is the one the draw sets: only green passes.
    const AeCpuPicture out = Draw(effect, 2);
    EXPECT_TRUE(pictureMatches(out, [&](int x, int y, AeRgba &want) {
        want = m_input.Texel(x, y);
        want.r = 0;
        want.b = 0;
        return true;
    }));

    // A call that builds nothing looks nothing up.
    effect.tint = 99;
    effect.missing = 99;
    EXPECT_FALSE(effect.InitializeGL(false, 32, 32));
    EXPECT_EQ(effect.tint, 99);
    EXPECT_EQ(effect.missing, 99);
    // A new build does.
    effect.ReleaseGL();
    // A new program may place its uniforms elsewhere, so locations from the released one can't be
    // kept.
    ASSERT_TRUE(effect.InitializeGL(false, kSize, kSize));
    EXPECT_EQ(effect.tint, glGetUniformLocation(effect.GetProgram(), "uTint"));
    EXPECT_EQ(effect.missing, -1);
    effect.ReleaseGL();
}

TEST_F(AeEffectGL, AProgramThatDoesNotBuildLooksNothingUp)
{
    TintEffect effect("void main() { this is not a shader }\n");
    // The marker must outlast the failed build: locations are written only once there is a program
    // to ask.
    effect.tint = 99;
    EXPECT_FALSE(effect.InitializeGL(false, kSize, kSize));
    EXPECT_FALSE(effect.IsInitialised());
    EXPECT_EQ(effect.tint, 99);
}
