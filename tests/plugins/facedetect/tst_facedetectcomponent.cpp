// The QVRtcFaceDetect plug-in driven through the host with the fixture bundle: I420
// frames and textures give the face-information block, its firstSeenMs rules and the
// "faces found" answer; a new frame size re-creates the engine from the stored path.
// Runs with a GL context (the face kit loads its GL entry points when it is created).
#include "AeFaceDetectInfo.h"
#include "i420frame.h"
#include "offscreenglcontext.h"
#include "plugincomponent.h"
#include "pluginlibrary.h"
#include "support/paths/envpath.h"

#include <GL/gl.h>
#include <dlfcn.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using rtchost::ExportLookup;
using rtchost::I420Frame;
using rtchost::PluginComponent;
using rtchost::PluginLibrary;

namespace {

// Drives the face plug-in as a host would and checks the block it publishes. Each test starts with
// no engine and no faces, hands over a bundle path with command 0, then sends a frame or texture
// in through emptyThisBuffer and collects the result with fillThisBuffer. The engine, the face
// block and the face limit belong to the process, so tests that need the bundle's script from its
// first frame drop the engine or change the frame size. Exported functions are also called
// directly, looked up by name in the loaded library. Blocks are filled with a known byte
// beforehand, which tells an untouched block from a published one.
const char *const kFaceDetectName = "OMX.quorvel.detect.process";
constexpr uint32_t kIndex = 0x7000023;
constexpr OMX_ERRORTYPE kFacesFound = OMX_ERRORTYPE(0x80001005u);
// The fixture's scripted frames: faces on the first five, none on the sixth.
constexpr int kFramesWithFaces = 5;

std::string bundlePath(const std::string &name)
{
    return std::string(requiredEnvPath("FACEKIT_BUNDLES")) + "/" + name;
}

// One GL context for the whole program, current on the test thread.
class GlContext : public ::testing::Environment
{
public:
    // Google Test calls this once before the first test and TearDown once after the last, so the
    // plug-in can be loaded and unloaded per test while the context stays.
    void SetUp() override { context = std::make_unique<rtchost::OffscreenGlContext>(16, 16); }
    void TearDown() override { context.reset(); }

    static std::unique_ptr<rtchost::OffscreenGlContext> context;
};
std::unique_ptr<rtchost::OffscreenGlContext> GlContext::context;
// The constant exists for its initialiser, which registers the environment before main runs the
// tests. Google Test takes ownership of the object, so nothing here deletes it.
const ::testing::Environment *const kGlContext = ::testing::AddGlobalTestEnvironment(new GlContext);

using DetectFaceFn
    = int (*)(unsigned char *, int, int, int, int, int, bool, unsigned char *, bool, int, int);
using DetectPicFn = int (*)(unsigned char *, int, int, int, int, unsigned char *, int);
using CreateFn = int (*)(const char *, int);
using CreateFromMemoryFn = int (*)(char *, int, int);
using VoidFn = void (*)();
using SetInfoFn = void (*)(int, int, unsigned char *, bool);
using SetMaxFn = void (*)(int);
using EnableFn = int (*)(bool, int);

// Loads the library and makes a component anew for each test, and holds the helpers that wrap host
// calls. A fatal failure in SetUp skips the test body, but TearDown still runs.
class FaceDetectComponent : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GlContext::context && GlContext::context->isValid())
            << (GlContext::context ? GlContext::context->errorString() : "no context");
        // The library comes first, as the component is built from the functions found in it.
        m_library = std::make_unique<PluginLibrary>(requiredEnvPath("QV_FACEDETECT_PLUGIN"));
        ASSERT_TRUE(m_library->isLoaded()) << m_library->errorString();
        component = std::make_unique<PluginComponent>(m_library->functions(ExportLookup::Registry),
                                                      kFaceDetectName);
        ASSERT_TRUE(component->isValid());
        ASSERT_EQ(component->checkComponentName(), OMX_ErrorNone);
        // The face state is the process's: start every test without an engine or faces.
        ASSERT_EQ(component->componentDeInit(), OMX_ErrorNone);
        symbol<VoidFn>("AE_ResetFaceInfo")();
        // The limit is set again each time because one test changes it; 4 lets all three faces of
        // the script's first frame through.
        symbol<SetMaxFn>("AE_SetMaxDetectedFaceCounts")(4);
    }

    void TearDown() override
    {
        // Null when SetUp stopped before making the component.
        if (component)
            component->componentDeInit();
        // The component uses the library's code, so it must go first. Left to the destructor the
        // order would be wrong: members are destroyed in reverse order of declaration, m_library
        // before component.
        component.reset();
        m_library.reset();
    }

    // Fn must match the exported function's real signature, since the cast checks nothing. A
    // missing name is reported, but the null address is still returned, as EXPECT does not end the
    // function.
    template<typename Fn>
    Fn symbol(const char *name)
    {
        void *address = dlsym(m_library->nativeHandle(), name);
        EXPECT_NE(address, nullptr) << name;
        return reinterpret_cast<Fn>(address);
    }

    // The command and its holder are locals, so the pointers passed to the plug-in are good only
    // during this call.
    OMX_ERRORTYPE setCommand(int32_t command, void *value)
    {
        PluginParamCommand c { command, value };
        PluginParamHolder holder {};
        holder.command = &c;
        return component->setParameter(kIndex, &holder);
    }

    // Command 0 takes a writable, null-terminated string. The buffer is gone when this returns,
    // yet later frames can re-create the engine from the path, so the tests rely on the plug-in
    // keeping its own copy.
    OMX_ERRORTYPE setModelPath(const std::string &path)
    {
        std::vector<char> text(path.begin(), path.end());
        text.push_back('\0');
        return setCommand(0, text.data());
    }

    // One frame through EmptyThisBuffer and FillThisBuffer into block.
    OMX_ERRORTYPE run(I420Frame &frame, AeFaceDetectInfo &block)
    {
        BufferPayload input { BufferPayloadVideoFrame, frame.desc() };
        // OMX_ErrorUndefined is the answer to an input that was taken. A payload of the wrong kind
        // gets OMX_ErrorFormatNotDetected instead.
        EXPECT_EQ(component->emptyThisBuffer(&input), OMX_ErrorUndefined);
        BufferPayload output { BufferPayloadFaceInfo, &block };
        // The outcome is told by this answer: kFacesFound with at least one face, OMX_ErrorNone
        // with none.
        return component->fillThisBuffer(&output);
    }

    // Same two steps as run, with a texture payload. A texture with a name needs the GL context
    // current on the calling thread.
    OMX_ERRORTYPE runTexture(TextureFrameDesc &texture, AeFaceDetectInfo &block)
    {
        BufferPayload input { BufferPayloadTexture, &texture };
        EXPECT_EQ(component->emptyThisBuffer(&input), OMX_ErrorUndefined);
        BufferPayload output { BufferPayloadFaceInfo, &block };
        return component->fillThisBuffer(&output);
    }

    static I420Frame greyFrame(int width, int height, int stride = 0)
    {
        I420Frame frame(width, height, stride);
        frame.fillLuma(128);
        frame.fillChroma(128);
        return frame;
    }

    std::unique_ptr<PluginComponent> component;

private:
    std::unique_ptr<PluginLibrary> m_library;
};

// Every byte is 0x5a, so an unwritten faceCount reads 0x5a5a5a5a, far above the four faces a
// detection can give.
AeFaceDetectInfo sentinelBlock()
{
    AeFaceDetectInfo block;
    std::memset(&block, 0x5a, sizeof block);
    return block;
}

// Checks one published slot: a box with positive size, all raw landmarks within it (edges
// included), and the id, tag and angles of an upright face.
void expectFaceInside(const AeFaceDetectInfo &block, int slot)
{
    const AeFaceRect &r = block.faceRect[slot];
    EXPECT_LT(r.left, r.right) << slot;
    EXPECT_LT(r.top, r.bottom) << slot;
    for (int p = 0; p < kAeRawLandmarks; ++p) {
        const AeFacePoint &q = block.rawLandmarks[slot][p];
        EXPECT_GE(q.x, float(r.left)) << slot << " " << p;
        EXPECT_LE(q.x, float(r.right)) << slot << " " << p;
        EXPECT_GE(q.y, float(r.top)) << slot << " " << p;
        EXPECT_LE(q.y, float(r.bottom)) << slot << " " << p;
    }
    // Neither -1 nor 0 can be left over from the 0x5a fill, so these also show that the slot was
    // written.
    EXPECT_EQ(block.faceId[slot], -1);
    EXPECT_EQ(block.faceTag[slot], 0);
    // A frontal face: no roll (published as 180), no yaw.
    EXPECT_NEAR(block.faceAngles[slot][0], 180.0, 2.0);
    EXPECT_NEAR(block.faceAngles[slot][1], 0.0, 2.0);
}

TEST_F(FaceDetectComponent, I420FramesGiveTheBlockAndFacesFound)
{
    ASSERT_EQ(setModelPath(bundlePath("fixture.bundle")), OMX_ErrorNone);
    I420Frame frame = greyFrame(1280, 720);
    AeFaceDetectInfo block = sentinelBlock();
    ASSERT_EQ(run(frame, block), kFacesFound);
    ASSERT_EQ(block.faceCount, 3);
    for (int i = 0; i < 3; ++i) {
        expectFaceInside(block, i);
        // Normalised points: (y / height, x / width) of the raw ones.
        const AeFacePoint raw = block.rawLandmarks[i][16];
        // The axes are swapped as well as scaled. A raw point at (320, 540) in this 1280 by 720
        // frame gives x = 540 / 720 = 0.75 and y = 320 / 1280 = 0.25.
        EXPECT_FLOAT_EQ(block.landmarks106[i][16].x, raw.y / 720.0f);
        EXPECT_FLOAT_EQ(block.landmarks106[i][16].y, raw.x / 1280.0f);
    }
}

TEST_F(FaceDetectComponent, FirstSeenIsKeptWhileFacesStayAndRenewedAfterAnEmptyFrame)
{
    ASSERT_EQ(setModelPath(bundlePath("fixture.bundle")), OMX_ErrorNone);
    I420Frame frame = greyFrame(1280, 720);
    AeFaceDetectInfo block = sentinelBlock();
    ASSERT_EQ(run(frame, block), kFacesFound);
    ASSERT_EQ(block.faceCount, 3);
    const int64_t first = block.firstSeenMs[0];
    EXPECT_GE(first, 0);
    // All three faces appear in the same frame, so they share one time.
    EXPECT_EQ(block.firstSeenMs[1], first);
    EXPECT_EQ(block.firstSeenMs[2], first);
    // Later frames with faces keep it, though their number changes.
    for (int f = 1; f < kFramesWithFaces; ++f) {
        // Lets the millisecond clock move on; otherwise a wrongly renewed time could still equal
        // the first one.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(run(frame, block), kFacesFound) << f;
        EXPECT_GE(block.faceCount, 1) << f;
        EXPECT_EQ(block.firstSeenMs[0], first) << f;
    }
    // No face: the count drops, the slot keeps its contents.
    const AeFaceRect kept = block.faceRect[0];
    // The sixth frame: one before the loop, four in it, then this. The block is passed on without
    // a new sentinel fill, so slot 0 can be compared with what frame five left there.
    ASSERT_EQ(run(frame, block), OMX_ErrorNone);
    EXPECT_EQ(block.faceCount, 0);
    EXPECT_EQ(block.faceRect[0].left, kept.left);
    EXPECT_EQ(block.faceRect[0].bottom, kept.bottom);
    // A new size re-creates the engine from the stored path: its script starts again,
    // and the faces after the empty frame are seen anew.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    I420Frame larger = greyFrame(2560, 1440);
    // The larger frame starts the script over, so three faces are expected again. The sleep above
    // makes the strict comparison of times below possible.
    ASSERT_EQ(run(larger, block), kFacesFound);
    ASSERT_EQ(block.faceCount, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(block.firstSeenMs[i], first) << i;
}

TEST_F(FaceDetectComponent, ANewSizeRecreatesTheEngineFromTheStoredPath)
{
    ASSERT_EQ(setModelPath(bundlePath("fixture.bundle")), OMX_ErrorNone);
    I420Frame frame = greyFrame(1280, 720);
    AeFaceDetectInfo wide = sentinelBlock();
    ASSERT_EQ(run(frame, wide), kFacesFound);
    // A path over 511 bytes is refused whole: the stored one stays.
    EXPECT_EQ(setModelPath(std::string(600, 'x')), OMX_ErrorUndefined);
    I420Frame twice = greyFrame(2560, 1440);
    AeFaceDetectInfo large = sentinelBlock();
    ASSERT_EQ(run(twice, large), kFacesFound);
    // Fatal on a mismatch, because the loop uses one count to index both blocks.
    ASSERT_EQ(large.faceCount, wide.faceCount);
    // The script's first frame again, at twice the size.
    for (int i = 0; i < wide.faceCount; ++i) {
        // A left edge at 100 in the small frame must land between 196 and 204 in the large one,
        // which allows 2 pixels of rounding at the small scale.
        EXPECT_NEAR(large.faceRect[i].left, wide.faceRect[i].left * 2.0, 4.0) << i;
        EXPECT_NEAR(large.faceRect[i].right, wide.faceRect[i].right * 2.0, 4.0) << i;
    }
}

// An input of no size between frames of one size neither re-creates the engine nor
// needs its bundle: with the bundle gone, a re-create would fail and tracking would be lost.
TEST_F(FaceDetectComponent, AnInputOfNoSizeKeepsTheEngine)
{
    namespace fs = std::filesystem;
    // The process id keeps test programs running at the same time from sharing, and deleting, one
    // copy.
    const fs::path copy = fs::temp_directory_path()
        / ("facedetect_nosize_" + std::to_string(::getpid()) + ".bundle");
    fs::copy_file(bundlePath("fixture.bundle"), copy, fs::copy_options::overwrite_existing);
    ASSERT_EQ(setModelPath(copy.string()), OMX_ErrorNone);
    I420Frame frame = greyFrame(1280, 720);
    AeFaceDetectInfo block = sentinelBlock();
    ASSERT_EQ(run(frame, block), kFacesFound);
    const int64_t first = block.firstSeenMs[0];
    // Removed only once the engine has been created and used; from here on a re-create cannot
    // succeed.
    fs::remove(copy);

    struct Size
    {
        int width, height;
    };
    // Either side alone, both, and a negative one: a check for zero only would let the last
    // through.
    const Size empty[] = { { 0, 720 }, { 1280, 0 }, { 0, 0 }, { -4, 720 } };
    for (const Size &size : empty) {
        TextureFrameDesc texture { 0, size.width, size.height };
        AeFaceDetectInfo untouched = sentinelBlock();
        EXPECT_EQ(runTexture(texture, untouched), OMX_ErrorNone)
            << size.width << "x" << size.height;
        // OMX_ErrorNone is also the answer to a frame without faces, which would set the count to
        // 0. The sentinel shows that nothing was published at all.
        EXPECT_EQ(untouched.faceCount, 0x5a5a5a5a) << size.width << "x" << size.height;
    }
    // The same engine goes on with its faces.
    ASSERT_EQ(run(frame, block), kFacesFound);
    EXPECT_GE(block.faceCount, 1);
    EXPECT_EQ(block.firstSeenMs[0], first);
}

TEST_F(FaceDetectComponent, AFailedCreateLeavesRoomForAGoodOne)
{
    // Two ways to fail: a file that does not exist, then one that exists but whose contents are
    // refused.
    EXPECT_EQ(setModelPath(bundlePath("no_such.bundle")), OMX_ErrorUndefined);
    EXPECT_EQ(setModelPath(bundlePath("malformed/alignment_not_a_model.bundle")),
              OMX_ErrorUndefined);
    I420Frame frame = greyFrame(320, 240);
    AeFaceDetectInfo block = sentinelBlock();
    // No engine: nothing found, the host's block untouched.
    EXPECT_EQ(run(frame, block), OMX_ErrorNone);
    EXPECT_EQ(block.faceCount, 0x5a5a5a5a);

    // No componentDeInit in between: a failed create must leave nothing behind that blocks this
    // one.
    ASSERT_EQ(setModelPath(bundlePath("fixture.bundle")), OMX_ErrorNone);
    EXPECT_EQ(run(frame, block), kFacesFound);

    // The same from memory.
    ASSERT_EQ(component->componentDeInit(), OMX_ErrorNone);
    auto fromMemory = symbol<CreateFromMemoryFn>("AE_CreateFaceHandleFromMemory");
    char junk[100] = {};
    // The answers tell the causes apart: 4 for data that is no usable bundle, 1 for a null
    // pointer.
    EXPECT_EQ(fromMemory(junk, int(sizeof junk), 0), 4);
    EXPECT_EQ(fromMemory(nullptr, 10, 0), 1);
    EXPECT_EQ(symbol<CreateFn>("AE_CreateFaceHandle")(bundlePath("fixture.bundle").c_str(), 0), 0);
    // The same bytes got 4 above, so the check for an existing engine comes before the data is
    // looked at.
    EXPECT_EQ(fromMemory(junk, int(sizeof junk), 0), 1) << "an engine exists";
}

TEST_F(FaceDetectComponent, TheMaximumFaceCountIsClampedToOneToFour)
{
    ASSERT_EQ(setModelPath(bundlePath("fixture.bundle")), OMX_ErrorNone);
    auto setMax = symbol<SetMaxFn>("AE_SetMaxDetectedFaceCounts");
    I420Frame frame = greyFrame(1280, 720);
    AeFaceDetectInfo block = sentinelBlock();
    // Called after the engine was created, so the limit must act on a live engine. Zero becomes 1,
    // and one of the script's three faces is published.
    setMax(0);
    ASSERT_EQ(run(frame, block), kFacesFound);
    EXPECT_EQ(block.faceCount, 1);
    // Dropping the engine and giving the path again restarts the script, so both limits are tried
    // on the same first frame.
    ASSERT_EQ(component->componentDeInit(), OMX_ErrorNone);
    ASSERT_EQ(setModelPath(bundlePath("fixture.bundle")), OMX_ErrorNone);
    setMax(9);
    symbol<VoidFn>("AE_ResetFaceInfo")();
    ASSERT_EQ(run(frame, block), kFacesFound);
    // Three is the number of faces in the script, not the limit: 9 is cut to 4 and all three fit.
    EXPECT_EQ(block.faceCount, 3);
}

TEST_F(FaceDetectComponent, RotationFormatAndSlotOutOfRangeAreRefused)
{
    ASSERT_EQ(setModelPath(bundlePath("fixture.bundle")), OMX_ErrorNone);
    auto detect = symbol<DetectFaceFn>("AE_DetectFace");
    auto picture = symbol<DetectPicFn>("AE_DetectFacePic");
    auto enable = symbol<EnableFn>("AE_EnableFaceByIdx");
    I420Frame frame = greyFrame(320, 240);
    struct Case
    {
        int rotation, format;
    };
    // Each pair breaks one bound by one and keeps the other value valid, so a refusal points to a
    // single check.
    const Case refused[] = { { -1, 6 }, { 4, 6 }, { 0, -1 }, { 0, 7 } };
    for (const Case &c : refused) {
        AeFaceDetectInfo block = sentinelBlock();
        EXPECT_EQ(detect(frame.luma(), 320, 240, 0, c.rotation, c.format, false,
                         reinterpret_cast<unsigned char *>(&block), false, 0, 0),
                  0)
            << c.rotation << " " << c.format;
        // A return of 0 could also mean that no face was found; the untouched count shows the call
        // was refused before publishing.
        EXPECT_EQ(block.faceCount, 0x5a5a5a5a) << c.rotation << " " << c.format;
    }
    // This function returns a status, not a count: 1 for the refused format, 0 when the picture is
    // accepted.
    EXPECT_EQ(picture(frame.luma(), 320, 240, 0, 7, nullptr, 0), 1);
    EXPECT_EQ(picture(frame.luma(), 320, 240, 320, 6, nullptr, 0), 0);
    // Slots run from 0 to 3, so 4 and -1 are the nearest values outside and 3 is the last one
    // taken.
    EXPECT_EQ(enable(false, 4), -1);
    EXPECT_EQ(enable(false, -1), -1);
    EXPECT_EQ(enable(false, 3), 0);
    // Nothing of that reached the published block.
    AeFaceDetectInfo block = sentinelBlock();
    ASSERT_EQ(run(frame, block), kFacesFound);
    EXPECT_GE(block.faceCount, 1);
}

TEST_F(FaceDetectComponent, CommandOneIsInertAndOtherKindsAreRefused)
{
    ASSERT_EQ(setModelPath(bundlePath("fixture.bundle")), OMX_ErrorNone);
    int turned = 1;
    // Command 1 gets the same answer as the unknown command 9. Its effect, or lack of one, is seen
    // only in the frame analysed at the end.
    EXPECT_EQ(setCommand(1, &turned), OMX_ErrorUndefined);
    EXPECT_EQ(setCommand(9, &turned), OMX_ErrorUndefined);
    EXPECT_EQ(component->setParameter(0x7000024, nullptr), OMX_ErrorUndefined);
    AeFaceDetectInfo block = sentinelBlock();
    BufferPayload output { BufferPayloadFaceInfo, &block };
    // Must stay ahead of the first accepted input, as this answer is for a fill with nothing to
    // work on.
    EXPECT_EQ(component->fillThisBuffer(&output), OMX_ErrorUnsupportedSetting) << "no input yet";
    BufferPayload audio { BufferPayloadPcm16, &block };
    EXPECT_EQ(component->emptyThisBuffer(&audio), OMX_ErrorFormatNotDetected);
    I420Frame frame = greyFrame(1280, 720);
    BufferPayload input { BufferPayloadVideoFrame, frame.desc() };
    EXPECT_EQ(component->emptyThisBuffer(&input), OMX_ErrorUndefined);
    BufferPayload wrongOutput { BufferPayloadVideoFrame, &block };
    // An input is waiting by now, so the refusal can come only from the kind of the output
    // payload.
    EXPECT_EQ(component->fillThisBuffer(&wrongOutput), OMX_ErrorFormatNotDetected);

    // Rotation 1 was asked for; the frame is still analysed upright.
    ASSERT_EQ(run(frame, block), kFacesFound);
    ASSERT_EQ(block.faceCount, 3);
    EXPECT_NEAR(block.faceAngles[0][0], 180.0, 2.0);
    // A box may overhang the right edge, so the bound leaves a tenth of the width, 128 pixels,
    // beyond 1280.
    EXPECT_LT(block.faceRect[0].right, 1280 + 128);
}

// Still pictures, block replacements and resets from a second thread while frames are
// detected: all of them wait for the face lock, so the engine and the block stay whole.
TEST_F(FaceDetectComponent, StillPicturesAndBlockChangesWaitForTheFaceLock)
{
    ASSERT_EQ(setModelPath(bundlePath("fixture.bundle")), OMX_ErrorNone);
    auto detect = symbol<DetectFaceFn>("AE_DetectFace");
    auto picture = symbol<DetectPicFn>("AE_DetectFacePic");
    auto setInfo = symbol<SetInfoFn>("AE_SetFaceInfo");
    auto reset = symbol<VoidFn>("AE_ResetFaceInfo");
    I420Frame frame = greyFrame(320, 240);
    // The second thread has its own picture, so the two threads share no pixels and meet only
    // inside the plug-in.
    I420Frame still = greyFrame(320, 240);
    constexpr int Rounds = 40;
    std::thread other([&] {
        AeFaceDetectInfo replacement;
        aeFaceInfoReset(replacement);
        // A count of 1 makes the replacement differ from a reset block, so the published state
        // really changes in each round.
        replacement.faceCount = 1;
        for (int i = 0; i < Rounds; ++i) {
            picture(still.luma(), 320, 240, 320, 6, nullptr, 0);
            setInfo(320, 240, reinterpret_cast<unsigned char *>(&replacement), false);
            reset();
        }
    });
    for (int i = 0; i < Rounds; ++i) {
        AeFaceDetectInfo block = sentinelBlock();
        const int faces = detect(frame.luma(), 320, 240, 0, 0, 6, false,
                                 reinterpret_cast<unsigned char *>(&block), false, 0, 0);
        // The returned count and the copied block must come from the same detection. A replacement
        // or reset slipping in between could leave, say, 3 returned and 1 or 0 in the block.
        EXPECT_EQ(faces, block.faceCount) << i;
        EXPECT_GE(faces, 0) << i;
        EXPECT_LE(faces, 4) << i;
    }
    // The thread uses this function's locals by reference, so it must end first. The loop above
    // uses EXPECT, not ASSERT, because an early return would destroy a running thread object and
    // terminate the program.
    other.join();
}

// Frames in which the widened boxes run past the frame's edges, at several sizes and
// strides: nothing is read outside the frame (the AddressSanitizer build checks).
TEST_F(FaceDetectComponent, FacesOverhangingTheEdgesAreAnalysedInsideTheFrame)
{
    ASSERT_EQ(setModelPath(bundlePath("overhanging.bundle")), OMX_ErrorNone);
    struct Size
    {
        int width, height, stride;
    };
    // Strides of 1296 and 648 add 16 and 8 bytes to each luma row, so mixing up width and stride
    // shows. The height of 225 is odd and does not halve evenly for the chroma planes.
    const Size sizes[]
        = { { 1280, 720, 0 }, { 1280, 720, 1296 }, { 640, 360, 648 }, { 400, 225, 0 } };
    // Gathered over all sizes and frames: each edge has to be crossed at least once, not in every
    // frame.
    bool left = false, top = false, right = false, bottom = false;
    for (const Size &size : sizes) {
        I420Frame frame = greyFrame(size.width, size.height, size.stride);
        // Each size re-creates the engine: its three scripted frames.
        for (int f = 0; f < 3; ++f) {
            AeFaceDetectInfo block = sentinelBlock();
            const OMX_ERRORTYPE answer = run(frame, block);
            ASSERT_TRUE(answer == OMX_ErrorNone || answer == kFacesFound) << answer;
            // The count is used only when faces were found; a sentinel count would send the loop
            // far past the block's slots.
            for (int i = 0; i < (answer == kFacesFound ? block.faceCount : 0); ++i) {
                left |= block.faceRect[i].left < 0;
                top |= block.faceRect[i].top < 0;
                right |= block.faceRect[i].right > size.width;
                bottom |= block.faceRect[i].bottom > size.height;
            }
        }
    }
    // These check the bundle rather than the plug-in: without a box over every edge, the test
    // would pass without trying the case it is for.
    EXPECT_TRUE(left);
    EXPECT_TRUE(top);
    EXPECT_TRUE(right);
    EXPECT_TRUE(bottom);
}

// The frame's texture: grey RGBA, as the fixture's detector ignores the pixels.
GLuint greyTexture(int width, int height)
{
    // The casts make the product size_t from the start, so it cannot overflow int. Four bytes a
    // pixel also suit GL's default row alignment of 4.
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4, 128);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // The default minifying filter wants mipmaps; with only level 0 uploaded the texture would be
    // incomplete and could not be sampled properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

TEST_F(FaceDetectComponent, TexturesGiveThePixelPathsBlock)
{
    ASSERT_EQ(setModelPath(bundlePath("fixture.bundle")), OMX_ErrorNone);
    I420Frame frame = greyFrame(1280, 720);
    // Six blocks: the five frames with faces and the empty one after them.
    std::vector<AeFaceDetectInfo> fromPixels(kFramesWithFaces + 1);
    for (AeFaceDetectInfo &block : fromPixels)
        run(frame, block);

    // Both the engine and the face information are cleared, so texture f meets the same scripted
    // frame, with the same history, as pixel frame f.
    ASSERT_EQ(component->componentDeInit(), OMX_ErrorNone);
    symbol<VoidFn>("AE_ResetFaceInfo")();
    ASSERT_EQ(setModelPath(bundlePath("fixture.bundle")), OMX_ErrorNone);
    TextureFrameDesc texture { greyTexture(1280, 720), 1280, 720 };
    for (size_t f = 0; f < fromPixels.size(); ++f) {
        const AeFaceDetectInfo &a = fromPixels[f];
        AeFaceDetectInfo b = sentinelBlock();
        EXPECT_EQ(runTexture(texture, b), a.faceCount > 0 ? kFacesFound : OMX_ErrorNone) << f;
        // Fatal on a mismatch, as the loops below index both blocks by this count.
        ASSERT_EQ(b.faceCount, a.faceCount) << f;
        for (int i = 0; i < a.faceCount; ++i) {
            EXPECT_NEAR(b.faceRect[i].left, a.faceRect[i].left, 1) << f << " " << i;
            EXPECT_NEAR(b.faceRect[i].top, a.faceRect[i].top, 1) << f << " " << i;
            EXPECT_NEAR(b.faceRect[i].right, a.faceRect[i].right, 1) << f << " " << i;
            EXPECT_NEAR(b.faceRect[i].bottom, a.faceRect[i].bottom, 1) << f << " " << i;
            // The texture path crops boxes with corners rounded down to multiples of 4.
            for (int p = 0; p < kAeRawLandmarks; ++p) {
                // A crop corner at 103 moves to 100, so rounding shifts a corner by up to 3
                // pixels. Landmarks found in the crop may move with it, hence 4 here against 1 for
                // the boxes.
                EXPECT_NEAR(b.rawLandmarks[i][p].x, a.rawLandmarks[i][p].x, 4) << f << " " << p;
                EXPECT_NEAR(b.rawLandmarks[i][p].y, a.rawLandmarks[i][p].y, 4) << f << " " << p;
            }
        }
    }
    // A texture of no size finds nothing and leaves the host's block.
    TextureFrameDesc empty { texture.texture, 0, 720 };
    AeFaceDetectInfo block = sentinelBlock();
    EXPECT_EQ(runTexture(empty, block), OMX_ErrorNone);
    EXPECT_EQ(block.faceCount, 0x5a5a5a5a);
    glDeleteTextures(1, &texture.texture);
}

} // namespace
