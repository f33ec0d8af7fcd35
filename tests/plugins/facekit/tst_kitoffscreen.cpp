// The face kit's off-screen rendering on Mesa under Xvfb: the render target, the copy
// program and its read-back, and the landmark stage's texture path.
#include "AeTestGLContext.h"
#include "FaceAlignmentTracker.h"
#include "KitCopyProgram.h"
#include "KitRenderTarget.h"
#include "KitTargetTextureReader.h"
#include "support/facekit/FrontalFaceFixture.h"

#include <GL/glew.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Draws a computed pixel pattern through the kit's copy program into off-screen targets and
// compares the bytes read back, then runs the landmark tracker on the same pattern as a texture
// and as plain pixels. The fixture's tests share this one GL context, made before the first of
// them and destroyed by the closing test. Because GL state outlives a test, SetUp returns to
// framebuffer 0 and empties the error queue, and TearDown deletes the textures a test made.
std::unique_ptr<AeTestGLContext> g_context;
// Doubles as a marker: once it holds text, creating the context has failed and is not tried again.
std::string g_contextError;

// Gives each channel its own dependence on position, so swapped channels, flipped rows and shifted
// columns change the bytes. Values wrap at 256: red at (91, 8) is 273 + 8 = 281, stored as 25.
// Alpha stays between 128 and 255.
uint8_t pattern(int x, int y, int channel)
{
    switch (channel) {
    case 0:
        return uint8_t((x * 3 + y) & 0xff);
    case 1:
        return uint8_t((y * 5 + 7) & 0xff);
    case 2:
        return uint8_t((x * y + 11) & 0xff);
    default:
        return uint8_t(255 - ((x + y) & 0x7f)); // alpha below one survives the copy too
    }
}

// Rows are packed without padding: channel c of pixel (x, y) is at (y * width + x) * 4 + c, the
// layout that expectPicture walks through.
std::vector<uint8_t> patternPixels(int width, int height)
{
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c)
                rgba[size_t((y * width + x) * 4 + c)] = pattern(x, y, c);
    return rgba;
}

class KitOffscreen : public ::testing::Test
{
protected:
    // Keeps the error text instead of failing here, so that SetUp can report it in each test that
    // needs the context.
    static void SetUpTestSuite()
    {
        if (g_context || !g_contextError.empty())
            return;
        g_context = std::make_unique<AeTestGLContext>();
        if (!g_context->Create()) {
            g_contextError = g_context->Error();
            g_context.reset();
        }
    }
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test draws without a
        // context.
        ASSERT_TRUE(g_context) << "GL context: " << g_contextError;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // glGetError hands out one recorded error per call, so it is repeated until none is left;
        // otherwise a test's closing check could report an error from an earlier test.
        while (glGetError() != GL_NO_ERROR) { }
    }
    void TearDown() override
    {
        // TearDown runs even when SetUp failed. The list is empty then, so GL is not called
        // without a context.
        if (!m_textures.empty())
            glDeleteTextures(GLsizei(m_textures.size()), m_textures.data());
    }

    // An RGBA texture of the pattern, row 0 first.
    GLuint makeTexture(int width, int height)
    {
        const std::vector<uint8_t> rgba = patternPixels(width, height);
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // GL's default minifying filter expects mipmaps. Only level 0 is uploaded, so without this
        // line the texture would be incomplete and could not be sampled properly.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Clamping keeps linear filtering at the border from blending in texels of the opposite
        // edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Upload alignment is context state; setting it to 1 makes the tightly packed rows right
        // whatever an earlier caller left behind.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     rgba.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        m_textures.push_back(texture);
        return texture;
    }

    std::vector<GLuint> m_textures;
};

// Asks GL for the size of the storage itself, so a target that merely updated its own numbers
// would not pass. Leaves no texture bound.
GLint textureWidth(GLuint texture)
{
    GLint width = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glBindTexture(GL_TEXTURE_2D, 0);
    return width;
}

TEST_F(KitOffscreen, TargetIsMadeOnceAndResized)
{
    KitRenderTarget target;
    EXPECT_FALSE(target.prepare(0, 144, KitRenderTarget::OwnTexture));
    EXPECT_FALSE(target.created());
    ASSERT_TRUE(target.prepare(256, 144, KitRenderTarget::OwnTexture));
    // The wide signed type leaves room for -1, meaning no texture, beside the full range of GL
    // names.
    const int64_t texture = target.texture();
    ASSERT_GE(texture, 0);
    EXPECT_EQ(textureWidth(GLuint(texture)), 256);
    ASSERT_TRUE(target.prepare(256, 144, KitRenderTarget::OwnTexture));
    EXPECT_EQ(target.texture(), texture);
    // A new size must give the existing texture new storage under the same name, so a name
    // obtained earlier remains valid after resizing.
    ASSERT_TRUE(target.prepare(320, 180, KitRenderTarget::OwnTexture));
    EXPECT_EQ(target.texture(), texture);
    EXPECT_EQ(textureWidth(GLuint(texture)), 320);
    EXPECT_EQ(target.height(), 180);
    target.release();
    EXPECT_FALSE(target.created());
    EXPECT_EQ(target.texture(), -1);
    EXPECT_FALSE(glIsTexture(GLuint(texture)));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Nests two targets of different sizes: the inner one must start out clear, then give back the
// framebuffer, viewport and clear colour that were in force, with the outer picture intact.
TEST_F(KitOffscreen, BindClearsAndUnbindRestores)
{
    KitRenderTarget outer, inner;
    ASSERT_TRUE(outer.prepare(32, 32, KitRenderTarget::OwnTexture));
    ASSERT_TRUE(inner.prepare(16, 8, KitRenderTarget::OwnTexture));
    outer.bind();
    GLint outerBinding = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &outerBinding);
    // A clear colour other than zero is needed here: if the inner target cleared with the caller's
    // colour, the pixel check below would see it.
    glClearColor(1, 0.5f, 0.25f, 1); // the caller's own clear colour
    glClear(GL_COLOR_BUFFER_BIT);
    inner.bind();
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 16);
    EXPECT_EQ(viewport[3], 8);
    // Starting from 9 shows that glReadPixels really wrote the zeros.
    uint8_t pixel[4] = { 9, 9, 9, 9 };
    glReadPixels(3, 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    // The bitwise OR is zero only if all four channels are.
    EXPECT_EQ(pixel[0] | pixel[1] | pixel[2] | pixel[3], 0) << "cleared to transparent black";
    GLfloat clearColour[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    EXPECT_EQ(clearColour[0], 1.0f) << "the caller's clear colour is given back";
    inner.unbind();
    GLint binding = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
    EXPECT_EQ(binding, outerBinding);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 32);
    glReadPixels(3, 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255) << "the outer target keeps its picture";
    outer.unbind();
    // The context is shared, so the clear colour goes back to GL's default before the next test.
    glClearColor(0, 0, 0, 0);
    inner.release();
    outer.release();
}

TEST_F(KitOffscreen, ShaderFailuresAreReported)
{
    // Each case pairs one stage that uses an undeclared name with the kit's own text for the other
    // stage, so the message must name the stage that is broken.
    struct Case
    {
        const char *name;
        std::string vertex, fragment;
        const char *message;
    } cases[] = {
        { "fragment", KitCopyProgram::vertexText(), "void main() { gl_FragColor = nope; }\n",
          "FaceDetect pixelShader loadShader Failed\n" },
        { "vertex", "void main() { gl_Position = nope; }\n", KitCopyProgram::fragmentText(),
          "FaceDetect vertexShader loadShader Failed\n" },
    };
    for (const Case &c : cases) {
        ::testing::internal::CaptureStdout();
        const unsigned program = KitCopyProgram::buildProgram(c.vertex, c.fragment);
        const std::string printed = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(program, 0u) << c.name;
        // Searches for the message instead of comparing the whole output, since other text may be
        // printed around it.
        EXPECT_NE(printed.find(c.message), std::string::npos) << c.name << ": " << printed;
    }
    // The counterpart: the kit's own two shaders must build. A location of -1 would mean that the
    // linked program has no such active input.
    KitCopyProgram copy;
    ASSERT_TRUE(copy.build());
    EXPECT_NE(copy.program(), 0u);
    EXPECT_GE(copy.positionLocation(), 0);
    EXPECT_GE(copy.textureCoordLocation(), 0);
    EXPECT_GE(copy.samplerLocation(), 0);
    copy.release();
}

// Reads the target back through the copy program; true when every byte is within
// `tolerance` of the expected picture.
void expectPicture(const KitImage &image, const std::vector<uint8_t> &expected, int tolerance)
{
    // Counts every byte out of tolerance but describes just the first five: 12 wrong bytes give
    // five messages, and the final check reports 12.
    int wrong = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        // Walks plane 0 as one unbroken run, so the image must have a stride of exactly width * 4.
        const int difference = std::abs(int(image.planes[0][i]) - int(expected[i]));
        if (difference > tolerance && wrong++ < 5)
            ADD_FAILURE() << "byte " << i << " (pixel " << i / 4 % size_t(image.width) << ", "
                          << i / 4 / size_t(image.width) << "): " << int(image.planes[0][i])
                          << " instead of " << int(expected[i]);
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(KitOffscreen, FullQuadReadBackEqualsTheSource)
{
    const int w = 96, h = 64;
    const GLuint source = makeTexture(w, h);
    KitCopyProgram copy;
    ASSERT_TRUE(copy.build());
    KitRenderTarget target;
    ASSERT_TRUE(target.prepare(w, h, KitRenderTarget::OwnTexture));
    KitImage image;
    image.width = w;
    image.height = h;
    image.format = KitFormatRGBA;
    ASSERT_EQ(allocateImage(&image), KitImageOk);
    // Corner (-1, -1) carries texture coordinate (0, 0), so texture row 0 lands at the bottom of
    // the target. GL reads rows from the bottom up, so the bytes come back in the source's order
    // without a flip.
    const float positions[8] = { -1, -1, 1, -1, -1, 1, 1, 1 };
    const float coords[8] = { 0, 0, 1, 0, 0, 1, 1, 1 };
    // The draw call is not told about the target; it works on whatever framebuffer is bound, so it
    // has to stay between bind and unbind.
    target.bind();
    EXPECT_EQ(copy.drawTexture(source, positions, coords, &image), 0);
    target.unbind();
    // Source and target have the same size, so each pixel samples the centre of one texel and even
    // linear filtering returns it unchanged; hence no tolerance.
    expectPicture(image, patternPixels(w, h), 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    freeImage(&image);
    target.release();
    copy.release();
}

TEST_F(KitOffscreen, TheTextureReaderGivesTheWholeTextureAndLeavesTheBindings)
{
    const int w = 40, h = 24;
    const GLuint source = makeTexture(w, h);
    KitTargetTextureReader reader;
    std::vector<uint8_t> rgba(size_t(w) * h * 4, 0);
    GLint viewportBefore[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewportBefore);
    const KitTexture texture { w, h, source, 1 };
    ASSERT_EQ(reader.read(texture, w, h, rgba.data()), KitTargetTextureReader::Ok);
    // Borrows the vector's memory just to reuse expectPicture. It must not go to freeImage,
    // because the vector owns the bytes.
    KitImage image;
    image.planes[0] = rgba.data();
    image.width = w;
    image.height = h;
    image.strides[0] = w * 4;
    image.format = KitFormatRGBA;
    expectPicture(image, patternPixels(w, h), 0);
    // A second read at another size reuses the reader.
    std::vector<uint8_t> half(size_t(w / 2) * (h / 2) * 4, 0);
    EXPECT_EQ(reader.read(texture, w / 2, h / 2, half.data()), KitTargetTextureReader::Ok);
    EXPECT_EQ(reader.read(texture, 0, h, half.data()), KitTargetTextureReader::BadSize);
    GLint framebuffer = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    // SetUp bound framebuffer 0, so finding it bound again shows that the reader put the binding
    // back.
    EXPECT_EQ(framebuffer, 0);
    GLint viewportAfter[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewportAfter);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(viewportAfter[i], viewportBefore[i]) << i;
    reader.release();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(KitOffscreen, FaceQuadFillsTheLowerLeftCorner)
{
    // A 112 x 112 box lands unscaled in the 112 x 112 read-back: row 0 is the box's top.
    const int w = 256, h = 192;
    const GLuint source = makeTexture(w, h);
    KitCopyProgram copy;
    ASSERT_TRUE(copy.build());
    KitRenderTarget target;
    ASSERT_TRUE(target.prepare(w, h, KitRenderTarget::OwnTexture));
    KitImage image;
    image.width = image.height = 112;
    image.format = KitFormatRGBA;
    ASSERT_EQ(allocateImage(&image), KitImageOk);
    // Edges in the order left, top, right, bottom: 128 - 16 and 120 - 8 are both 112, the size of
    // the read-back.
    const KitBox box { 16, 8, 128, 120 };
    float positions[8], coords[8];
    FaceAlignmentTracker::cropQuad(box, w, h, positions, coords);
    target.bind();
    copy.drawTexture(source, positions, coords, &image);
    target.unbind();
    // Pixel (0, 0) of the crop is pixel (16, 8) of the source, whose red is 16 * 3 + 8 = 56.
    std::vector<uint8_t> expected(112 * 112 * 4);
    for (int y = 0; y < 112; ++y)
        for (int x = 0; x < 112; ++x)
            for (int c = 0; c < 4; ++c)
                expected[size_t((y * 112 + x) * 4 + c)] = pattern(box.left + x, box.top + y, c);
    // One step per byte is allowed, as the crop is sampled with interpolated coordinates.
    expectPicture(image, expected, 1);
    freeImage(&image);
    target.release();
    copy.release();
}

// A landmark network that hands its input on: the first 196 values are the red channel
// of the crop's first two rows (over 255), so the points show what the stage cut out.
std::vector<uint8_t> passThroughModel()
{
    qvnntest::QvnnModelBuilder b(qvnntest::Float32);
    const uint16_t in = b.tensor("input", qvnntest::Input, 1, 3, 112, 112);
    const uint16_t out = b.tensor("output", qvnntest::Output, 1, 1, 1, 1);
    b.op(qvnntest::Copy, { in }, out);
    return b.blob();
}

// Results of one alignFace call, preset to values that a successful call would not leave in the
// landmarks or crop size, so a test can tell whether anything was written.
struct Output
{
    int32_t landmarks[2 * 106];
    int cropWidth = -7;
    int cropHeight = -7;
    uint8_t states[3] = { 9, 9, 9 };
    // A loop is needed because an initialiser of { -1 } would set the first element and leave the
    // others at 0.
    Output()
    {
        for (int32_t &v : landmarks)
            v = -1;
    }
};

TEST_F(KitOffscreen, TexturePathCutsWhatThePixelPathCuts)
{
    const int w = 256, h = 192;
    const GLuint source = makeTexture(w, h);
    std::vector<uint8_t> pixels = patternPixels(w, h);
    // Points into the pixels vector and owns nothing, so it is not passed to freeImage.
    KitImage frame;
    frame.planes[0] = pixels.data();
    frame.width = w;
    frame.height = h;
    frame.format = KitFormatRGBA;
    KitTexture texture;
    texture.width = w;
    texture.height = h;
    texture.name = source;

    const std::vector<uint8_t> model = passThroughModel();
    FaceAlignmentTracker tracker;
    ASSERT_EQ(tracker.load(model.data(), unsigned(model.size())), FaceAlignmentTracker::LoadOk);
    Output fromTexture, fromPixels;
    // (17, 9) is aligned down to (16, 8): the same 112 x 112 box as on the pixel path.
    ASSERT_EQ(tracker.alignFace(&texture, 0, { 17, 9, 129, 121 }, fromTexture.landmarks,
                                &fromTexture.cropWidth, &fromTexture.cropHeight,
                                fromTexture.states),
              FaceAlignmentTracker::AlignOk);
    // Copied because points() refers to the tracker's own buffer, which the second alignFace call
    // fills anew.
    const std::vector<float> texturePoints(tracker.points(), tracker.points() + 2 * 106);
    ASSERT_EQ(tracker.alignFace(&frame, 0, { 16, 8, 128, 120 }, fromPixels.landmarks,
                                &fromPixels.cropWidth, &fromPixels.cropHeight, fromPixels.states),
              FaceAlignmentTracker::AlignOk);
    EXPECT_EQ(fromTexture.cropWidth, 112);
    EXPECT_EQ(fromTexture.cropHeight, 112);
    // Kit points 0 to 37 are network points 0 to 37: the red bytes of row 0, columns 0-75.
    for (int i = 0; i < 76; ++i) {
        // Column 0 expects 56 / 255. Red wraps from 254 at source column 82 to 1 at column 83, so
        // sampling that drifts off the texel centres would show clearly there.
        const float expected = float(pattern(16 + i, 8, 0)) / 255.0f;
        EXPECT_NEAR(texturePoints[size_t(i)], expected, 1.5f / 255.0f) << "column " << i;
        // The pixel path does not pass through a drawn target, so it must match to within half a
        // byte step; the texture path above is allowed one step more.
        EXPECT_NEAR(tracker.points()[i], expected, 0.5f / 255.0f) << "column " << i;
    }
    // One byte step moves a landmark by 112 / 255 = 0.44 pixel, which can carry it across a
    // whole-number boundary, so a difference of 1 is accepted.
    for (int i = 0; i < 2 * 106; ++i)
        EXPECT_NEAR(fromTexture.landmarks[i], fromPixels.landmarks[i], 1) << "value " << i;
    tracker.release();
}

TEST_F(KitOffscreen, TexturePathAlignsTheBoxAndSkipsEmptyOnes)
{
    const GLuint source = makeTexture(256, 192);
    KitTexture texture;
    texture.width = 256;
    texture.height = 192;
    texture.name = source;
    const std::vector<uint8_t> model = facekittest::frontalAlignerModel();
    FaceAlignmentTracker tracker;
    ASSERT_EQ(tracker.load(model.data(), unsigned(model.size())), FaceAlignmentTracker::LoadOk);

    Output out;
    // Each edge goes down to a multiple of 4: 13 to 12, 22 to 20, 117 to 116 and 130 to 128. The
    // size is 104 x 108 either way, so it is the offset in the landmarks that proves the aligned
    // box was used.
    ASSERT_EQ(tracker.alignFace(&texture, 0, { 13, 22, 117, 130 }, out.landmarks, &out.cropWidth,
                                &out.cropHeight, out.states),
              FaceAlignmentTracker::AlignOk);
    // Scaled by the aligned box (12, 20, 116, 128).
    EXPECT_EQ(out.cropWidth, 104);
    EXPECT_EQ(out.cropHeight, 108);
    const std::vector<float> p = facekittest::frontalFacePoints106();
    // Point k keeps x at 2k and y at 2k + 1. The cast drops the fraction, and the expected value
    // is computed in float too, so the comparison can be exact.
    EXPECT_EQ(out.landmarks[2 * 16], int32_t(p[2 * 16] * 104.0f + 12.0f));
    EXPECT_EQ(out.landmarks[2 * 16 + 1], int32_t(p[2 * 16 + 1] * 108.0f + 20.0f));

    // Corners 13 and 15 both align to 12: a box of no width, skipped.
    Output skipped;
    EXPECT_EQ(tracker.alignFace(&texture, 0, { 13, 22, 15, 130 }, skipped.landmarks,
                                &skipped.cropWidth, &skipped.cropHeight, skipped.states),
              FaceAlignmentTracker::AlignNoCrop);
    // A skipped box must leave the caller's landmarks and crop size untouched.
    EXPECT_EQ(skipped.landmarks[0], -1);
    EXPECT_EQ(skipped.cropWidth, -7);

    // A texture of no size cannot be drawn.
    KitTexture empty;
    // The name is a real texture and the box is usable, so the missing size is what makes the draw
    // fail.
    empty.name = source;
    Output none;
    EXPECT_EQ(tracker.alignFace(&empty, 0, { 13, 22, 117, 130 }, none.landmarks, &none.cropWidth,
                                &none.cropHeight, none.states),
              FaceAlignmentTracker::AlignDrawFailed);
    EXPECT_EQ(none.landmarks[0], -1);
    tracker.release();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// GoogleTest runs suites in the order they are defined unless told to shuffle, so this one, under
// its own name, follows the fixture's tests and their TearDown calls, which still need the
// context. If no context was made, the reset does nothing.
TEST(KitOffscreenEnd, ContextGoes)
{
    // Closing the display before the program ends keeps Mesa's teardown out of exit.
    g_context.reset();
}

} // namespace
