// What the 3D model effect's GL tests share: a 64-pixel software GL target with a depth
// buffer, an effect folder written by the test (OBJ quads, occluders, pictures and
// model.json), faces placed at depth 100 so that a model lands on known pixels, and a pixel
// probe within 2/255.  Included by one source file per test program (it holds the PNG
// writer).
#pragma once

#include "AeGLTestFixture.h"

#include "effects/AeEffectGuids.h"
#include "engine/AeBaseEffectGL.h"
#include "engine/AeEffectCatalog.h"
#include "engine/AeFrameBuffer.h"
#include "engine/AePropData.h"
#include "timeline/AeCameraCropScale.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace AE_TL {
namespace modeltest {

constexpr int kSize = 64;
// With the visible side 640 on a square output, a face 1152 raw pixels wide puts its
// models at depth 100, where the view is 2 x 100 x tan(pi / 8) high: a model-space length
// of kHalf spans half the output.
constexpr float kFaceWidth = 1152.0f;
constexpr float kHalf = 41.421356f;

struct Colour
{
    uint8_t r, g, b;
};
constexpr Colour kInput { 40, 60, 80 };
constexpr Colour kModel { 200, 100, 50 }; // no two channels alike: a swapped order shows
constexpr Colour kOther { 30, 220, 140 };
constexpr Colour kTargetFill { 128, 128, 128 };

struct Nose
{
    float x;
    float y;
};

// Faces at depth 100, their nose points (landmark 46) as given, head angles (roll, yaw,
// pitch as the face block stores them).
inline AeFaceDetectInfo faces(std::initializer_list<Nose> noses, float roll = 0.0f,
                              float yaw = 0.0f, float pitch = 0.0f)
{
    AeFaceDetectInfo info;
    aeFaceInfoReset(info);
    int slot = 0;
    for (const Nose &nose : noses) {
        info.rawLandmarks[slot][0] = { 100.0f, 200.0f };
        info.rawLandmarks[slot][32] = { 100.0f + kFaceWidth, 200.0f };
        info.landmarks106[slot][46] = { nose.x, nose.y };
        info.faceAngles[slot][0] = roll;
        info.faceAngles[slot][1] = yaw;
        info.faceAngles[slot][2] = pitch;
        ++slot;
    }
    info.faceCount = slot;
    return info;
}

// A quad in the plane z with texture coordinates over the whole picture, as one face of
// four groups.
inline std::string quadObj(float x0, float y0, float x1, float y1, float z = 0.0f)
{
    std::ostringstream s;
    s << "# quad\n"
      << "v " << x0 << ' ' << y0 << ' ' << z << "\nv " << x1 << ' ' << y0 << ' ' << z << "\nv "
      << x1 << ' ' << y1 << ' ' << z << "\nv " << x0 << ' ' << y1 << ' ' << z << '\n'
      << "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 1\n"
      << "f 1/1/1 2/2/1 3/3/1 4/4/1\n";
    return s.str();
}

// The same quad as an occluder: two faces of three "v//n" groups.
inline std::string occluderObj(float x0, float y0, float x1, float y1, float z)
{
    std::ostringstream s;
    s << "v " << x0 << ' ' << y0 << ' ' << z << "\nv " << x1 << ' ' << y0 << ' ' << z << "\nv "
      << x1 << ' ' << y1 << ' ' << z << "\nv " << x0 << ' ' << y1 << ' ' << z << '\n'
      << "vn 0 0 1\nf 1//1 2//1 3//1\nf 1//1 3//1 4//1\n";
    return s.str();
}

inline void writePicture(const std::string &path, int width, int height,
                         const std::function<Colour(int, int)> &colourAt)
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Colour c = colourAt(x, y);
            pixels.insert(pixels.end(), { c.r, c.g, c.b, 255 });
        }
    }
    ASSERT_NE(stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4), 0);
}

inline ::testing::AssertionResult pixelIs(const AeCpuPicture &picture, int x, int y, Colour c)
{
    const uint8_t *p = picture.At(x, y);
    const int want[4] = { c.r, c.g, c.b, 255 };
    for (int k = 0; k < 4; ++k) {
        if (std::abs(p[k] - want[k]) > 2) {
            return ::testing::AssertionFailure()
                << "pixel (" << x << ", " << y << ") is " << int(p[0]) << ' ' << int(p[1]) << ' '
                << int(p[2]) << ' ' << int(p[3]) << ", expected " << want[0] << ' ' << want[1]
                << ' ' << want[2] << " 255";
        }
    }
    return ::testing::AssertionSuccess();
}

class ModelTest : public AeGLTest
{
protected:
    void SetUp() override
    {
        AeGLTest::SetUp();
        registerEffectCatalog();
        setCameraCropScale({ 1.0f, 1.0f, 640.0f });
        char pattern[] = "/tmp/tst_aemodel_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = std::string(pattern) + "/";
        m_folder = m_root + "fx/";
        ASSERT_EQ(mkdir(m_folder.c_str(), 0700), 0);
        m_input = MakeTexture(AeCpuPicture::Make(4, 4, [](int, int, uint8_t *p) {
            p[0] = kInput.r;
            p[1] = kInput.g;
            p[2] = kInput.b;
            p[3] = 255;
        }));
        m_textures.push_back(m_input);
        ASSERT_TRUE(m_target.InitializeGL(kSize, kSize, AeDepth::Depth, AeStencil::None));
        WritePicture("model.png", kModel);
    }
    void TearDown() override
    {
        if (m_effect) {
            m_effect->ReleaseGL();
        }
        m_effect.reset();
        m_target.ReleaseGL();
        clearEffectCatalog();
        setCameraCropScale(AeCameraCropScale());
        std::system(("rm -rf '" + m_root + "'").c_str());
        AeGLTest::TearDown();
    }

    void Write(const std::string &name, const std::string &text)
    {
        std::ofstream(m_folder + name) << text;
    }
    void WritePicture(const std::string &name, Colour colour)
    {
        writePicture(m_folder + name, 4, 4, [colour](int, int) { return colour; });
    }

    bool SetFolder(const std::string &folder)
    {
        const AePropData record { false, AePropText, static_cast<int32_t>(folder.size()),
                                  const_cast<char *>(folder.data()) };
        return m_effect->SetProperty(1, &record);
    }

    // A new effect on the folder with this model.json, initialised for the output.
    void MakeEffect(const std::string &json)
    {
        Write("model.json", json);
        m_effect.reset(createEffectById(kGuidModel, AeEffectLookup::Perform));
        ASSERT_TRUE(m_effect);
        EXPECT_EQ(m_effect->GetDetectFlag(), 0x1101);
        ASSERT_TRUE(m_effect->NeedFaceInfo());
        ASSERT_TRUE(SetFolder(m_folder));
        ASSERT_TRUE(m_effect->InitializeGL(false, kSize, kSize));
    }

    // One frame over a target that holds kTargetFill and cleared depth.
    AeCpuPicture Draw(const AeFaceDetectInfo &face)
    {
        m_effect->SetFaceInfo(&face);
        m_target.Bind(AeClear::Keep);
        glClearColor(kTargetFill.r / 255.0f, kTargetFill.g / 255.0f, kTargetFill.b / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        m_effect->Render(m_input, 0, 2, 0);
        AeCpuPicture out = ReadBack(kSize, kSize);
        m_target.Unbind();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        return out;
    }

    std::string m_root;
    std::string m_folder;
    GLuint m_input = 0;
    AeFrameBuffer m_target;
    std::unique_ptr<AeEffectInterface> m_effect;
};

} // namespace modeltest
} // namespace AE_TL
