// The QVRtcSuperResolution plug-in driven through the host on a hidden GL context:
// its output against the same table passes computed on the CPU.
#include "SuperResolutionBase.h"
#include "SuperResolutionTables.h"
#include "offscreenglcontext.h"
#include "plugincomponent.h"
#include "pluginlibrary.h"
#include "support/paths/envpath.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

using rtchost::ExportLookup;
using rtchost::PluginComponent;
using rtchost::PluginLibrary;

namespace {

// Doubles small grey pictures on the GPU through the plug-in and compares the result byte for byte
// with the same table lookups done on the CPU. A picture is uploaded into the red channel of a
// texture, the component hands back another texture, and that is read back into a picture. Rows go
// up and come back in the same order, so no flip is needed. Every GL step relies on the one shared
// context being current, which SetUp sees to before a test body runs.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> grey;
    uint8_t at(int x, int y) const { return grey[size_t(y) * width + x]; }
};

// The caller owns the returned texture and has to delete it.
GLuint uploadRed(const Picture &picture)
{
    std::vector<uint8_t> rgba(picture.grey.size() * 4, 0);
    for (size_t i = 0; i < picture.grey.size(); ++i) {
        rgba[4 * i] = picture.grey[i];
        rgba[4 * i + 1] = 200; // only red is read
        rgba[4 * i + 3] = 255;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter expects mipmaps; with only level 0 uploaded the texture would
    // be incomplete and would not sample properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width, picture.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, rgba.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

// The texture's size and its red channel, read through a framebuffer of our own.
Picture readRed(GLuint texture)
{
    Picture picture;
    glBindTexture(GL_TEXTURE_2D, texture);
    // The size comes from the texture itself and not from the plug-in's descriptor, so a wrongly
    // sized target shows up in the comparison.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &picture.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &picture.height);
    glBindTexture(GL_TEXTURE_2D, 0);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    std::vector<uint8_t> rgba(size_t(picture.width) * picture.height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, picture.width, picture.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // Back to the default framebuffer, so later drawing does not depend on this temporary one.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    picture.grey.resize(rgba.size() / 4);
    for (size_t i = 0; i < picture.grey.size(); ++i)
        picture.grey[i] = rgba[4 * i];
    return picture;
}

// The two passes on the CPU, from the library's own tables.
Picture cpuDouble(const Picture &in)
{
    // Coordinates outside the picture take the nearest border pixel, so corner windows still have
    // four values.
    auto pixel = [&](int x, int y) {
        x = std::min(std::max(x, 0), in.width - 1);
        y = std::min(std::max(y, 0), in.height - 1);
        return int(in.at(x, y));
    };
    // Four values of 0 to 15 form one index into entries of four bytes: p0 and p1 pick one of 256
    // rows, p2 and p3 one of 256 columns. Four twelves give row 16 * 12 + 12 = 204 and column 204.
    auto lookup = [](const unsigned char *table, int p0, int p1, int p2, int p3, int channel) {
        return int(
            table[(size_t(16 * p0 + p1) * 256 + size_t(16 * p2 + p3)) * 4 + size_t(channel)]);
    };
    // Per window the channel of the turned block that lands on output pixel k.
    const int order[4][4] = { { 0, 1, 2, 3 }, { 1, 3, 0, 2 }, { 3, 2, 1, 0 }, { 2, 0, 3, 1 } };
    Picture out;
    out.width = 2 * in.width;
    out.height = 2 * in.height;
    out.grey.resize(size_t(out.width) * out.height);
    for (int y = 0; y < in.height; ++y) {
        for (int x = 0; x < in.width; ++x) {
            const int a = pixel(x - 1, y - 1), b = pixel(x, y - 1), c = pixel(x + 1, y - 1);
            const int d = pixel(x - 1, y), e = pixel(x, y), f = pixel(x + 1, y);
            const int g = pixel(x - 1, y + 1), h = pixel(x, y + 1), i = pixel(x + 1, y + 1);
            // Four 2 x 2 windows around e, each turned a quarter from the last and each starting
            // with e itself.
            const int windows[4][4]
                = { { e, f, h, i }, { e, b, f, c }, { e, d, b, a }, { e, h, d, g } };
            for (int k = 0; k < 4; ++k) {
                int sum = 0;
                for (int w = 0; w < 4; ++w) {
                    const int *p = windows[w];
                    const int ch = order[w][k];
                    // Table A is indexed by the upper four bits and table B by the lower four: 200
                    // = 12 * 16 + 8 looks up 12 in A and 8 in B.
                    sum += lookup(qv_superresolution::kLutTableA, p[0] / 16, p[1] / 16, p[2] / 16,
                                  p[3] / 16, ch);
                    sum += lookup(qv_superresolution::kLutTableB, p[0] % 16, p[1] % 16, p[2] % 16,
                                  p[3] % 16, ch);
                }
                // Four windows times two tables make eight bytes, and 1024 is 128 for each. An
                // entry of 128 therefore adds nothing and a smaller one subtracts; the clamp keeps
                // the sum within a byte.
                const int value = std::min(std::max(sum - 1024, 0), 255);
                // k counts the output block row by row: 0 and 1 are the upper pair, 2 and 3 the
                // lower.
                out.grey[size_t(2 * y + k / 2) * out.width + size_t(2 * x + k % 2)]
                    = uint8_t(value);
            }
        }
    }
    return out;
}

class SuperResolution : public testing::Test
{
protected:
    // One context and one display connection for every test: Xvfb resets when its last
    // client leaves and refuses connections while it does.
    static void SetUpTestSuite() { s_context = new rtchost::OffscreenGlContext(16, 16); }
    static void TearDownTestSuite()
    {
        delete s_context;
        s_context = nullptr;
    }

    // The order matters: the context must be current before GL is used, and the library must be
    // loaded before a component can be made from its functions. A fatal failure here keeps the
    // test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(s_context->isValid()) << s_context->errorString();
        ASSERT_TRUE(s_context->makeCurrent());
        m_library = std::make_unique<PluginLibrary>(requiredEnvPath("QV_SUPERRES_PLUGIN"));
        ASSERT_TRUE(m_library->isLoaded()) << m_library->errorString();
        m_component = std::make_unique<PluginComponent>(
            m_library->functions(ExportLookup::Registry), "OMX.quorvel.superresolution.process");
        ASSERT_TRUE(m_component->isValid());
        // Loads the GL function pointers that this program's own helpers call, such as
        // glGenFramebuffers; it needs the current context.
        ASSERT_EQ(glewInit(), GLenum(GLEW_OK));
    }
    void TearDown() override
    {
        // The component goes first, because its code lives in the library that the next line
        // unloads.
        m_component.reset();
        m_library.reset();
    }

    Picture run(const Picture &in)
    {
        const GLuint texture = uploadRed(in);
        TextureFrameDesc input { texture, in.width, in.height };
        TextureFrameDesc output { 0, 0, 0 };
        EXPECT_EQ(m_component->processTexture(&input, &output), OMX_ErrorNone);
        EXPECT_NE(output.texture, texture);
        // Read back while the component still exists. Only the input texture is deleted here; the
        // output stays with the plug-in.
        const Picture result = readRed(output.texture);
        glDeleteTextures(1, &texture);
        return result;
    }

    static rtchost::OffscreenGlContext *s_context;
    std::unique_ptr<PluginLibrary> m_library;
    std::unique_ptr<PluginComponent> m_component;
};

rtchost::OffscreenGlContext *SuperResolution::s_context = nullptr;

Picture flat(int width, int height, uint8_t value)
{
    return Picture { width, height, std::vector<uint8_t>(size_t(width) * height, value) };
}

} // namespace

TEST_F(SuperResolution, AFlatPictureStaysFlatAtEveryLevel)
{
    // 15, 16 and 17 straddle the step where the upper four bits change and the lower four wrap to
    // 0; 0 and 255 are the ends of the clamp.
    for (int v : { 0, 1, 15, 16, 17, 128, 200, 254, 255 }) {
        const Picture in = flat(6, 4, uint8_t(v));
        const Picture out = run(in);
        ASSERT_EQ(out.width, 12);
        ASSERT_EQ(out.height, 8);
        EXPECT_EQ(out.grey, cpuDouble(in).grey) << "level " << v;
        // Comparing with the level itself as well catches an error that the GPU and CPU passes
        // might share.
        EXPECT_EQ(out.grey, std::vector<uint8_t>(out.grey.size(), uint8_t(v))) << "level " << v;
    }
}

TEST_F(SuperResolution, ATexturedPictureMatchesTheCpuPassesAndDoublesEachPixel)
{
    std::mt19937 random(5);
    std::uniform_int_distribution<int> value(0, 255);
    // Odd and unequal sides, so swapped dimensions or a rounded size cannot pass unnoticed.
    Picture in { 13, 9, {} };
    for (int i = 0; i < in.width * in.height; ++i)
        in.grey.push_back(uint8_t(value(random)));
    const Picture out = run(in);
    const Picture expected = cpuDouble(in);
    ASSERT_EQ(out.width, expected.width);
    EXPECT_EQ(out.grey, expected.grey);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            ASSERT_EQ(out.at(x, y), in.at(x / 2, y / 2)) << x << "," << y;
}

TEST_F(SuperResolution, ANewSizeRebuildsTheTargets)
{
    const Picture first = run(flat(8, 6, 90));
    EXPECT_EQ(first.width, 16);
    EXPECT_EQ(first.height, 12);
    // Smaller than the first picture and run on the same component, so targets kept from before
    // would come back as 16 x 12.
    Picture second { 5, 3, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 } };
    const Picture out = run(second);
    EXPECT_EQ(out.width, 10);
    EXPECT_EQ(out.height, 6);
    EXPECT_EQ(out.grey, cpuDouble(second).grey);
}

TEST_F(SuperResolution, ANegativeTextureLeavesTheOutputAlone)
{
    // All bits set, which reads as -1 once taken as a signed number.
    TextureFrameDesc input { uint32_t(-1), 8, 8 };
    TextureFrameDesc output { 4242, 0, 0 };
    // The host sees success although nothing was drawn, so the untouched 4242 is the only sign of
    // it at this level.
    EXPECT_EQ(m_component->processTexture(&input, &output), OMX_ErrorNone);
    EXPECT_EQ(output.texture, 4242u);

    std::unique_ptr<qv_superresolution::SuperResolutionBase> engine(
        qv_superresolution::createSuperResolution());
    ASSERT_NE(engine, nullptr);
    // Called directly, the engine does tell the cases apart: -2 for the negative texture, -3 for a
    // null descriptor. The null check wins, since the last call below passes the same negative
    // input and still gets -3.
    EXPECT_EQ(engine->process(&input, &output), -2);
    EXPECT_EQ(output.texture, 4242u);
    EXPECT_EQ(engine->process(nullptr, &output), -3);
    EXPECT_EQ(engine->process(&input, nullptr), -3);
}
