// The custom shader effect on a software GL context: effect folders written by the test
// (config.json with shader pairs, pictures and cube-map faces), the uniforms the effect
// sends, the texture units it hands out, and when it reads its folder again.  The engine
// clock is the test's.
#include "AeGLTestFixture.h"
#include "AeTestClock.h"

#include "effects/AeEffectGuids.h"
#include "engine/AeBaseEffectGL.h"
#include "engine/AeEffectCatalog.h"
#include "engine/AeFrameBuffer.h"
#include "engine/AeGlobalState.h"
#include "engine/AePropData.h"
#include "timeline/AeCameraCropScale.h"
#include "timeline/AeTimeline.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include <sys/stat.h>

using namespace AE_TL;

namespace {

// Positions and texture coordinates pass through unchanged. The varying must keep the name and
// type that fragment() declares, or the two shaders do not link.
const char *const kVertex = "attribute vec4 aPosition;\n"
                            "attribute vec2 aTextureCoord;\n"
                            "varying vec2 vTextureCoord;\n"
                            "void main()\n"
                            "{\n"
                            "    gl_Position = aPosition;\n"
                            "    vTextureCoord = aTextureCoord;\n"
                            "}\n";

// A JSON string of shader text (newlines escaped).
std::string quoted(const std::string &text)
{
    // Newlines and double quotes are the characters escaped here. A backslash, tab or other
    // control character in the shader text would go through raw and break or change the JSON
    // string.
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '"') {
            out += "\\\"";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// The colour is pasted in as one GLSL expression after "gl_FragColor =", so a chain of ?: choices
// works as well as a plain vec4. Each uniform it uses, apart from uTexture, has to come in through
// the declarations, complete with its semicolon.
std::string fragment(const std::string &declarations, const std::string &colour)
{
    return "precision highp float;\nvarying vec2 vTextureCoord;\nuniform sampler2D uTexture;\n"
        + declarations + "void main()\n{\n    gl_FragColor = " + colour + ";\n}\n";
}

// Writes an opaque 4 x 4 PNG of a single colour, so a sample gives the same value wherever it is
// taken and whichever way up the picture is loaded. The ASSERT returns from this helper alone; the
// calling test runs on with the failure recorded.
void writePicture(const std::string &path, uint8_t r, uint8_t g, uint8_t b)
{
    const int side = 4;
    std::vector<uint8_t> pixels;
    for (int i = 0; i < side * side; ++i) {
        pixels.insert(pixels.end(), { r, g, b, 255 });
    }
    ASSERT_NE(stbi_write_png(path.c_str(), side, side, 4, pixels.data(), side * 4), 0);
}

// Each test gets its own folder under /tmp. The write helpers note every file name in m_files, and
// TearDown needs that list because the folder can be removed only once it is empty.
class AeCustomerTest : public AeGLTest
{
protected:
    void SetUp() override
    {
        AeGLTest::SetUp();
        // The clock is given a known value before an effect exists, so no result depends on the
        // real time.
        AeTestClock::setNowMs(1000);
        registerEffectCatalog();
        char pattern[] = "/tmp/tst_aecustomer_XXXXXX";
        // mkdtemp replaces the X's in place, which is why the pattern is a writable array and not
        // a pointer to a literal.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // The trailing slash is required: file names are appended to the folder without a
        // separator.
        m_folder = std::string(pattern) + "/";
    }
    void TearDown() override
    {
        // The effect is destroyed before the catalogue is cleared and the base fixture is torn
        // down, so its destructor does not run after them.
        m_effect.reset();
        clearEffectCatalog();
        for (const std::string &file : m_files) {
            std::remove((m_folder + file).c_str());
        }
        // Files go first, then the subfolder, then the folder, since remove() takes a directory
        // only when it is empty. Most tests make no "fx", and the failed call is simply ignored.
        std::remove((m_folder + "fx").c_str());
        std::remove(m_folder.c_str());
        AeGLTest::TearDown();
    }

    void WriteFile(const std::string &name, const std::string &text)
    {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the next call reads it. Writing a name twice replaces the file and lists it twice; the
        // second removal then finds nothing.
        std::ofstream(m_folder + name) << text;
        m_files.push_back(name);
    }

    // The params text is the inside of the JSON array: entries separated by commas, without the
    // brackets. An empty string gives an empty list.
    void WriteConfig(const std::string &declarations, const std::string &colour,
                     const std::string &params)
    {
        WriteFile("config.json",
                  "{\"vertex\":" + quoted(kVertex) + ",\"fragment\":"
                      + quoted(fragment(declarations, colour)) + ",\"params\":[" + params + "]}");
    }

    void WritePicture(const std::string &name, uint8_t r, uint8_t g, uint8_t b)
    {
        writePicture(m_folder + name, r, g, b);
        m_files.push_back(name);
    }

    // The folder is property 1. The record carries a pointer and a byte count without the
    // terminator, and the cast is there because its value pointer is not const.
    bool SetFolder(const std::string &folder)
    {
        const AePropData record { false, AePropText, static_cast<int32_t>(folder.size()),
                                  const_cast<char *>(folder.data()) };
        return m_effect->SetProperty(1, &record);
    }

    // A new effect on the folder, initialised for the size.
    void MakeEffect(int width, int height)
    {
        // The folder is set before InitializeGL, so the shaders and parameters are known when the
        // GL objects are made. A failed ASSERT leaves this helper but not the test that called it.
        m_effect.reset(createEffectById(kGuidCustomer, AeEffectLookup::Perform));
        ASSERT_TRUE(m_effect);
        ASSERT_TRUE(SetFolder(m_folder));
        ASSERT_TRUE(m_effect->InitializeGL(false, width, height));
    }

    AeCpuPicture Render(int width, int height, int texCoordSet = 2)
    {
        // The white input texture is made on the first call and reused by later ones. A shader
        // that samples uTexture therefore reads 1 in every channel.
        if (m_input == 0) {
            m_input = MakeTexture(AeCpuPicture::Make(
                4, 4, [](int, int, uint8_t *p) { p[0] = p[1] = p[2] = p[3] = 255; }));
            m_textures.push_back(m_input);
        }
        AeFrameBuffer target;
        EXPECT_TRUE(target.InitializeGL(width, height, AeDepth::None, AeStencil::None));
        target.Bind(AeClear::Clear);
        m_effect->Render(m_input, 0, texCoordSet, 0);
        // The pixels are read while the target is still bound, and copied out before it is
        // released.
        AeCpuPicture out = ReadBack(width, height);
        target.Unbind();
        target.ReleaseGL();
        // GL keeps an error until it is asked for, so this one check covers the set-up, the
        // effect's drawing and the clean-up above.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return out;
    }

    std::string m_folder;
    std::vector<std::string> m_files;
    std::unique_ptr<AeEffectInterface> m_effect;
    GLuint m_input = 0;
};

// x and y are the expected uniform: the longer side divided by the shorter on its own axis, and 1
// on the other. For 32 x 18 that is 32 / 18 = 1.7778 and 1.
struct AspectRow
{
    const char *name;
    int width;
    int height;
    float x;
    float y;
};

void PrintTo(const AspectRow &row, std::ostream *os)
{
    *os << row.name;
}

class AeCustomerAspect : public AeCustomerTest, public ::testing::WithParamInterface<AspectRow>
{
};

} // namespace

TEST_P(AeCustomerAspect, SendsTheOutputsAspectWhateverTheValue)
{
    const AspectRow &row = GetParam();
    // Halving keeps the aspect within the range of a colour: 1.7778 / 2 x 255 = 226.7 and 1 / 2 x
    // 255 = 127.5. Had the configured 5 and 7 been sent instead, both channels would saturate at
    // 255.
    WriteConfig("uniform vec2 uAspect;\n", "vec4(uAspect / 2.0, 0.0, 1.0)",
                R"({"nm":"uAspect","ty":2,"v":[5,7]})");
    MakeEffect(row.width, row.height);
    const AeCpuPicture out = Render(row.width, row.height);
    EXPECT_NEAR(out.At(3, 3)[0], row.x / 2 * 255, 1.0);
    EXPECT_NEAR(out.At(3, 3)[1], row.y / 2 * 255, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Rows, AeCustomerAspect,
                         ::testing::Values(AspectRow { "Landscape", 32, 18, 1.7778f, 1.0f },
                                           AspectRow { "Portrait", 18, 32, 1.0f, 1.7778f }),
                         [](const ::testing::TestParamInfo<AspectRow> &info) {
                             // The string becomes part of the test's name, so each row needs a
                             // unique one made of letters and digits.
                             return std::string(info.param.name);
                         });

TEST_F(AeCustomerTest, TimeMinusOneFollowsTheEngineClockAndAFixedTimeStays)
{
    // Blue carries the negated time, because a negative uTime is clamped to 0 in red and could not
    // be measured there.
    WriteConfig("uniform float uTime;\nuniform float uLevel;\n", "vec4(uTime, uLevel, -uTime, 1.0)",
                R"({"nm":"uTime","ty":8,"v":-1},{"nm":"uLevel","ty":1,"v":0.25})");
    MakeEffect(8, 8);
    EXPECT_EQ(m_effect->GetDetectFlag(), 0x4081);
    // Parameters follow the two fixed properties in the order of the list, which makes the time
    // property 2 and the level property 3 in the calls below.
    EXPECT_EQ(m_effect->GetPropCount(), 4) << "blend mode, folder, time, level";
    // The clock goes back from the 1000 ms of SetUp, and the time is still the clock's own value
    // in seconds, not the time since the effect was made: 250 ms gives 0.25, and 0.25 x 255 =
    // 63.75.
    AeTestClock::setNowMs(250);
    EXPECT_NEAR(Render(8, 8).At(2, 2)[0], 64, 1);
    AeTestClock::setNowMs(600);
    AeCpuPicture out = Render(8, 8);
    EXPECT_NEAR(out.At(2, 2)[0], 153, 1);
    EXPECT_NEAR(out.At(2, 2)[1], 64, 1);
    // Coordinate set 0 (rows reversed) runs the time backwards.
    out = Render(8, 8, 0);
    // At 600 ms the reversed time is -0.6: red clamps to 0 and blue shows 0.6 x 255 = 153.
    EXPECT_EQ(out.At(2, 2)[0], 0);
    EXPECT_NEAR(out.At(2, 2)[2], 153, 1);
    // The parameters are properties a template animates.
    const int64_t fixedMs = 400;
    // The property holds milliseconds as a 64-bit integer, while the shader gets seconds: 400
    // becomes 0.4, or 102 as a byte. Had the time still followed the clock at 900 ms, red would be
    // near 230.
    const AePropData time { false, AePropInt64, 8, const_cast<int64_t *>(&fixedMs) };
    ASSERT_TRUE(m_effect->SetProperty(2, &time));
    const float level = 0.75f;
    const AePropData levelRecord { false, AePropFloat, 4, const_cast<float *>(&level) };
    ASSERT_TRUE(m_effect->SetProperty(3, &levelRecord));
    AeTestClock::setNowMs(900);
    out = Render(8, 8);
    EXPECT_NEAR(out.At(2, 2)[0], 102, 1);
    EXPECT_NEAR(out.At(2, 2)[1], 191, 1);
}

// Pictures, cube maps and audio textures take units 1, 2, ... in the order of the list;
// pictures keep their channel order.
TEST_F(AeCustomerTest, HandsOutTextureUnitsInParameterOrder)
{
    WritePicture("first.png", 200, 100, 30);
    WritePicture("second.png", 20, 60, 220);
    // The face number is coded in red as 40 x face, at most 200, so the pixel tells which file was
    // sampled. Face 1 gives 40, and its green of 250 sets it apart from both pictures.
    for (int face = 0; face < 6; ++face) {
        WritePicture("sky_" + std::to_string(face) + ".png", static_cast<uint8_t>(40 * face), 250,
                     0);
    }
    // The output is split by texture coordinate so that one frame shows four samplers. On 16 rows,
    // row 2 lies at 0.16 (cube map), row 6 at 0.41 (bands) and row 12 at 0.78 (pictures, left and
    // right). The list also has a plain number, uLevel, between the textures; it must not use up a
    // unit, or the samplers after it would show the wrong texture.
    WriteConfig("uniform sampler2D uFirst;\nuniform samplerCube uSky;\n"
                "uniform sampler2D uBands;\nuniform sampler2D uSecond;\n",
                "vTextureCoord.y < 0.25 ? textureCube(uSky, vec3(-1.0, 0.0, 0.0))\n"
                "        : vTextureCoord.y < 0.5 ? vec4(texture2D(uBands, vec2(0.5)).rrr, 1.0)\n"
                "        : vTextureCoord.x < 0.5 ? texture2D(uFirst, vec2(0.5))\n"
                "        : texture2D(uSecond, vec2(0.5))",
                R"({"nm":"uFirst","ty":7,"v":"first.png"},{"nm":"uLevel","ty":1,"v":1},)"
                R"({"nm":"uSky","ty":10,"v":"sky","ext":"png"},{"nm":"uBands","ty":9,"v":1},)"
                R"({"nm":"uSecond","ty":7,"v":"second.png"})");
    AeGlobalState state;
    // MakeEffect gives the effect no global state, so its steps are repeated here with
    // SetGlobalState placed ahead of the folder.
    m_effect.reset(createEffectById(kGuidCustomer, AeEffectLookup::Perform));
    ASSERT_TRUE(m_effect);
    m_effect->SetGlobalState(&state);
    ASSERT_TRUE(SetFolder(m_folder));
    ASSERT_TRUE(m_effect->InitializeGL(false, 16, 16));
    const AeCpuPicture out = Render(16, 16);
    auto expectPixel = [&](int x, int y, int r, int g, int b, const char *what) {
        const uint8_t *p = out.At(x, y);
        EXPECT_NEAR(p[0], r, 2) << what;
        EXPECT_NEAR(p[1], g, 2) << what;
        EXPECT_NEAR(p[2], b, 2) << what;
    };
    // Red and blue differ widely in both pictures, so swapped channels would fail here just as
    // swapped units would.
    expectPixel(3, 12, 200, 100, 30, "first picture");
    expectPixel(12, 12, 20, 60, 220, "second picture");
    expectPixel(8, 2, 40, 250, 0, "cube face 1 (negative x)");
    expectPixel(8, 6, 0, 0, 0, "the spectrum is silent: nothing feeds it");
}

TEST_F(AeCustomerTest, SameFolderDoesNotReloadButAfterReleaseItDoes)
{
    WriteConfig("", "vec4(0.0, 1.0, 0.0, 1.0)", "");
    MakeEffect(8, 8);
    EXPECT_EQ(Render(8, 8).At(4, 4)[1], 255);
    // The file now says blue while the effect still holds the green shader it has read.
    WriteConfig("", "vec4(0.0, 0.0, 1.0, 1.0)", "");
    // Setting an equal folder while the effect is initialised is accepted but reads nothing, and
    // ReleaseGL with InitializeGL afterwards rebuilds from the text already held. The result
    // therefore stays green.
    ASSERT_TRUE(SetFolder(m_folder));
    m_effect->ReleaseGL();
    ASSERT_TRUE(m_effect->InitializeGL(false, 8, 8));
    EXPECT_EQ(Render(8, 8).At(4, 4)[1], 255) << "the same folder read again";
    m_effect->ReleaseGL();
    // Here the folder is set after ReleaseGL, and this order is what makes the effect read the
    // file again. The next frame is blue.
    ASSERT_TRUE(SetFolder(m_folder));
    ASSERT_TRUE(m_effect->InitializeGL(false, 8, 8));
    const AeCpuPicture out = Render(8, 8);
    EXPECT_EQ(out.At(4, 4)[1], 0);
    EXPECT_EQ(out.At(4, 4)[2], 255);
}

TEST_F(AeCustomerTest, APictureNamedOutsideTheFolderIsNotRead)
{
    // The picture really exists, one level above the test's folder, so a black result cannot come
    // from a missing file. TearDown reaches it through the same "../" path, which works because
    // the folder itself is removed last.
    WritePicture("../tst_aecustomer_outside.png", 255, 255, 255);
    WriteConfig("uniform sampler2D uPicture;\n", "vec4(texture2D(uPicture, vec2(0.5)).rgb, 1.0)",
                R"({"nm":"uPicture","ty":7,"v":"../tst_aecustomer_outside.png"})");
    MakeEffect(8, 8);
    // Both the outside picture and the input texture are white. Black therefore shows that the
    // picture was not loaded and also that the sampler did not fall back to the input.
    EXPECT_EQ(Render(8, 8).At(4, 4)[0], 0);
    EXPECT_TRUE(LogContains("leaves the template folder"));
}

TEST_F(AeCustomerTest, ReleaseWithAnErrorPendingLogsClearsItAndStillDeletes)
{
    WritePicture("picture.png", 10, 20, 30);
    WriteConfig("uniform sampler2D uPicture;\n", "texture2D(uPicture, vec2(0.5))",
                R"({"nm":"uPicture","ty":7,"v":"picture.png"})");
    MakeEffect(8, 8);
    Render(8, 8);
    auto *gl = dynamic_cast<AeBaseEffectGL *>(m_effect.get());
    ASSERT_NE(gl, nullptr);
    // The program's name is fetched before the release, since it is needed afterwards to ask GL
    // whether the object still exists.
    const GLuint program = gl->GetProgram();
    ASSERT_TRUE(glIsProgram(program));
    glActiveTexture(GL_TEXTURE0 + 100000); // GL_INVALID_ENUM, left pending
    m_effect->ReleaseGL();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(LogContains("glGetError != GL_NO_ERROR"));
    // GL goes on reporting a deleted program as a program while it is the current one, so this
    // holds only if the program was deleted and is no longer in use.
    EXPECT_FALSE(glIsProgram(program));
}

// A template with the custom shader effect on its camera layer, its folder named relative
// to the template: the layer shows the camera through the folder's shader.
TEST_F(AeCustomerTest, ReachesThePictureThroughATemplate)
{
    const int w = 32;
    const int h = 24;
    // The subfolder has to exist before WriteFile, because an ofstream creates no directories and
    // WriteFile reports no failure.
    ASSERT_EQ(mkdir((m_folder + "fx").c_str(), 0700), 0);
    // The shader inverts the camera and the tint halves green, so neither an untouched camera
    // picture nor a missing parameter could pass.
    WriteFile("fx/config.json",
              "{\"vertex\":" + quoted(kVertex) + ",\"fragment\":"
                  + quoted(fragment("uniform vec4 uTint;\n",
                                    "vec4(1.0 - texture2D(uTexture, vTextureCoord).rgb, 1.0) "
                                    "* uTint"))
                  + R"(,"params":[{"nm":"uTint","ty":4,"v":[1,0.5,1,1]}]})");
    WriteFile("custom.json", R"({"v":"4.6.8","fr":24,"sf":0,"ef":100,"w":32,"h":24,
        "assets":[{"id":"cam_00","w":32,"h":24,"p":"face.cam"}],"effects":[],
        "cam":{"sf":0,"ef":100,"props":[]},
        "layers":[{"id":1,"parent":-1,"ty":2,"sf":0,"ef":100,"aid":"cam_00","effects":[
            {"id":"6F0DB9C5-D62B-4B43-B031-0046E481DD06","sf":-1,"ef":-1,
             "props":[{"ty":5,"v":"fx/"}]}]}]})");
    setCameraCropScale(AeCameraCropScale {});
    AeTimeline timeline(true, false, nullptr);
    ASSERT_GT(
        timeline.LoadTemplate(m_folder, "custom.json", nullptr, true, false, false, nullptr, 0, 0),
        0);
    const AeCpuPicture camera = curvedRamps(w, h);
    const GLuint texture = MakeTexture(camera);
    m_textures.push_back(texture);
    timeline.Info()->camera = AeCameraValues { static_cast<int>(texture), -1, 0, w, h, w, h, 0, 0 };
    timeline.RenderFrame(5, w, h, true, nullptr, 1, nullptr);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    // The timeline hands back a texture, while ReadBack reads a framebuffer, so the texture is
    // attached to a temporary one. The pixels must be copied out before the timeline releases its
    // GL objects below.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           static_cast<GLuint>(timeline.OutputTexture()), 0);
    const AeCpuPicture got = ReadBack(w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    timeline.ReleaseGL();
    timeline.Clear();
    // The camera arrives upside down.
    EXPECT_TRUE(pictureMatches(got, [&](int x, int y, AeRgba &want) {
        // Row 0 of the output is compared with row 23 of the camera. A camera green of 0.4 is
        // expected as (1 - 0.4) x 0.5 = 0.3.
        const AeRgba c = camera.Texel(x, h - 1 - y);
        want = { 1 - c.r, (1 - c.g) * 0.5f, 1 - c.b, 1 };
        return true;
    }));
}
