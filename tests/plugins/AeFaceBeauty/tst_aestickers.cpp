// Dynamic stickers on GL: effect folders written by the test (sticker.json and sequences of
// solid-colour pictures, picture k of a sequence coloured by k) drawn over a grey input.
// Which picture shows is read from the colour at the quad's centre; where a face quad lands
// from the centre of its coloured pixels.  The engine clock is the test's.
#include "AeGLTestFixture.h"
#include "AeTestClock.h"

#include "effects/AeEffectGuids.h"
#include "engine/AeCameraState.h"
#include "engine/AeEffectCatalog.h"
#include "engine/AeFrameBuffer.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace AE_TL;

namespace {

// The tests write an effect folder, create the sticker effect on it, hand it time and faces,
// render into an off-screen target and read the pixels back. Every picture has one solid colour
// that encodes its sequence and its number, so a pixel's colour tells which picture was drawn, and
// the average position of such pixels tells where. Time reaches the effect as a property, faces
// through SetFaceInfo, while the camera id and the engine clock are global and are set again in
// each SetUp. Elements with a trigger also need MakeReady first.
constexpr int kSize = 64;
// No picture can be mistaken for this grey: picture reds end in 5, so the nearest are 95 and 105,
// outside the tolerance of 2 in shownAt.
constexpr uint8_t kGrey = 100;

// Picture k of sequence s: red 10 k + 5, green 200 - 5 k, blue 60 s + 20, opaque.
void pictureColour(int sequence, int k, uint8_t *rgba)
{
    // Fits a byte up to k = 25, which gives 255. The longest sequence here has 25 pictures, so k
    // stops at 24 and red at 245.
    rgba[0] = static_cast<uint8_t>(10 * k + 5);
    rgba[1] = static_cast<uint8_t>(200 - 5 * k);
    // Fits a byte up to sequence 3, which gives 200. Sequence 4 would be 260 and wrap round to 4.
    rgba[2] = static_cast<uint8_t>(60 * sequence + 20);
    rgba[3] = 255;
}

// Writes a 4 x 4 picture of a single colour, so scaling it to the quad's size cannot change the
// colour that shownAt decodes. A failed assertion leaves only this helper; the calling test is
// marked failed but runs on.
void writePicture(const std::string &path, int sequence, int k)
{
    const int side = 4;
    std::vector<uint8_t> pixels(static_cast<size_t>(side) * side * 4);
    for (size_t p = 0; p < pixels.size(); p += 4) {
        pictureColour(sequence, k, &pixels[p]);
    }
    ASSERT_NE(stbi_write_png(path.c_str(), side, side, 4, pixels.data(), side * 4), 0);
}

// The picture and sequence a pixel shows; -1 for the grey input (or anything else).
struct Shown
{
    int sequence = -1;
    int picture = -1;
};

// Inverts pictureColour: it rounds red and blue to the nearest picture and sequence, then accepts
// the result only if the rebuilt colour agrees with the pixel.
Shown shownAt(const AeCpuPicture &picture, int x, int y)
{
    const uint8_t *p = picture.At(x, y);
    Shown shown;
    if (p[3] != 255 || (p[0] == kGrey && p[1] == kGrey && p[2] == kGrey)) {
        return shown;
    }
    // Takes off the offset 5 and adds half a step so that the division rounds to the nearest: red
    // 125 gives 12, and so do 123 and 127.
    const int k = (p[0] - 5 + 5) / 10;
    // The same for steps of 60: blue 80 becomes 90 / 60 = 1, and 20 becomes 30 / 60 = 0.
    const int s = (p[2] - 20 + 30) / 60;
    uint8_t expected[4];
    pictureColour(s, k, expected);
    for (int c = 0; c < 3; ++c) {
        // The rounding above yields some picture for any colour, so this check turns away the
        // blends. Red 130 rounds to k = 13, whose red is 135; the difference of 5 is too large.
        if (std::abs(p[c] - expected[c]) > 2) {
            return shown;
        }
    }
    shown.sequence = s;
    shown.picture = k;
    return shown;
}

// Centre of the pixels that show any picture (read-back coordinates, y up), and their count.
struct Blob
{
    double x = 0.0;
    double y = 0.0;
    int pixels = 0;
};

// Covers x0 to x1 - 1 and y0 to y1 - 1. When no pixel matches, the centre stays at (0, 0), so a
// caller has to look at the count to tell an empty area.
Blob blobIn(const AeCpuPicture &picture, int x0, int y0, int x1, int y1)
{
    Blob blob;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (shownAt(picture, x, y).picture >= 0) {
                // Counts from pixel centres, so a block of columns 22 to 41 averages exactly 32.0,
                // the middle of a 64-pixel frame.
                blob.x += x + 0.5;
                blob.y += y + 0.5;
                ++blob.pixels;
            }
        }
    }
    if (blob.pixels > 0) {
        blob.x /= blob.pixels;
        blob.y /= blob.pixels;
    }
    return blob;
}

// Fixture with a temporary root folder and the effect folder fx inside it. Tests put folders the
// effect must not reach, or should be moved to, beside fx under the same root, and TearDown
// removes the whole tree.
class AeStickerGL : public AeGLTest
{
protected:
    void SetUp() override
    {
        AeGLTest::SetUp();
        AeTestClock::setNowMs(0);
        setCameraId(1);
        registerEffectCatalog();
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/tst_aestickers_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        // The closing slash is needed: file names are appended directly to this string.
        m_folder = m_root + "/fx/";
        ASSERT_EQ(mkdir(m_folder.c_str(), 0700), 0);
    }
    void TearDown() override
    {
        // The effect and the target hold GL objects, so both go before the base fixture is torn
        // down.
        m_effect.reset();
        m_target.ReleaseGL();
        clearEffectCatalog();
        setCameraId(1);
        ASSERT_EQ(std::system(("rm -rf '" + m_root + "'").c_str()), 0);
        AeGLTest::TearDown();
    }

    // A sequence of `count` pictures in the effect folder's sub-folder `path`.
    void WriteSequence(const std::string &path, int sequence, int count)
    {
        mkdir((m_folder + path).c_str(), 0700);
        for (int k = 0; k < count; ++k) {
            char name[16];
            std::snprintf(name, sizeof name, "/%03d.png", k);
            writePicture(m_folder + path + name, sequence, k);
        }
    }

    // Writes sticker.json before the folder property is set, because setting that property is what
    // makes the effect read the file. The GL set-up, the render target and a plain grey input of
    // the same size follow.
    void MakeEffect(const std::string &json, int width = kSize, int height = kSize)
    {
        m_width = width;
        m_height = height;
        std::ofstream(m_folder + "sticker.json") << json;
        m_effect.reset(createEffectById(kGuidDynamicSticker, AeEffectLookup::Perform));
        ASSERT_TRUE(m_effect);
        SetFolder(m_folder);
        ASSERT_TRUE(m_effect->InitializeGL(false, width, height));
        ASSERT_TRUE(m_target.InitializeGL(width, height, AeDepth::None, AeStencil::None));
        m_input = MakeTexture(AeCpuPicture::Make(width, height, [](int, int, uint8_t *p) {
            p[0] = p[1] = p[2] = kGrey;
            p[3] = 255;
        }));
        m_textures.push_back(m_input);
    }

    void SetFolder(const std::string &folder)
    {
        // The record points at the string's own bytes and carries their length. The const_cast is
        // there only because the field is a non-const pointer.
        const AePropData record { false, AePropText, static_cast<int32_t>(folder.size()),
                                  const_cast<char *>(folder.data()) };
        ASSERT_TRUE(m_effect->SetProperty(1, &record));
    }

    // Sets the last property (the face copy), as a host that sets every property does:
    // from then on the sticker follows triggers.
    void MakeReady()
    {
        AeFaceDetectInfo block;
        aeFaceInfoReset(block);
        const AePropData record { false, AePropFaceInfo, sizeof block, &block };
        // The face copy is always the last property, but its index moves: with no outside texture
        // the count is 5 and the index 4, and one outside texture makes it 5.
        ASSERT_TRUE(m_effect->SetProperty(m_effect->GetPropCount() - 1, &record));
    }

    void SetTime(int64_t ms)
    {
        const AePropData record { false, AePropInt64, sizeof ms, &ms };
        ASSERT_TRUE(m_effect->SetProperty(2, &record));
    }

    // Gives the effect its time before rendering and reads the pixels while the target is still
    // bound; after Unbind they would come from another framebuffer.
    AeCpuPicture Draw(int64_t timeMs)
    {
        SetTime(timeMs);
        m_target.Bind(AeClear::Clear);
        m_effect->Render(m_input, 0, 2, 0);
        AeCpuPicture out = ReadBack(m_width, m_height);
        m_target.Unbind();
        return out;
    }

    // One pixel is enough where the element covers the whole frame, as its picture has a single
    // colour.
    Shown CentreAt(int64_t timeMs)
    {
        const AeCpuPicture out = Draw(timeMs);
        return shownAt(out, m_width / 2, m_height / 2);
    }

    std::string m_root;
    std::string m_folder;
    std::unique_ptr<AeEffectInterface> m_effect;
    AeFrameBuffer m_target;
    GLuint m_input = 0;
    int m_width = kSize;
    int m_height = kSize;
};

// A face slot with point 46 at (x, y) (normalised, y up) and jaw ends `jaw` pixels apart.
void putFace(AeFaceDetectInfo &block, int slot, float x, float y, float jaw)
{
    // Every normalised landmark gets the same place, so the quad lands at (x, y) whichever
    // landmarks its anchor is taken from.
    for (int k = 0; k < kAeRawLandmarks; ++k) {
        block.landmarks106[slot][k] = { x, y };
        block.rawLandmarks[slot][k] = { 0.0f, 0.0f };
    }
    // All other raw points lie at the origin, so this one alone sets the face's width.
    block.rawLandmarks[slot][32] = { jaw, 0.0f };
    // The count follows the slot written last, so slots must be filled in ascending order. Writing
    // slot 0 after slot 1 would hide the second face.
    block.faceCount = slot + 1;
}

// Twenty-five pictures of 40 ms make a pass of 1000 ms. Point 50 is the full-frame anchor, and 64
// x 64 fills the default output.
const char *const kFullFrame25
    = R"({"elements":[{"path":"seq","size":25,"duration":40,"point":50,"w":64,"h":64}]})";

struct TimingRow
{
    const char *name;
    int64_t timeMs;
    int picture;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in messages instead
// of its raw bytes.
void PrintTo(const TimingRow &row, std::ostream *out)
{
    *out << row.name;
}

class AeStickerTiming : public AeStickerGL, public ::testing::WithParamInterface<TimingRow>
{
};

TEST_P(AeStickerTiming, AnUntriggeredElementShowsThePictureOfItsTime)
{
    WriteSequence("seq", 1, 25);
    MakeEffect(kFullFrame25);
    const Shown shown = CentreAt(GetParam().timeMs);
    EXPECT_EQ(shown.sequence, 1);
    EXPECT_EQ(shown.picture, GetParam().picture);
}

// The expected picture is time / 40, wrapped at 25. For 1520 ms that is 38, and 38 - 25 = 13. The
// rows at 39 and 999 ms stand on the last millisecond before a change.
INSTANTIATE_TEST_SUITE_P(
    Times, AeStickerTiming,
    ::testing::Values(TimingRow { "start", 0, 0 }, TimingRow { "just_before_the_second", 39, 0 },
                      TimingRow { "at_480ms", 480, 12 }, TimingRow { "last_picture", 999, 24 },
                      TimingRow { "at_1000ms_again_the_first", 1000, 0 },
                      TimingRow { "second_pass", 1520, 13 }),
    [](const ::testing::TestParamInfo<TimingRow> &info) { return info.param.name; });

TEST_F(AeStickerGL, AFullFrameElementIsDrawnCentredAtItsSizeWhateverTheFaces)
{
    WriteSequence("seq", 2, 1);
    MakeEffect(R"({"elements":[{"path":"seq","size":1,"point":50,"w":20,"h":10}]})");
    EXPECT_FALSE(m_effect->NeedFaceInfo());
    for (int faces = 0; faces <= 2; ++faces) {
        AeFaceDetectInfo block;
        aeFaceInfoReset(block);
        for (int i = 0; i < faces; ++i) {
            putFace(block, i, 0.2f + 0.5f * i, 0.3f, 300.0f);
        }
        m_effect->SetFaceInfo(&block);
        const AeCpuPicture out = Draw(0);
        const Blob blob = blobIn(out, 0, 0, kSize, kSize);
        // Exactly 20 x 10 = 200 pixels with no, one or two faces: the quad is neither repeated per
        // face nor scaled by the 300-pixel jaw.
        EXPECT_EQ(blob.pixels, 20 * 10) << faces << " faces";
        EXPECT_NEAR(blob.x, 32.0, 0.01) << faces << " faces";
        EXPECT_NEAR(blob.y, 32.0, 0.01) << faces << " faces";
    }
}

TEST_F(AeStickerGL, ATriggeredElementWaitsForItsActionPlaysItsLoopsAndHides)
{
    WriteSequence("seq", 1, 5);
    MakeEffect(R"({"elements":[{"path":"seq","size":5,"duration":40,"point":50,"w":64,"h":64,)"
               R"("trigger":4,"triggerloop":2}]})");
    MakeReady();
    AeFaceDetectInfo block;
    aeFaceInfoReset(block);
    putFace(block, 0, 0.5f, 0.5f, 300.0f);
    m_effect->SetFaceInfo(&block);
    EXPECT_EQ(CentreAt(0).picture, -1) << "hidden before the action";
    // Slot [0][1] is the flag of action value 1 and slot [0][0] that of value 4, the mapping
    // stickerActionFlag gives.
    block.faceActions[0][1] = 1; // action 1, not the element's 4
    m_effect->SetFaceInfo(&block);
    EXPECT_EQ(CentreAt(50).picture, -1) << "another action leaves it hidden";
    block.faceActions[0][1] = 0;
    block.faceActions[0][0] = 1; // action 4
    m_effect->SetFaceInfo(&block);
    EXPECT_EQ(CentreAt(100).picture, 0) << "starts at its first picture";
    // The action is seen in a single frame only. Playback has to carry on by itself from the start
    // at 100 ms.
    block.faceActions[0][0] = 0;
    m_effect->SetFaceInfo(&block);
    EXPECT_EQ(CentreAt(100 + 3 * 40).picture, 3);
    // 280 ms after the start is picture step 7, and 7 - 5 = 2 in the second pass. Two passes of 5
    // * 40 ms end at 500 ms, where step 10 is already hidden.
    EXPECT_EQ(CentreAt(100 + 7 * 40).picture, 2) << "second pass";
    EXPECT_EQ(CentreAt(100 + 9 * 40).picture, 4) << "last picture of the last pass";
    EXPECT_EQ(CentreAt(100 + 10 * 40).picture, -1) << "hidden after two passes";
    EXPECT_EQ(CentreAt(1000).picture, -1) << "waits for the next action";
    block.faceActions[0][0] = 1;
    m_effect->SetFaceInfo(&block);
    EXPECT_EQ(CentreAt(2000).picture, 0) << "the next action starts it again";
}

TEST_F(AeStickerGL, ATriggerIsIgnoredUntilTheStickerIsReady)
{
    WriteSequence("seq", 1, 5);
    MakeEffect(R"({"elements":[{"path":"seq","size":5,"point":50,"w":64,"h":64,"trigger":4}]})");
    AeFaceDetectInfo block;
    aeFaceInfoReset(block);
    putFace(block, 0, 0.5f, 0.5f, 300.0f);
    block.faceActions[0][0] = 1;
    m_effect->SetFaceInfo(&block);
    EXPECT_EQ(CentreAt(0).picture, -1);
    MakeReady();
    // The face set earlier still counts, without another SetFaceInfo. Pictures last 40 ms by
    // default, so seeing picture 0 at 40 ms shows that playback starts now; counted from 0 it
    // would be picture 1.
    EXPECT_EQ(CentreAt(40).picture, 0);
}

TEST_F(AeStickerGL, TheTriggerIndexCyclesAtMostOncePerSleep)
{
    WriteSequence("a", 0, 1);
    WriteSequence("b", 1, 1);
    WriteSequence("c", 2, 1);
    MakeEffect(R"({"trigger":1,"triggernum":3,"triggersleep":1000,"elements":[)"
               R"({"path":"a","size":1,"point":50,"w":64,"h":64,"triggerindex":0},)"
               R"({"path":"b","size":1,"point":50,"w":64,"h":64,"triggerindex":1},)"
               R"({"path":"c","size":1,"point":50,"w":64,"h":64,"triggerindex":2}]})");
    MakeReady();
    AeFaceDetectInfo block;
    aeFaceInfoReset(block);
    putFace(block, 0, 0.5f, 0.5f, 300.0f);
    m_effect->SetFaceInfo(&block);
    struct Step
    {
        // Used both as the engine clock and as the effect's time, so the two never drift apart in
        // this test.
        int64_t clockMs;
        bool action;
        int shownSequence;
    };
    // The sleep counts from the last advance, and its end is inclusive: after the advance at 100
    // ms, 1099 is 999 ms later and stays, while 1100 moves on. Holding the action is enough; it
    // need not be released in between.
    const Step steps[] = {
        { 0, false, 0 }, // index 0 before any action
        { 100, true, 1 }, // the first action advances at once
        { 600, true, 1 }, // less than a second later: no advance
        { 1099, true, 1 },  { 1100, true, 2 }, { 2100, true, 0 }, // wraps after three
        { 3500, false, 0 }, // no action, no advance
        { 3600, true, 1 },
    };
    for (const Step &step : steps) {
        AeTestClock::setNowMs(step.clockMs);
        block.faceActions[0][1] = step.action ? 1 : 0;
        m_effect->SetFaceInfo(&block);
        const AeCpuPicture out = Draw(step.clockMs);
        const Blob blob = blobIn(out, 0, 0, kSize, kSize);
        EXPECT_EQ(shownAt(out, 32, 32).sequence, step.shownSequence) << "at " << step.clockMs;
        // Each element alone fills the frame, so the full count shows that no gap is left while
        // the index changes.
        EXPECT_EQ(blob.pixels, kSize * kSize) << "one element at a time, at " << step.clockMs;
    }
}

struct DefaultFaceRow
{
    const char *name;
    int cameraId;
};

void PrintTo(const DefaultFaceRow &row, std::ostream *out)
{
    *out << row.name;
}

class AeStickerDefaultFace : public AeStickerGL,
                             public ::testing::WithParamInterface<DefaultFaceRow>
{
};

TEST_P(AeStickerDefaultFace, AFaceFreeStickerDrawsAtTheDefaultFace)
{
    setCameraId(GetParam().cameraId);
    WriteSequence("seq", 1, 1);
    MakeEffect(R"({"noface":1,"elements":[{"path":"seq","size":1,"point":7,"w":50,"h":50}]})", 1280,
               720);
    EXPECT_FALSE(m_effect->NeedFaceInfo());
    const AeCpuPicture out = Draw(0);
    const Blob blob = blobIn(out, 0, 0, 1280, 720);
    // Point 46 of the default face, half size 50 x 0.24 = 12 pixels.
    EXPECT_NEAR(blob.x - 640.0, -17.8, 1.0);
    // Both camera ids are held to the same place: about 18 pixels left of the middle and 37 above
    // it, as y points up in the read-back.
    EXPECT_NEAR(blob.y - 360.0, 37.4, 1.0);
    // The tolerance is one extra pixel row and column: 25 * 25 = 625 is 49 more than 24 * 24 =
    // 576.
    EXPECT_NEAR(blob.pixels, 24 * 24, 2 * 24 + 1);
}

INSTANTIATE_TEST_SUITE_P(Cameras, AeStickerDefaultFace,
                         ::testing::Values(DefaultFaceRow { "front_camera_mirrors", 0 },
                                           DefaultFaceRow { "back_camera", 1 }),
                         [](const ::testing::TestParamInfo<DefaultFaceRow> &info) {
                             return info.param.name;
                         });

TEST_F(AeStickerGL, EveryFaceGetsItsQuadScaledByItsWidth)
{
    WriteSequence("seq", 1, 1);
    MakeEffect(R"({"elements":[{"path":"seq","size":1,"point":7,"w":100,"h":100}]})", 128, 128);
    EXPECT_TRUE(m_effect->NeedFaceInfo());
    // Compares every byte with the input, because blobIn would overlook a stray colour that
    // matches no picture.
    EXPECT_EQ(Draw(0).rgba,
              AeCpuPicture::Make(128, 128,
                                 [](int, int, uint8_t *p) {
                                     p[0] = p[1] = p[2] = kGrey;
                                     p[3] = 255;
                                 })
                  .rgba)
        << "no face, nothing drawn";
    AeFaceDetectInfo block;
    aeFaceInfoReset(block);
    // Visible side 640: S = jaw x 128 x 1.44 / (640 x 1280); 400 px gives 0.09, 200 px 0.045.
    putFace(block, 0, 0.75f, 0.25f, 400.0f);
    // Must come after slot 0, since it raises the face count to 2.
    putFace(block, 1, 0.25f, 0.75f, 200.0f);
    m_effect->SetFaceInfo(&block);
    const AeCpuPicture out = Draw(0);
    // Anchors are mirrored in x only for the front camera: x = 1 - 0.75 and 1 - 0.25.
    const Blob first = blobIn(out, 0, 0, 64, 64);
    const Blob second = blobIn(out, 64, 64, 128, 128);
    EXPECT_NEAR(first.x, 32.0, 0.5);
    EXPECT_NEAR(first.y, 32.0, 0.5);
    EXPECT_NEAR(first.pixels, 18 * 18, 2 * 18 + 1);
    EXPECT_NEAR(second.x, 96.0, 0.5);
    EXPECT_NEAR(second.y, 96.0, 0.5);
    // Width 100 times the scale 0.045 gives a half side of 4.5, so 9 pixels across. The first
    // face, twice as wide, gets 18.
    EXPECT_NEAR(second.pixels, 9 * 9, 2 * 9 + 1);
    // The two quarters together hold all the picture pixels, so nothing was drawn in the other
    // two.
    EXPECT_EQ(blobIn(out, 0, 0, 128, 128).pixels, first.pixels + second.pixels);
}

// A quad turned about y under the perspective shows its nearer side taller: the pixels left
// of its centre outnumber those right of it, or the other way round.
TEST_F(AeStickerGL, ANonZeroCameraIdFlipsTheYaw)
{
    WriteSequence("seq", 1, 1);
    MakeEffect(R"({"elements":[{"path":"seq","size":1,"point":7,"w":400,"h":400}]})", 128, 128);
    MakeReady();
    AeFaceDetectInfo block;
    aeFaceInfoReset(block);
    // A 400-pixel jaw gives scale 0.09, so the half side is 400 * 0.09 = 36 and the turned quad
    // stays well inside the 128-pixel frame.
    putFace(block, 0, 0.5f, 0.5f, 400.0f);
    block.faceAngles[0][1] = 40.0f;
    m_effect->SetFaceInfo(&block);
    int leftMinusRight[2] = { 0, 0 };
    for (int camera : { 0, 1 }) {
        // Only the camera id changes between the two draws. The face is not set again, so the
        // effect must pick up the new id while drawing.
        setCameraId(camera);
        const AeCpuPicture out = Draw(0);
        leftMinusRight[camera]
            = blobIn(out, 0, 0, 64, 128).pixels - blobIn(out, 64, 0, 128, 128).pixels;
    }
    EXPECT_GT(std::abs(leftMinusRight[0]), 50) << "the quad is turned";
    // Equal counts with opposite signs mean the same turn in the other direction. The few pixels
    // allowed cover rounding along the slanted edges.
    EXPECT_NEAR(leftMinusRight[1], -leftMinusRight[0], 4) << "the other way round, mirror-like";
}

TEST_F(AeStickerGL, APositionTrackMovesTheQuadInFrameUnits)
{
    WriteSequence("seq", 1, 1);
    MakeEffect(R"({"elements":[{"path":"seq","size":1,"point":7,"w":100,"h":100,)"
               R"("pos":{"v":[0.5,-0.25]}}]})",
               128, 128);
    AeFaceDetectInfo block;
    aeFaceInfoReset(block);
    putFace(block, 0, 0.5f, 0.5f, 400.0f);
    m_effect->SetFaceInfo(&block);
    const Blob blob = blobIn(Draw(0), 0, 0, 128, 128);
    // One unit is half the frame, 64 pixels here, added to the anchor: x goes to 96 and y to 48. A
    // negative y moves the quad down.
    EXPECT_NEAR(blob.x, 64.0 + 0.5 * 64.0, 0.5);
    EXPECT_NEAR(blob.y, 64.0 - 0.25 * 64.0, 0.5);
}

TEST_F(AeStickerGL, AnOutsideTextureElementDrawsTheTextureItsPropertyNames)
{
    MakeEffect(R"({"elements":[{"istex":1,"point":50,"w":64,"h":64}]})");
    // Four fixed properties, one for the outside texture and the face copy. The texture's property
    // therefore has index 4.
    ASSERT_EQ(m_effect->GetPropCount(), 6);
    EXPECT_EQ(CentreAt(0).picture, -1) << "nothing before the texture is named";
    const GLuint texture = MakeTexture(
        AeCpuPicture::Make(4, 4, [](int, int, uint8_t *p) { pictureColour(3, 7, p); }));
    m_textures.push_back(texture);
    const int32_t name = static_cast<int32_t>(texture);
    // The property carries the GL texture name as a 32-bit integer, not any pixels.
    const AePropData record { false, AePropInt, sizeof name, const_cast<int32_t *>(&name) };
    ASSERT_TRUE(m_effect->SetProperty(4, &record));
    const Shown shown = CentreAt(0);
    EXPECT_EQ(shown.sequence, 3);
    EXPECT_EQ(shown.picture, 7);
}

struct RefusedRow
{
    const char *name;
    std::string path; // the element's "path"
    int size;
    int64_t timeMs;
    const char *logLine; // nullptr: none expected
};

void PrintTo(const RefusedRow &row, std::ostream *out)
{
    *out << row.name;
}

class AeStickerRefused : public AeStickerGL, public ::testing::WithParamInterface<RefusedRow>
{
};

TEST_P(AeStickerRefused, TheElementDrawsNothing)
{
    const RefusedRow &row = GetParam();
    WriteSequence("seq", 1, 3);
    // A sequence beside the effect folder, reachable through "..".
    mkdir((m_root + "/outside").c_str(), 0700);
    // These are valid pictures of sequence 2, so if the path were followed they would show up in
    // the pixel count.
    for (int k = 0; k < 3; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "/outside/%03d.png", k);
        writePicture(m_root + name, 2, k);
    }
    // A picture that does not decode.
    mkdir((m_folder + "junk").c_str(), 0700);
    std::ofstream(m_folder + "junk/000.png") << "not a picture";
    MakeEffect(R"({"elements":[{"path":")" + row.path + R"(","size":)" + std::to_string(row.size)
               + R"(,"point":50,"w":64,"h":64}]})");
    // Draws twice, so the element must stay hidden on the frame after the first attempt as well.
    for (int frame = 0; frame < 2; ++frame) {
        const AeCpuPicture out = Draw(row.timeMs);
        EXPECT_EQ(blobIn(out, 0, 0, kSize, kSize).pixels, 0) << "frame " << frame;
        EXPECT_EQ(out.At(32, 32)[0], kGrey) << "the input shows";
    }
    if (row.logLine != nullptr) {
        EXPECT_TRUE(LogContains(row.logLine));
    }
}

// The negative time is chosen with care: -120 / 40 is -3, and the remainder of -3 by 3 is 0, so a
// bare remainder would show picture 0. The long name has 4 + 260 = 264 characters, over the limit
// of 255.
INSTANTIATE_TEST_SUITE_P(
    Faults, AeStickerRefused,
    ::testing::Values(RefusedRow { "no_pictures", "seq", 0, 0, nullptr },
                      RefusedRow { "negative_size", "seq", -3, 80, nullptr },
                      RefusedRow { "time_before_zero", "seq", 3, -120, nullptr },
                      RefusedRow { "picture_that_does_not_decode", "junk", 1, 0, nullptr },
                      RefusedRow { "path_out_of_the_folder", "../outside", 3, 0, "refused" },
                      RefusedRow { "name_over_255_characters", "seq/" + std::string(260, 'n'), 3, 0,
                                   "longer than 255 characters refused" }),
    [](const ::testing::TestParamInfo<RefusedRow> &info) { return info.param.name; });

TEST_F(AeStickerGL, AFolderWithoutStickerJsonOrWithBadJsonKeepsTheElements)
{
    WriteSequence("seq", 1, 1);
    MakeEffect(R"({"elements":[{"path":"seq","size":1,"point":50,"w":64,"h":64}]})");
    ASSERT_EQ(m_effect->GetPropCount(), 5);
    EXPECT_EQ(CentreAt(0).picture, 0);
    WriteSequence("other", 2, 1);
    std::ofstream(m_folder + "sticker.json")
        << R"({"elements":[{"path":"other","size":1,"point":50,"w":64,"h":64}]})";
    // The file now names another sequence, but the folder string is unchanged, and the effect
    // compares no more than that.
    SetFolder(m_folder);
    EXPECT_EQ(CentreAt(0).sequence, 1) << "the same folder again: not read again";
    // The picture was decoded once; the elements stay, so it keeps showing.
    const std::string empty = m_root + "/empty/";
    ASSERT_EQ(mkdir(empty.c_str(), 0700), 0);
    SetFolder(empty);
    EXPECT_EQ(m_effect->GetPropCount(), 5);
    EXPECT_EQ(CentreAt(0).picture, 0) << "missing file: no change";

    const std::string bad = m_root + "/bad/";
    ASSERT_EQ(mkdir(bad.c_str(), 0700), 0);
    // The array is never closed, so the text is not valid JSON. Had its two outside textures been
    // accepted, the property count would be 7.
    std::ofstream(bad + "sticker.json") << R"({"elements":[{"istex":1},{"istex":1})";
    SetFolder(bad);
    EXPECT_EQ(m_effect->GetPropCount(), 5) << "the four fixed properties and the face copy";
    EXPECT_EQ(CentreAt(0).picture, 0) << "not JSON: the elements stay";
}

TEST_F(AeStickerGL, ReleaseGLDropsThePicturesAndTheNextFramesDecodeThemAgain)
{
    WriteSequence("seq", 1, 2);
    MakeEffect(R"({"elements":[{"path":"seq","size":2,"duration":40,"point":50,"w":64,"h":64}]})");
    EXPECT_EQ(CentreAt(0).picture, 0);
    m_effect->ReleaseGL();
    // Replaces the first picture while the effect holds no GL objects. Its new colour, sequence 2
    // and number 5, can only appear if the file is decoded again.
    writePicture(m_folder + "seq/000.png", 2, 5);
    // InitializeGL alone is enough to draw again: the folder and the elements outlive ReleaseGL
    // and are not set a second time.
    ASSERT_TRUE(m_effect->InitializeGL(false, kSize, kSize));
    const Shown shown = CentreAt(0);
    EXPECT_EQ(shown.sequence, 2);
    EXPECT_EQ(shown.picture, 5);
}

} // namespace
