// The class's shipped effect templates (resources/classmaterial/effects/*.zip) through the
// host stand-in: each zip is unpacked as the program would, loaded into QVRtcBeauty by its
// "description.json", and a camera picture is rendered through it.  The gentle look
// brightens and warms the picture a little and smooths fine noise without blurring sharp
// edges, with or without a face; the sticker template adds round glasses over each face of
// the face block, sized by the face, and nothing where there is no face.
#include "AeCpuPicture.h"
#include "AeFaceDetectInfo.h"
#include "AeFrontalFace.h"
#include "AeGLPicture.h"
#include "BeautyParam.h"
#include "offscreenglcontext.h"
#include "plugincomponent.h"
#include "pluginlibrary.h"
#include "support/paths/envpath.h"

#include <GL/glew.h>
#include <spawn.h>
#include <sys/wait.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

extern char **environ;

using rtchost::ExportLookup;
using rtchost::PluginComponent;
using rtchost::PluginLibrary;

namespace {

constexpr uint32_t kIndex = 0x7000024;
const char *const kName = "OMX.quorvel.beauty.process";

// Regions of the camera picture, in fractions of its size.
struct Region
{
    float x0, y0, x1, y1;
};
constexpr Region kGrey { 0.10f, 0.10f, 0.35f, 0.45f };
constexpr Region kPaper { 0.10f, 0.60f, 0.35f, 0.90f };
constexpr Region kInk { 0.20f, 0.60f, 0.25f, 0.90f };
constexpr Region kSkin { 0.55f, 0.25f, 0.85f, 0.75f };
constexpr uint8_t kGreyLevel = 128;
constexpr uint8_t kPaperLevel = 235;
constexpr uint8_t kInkLevel = 25;
constexpr uint8_t kSkinColour[3] = { 224, 170, 140 };

bool inside(const Region &r, int x, int y, int w, int h)
{
    return x >= r.x0 * w && x < r.x1 * w && y >= r.y0 * h && y < r.y1 * h;
}

// Fine noise of -14..14 levels, the same for every run.
int noiseAt(int x, int y)
{
    const uint32_t hash
        = (static_cast<uint32_t>(x) * 73856093u) ^ (static_cast<uint32_t>(y) * 19349663u);
    return static_cast<int>((hash >> 7) % 29u) - 14;
}

// A camera picture: a smooth background, a flat grey block, a dark stroke on paper and a
// patch of skin colour with fine noise.
AeCpuPicture scene(int w, int h)
{
    return AeCpuPicture::Make(w, h, [w, h](int x, int y, uint8_t *p) {
        const float u = static_cast<float>(x) / w;
        const float v = static_cast<float>(y) / h;
        p[0] = static_cast<uint8_t>(40 + 120 * u);
        p[1] = static_cast<uint8_t>(70 + 80 * v);
        p[2] = static_cast<uint8_t>(150 - 60 * u);
        if (inside(kGrey, x, y, w, h)) {
            p[0] = p[1] = p[2] = kGreyLevel;
        } else if (inside(kInk, x, y, w, h)) {
            p[0] = p[1] = p[2] = kInkLevel;
        } else if (inside(kPaper, x, y, w, h)) {
            p[0] = p[1] = p[2] = kPaperLevel;
        } else if (inside(kSkin, x, y, w, h)) {
            for (int c = 0; c < 3; ++c) {
                p[c] = static_cast<uint8_t>(kSkinColour[c] + noiseAt(x, y));
            }
        }
        p[3] = 255;
    });
}

struct Stats
{
    double mean[3] = { 0, 0, 0 };
    double deviation = 0; // of green
};

// Mean and green deviation over a region shrunk by `margin` pixels on every side.
Stats statsOf(const AeCpuPicture &picture, const Region &r, int margin)
{
    const int w = picture.width;
    const int h = picture.height;
    const int x0 = static_cast<int>(r.x0 * w) + margin;
    const int x1 = static_cast<int>(r.x1 * w) - margin;
    const int y0 = static_cast<int>(r.y0 * h) + margin;
    const int y1 = static_cast<int>(r.y1 * h) - margin;
    Stats s;
    double sumSquares = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const uint8_t *p = picture.At(x, y);
            for (int c = 0; c < 3; ++c) {
                s.mean[c] += p[c];
            }
            sumSquares += static_cast<double>(p[1]) * p[1];
            ++n;
        }
    }
    for (double &m : s.mean) {
        m /= n;
    }
    s.deviation = std::sqrt(sumSquares / n - s.mean[1] * s.mean[1]);
    return s;
}

double brightness(const AeCpuPicture &picture)
{
    double sum = 0;
    for (size_t i = 0; i < picture.rgba.size(); i += 4) {
        sum += picture.rgba[i] + picture.rgba[i + 1] + picture.rgba[i + 2];
    }
    return sum / (3.0 * picture.width * picture.height);
}

// The largest channel difference at one pixel.
int differenceAt(const AeCpuPicture &a, const AeCpuPicture &b, int x, int y)
{
    const uint8_t *p = a.At(x, y);
    const uint8_t *q = b.At(x, y);
    return std::max({ std::abs(p[0] - q[0]), std::abs(p[1] - q[1]), std::abs(p[2] - q[2]) });
}

int largestDifference(const AeCpuPicture &a, const AeCpuPicture &b)
{
    int largest = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i) {
        largest = std::max(largest, std::abs(a.rgba[i] - b.rgba[i]));
    }
    return largest;
}

// A face of width faceWidth pixels whose nose-bridge landmark sits at (cx, cy) of the
// picture as read back, given as face detection gives it for a mirrored camera with the
// vertical flip: the normalised landmarks are (1 - x / W, y / H) of the pixels, which is
// where the sticker draws them, and the roll is 0.
struct PlacedFace
{
    AeFacePoint raw[kAeRawLandmarks];
    // The face's box: the landmarks' box with a forehead of a fifth of the face's width
    // above the brows, as a face detector's box has.
    float minX, minY, maxX, maxY;
};

constexpr int kNoseBridge = 43;
constexpr int kLeftEyeCentre = 74;
constexpr int kRightEyeCentre = 77;

PlacedFace placeFace(float cx, float cy, float faceWidth)
{
    // The frontal face spans 0.6 between the two ends of its jaw (points 0 and 32).
    const float scale = faceWidth / (kAeFrontalFace106[32].x - kAeFrontalFace106[0].x);
    const AeFacePoint bridge = kAeFrontalFace106[kNoseBridge];
    PlacedFace face;
    face.minX = face.minY = 1e9f;
    face.maxX = face.maxY = -1e9f;
    for (int k = 0; k < kAeRawLandmarks; ++k) {
        const AeFacePoint p { cx + (kAeFrontalFace106[k].x - bridge.x) * scale,
                              cy + (kAeFrontalFace106[k].y - bridge.y) * scale };
        face.raw[k] = p;
        face.minX = std::min(face.minX, p.x);
        face.maxX = std::max(face.maxX, p.x);
        face.minY = std::min(face.minY, p.y);
        face.maxY = std::max(face.maxY, p.y);
    }
    face.minY -= 0.2f * faceWidth;
    return face;
}

AeFaceDetectInfo faceBlock(const PlacedFace &face, int w, int h)
{
    AeFaceDetectInfo block;
    aeFaceInfoReset(block);
    block.faceCount = 1;
    block.faceRect[0] = { static_cast<int32_t>(face.minX), static_cast<int32_t>(face.minY),
                          static_cast<int32_t>(face.maxX), static_cast<int32_t>(face.maxY) };
    aeFaceInfoNormaliseSlot(block, 0, face.raw, w, h, AeFaceMirror::Mirrored, AeFaceFlipY);
    return block;
}

// Unpacks a zip with Python's zipfile module into a folder.
bool unpack(const std::string &zip, const std::string &folder)
{
    const std::string python = requiredEnvPath("PYTHON3");
    std::vector<std::string> args { python, "-m", "zipfile", "-e", zip, folder };
    std::vector<char *> argv;
    for (std::string &a : args) {
        argv.push_back(&a[0]);
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, python.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        return false;
    }
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// One hidden GL context, the plug-in and the unpacked zips for the whole program: the X
// display is opened once.
class Shared : public testing::Environment
{
public:
    void SetUp() override
    {
        context = std::make_unique<rtchost::OffscreenGlContext>(64, 64);
        if (context->isValid()) {
            glewExperimental = GL_TRUE;
            glewOk = glewInit() == GLEW_OK;
            while (glGetError() != GL_NO_ERROR) { }
        }
        library = std::make_unique<PluginLibrary>(requiredEnvPath("QV_BEAUTY_PLUGIN"));
        const std::string shipped = requiredEnvPath("CLASS_EFFECTS_DIR");
        const std::string tmp = requiredEnvPath("TMPDIR");
        unpacked = unpack(shipped + "/gentle.zip", tmp + "/gentle")
            && unpack(shipped + "/sticker.zip", tmp + "/sticker");
    }
    void TearDown() override
    {
        library.reset();
        context.reset();
    }

    std::unique_ptr<rtchost::OffscreenGlContext> context;
    std::unique_ptr<PluginLibrary> library;
    bool glewOk = false;
    bool unpacked = false;
};

Shared *const g_shared = static_cast<Shared *>(testing::AddGlobalTestEnvironment(new Shared));

class ClassEffectTemplates : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(g_shared->context->isValid()) << g_shared->context->errorString();
        ASSERT_TRUE(g_shared->glewOk);
        ASSERT_TRUE(g_shared->library->isLoaded()) << g_shared->library->errorString();
        ASSERT_TRUE(g_shared->unpacked) << "the shipped zips unpack";
    }

    static std::string root(const char *name)
    {
        return std::string(requiredEnvPath("TMPDIR")) + "/" + name + "/";
    }

    static OMX_ERRORTYPE command(PluginComponent &component, int32_t kind, void *operand)
    {
        PluginParamCommand cmd { kind, operand };
        PluginParamHolder holder { sizeof(PluginParamHolder), {}, 0, &cmd };
        return component.setParameter(kIndex, &holder);
    }

    // A component with the template of that name loaded from its unpacked folder.
    static std::unique_ptr<PluginComponent> withTemplate(const char *name)
    {
        auto component = std::make_unique<PluginComponent>(
            g_shared->library->functions(ExportLookup::Registry), kName);
        EXPECT_TRUE(component->isValid());
        const std::string folder = root(name);
        QvOMX::BeautyTemplateOperand names { folder.c_str(), "description.json" };
        EXPECT_EQ(command(*component, QvOMX::BeautyParamTemplate, &names), OMX_ErrorNone) << name;
        return component;
    }

    static void setFaces(PluginComponent &component, AeFaceDetectInfo &block)
    {
        QvOMX::BeautyFaceInfoOperand operand { reinterpret_cast<unsigned char *>(&block) };
        ASSERT_EQ(command(component, QvOMX::BeautyParamFaceInfo, &operand), OMX_ErrorNone);
    }

    // One camera frame through the component: the texture it answers, read back.
    static AeCpuPicture render(PluginComponent &component, const AeCpuPicture &camera)
    {
        const GLuint texture = uploadPicture(camera);
        TextureFrameDesc input { texture, camera.width, camera.height };
        TextureFrameDesc output { 0, 0, 0 };
        EXPECT_EQ(component.processTexture(&input, &output), OMX_ErrorNone);
        glDeleteTextures(1, &texture);
        if (!glIsTexture(output.texture)) {
            ADD_FAILURE() << "no output texture";
            return AeCpuPicture(camera.width, camera.height);
        }
        GLint width = 0;
        GLint height = 0;
        glBindTexture(GL_TEXTURE_2D, output.texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_EQ(width, camera.width);
        EXPECT_EQ(height, camera.height);
        return readTexturePicture(output.texture, camera.width, camera.height);
    }
};

struct Size
{
    const char *name;
    int width;
    int height;
};

const Size kSizes[] = { { "Camera640x360", 640, 360 }, { "Camera1280x720", 1280, 720 } };

class GentleLook : public ClassEffectTemplates, public testing::WithParamInterface<Size>
{
};

// Without a face: the camera picture, a little brighter and warmer, noise on skin smoothed,
// a sharp stroke kept sharp.
TEST_P(GentleLook, BrightensWarmsAndSmoothsWithoutAFace)
{
    const Size size = GetParam();
    const AeCpuPicture camera = scene(size.width, size.height);
    auto gentle = withTemplate("gentle");
    const AeCpuPicture out = render(*gentle, camera);

    const double lift = brightness(out) - brightness(camera);
    EXPECT_GT(lift, 1.0) << "brighter";
    EXPECT_LT(lift, 12.0) << "only a little";

    // A flat grey keeps flat and turns warm: red up most, blue least.
    const Stats grey = statsOf(out, kGrey, 20);
    for (int c = 0; c < 3; ++c) {
        EXPECT_GT(grey.mean[c], kGreyLevel - 3.0) << "channel " << c;
        EXPECT_LT(grey.mean[c], kGreyLevel + 16.0) << "channel " << c;
    }
    EXPECT_GT(grey.mean[0] - grey.mean[2], 4.0) << "warmer";
    EXPECT_GT((grey.mean[0] + grey.mean[1] + grey.mean[2]) / 3.0, kGreyLevel + 3.0);
    EXPECT_LT(grey.deviation, 1.0);

    // The skin patch: its fine noise mostly gone, its colour about the same.
    const Stats skinIn = statsOf(camera, kSkin, 20);
    const Stats skinOut = statsOf(out, kSkin, 20);
    EXPECT_LT(skinOut.deviation, 0.8 * skinIn.deviation)
        << skinIn.deviation << " -> " << skinOut.deviation;
    EXPECT_GT(skinOut.deviation, 0.2 * skinIn.deviation) << "softer, not plastic";
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(skinOut.mean[c], skinIn.mean[c], 12.0) << "channel " << c;
    }

    // The stroke on paper: three pixels either side of its edge keep their levels.
    const int edge = static_cast<int>(kInk.x0 * size.width);
    for (int y = static_cast<int>(0.65f * size.height); y < 0.85f * size.height; y += 7) {
        const int ink = out.At(edge + 3, y)[1];
        const int paper = out.At(edge - 4, y)[1];
        EXPECT_LT(ink, kInkLevel + 8) << "row " << y;
        EXPECT_GT(paper, kPaperLevel - 4) << "row " << y;
    }
}

// The smoothing is not tied to faces: a face block over the skin changes nothing.
TEST_P(GentleLook, IsTheSameWithAFace)
{
    const Size size = GetParam();
    const AeCpuPicture camera = scene(size.width, size.height);
    auto plain = withTemplate("gentle");
    const AeCpuPicture without = render(*plain, camera);
    auto faced = withTemplate("gentle");
    const float w = static_cast<float>(size.width);
    const float h = static_cast<float>(size.height);
    AeFaceDetectInfo block
        = faceBlock(placeFace(0.70f * w, 0.40f * h, 0.25f * w), size.width, size.height);
    AeCpuPicture with;
    for (int frame = 0; frame < 2; ++frame) {
        setFaces(*faced, block);
        with = render(*faced, camera);
    }
    EXPECT_LE(largestDifference(with, without), 1);
}

// The sticker template without a face is the gentle look alone, also after a face has gone.
TEST_P(GentleLook, IsAllTheStickerTemplateShowsWithoutAFace)
{
    const Size size = GetParam();
    const AeCpuPicture camera = scene(size.width, size.height);
    auto gentle = withTemplate("gentle");
    const AeCpuPicture look = render(*gentle, camera);
    auto sticker = withTemplate("sticker");
    EXPECT_LE(largestDifference(render(*sticker, camera), look), 1) << "no face block";

    const float w = static_cast<float>(size.width);
    AeFaceDetectInfo block
        = faceBlock(placeFace(0.5f * w, 0.5f * size.height, 0.25f * w), size.width, size.height);
    setFaces(*sticker, block);
    EXPECT_GT(largestDifference(render(*sticker, camera), look), 100) << "a face";
    AeFaceDetectInfo none;
    aeFaceInfoReset(none);
    setFaces(*sticker, none);
    EXPECT_LE(largestDifference(render(*sticker, camera), look), 1) << "the face has gone";
}

INSTANTIATE_TEST_SUITE_P(Sizes, GentleLook, testing::ValuesIn(kSizes),
                         [](const testing::TestParamInfo<Size> &info) {
                             return std::string(info.param.name);
                         });

struct FaceRow
{
    const char *name;
    int width;
    int height;
    float cx, cy; // the nose bridge, in fractions of the picture
    float faceWidth; // in fractions of the picture's width
};

class Glasses : public ClassEffectTemplates, public testing::WithParamInterface<FaceRow>
{
};

// The glasses are drawn where the face block puts a face: centred on the nose bridge, as
// wide as the face, inside the face's box, the eyes seen through the lenses.
TEST_P(Glasses, SitOnTheFaceAndScaleWithIt)
{
    const FaceRow row = GetParam();
    const float w = static_cast<float>(row.width);
    const float h = static_cast<float>(row.height);
    const AeCpuPicture camera = scene(row.width, row.height);
    auto gentle = withTemplate("gentle");
    const AeCpuPicture look = render(*gentle, camera);

    const float faceWidth = row.faceWidth * w;
    const PlacedFace face = placeFace(row.cx * w, row.cy * h, faceWidth);
    AeFaceDetectInfo block = faceBlock(face, row.width, row.height);
    auto sticker = withTemplate("sticker");
    AeCpuPicture out;
    for (int frame = 0; frame < 2; ++frame) {
        setFaces(*sticker, block);
        out = render(*sticker, camera);
    }

    // Sticker pixels: where the output differs clearly from the gentle look.
    int count = 0;
    int outside = 0;
    float minX = w, minY = h, maxX = -1, maxY = -1;
    const float margin = 0.05f * faceWidth;
    for (int y = 0; y < row.height; ++y) {
        for (int x = 0; x < row.width; ++x) {
            if (differenceAt(out, look, x, y) <= 40) {
                continue;
            }
            ++count;
            minX = std::min(minX, static_cast<float>(x));
            maxX = std::max(maxX, static_cast<float>(x));
            minY = std::min(minY, static_cast<float>(y));
            maxY = std::max(maxY, static_cast<float>(y));
            if (x < face.minX - margin || x > face.maxX + margin || y < face.minY - margin
                || y > face.maxY + margin) {
                ++outside;
            }
        }
    }
    ASSERT_GT(count, static_cast<int>(faceWidth)) << "glasses drawn";
    EXPECT_EQ(outside, 0) << "nothing outside the face";
    EXPECT_NEAR((minX + maxX) / 2, row.cx * w, 0.03f * faceWidth) << "centred on the bridge";
    EXPECT_NEAR((minY + maxY) / 2, row.cy * h, 0.03f * faceWidth) << "at the bridge's height";
    EXPECT_NEAR(maxX - minX, faceWidth, 0.08f * faceWidth) << "as wide as the face";
    EXPECT_NEAR((maxY - minY) / (maxX - minX), 0.35f, 0.03f) << "round lenses";
    for (int eye : { kLeftEyeCentre, kRightEyeCentre }) {
        const int x = static_cast<int>(block.rawLandmarks[0][eye].x);
        const int y = static_cast<int>(block.rawLandmarks[0][eye].y);
        EXPECT_LE(differenceAt(out, look, x, y), 1) << "eye " << eye << " seen through the lens";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faces, Glasses,
    testing::Values(FaceRow { "CentredAt640x360", 640, 360, 0.50f, 0.45f, 0.25f },
                    FaceRow { "SmallAndLeftAt640x360", 640, 360, 0.25f, 0.35f, 0.12f },
                    FaceRow { "CentredAt1280x720", 1280, 720, 0.50f, 0.45f, 0.25f },
                    FaceRow { "LargeAndRightAt1280x720", 1280, 720, 0.68f, 0.55f, 0.35f }),
    [](const testing::TestParamInfo<FaceRow> &info) { return std::string(info.param.name); });

} // namespace
