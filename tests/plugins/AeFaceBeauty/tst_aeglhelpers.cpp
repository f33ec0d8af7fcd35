// GL helpers and render targets on a software GL context: shader building with logged
// errors, textures, YUV matrices, targets and their pool.
#include "AeGLTestFixture.h"

#include "effects/AeEffectGuids.h"
#include "engine/AeBaseEffectGL.h"
#include "engine/AeFBOTex.h"
#include "engine/AeFrameBuffer.h"
#include "engine/AeFrameData.h"
#include "engine/AeGLUtils.h"
#include "engine/AeShaderText.h"
#include "engine/FrameBufferPool.h"

#include <cstdlib>
#include <cstring>
#include <memory>

using namespace AE_TL;

using AeGLHelpers = AeGLTest;
using AeRenderTargets = AeGLTest;

namespace {

// Exercises the GL helpers directly, without an effect: shader conversion and building, texture
// creation and upload, then frame buffers and the pool that recycles them. Many checks ask GL
// itself for its state, so they rely on which texture or framebuffer is bound at that moment. Log
// lines gathered by the fixture show why a build or a target failed. The pool test follows the
// same entries through acquiring, releasing by texture name and renewing, so its steps build on
// each other and cannot be reordered.
const char *const kPlainVertex
    = "attribute vec4 aPosition;\n"
      "attribute vec2 aTextureCoord;\n"
      "varying vec2 vTextureCoord;\n"
      "void main() { gl_Position = aPosition; vTextureCoord = aTextureCoord; }\n";

} // namespace

TEST_F(AeGLHelpers, RewrittenGlslEsCompilesOnDesktopGL)
{
    const struct
    {
        const char *name;
        AeShaderStage stage;
        const char *text;
    } rows[] = {
        { "vertex with precision qualifiers", AeShaderStage::Vertex,
          "attribute highp vec4 aPosition;\nattribute mediump vec2 aTextureCoord;\n"
          "varying lowp vec2 vTextureCoord;\nuniform highp mat4 uMatrix;\n"
          "void main() { gl_Position = uMatrix * aPosition; vTextureCoord = aTextureCoord; }\n" },
        { "fragment with precision highp", AeShaderStage::Fragment,
          "precision highp float;\nvarying highp vec2 vTextureCoord;\nuniform sampler2D uTexture;\n"
          "void main() { gl_FragColor = texture2D(uTexture, vTextureCoord); }\n" },
        { "fragment with precision mediump", AeShaderStage::Fragment,
          "precision mediump float;\nvarying lowp vec2 vTextureCoord;\nuniform sampler2D "
          "uTexture;\n"
          "uniform lowp float uAlpha;\n"
          "void main() { lowp vec4 c = texture2D(uTexture, vTextureCoord);"
          " gl_FragColor = c * uAlpha; }\n" },
        { "fragment with extra varyings", AeShaderStage::Fragment,
          "varying vec2 vTextureCoord;\nvarying highp float vDepth;\nuniform sampler2D uTexture;\n"
          "void main() { gl_FragColor = texture2D(uTexture, vTextureCoord) * vDepth; }\n" },
        { "default vertex shader", AeShaderStage::Vertex, kAeDefaultVertexShader },
        { "default fragment shader", AeShaderStage::Fragment, kAeDefaultFragmentShader },
    };
    for (const auto &row : rows) {
        // The rows are GLSL ES text, converted for the desktop compiler before loadShader sees
        // them; the converted text is printed on failure.
        const std::string desktop = convertShaderToDesktop(row.text, row.stage);
        const GLuint shader
            = loadShader(row.stage == AeShaderStage::Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER,
                         desktop.c_str());
        EXPECT_NE(shader, 0u) << row.name << "\n" << desktop;
        glDeleteShader(shader);
    }
    // Builds the blur for each count from 1 to 9, since the generated text depends on the number
    // of weights.
    for (int n = 1; n <= 9; ++n) {
        std::string blur;
        buildGaussianBlurShader(blur, 3.0f, n);
        const GLuint program = createProgram(kPlainVertex, blur.c_str());
        EXPECT_NE(program, 0u) << "blur of " << n << " weights\n" << blur;
        glDeleteProgram(program);
    }
}

TEST_F(AeGLHelpers, FailuresAnswerZeroAndLogTheDriversReason)
{
    const char *brokenFragment = "void main() { gl_FragColor = undefinedThing; }\n";
    // A broken vertex shader stops before the fragment shader is compiled.
    EXPECT_EQ(createProgram("void main() { gl_Position = nothing; }\n", brokenFragment), 0u);
    int compileErrors = 0;
    for (const std::string &line : LogLines()) {
        // Searching with rfind at position 0 is a starts-with test. Exactly one such line proves
        // that the broken fragment shader was not compiled as well.
        compileErrors += line.rfind("loadShader error ", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(compileErrors, 1);

    // Without this the message of the first failure would satisfy the next check.
    LogLines().clear();
    EXPECT_EQ(createProgram(kPlainVertex, brokenFragment), 0u);
    EXPECT_TRUE(LogContains("loadShader error "));

    // Both compile but do not link: one uniform name with two types.
    LogLines().clear();
    const char *vertexWithUniform
        = "attribute vec4 aPosition;\nuniform vec2 uShared;\n"
          "void main() { gl_Position = aPosition + vec4(uShared, 0.0, 0.0); }\n";
    const char *fragmentWithUniform = "varying vec2 vTextureCoord;\nuniform vec3 uShared;\n"
                                      "void main() { gl_FragColor = vec4(uShared, 1.0); }\n";
    EXPECT_EQ(createProgram(vertexWithUniform, fragmentWithUniform), 0u);
    EXPECT_TRUE(LogContains("createProgram error ")) << (LogLines().empty() ? "" : LogLines()[0]);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(AeGLHelpers, TexturesAreMadeLinearAndClampedAndDeletedOnce)
{
    GLuint texture = 0;
    createTexture(&texture);
    ASSERT_NE(texture, 0u);
    GLint value = 0;
    // Reads the bound texture, so createTexture has to leave the new one bound.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
    EXPECT_EQ(value, GL_LINEAR);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &value);
    EXPECT_EQ(value, GL_CLAMP_TO_EDGE);
    // A null picture allocates 8 by 4 texels without filling them. The 1 by 1 update that follows
    // must write into that storage; specifying the texture anew would make the width 1.
    uploadTexture(texture, nullptr, 8, 4, GL_RGBA, GL_RGBA);
    const uint8_t red[4] = { 255, 0, 0, 255 };
    updateTexture(texture, red, 1, 1, GL_RGBA);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &value);
    EXPECT_EQ(value, 8);

    // Takes the address because it also overwrites the name with kAeNoTexture, which turns a
    // second delete into a no-op.
    deleteTexture(&texture);
    EXPECT_EQ(texture, kAeNoTexture);
    deleteTexture(&texture); // -1: no GL call, no error
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(AeGLHelpers, YuvMatricesByColourSpace)
{
    const float *bt601 = getYUVMatrix(1);
    // Column-major mat3 times (1 - 0.0625, 0, 0).
    for (int row = 0; row < 3; ++row) {
        // Full luma without chroma must come out neutral: the three entries of the first column
        // are equal, each about 1.164, and 1.164 * 0.9375 = 1.091.
        EXPECT_NEAR(bt601[row] * (1.0f - 0.0625f), 1.091f, 0.0005f);
    }
    EXPECT_FLOAT_EQ(getYUVMatrix(2)[6], 1.4f);
    // Compares addresses: colour space 5 gets the very same table as 0.
    EXPECT_EQ(getYUVMatrix(5), getYUVMatrix(0));
    EXPECT_FLOAT_EQ(getYUVMatrix(5)[6], 1.793f);
}

TEST_F(AeGLHelpers, FrameDataUploadsInItsChannelOrder)
{
    // Decoded pixels in their one order (red, green, blue, alpha) reach GL unchanged.
    AeFrameData frame;
    frame.width = 2;
    frame.height = 1;
    const uint8_t bytes[8] = { 200, 10, 20, 255, 5, 100, 150, 255 };
    frame.pixels = std::malloc(8);
    std::memcpy(frame.pixels, bytes, 8);
    GLuint texture = 0;
    createTexture(&texture);
    m_textures.push_back(texture);
    ASSERT_TRUE(uploadFrameData(texture, frame));
    uint8_t back[8] = { 0 };
    // Reads the texture bound to GL_TEXTURE_2D, still the one created above.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, back);
    EXPECT_EQ(std::memcmp(back, bytes, 8), 0);

    AeFrameData empty;
    EXPECT_FALSE(uploadFrameData(texture, empty));
}

TEST_F(AeRenderTargets, InitialiseResizeAndRelease)
{
    AeFrameBuffer target;
    EXPECT_FALSE(target.InitializeGL(0, 16, AeDepth::None, AeStencil::None));
    EXPECT_TRUE(LogContains("InitializeGL failed w = 0, h = 0"));
    EXPECT_FALSE(target.initialised);

    ASSERT_TRUE(target.InitializeGL(32, 16, AeDepth::None, AeStencil::None));
    const GLuint texture = target.texture;
    EXPECT_TRUE(glIsFramebuffer(target.framebuffer));
    // Asking for the same size again must keep the existing texture.
    EXPECT_TRUE(target.InitializeGL(32, 16, AeDepth::None, AeStencil::None));
    EXPECT_EQ(target.texture, texture);

    // Another size re-specifies only the colour texture.
    ASSERT_TRUE(target.InitializeGL(64, 8, AeDepth::None, AeStencil::None));
    EXPECT_EQ(target.texture, texture);
    GLint width = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 64);

    // Saved before the release, so GL can still be asked whether the old objects exist.
    const GLuint framebuffer = target.framebuffer;
    // Marks the target as in use, so the later check shows that ReleaseGL itself makes it free
    // again.
    target.free = false;
    target.ReleaseGL();
    EXPECT_FALSE(target.initialised);
    EXPECT_TRUE(target.free);
    EXPECT_EQ(target.texture, kAeNoTexture);
    EXPECT_FALSE(glIsFramebuffer(framebuffer));
    EXPECT_FALSE(glIsTexture(texture));
}

TEST_F(AeRenderTargets, OversizedTargetIsMadeAfterItsWarning)
{
    AeFrameBuffer target;
    EXPECT_TRUE(target.InitializeGL(5000, 100, AeDepth::None, AeStencil::None));
    EXPECT_TRUE(LogContains("InitializeGL size too big warning w = 5000, h = 100"));
    target.ReleaseGL();
}

TEST_F(AeRenderTargets, BindClearsAndNests)
{
    AeFrameBuffer outer;
    AeFrameBuffer inner;
    ASSERT_TRUE(outer.InitializeGL(8, 8, AeDepth::None, AeStencil::None));
    ASSERT_TRUE(inner.InitializeGL(4, 4, AeDepth::Depth, AeStencil::Stencil));
    // A distinctive viewport that the last Unbind must bring back.
    glViewport(1, 2, 3, 4);

    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    outer.Bind(AeClear::Clear);
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), outer.framebuffer);

    // A second clear colour tells the targets apart: blue for the outer, green for the inner.
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    // Depth 0.25 and stencil 7 differ from the GL clear defaults of 1 and 0, so reading them back
    // proves that Bind clears these buffers too.
    glClearDepth(0.25);
    glClearStencil(7);
    inner.Bind(AeClear::Clear);
    GLint viewport[4] = { 0 };
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 4);
    AeCpuPicture picture = ReadBack(4, 4);
    EXPECT_EQ(picture.At(3, 3)[1], 255);
    float depth = 0;
    glReadPixels(0, 0, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_NEAR(depth, 0.25f, 1e-3f);
    GLint stencil = 0;
    glReadPixels(0, 0, 1, 1, GL_STENCIL_INDEX, GL_INT, &stencil);
    EXPECT_EQ(stencil, 7);
    // Unbind goes back to whatever was bound at Bind time, so nested targets are unbound innermost
    // first.
    inner.Unbind();

    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), outer.framebuffer);
    picture = ReadBack(8, 8);
    EXPECT_EQ(picture.At(7, 7)[2], 255); // the outer target kept its blue
    outer.Unbind();
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 1);
    EXPECT_EQ(viewport[3], 4);

    inner.ReleaseGL();
    outer.ReleaseGL();
    // Bind and Unbind of an uninitialised target do nothing.
    outer.Bind(AeClear::Clear);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
}

TEST_F(AeRenderTargets, PoolHandsBackReleasedTargets)
{
    FrameBufferPool pool;
    // Acquire hands out an entry marked as in use, so a second request of the same kind gets
    // another one.
    AeFrameBuffer *first = pool.Acquire(64, 32, AeDepth::None, AeStencil::None);
    AeFrameBuffer *second = pool.Acquire(64, 32, AeDepth::None, AeStencil::None);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_NE(first->texture, second->texture);
    EXPECT_FALSE(first->free);

    // The answer is the index of the freed entry, 0 for the first; the entry count can therefore
    // mean not found.
    EXPECT_EQ(pool.ReleaseByTexture(first->texture), 0u);
    EXPECT_EQ(pool.Acquire(64, 32, AeDepth::None, AeStencil::None), first);

    // Depth and no depth never share.
    pool.ReleaseByTexture(first->texture);
    // The first entry is free and has the right size, yet lacks depth, so a third entry is made.
    AeFrameBuffer *withDepth = pool.Acquire(64, 32, AeDepth::Depth, AeStencil::None);
    EXPECT_NE(withDepth, first);
    EXPECT_TRUE(withDepth->depth);
    pool.ReleaseByTexture(withDepth->texture);
    EXPECT_EQ(pool.Acquire(64, 32, AeDepth::None, AeStencil::None), first);
    EXPECT_EQ(pool.Acquire(64, 32, AeDepth::Depth, AeStencil::None), withDepth);
    // Six requests so far, three entries: the plain pair and the one with depth.
    EXPECT_EQ(pool.Size(), 3u);

    // An unknown texture frees nothing and answers the entry count.
    EXPECT_EQ(pool.ReleaseByTexture(123456u), 3u);

    // The last copy of a shared output texture frees its target.
    {
        // Destroying the AeFBOTex gives the texture back to the pool. Both pointers share one
        // object, so resetting the first must not do it yet.
        auto handle = std::make_shared<AeFBOTex>(second->texture, &pool);
        auto copy = handle;
        handle.reset();
        EXPECT_FALSE(second->free);
    }
    EXPECT_TRUE(second->free);
    {
        // Destroying a handle without a texture or without a pool must release nothing, so first
        // stays in use.
        AeFBOTex none(kAeNoTexture, &pool);
        AeFBOTex noPool(first->texture, nullptr);
    }
    // The pointer is still used here although the pool has grown since, so entries must keep their
    // address.
    EXPECT_FALSE(first->free);

    // Released GL state is made anew by the next request; the entries stay.
    const GLuint oldTexture = first->texture;
    // Drops the textures and framebuffers but keeps the records, so a record may exist without GL
    // objects until Acquire initialises it again.
    pool.ReleaseGL();
    EXPECT_EQ(pool.Size(), 3u);
    EXPECT_FALSE(glIsTexture(oldTexture));
    AeFrameBuffer *again = pool.Acquire(64, 32, AeDepth::None, AeStencil::None);
    EXPECT_TRUE(again->initialised);
    EXPECT_TRUE(glIsTexture(again->texture));
    pool.ReleaseGL();

    // A zero-size request still answers a record, in use and unusable.
    AeFrameBuffer *empty = pool.Acquire(0, 0, AeDepth::None, AeStencil::None);
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->initialised);
    EXPECT_FALSE(empty->free);
}
