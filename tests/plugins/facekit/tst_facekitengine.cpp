// The face kit's entry points and per-frame flow: create codes for good and broken
// bundles, the empty handle, and frames of the fixture bundle with a scripted landmark
// stage that places a frontal face in every box, and with the kit's own landmark stage on
// pixels and on textures.  Runs with a GL context (the kit loads
// its GL entry points when it is created).
#include "FaceKitEngine.h"
#include "FaceKitHandle.h"
#include "support/facekit/LandmarkSmootherTestAccess.h"

#include <GL/glew.h>
#include <QvnnManager.h>
#include <offscreenglcontext.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string bundlePath(const std::string &name)
{
    const char *dir = std::getenv("FACEKIT_BUNDLES");
    return std::string(dir ? dir : ".") + "/" + name;
}

// The head-pose model's points seen from the front, {landmark, X, Y} (Z plays no part).
struct FrontalPoint
{
    int landmark;
    // y grows upwards, against the direction of pixel rows, so alignFace subtracts it.
    float x, y;
};
// These are the same 26 landmarks that the bundle test takes from the alignment network for the
// pose. The other 80 landmarks get no place of their own in the scripted face.
const FrontalPoint kFrontal[] = {
    { 16, -0.0997121f, -86.3639f }, { 33, -57.5138f, 40.3013f },  { 34, -49.2316f, 46.6855f },
    { 35, -38.6624f, 48.7915f },    { 36, -28.5142f, 47.8889f },  { 37, -19.3453f, 45.3389f },
    { 38, 18.2724f, 45.5741f },     { 39, 27.4885f, 48.18f },     { 40, 37.6963f, 49.1407f },
    { 41, 48.449f, 47.0097f },      { 42, 56.7315f, 40.4576f },   { 43, -0.260906f, 26.3335f },
    { 44, -0.216724f, 14.2853f },   { 45, -0.110515f, 2.28539f }, { 46, -0.114867f, -7.99935f },
    { 47, -12.2622f, -16.9639f },   { 48, -7.18395f, -18.0074f }, { 49, -0.28363f, -19.3569f },
    { 50, 6.55826f, -17.9867f },    { 51, 11.582f, -16.9012f },   { 52, -43.5319f, 25.9349f },
    { 55, -19.6451f, 25.605f },     { 58, 18.3598f, 25.6084f },   { 61, 42.7301f, 25.8199f },
    { 84, -25.7776f, -41.2317f },   { 90, 24.5963f, -41.2682f },
};

// Stands in for the landmark stage: refuses what our engine cannot load, and places a
// frontal face in the box it is given.
// What a test changes between frames: every point moves by shift pixels right and down,
// and the face failingFace of the next frame (counted from 0) is missed.
struct Steering
{
    // Measured from the unshifted face, not from the frame before: shifts of 2 and then 4 are two
    // moves of 2 pixels.
    int shift = 0;
    // -1 misses no face, since call starts at 0 and only grows.
    int failingFace = -1;
    int call = 0;

    // Has to run before each frame. Without the reset of call, the count would go on from the last
    // frame and failingFace would no longer mean a face of the coming one.
    void nextFrame(int newShift, int newFailingFace = -1)
    {
        shift = newShift;
        failingFace = newFailingFace;
        call = 0;
    }
};

// Faces can be missed in two ways: failingFace counts calls over the whole life of the object,
// while the steering counts them within one frame and can be changed by the test between frames.
class ScriptedAligner : public FaceKitAligner
{
public:
    // Without steering the face is never shifted. The steering is shared because the engine owns
    // the aligner while the test keeps changing the values.
    explicit ScriptedAligner(int failingFace = -1, std::shared_ptr<Steering> steering = nullptr)
        : m_failingFace(failingFace)
        , m_steering(std::move(steering))
    { }

    // The manager is built only to learn whether the buffer loads and is dropped at once. No
    // network is needed later, as alignFace computes its points from the box alone.
    int load(const void *model, unsigned size) override
    {
        QVNN::QvnnManager manager;
        return manager.createFromModelBuffer(model, size) == 0 ? 0 : 2;
    }
    int alignFace(const KitImage *, const KitTexture *, int, const KitBox &box, int32_t *landmarks,
                  int *cropWidth, int *cropHeight, uint8_t *states) override
    {
        // The count goes up on each call, so a failingFace of 1 misses the second face of the
        // first frame and nothing after it. The return comes before any output is written, which
        // leaves the caller's landmarks as they were.
        if (m_calls++ == m_failingFace)
            return 3;
        const int shift = m_steering ? m_steering->shift : 0;
        if (m_steering && m_steering->call++ == m_steering->failingFace)
            return 3;
        const int w = box.right - box.left;
        const int h = box.bottom - box.top;
        // All 106 points start at the centre of the box, so landmarks outside kFrontal still have
        // a valid place; landmark 0 is one of them.
        for (int p = 0; p < 106; ++p) {
            landmarks[2 * p] = box.left + w / 2;
            landmarks[2 * p + 1] = box.top + h / 2;
        }
        for (const FrontalPoint &f : kFrontal) {
            // The model is scaled by 0.3 into a 112 x 112 square around (56, 60) and then
            // stretched to the box. In a box of 112 x 112, landmark 16 gets x = 56 - 0.03 and y =
            // 60 + 25.9, rounded to 56 and 86. The 26 points span about 39 to 73 across and 45 to
            // 86 down, well within the box.
            landmarks[2 * f.landmark] = box.left + int32_t(std::lround(w * (56 + 0.3 * f.x) / 112));
            landmarks[2 * f.landmark + 1]
                = box.top + int32_t(std::lround(h * (60 - 0.3 * f.y) / 112));
        }
        // x and y values alternate in the 212, so the one loop moves every point both right and
        // down, the centre ones included.
        for (int v = 0; v < 212; ++v)
            landmarks[v] += shift;
        // Only the first state is set; the others stay as the caller passed them.
        states[0] = 1;
        *cropWidth = w;
        *cropHeight = h;
        return 0;
    }
    void release() override { }

private:
    int m_failingFace;
    // Never reset, unlike Steering::call, so it keeps counting across frames.
    int m_calls = 0;
    std::shared_ptr<Steering> m_steering;
};

FaceKitAlignerFactory scripted(int failingFace = -1)
{
    // failingFace is captured by value because the factory outlives this call. Each aligner it
    // makes starts counting its calls from 0.
    return [failingFace] {
        return std::make_unique<ScriptedAligner>(failingFace);
    };
}

// One GL context for the whole program, current on the test thread.
class GlContext : public ::testing::Environment
{
public:
    // The context is created when the test run starts, not during static initialization, and
    // TearDown destroys it before static objects go away.
    void SetUp() override { context = std::make_unique<rtchost::OffscreenGlContext>(16, 16); }
    void TearDown() override { context.reset(); }

    // Static so that the FaceKit fixture can check the context without holding the environment
    // object.
    static std::unique_ptr<rtchost::OffscreenGlContext> context;
};
std::unique_ptr<rtchost::OffscreenGlContext> GlContext::context;
// Registered during static initialization so that it is known before the tests run. GoogleTest
// takes ownership of the environment and deletes it, so nothing here may do so.
const ::testing::Environment *const kGlContext = ::testing::AddGlobalTestEnvironment(new GlContext);

class FaceKit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to make
        // GL calls without a context.
        ASSERT_TRUE(GlContext::context && GlContext::context->isValid())
            << (GlContext::context ? GlContext::context->errorString() : "no context");
        // A flat grey frame, the same for each call. The fixture bundle still finds three faces in
        // its first frame and none in its sixth, so the faces follow the count of network runs and
        // not the picture.
        m_pixels.assign(1280 * 720, 128);
        // image only points into m_pixels, so the vector must not be resized afterwards and the
        // image must not be used beyond the test.
        image.planes[0] = m_pixels.data();
        image.width = 1280;
        image.height = 720;
        image.strides[0] = 1280;
        image.format = KitFormatI420;
        // The handle loads the GL entry points; an engine of its own needs them too.
        glewExperimental = GL_TRUE;
        // glewInit needs a current context, and glewExperimental must be set before it to have an
        // effect.
        ASSERT_EQ(glewInit(), GLenum(GLEW_OK));
    }

    KitImage image;

private:
    std::vector<uint8_t> m_pixels;
};

struct CreateCase
{
    // Kept apart from the file name because a test name may not contain a slash or a dot.
    const char *name;
    const char *file;
    int code;
};

// Takes WithParamInterface and not TestWithParam, as FaceKit already derives from Test and a
// second Test base would make the class ambiguous.
class FaceKitCreate : public FaceKit, public ::testing::WithParamInterface<CreateCase>
{
};

TEST_P(FaceKitCreate, AnswersItsCodeAndKeepsAnEngineOnlyOnSuccess)
{
    const CreateCase &c = GetParam();
    FaceKitHandle handle;
    EXPECT_EQ(handle.createFromFile(bundlePath(c.file).c_str()), c.code);
    EXPECT_EQ(handle.hasEngine(), c.code == 0);
    FaceKitResult result;
    // Detecting on the handle confirms hasEngine from the outside: without an engine the answer is
    // 5, whatever code the create gave.
    EXPECT_EQ(handle.detect(&image, nullptr, 0, &result), c.code == 0 ? 0 : 5);
}

// The codes tell the failing step: 8 for a file that cannot be read, 4 for a bundle the parser
// refuses, 2 for a model that does not load. alignment_not_a_model passes the parser and the
// detector stage, so its 2 comes from the landmark stage and the whole create fails with it.
INSTANTIATE_TEST_SUITE_P(
    Table, FaceKitCreate,
    ::testing::Values(
        CreateCase { "fixture", "fixture.bundle", 0 },
        CreateCase { "noSuchFile", "no_such.bundle", 8 },
        CreateCase { "empty", "malformed/empty.bundle", 4 },
        CreateCase { "magicUnterminated", "malformed/magic_unterminated.bundle", 4 },
        CreateCase { "detectorPastEnd", "malformed/detector_past_end.bundle", 4 },
        CreateCase { "alignmentPastEnd", "malformed/alignment_past_end.bundle", 4 },
        CreateCase { "alignmentSizeMissing", "malformed/alignment_size_missing.bundle", 4 },
        CreateCase { "detectorNotAModel", "malformed/detector_not_a_model.bundle", 2 },
        CreateCase { "alignmentNotAModel", "malformed/alignment_not_a_model.bundle", 2 },
        CreateCase { "trailingBytes", "malformed/trailing_bytes.bundle", 0 }),
    [](const ::testing::TestParamInfo<CreateCase> &info) { return info.param.name; });

TEST_F(FaceKit, AGoodCreateAfterAFailedOneWorks)
{
    FaceKitHandle handle;
    ASSERT_EQ(handle.createFromFile(bundlePath("malformed/alignment_not_a_model.bundle").c_str()),
              2);
    ASSERT_FALSE(handle.hasEngine());
    // The same handle is used again without a destroy in between, so the failed create must leave
    // nothing behind that blocks the next one.
    ASSERT_EQ(handle.createFromFile(bundlePath("fixture.bundle").c_str()), 0);
    FaceKitResult result;
    ASSERT_EQ(handle.detect(&image, nullptr, 0, &result), 0);
    EXPECT_EQ(result.faceCount, 3);
}

TEST_F(FaceKit, CreateFromMemoryRefusesNoBytes)
{
    FaceKitHandle handle;
    const uint8_t byte = 0;
    // Null, zero and negative sizes are refused as arguments with 1. A single byte passes that
    // check and reaches the parser, which answers 4.
    EXPECT_EQ(handle.createFromMemory(nullptr, 100), 1);
    EXPECT_EQ(handle.createFromMemory(&byte, 0), 1);
    EXPECT_EQ(handle.createFromMemory(&byte, -5), 1);
    EXPECT_EQ(handle.createFromMemory(&byte, 1), 4);
    EXPECT_FALSE(handle.hasEngine());
}

TEST_F(FaceKit, AnEmptyHandleAnswersFiveAndLeavesTheResult)
{
    FaceKitHandle handle;
    FaceKitResult result;
    result.faceCount = 0;
    EXPECT_EQ(handle.detect(&image, nullptr, 0, &result), 5);
    EXPECT_EQ(handle.setParams(1, 2), 5);
    EXPECT_EQ(result.faceCount, 0);
    EXPECT_EQ(result.callerPairs[0][0], -1);

    ASSERT_EQ(handle.createFromFile(bundlePath("fixture.bundle").c_str()), 0);
    EXPECT_EQ(handle.setParams(1, 2), 0);
    // With an engine present, a call with neither image nor texture answers 1, so a bad argument
    // can be told from the 5 of an empty handle.
    EXPECT_EQ(handle.detect(nullptr, nullptr, 0, &result), 1);
    EXPECT_EQ(handle.destroy(), 0);
    EXPECT_FALSE(handle.hasEngine());
    EXPECT_EQ(handle.detect(&image, nullptr, 0, &result), 5);
    // Destroying an empty handle is no error, so destroy may be called twice.
    EXPECT_EQ(handle.destroy(), 0);
}

TEST_F(FaceKit, AFrameGivesBoxesLandmarksAndTheFrontalPose)
{
    // Uses the engine directly, because this is where a landmark stage can be passed in; the tests
    // with a FaceKitHandle run the kit's own stage.
    FaceKitEngine engine(scripted());
    ASSERT_EQ(engine.loadFromFile(bundlePath("fixture.bundle").c_str()), 0);
    FaceKitResult result;
    ASSERT_EQ(engine.detectFrame(&image, nullptr, 0, &result), 0);
    // Has to be an ASSERT, as the loop below reads three faces.
    ASSERT_EQ(result.faceCount, 3);
    for (int i = 0; i < 3; ++i) {
        const KitBox &b = result.boxes[i];
        for (int p = 0; p < 106; ++p) {
            EXPECT_GE(result.landmarks[i][2 * p], b.left) << i << " " << p;
            EXPECT_LE(result.landmarks[i][2 * p], b.right) << i << " " << p;
            EXPECT_GE(result.landmarks[i][2 * p + 1], b.top) << i << " " << p;
            EXPECT_LE(result.landmarks[i][2 * p + 1], b.bottom) << i << " " << p;
        }
        // Whole-pixel landmarks in boxes of about 100 pixels: within 2 degrees.
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(result.angles[i][a], 0.0, 2.0) << "face " << i << " angle " << a;
        EXPECT_EQ(result.states[i][0], 1);
        EXPECT_EQ(result.callerPairs[i][0], -1);
        EXPECT_EQ(result.callerPairs[i][1], 0);
    }
}

TEST_F(FaceKit, AMirroredFrameMirrorsTheBoxes)
{
    FaceKitEngine upright(scripted());
    // Two engines, because the fixture's faces change from one network run to the next; both
    // frames compared here are the first of their engine.
    FaceKitEngine mirrored(scripted());
    ASSERT_EQ(upright.loadFromFile(bundlePath("fixture.bundle").c_str()), 0);
    ASSERT_EQ(mirrored.loadFromFile(bundlePath("fixture.bundle").c_str()), 0);
    FaceKitResult a, b;
    ASSERT_EQ(upright.detectFrame(&image, nullptr, KitUpright, &a), 0);
    ASSERT_EQ(mirrored.detectFrame(&image, nullptr, KitMirroredX, &b), 0);
    ASSERT_EQ(a.faceCount, 3);
    ASSERT_EQ(b.faceCount, 3);
    for (int i = 0; i < 3; ++i) {
        // Mirroring swaps the roles of the edges: a box from 100 to 200 lands at 1080 to 1180, its
        // old right edge giving the new left one.
        EXPECT_EQ(b.boxes[i].left, 1280 - a.boxes[i].right);
        EXPECT_EQ(b.boxes[i].right, 1280 - a.boxes[i].left);
        EXPECT_EQ(b.boxes[i].top, a.boxes[i].top);
        EXPECT_EQ(b.boxes[i].bottom, a.boxes[i].bottom);
    }
}

TEST_F(FaceKit, ATurnedFrameTurnsTheAngles)
{
    FaceKitEngine engine(scripted());
    ASSERT_EQ(engine.loadFromFile(bundlePath("fixture.bundle").c_str()), 0);
    FaceKitResult result;
    ASSERT_EQ(engine.detectFrame(&image, nullptr, KitTurned90, &result), 0);
    ASSERT_GE(result.faceCount, 1);
    // A frontal face has no roll; in a frame turned by 90 degrees it reports 90.
    EXPECT_NEAR(result.angles[0][1], 90.0, 2.0);
}

TEST_F(FaceKit, AFaceTheLandmarkStageMissesKeepsItsSlotsAndTheFrameGoesOn)
{
    // 1 is the second alignFace call, which is the second face of the first frame.
    FaceKitEngine engine(scripted(1));
    ASSERT_EQ(engine.loadFromFile(bundlePath("fixture.bundle").c_str()), 0);
    FaceKitResult result;
    for (int p = 0; p < 212; ++p)
        result.landmarks[1][p] = -7;
    // The two marks expect opposite things: the -7 in the landmarks has to survive the missed
    // face, while this 99 has to be replaced by 0.
    result.angles[1][0] = 99.0f;
    ASSERT_EQ(engine.detectFrame(&image, nullptr, 0, &result), 0);
    ASSERT_EQ(result.faceCount, 3);
    EXPECT_EQ(result.landmarks[1][0], -7);
    EXPECT_EQ(result.landmarks[1][211], -7);
    EXPECT_FLOAT_EQ(result.angles[1][0], 0.0f);
    // Face 2 comes after the missed one, so its pose and landmarks show that the loop over the
    // faces went on.
    EXPECT_NEAR(result.angles[2][0], 0.0, 2.0);
    EXPECT_GE(result.landmarks[2][0], result.boxes[2].left);
}

TEST_F(FaceKit, AFrameWithoutFacesAnswersZeroFaces)
{
    FaceKitHandle handle;
    ASSERT_EQ(handle.createFromFile(bundlePath("fixture.bundle").c_str()), 0);
    FaceKitResult result;
    // The fixture's sixth frame (its fifth network run) holds no face.
    for (int frame = 0; frame < 5; ++frame) {
        // Each of the first five frames must hold a face, otherwise the count up to the empty
        // frame would be off.
        ASSERT_EQ(handle.detect(&image, nullptr, 0, &result), 0);
        ASSERT_GE(result.faceCount, 1) << frame;
    }
    result = FaceKitResult();
    // Finding no face is a success with a count of 0, not an error code.
    EXPECT_EQ(handle.detect(&image, nullptr, 0, &result), 0);
    EXPECT_EQ(result.faceCount, 0);
}

TEST_F(FaceKit, ATextureOfNoSizeAnswersOne)
{
    FaceKitHandle handle;
    ASSERT_EQ(handle.createFromFile(bundlePath("fixture.bundle").c_str()), 0);
    FaceKitResult result;
    // Width and height are set to 0 in turn while the other one stays valid, so each of them has
    // to be checked on its own.
    KitTexture texture { 0, 720, 1, 1 };
    EXPECT_EQ(handle.detect(nullptr, &texture, 0, &result), 1);
    texture = KitTexture { 1280, 0, 1, 1 };
    EXPECT_EQ(handle.detect(nullptr, &texture, 0, &result), 1);
    EXPECT_EQ(result.faceCount, 0);
}

} // namespace

// The kit's own landmark stage, with the fixture bundle's network.
class DefaultFaceKit : public FaceKit
{
protected:
    // The fixture frame as a 1280 x 720 RGBA texture of the current context.
    GLuint makeTexture()
    {
        // The same grey as the pixel frame, so both paths see an equal picture.
        std::vector<uint8_t> rgba(size_t(1280) * 720 * 4, 128);
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        // The default minifying filter reads mipmaps. Only level 0 is supplied here, so with that
        // default the texture would be incomplete and could not be sampled properly.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1280, 720, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     rgba.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        // The caller owns the texture and has to delete it.
        return name;
    }
};

TEST_F(DefaultFaceKit, CreatesAndPlacesTheFixtureFaceWith106Points)
{
    // The handle is given no factory, so the landmarks here come from the bundle's alignment
    // network and not from ScriptedAligner.
    FaceKitHandle handle;
    ASSERT_EQ(handle.createFromFile(bundlePath("fixture.bundle").c_str()), 0);
    FaceKitResult result;
    ASSERT_EQ(handle.detect(&image, nullptr, 0, &result), 0);
    ASSERT_EQ(result.faceCount, 3);
    for (int i = 0; i < 3; ++i) {
        const KitBox &b = result.boxes[i];
        // Counts the points that do not lie on point 0, at most 105; it does not compare the
        // others with each other. A stage that put all points in one place would give 0.
        int distinct = 0;
        for (int p = 0; p < 106; ++p) {
            EXPECT_GE(result.landmarks[i][2 * p], b.left) << i << " " << p;
            EXPECT_LE(result.landmarks[i][2 * p], b.right) << i << " " << p;
            EXPECT_GE(result.landmarks[i][2 * p + 1], b.top) << i << " " << p;
            EXPECT_LE(result.landmarks[i][2 * p + 1], b.bottom) << i << " " << p;
            if (p > 0
                && (result.landmarks[i][2 * p] != result.landmarks[i][0]
                    || result.landmarks[i][2 * p + 1] != result.landmarks[i][1]))
                ++distinct;
        }
        EXPECT_GT(distinct, 50) << "face " << i << " has its points spread over the face";
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(result.angles[i][a], 0.0, 2.0) << "face " << i << " angle " << a;
        // The fixture face has its eyes open.
        EXPECT_EQ(result.states[i][1], 1) << i;
        EXPECT_EQ(result.states[i][2], 1) << i;
    }
    EXPECT_EQ(handle.destroy(), 0);
}

TEST_F(DefaultFaceKit, TheTexturePathGivesThePixelPathsFaces)
{
    // One handle for each path, because the fixture's faces depend on how many frames a handle has
    // seen. Both handles move on together, so frame n is compared with frame n.
    FaceKitHandle pixels;
    FaceKitHandle textures;
    ASSERT_EQ(pixels.createFromFile(bundlePath("fixture.bundle").c_str()), 0);
    ASSERT_EQ(textures.createFromFile(bundlePath("fixture.bundle").c_str()), 0);
    const GLuint name = makeTexture();
    const KitTexture texture { 1280, 720, name, 1 };
    // Every scripted frame of the fixture: several faces, one moving face, no face.
    for (int frame = 0; frame < 6; ++frame) {
        FaceKitResult a, b;
        ASSERT_EQ(pixels.detect(&image, nullptr, 0, &a), 0) << frame;
        ASSERT_EQ(textures.detect(nullptr, &texture, 0, &b), 0) << frame;
        // The loop reads as many faces from b as a has, so a differing count has to stop the test
        // here.
        ASSERT_EQ(b.faceCount, a.faceCount) << frame;
        for (int i = 0; i < a.faceCount; ++i) {
            EXPECT_NEAR(b.boxes[i].left, a.boxes[i].left, 1) << frame << " " << i;
            EXPECT_NEAR(b.boxes[i].top, a.boxes[i].top, 1) << frame << " " << i;
            EXPECT_NEAR(b.boxes[i].right, a.boxes[i].right, 1) << frame << " " << i;
            EXPECT_NEAR(b.boxes[i].bottom, a.boxes[i].bottom, 1) << frame << " " << i;
            // The texture path crops the box with its corners rounded down to multiples of
            // 4 pixels: the points move by up to 3 pixels, and one more for rounding.
            for (int p = 0; p < 212; ++p)
                EXPECT_NEAR(b.landmarks[i][p], a.landmarks[i][p], 4)
                    << "frame " << frame << " face " << i << " value " << p;
            for (int s = 0; s < 3; ++s)
                EXPECT_EQ(b.states[i][s], a.states[i][s]) << frame << " " << i;
        }
    }
    EXPECT_EQ(textures.destroy(), 0);
    EXPECT_EQ(pixels.destroy(), 0);
    // Deleted only after both handles are destroyed, so the texture exists for as long as the kit
    // might use it.
    glDeleteTextures(1, &name);
    // GL keeps an error until it is asked for, so this also shows one raised earlier in the test
    // that nothing has read yet.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The engine's smoothing slots, seen from the tests.
struct FaceKitEngineTestAccess
{
    // Returns a reference into the engine, so it is valid only while the engine lives. s is not
    // checked and must be below FaceKitResult::MaxFaces.
    static const LandmarkSmoother &slot(const FaceKitEngine &engine, int s)
    {
        return engine.m_smoothers[s];
    }
};

namespace {

bool sameBox(const KitBox &a, const KitBox &b)
{
    // Exact on all four edges, with no tolerance; the fixtures repeat a face's box unchanged from
    // frame to frame.
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The scripted landmark stage, steered by the test, in an engine of its own.
class SmoothingSlots : public FaceKit
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in the base SetUp only leaves that function. The lines below still run,
        // and the test body is then skipped.
        FaceKit::SetUp();
        steering = std::make_shared<Steering>();
        // The lambda captures this copy and not the fixture, so the aligner shares the steering
        // without depending on the fixture's own pointer.
        std::shared_ptr<Steering> shared = steering;
        engine = std::make_unique<FaceKitEngine>(
            [shared] { return std::make_unique<ScriptedAligner>(-1, shared); });
    }

    FaceKitResult frame(int shift, int failingFace = -1)
    {
        // Must come before detectFrame, which reads the shift and the failing face through the
        // aligner. Each frame also gets a fresh result, so landmarks that were not written show
        // their default value.
        steering->nextFrame(shift, failingFace);
        FaceKitResult result;
        EXPECT_EQ(engine->detectFrame(&image, nullptr, 0, &result), 0);
        return result;
    }

    const LandmarkSmoother &slot(int s) const { return FaceKitEngineTestAccess::slot(*engine, s); }

    bool slotIsFree(int s) const
    {
        // Free means that no group has started and that the box is back at its default; one
        // started group is enough to call the slot taken.
        for (int g = 0; g < LandmarkSmoother::GroupCount; ++g)
            if (LandmarkSmootherTestAccess::groupStarted(slot(s), g))
                return false;
        return sameBox(slot(s).box(), KitBox());
    }

    bool slotHolds(int s, const KitBox &box) const
    {
        // Looks at group 0 alone as the sign that smoothing has started.
        return sameBox(slot(s).box(), box) && LandmarkSmootherTestAccess::groupStarted(slot(s), 0);
    }

    std::shared_ptr<Steering> steering;
    std::unique_ptr<FaceKitEngine> engine;
};

TEST_F(SmoothingSlots, TwoFacesTakeTheFirstTwoSlotsAndAnEmptyFrameFreesAll)
{
    ASSERT_EQ(engine->loadFromFile(bundlePath("two_faces.bundle").c_str()), 0);
    const FaceKitResult first = frame(0);
    ASSERT_EQ(first.faceCount, 2);
    EXPECT_TRUE(slotHolds(0, first.boxes[0]));
    EXPECT_TRUE(slotHolds(1, first.boxes[1]));
    EXPECT_TRUE(slotIsFree(2));
    EXPECT_TRUE(slotIsFree(3));

    // Both faces keep their slots: a 2-pixel move is smoothed to 1 pixel.
    const FaceKitResult second = frame(2);
    ASSERT_EQ(second.faceCount, 2);
    for (int i = 0; i < 2; ++i) {
        // The landmarks are placed relative to the box, so the comparison by value below only
        // makes sense when the box has not changed.
        ASSERT_TRUE(sameBox(second.boxes[i], first.boxes[i])) << i;
        EXPECT_TRUE(slotHolds(i, first.boxes[i])) << i;
        // A value of 100 in the first frame is measured at 102 in the second and comes out as 101.
        for (int v = 0; v < 212; ++v)
            ASSERT_EQ(second.landmarks[i][v], first.landmarks[i][v] + 1) << i << " " << v;
    }

    // The second face alone: it stays in slot 1, slot 0 is freed.
    const FaceKitResult third = frame(4);
    ASSERT_EQ(third.faceCount, 1);
    // The place in the result and the slot differ from here on: the remaining face is number 0 in
    // the result but still belongs to slot 1.
    ASSERT_TRUE(sameBox(third.boxes[0], first.boxes[1]));
    EXPECT_TRUE(slotIsFree(0));
    EXPECT_TRUE(slotHolds(1, first.boxes[1]));
    EXPECT_TRUE(slotIsFree(2));
    // The measured value is 4 above the first frame and the last smoothed one is 1 above it, so a
    // smoothed result has to lie strictly between them.
    EXPECT_GT(third.landmarks[0][0], second.landmarks[1][0]);
    EXPECT_LT(third.landmarks[0][0], first.landmarks[1][0] + 4) << "smoothed";

    const FaceKitResult none = frame(6);
    EXPECT_EQ(none.faceCount, 0);
    // A frame without faces frees every slot, so a face found later starts afresh and is not drawn
    // towards an old position.
    for (int s = 0; s < FaceKitResult::MaxFaces; ++s)
        EXPECT_TRUE(slotIsFree(s)) << s;
}

// A face the landmark stage misses for one frame keeps its slot: its smoothing goes on.
TEST_F(SmoothingSlots, AFaceTheLandmarkStageMissesKeepsItsSlot)
{
    ASSERT_EQ(engine->loadFromFile(bundlePath("overhanging.bundle").c_str()), 0);
    const FaceKitResult first = frame(0);
    ASSERT_EQ(first.faceCount, 4);
    // Misses the second face, as failingFace counts from 0.
    const FaceKitResult missed = frame(2, 1);
    ASSERT_EQ(missed.faceCount, 4);
    for (int s = 0; s < 4; ++s)
        EXPECT_TRUE(slotHolds(s, first.boxes[s])) << s;
    // Its slots stay as the caller left them; its points are not those of face 0.
    EXPECT_EQ(missed.landmarks[1][0], 0);
    // The missed face also reports no pose left over from the first frame.
    EXPECT_FLOAT_EQ(missed.angles[1][0], 0.0f);

    const FaceKitResult back = frame(4);
    ASSERT_EQ(back.faceCount, 4);
    ASSERT_TRUE(sameBox(back.boxes[1], first.boxes[1]));
    // The box centre (landmark 0) measured 4 pixels on: smoothed from where it was.
    ASSERT_GT(first.landmarks[1][0], 0);
    // Exactly 4 more would mean that the smoothing had started over at the measured point, and no
    // change that it had stayed on the old one. Both bounds together show that the slot's history
    // survived the missed frame.
    EXPECT_LT(back.landmarks[1][0], first.landmarks[1][0] + 4);
    EXPECT_GT(back.landmarks[1][0], first.landmarks[1][0]);
}

} // namespace
