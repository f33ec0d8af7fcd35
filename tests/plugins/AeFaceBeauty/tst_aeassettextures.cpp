// Asset textures on a software GL context: pictures, sequences, the camera image, fitting
// with its transform pass, the cap on picture textures, texts and empty assets.  Pictures
// are written by the tests.
#include "AeGLTestFixture.h"

#include "engine/AeEffectCatalog.h"
#include "engine/AeFrameBuffer.h"
#include "engine/FrameBufferPool.h"
#include "timeline/AeAssetMgr.h"
#include "timeline/AeCameraCropScale.h"
#include "timeline/AeTimeline.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>

using namespace AE_TL;

namespace {

// Frees the whole parsed tree when the pointer goes out of scope, also when an ASSERT leaves the
// function early.
struct JsonDeleter
{
    void operator()(cJSON *node) const { cJSON_Delete(node); }
};
using JsonPtr = std::unique_ptr<cJSON, JsonDeleter>;

// An opaque picture of one colour, so that reading a single pixel tells which picture a texture
// holds.
AeCpuPicture solid(int w, int h, uint8_t r, uint8_t g, uint8_t b)
{
    return AeCpuPicture::Make(w, h, [=](int, int, uint8_t *p) {
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = 255;
    });
}

// Red grows to the right, blue downwards: any swap of channels or rows shows.
AeCpuPicture gradient(int w, int h)
{
    // The size tests avoid a division by zero for a picture one pixel wide or high. At width 6 red
    // climbs in steps of 51, from 0 to 255; at height 3 blue is 0, 127 and 255.
    return AeCpuPicture::Make(w, h, [=](int x, int y, uint8_t *p) {
        p[0] = static_cast<uint8_t>(w > 1 ? x * 255 / (w - 1) : 0);
        p[1] = 40;
        p[2] = static_cast<uint8_t>(h > 1 ? y * 255 / (h - 1) : 0);
        p[3] = 255;
    });
}

// Gives each test a GL context, a temporary template folder and a timeline rooted in it, so
// pictures go the full way from PNG file to texture.
class AssetTextureTest : public AeGLTest
{
protected:
    void SetUp() override
    {
        // The base class comes first, because the rest of the fixture works with its GL context.
        AeGLTest::SetUp();
        registerEffectCatalog();
        // mkdtemp overwrites the six X characters in place, which is why it gets the string's own
        // writable buffer.
        std::string pattern = ::testing::TempDir() + "aetexXXXXXX";
        char *made = mkdtemp(pattern.data());
        ASSERT_NE(made, nullptr);
        // The closing slash is needed because file names are appended directly to the folder.
        m_folder = std::string(made) + "/";
        m_timeline = std::make_unique<AeTimeline>();
        ASSERT_TRUE(m_timeline->EnsureInfo());
        info().root = m_folder;
        // The crop scale is set through a free function and not on the timeline, so a new timeline
        // alone would not bring back its default.
        setCameraCropScale(AeCameraCropScale {});
    }

    void TearDown() override
    {
        // The timeline is missing if SetUp stopped before creating it. GL objects are released
        // while the context still exists, so the timeline, its frame pool and the shared effects
        // go before the base class's TearDown.
        if (m_timeline) {
            m_timeline->ReleaseGL();
            m_timeline->GetFramePool()->ReleaseGL();
            m_timeline.reset();
        }
        releaseSharedEffects();
        std::system(("rm -rf '" + m_folder + "'").c_str());
        AeGLTest::TearDown();
    }

    AeTimelineInfo &info() { return *m_timeline->Info(); }
    AeAssetMgr &assets() { return info().Assets(); }

    // Creates the subfolder when the name contains one. Rows are width * 4 bytes apart, without
    // padding, and row 0 becomes the top row of the PNG. A failed ASSERT leaves just this helper;
    // the calling test runs on.
    void WritePng(const std::string &name, const AeCpuPicture &picture)
    {
        const std::string path = m_folder + name;
        const size_t slash = name.rfind('/');
        if (slash != std::string::npos) {
            std::system(("mkdir -p '" + m_folder + name.substr(0, slash) + "'").c_str());
        }
        ASSERT_NE(stbi_write_png(path.c_str(), picture.width, picture.height, 4,
                                 picture.rgba.data(), picture.width * 4),
                  0);
    }

    // Loads without user pictures or clip records, so the assets read the files the test has
    // written.
    void Load(const std::string &json)
    {
        JsonPtr file(cJSON_Parse(json.c_str()));
        ASSERT_NE(file, nullptr) << json;
        assets().LoadAssets(file.get(), nullptr, nullptr);
    }

    // The texture's pixels, row 0 at v = 0.
    static AeCpuPicture ReadTexture(int texture, int width, int height)
    {
        // A texture is read by attaching it to a temporary framebuffer. Deleting that framebuffer
        // leaves the texture alive, and framebuffer 0 is bound afterwards, not the one bound
        // before.
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               static_cast<GLuint>(texture), 0);
        AeCpuPicture picture = ReadBack(width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        return picture;
    }

    std::string m_folder;
    // Held by pointer so that TearDown can destroy it before the GL context; a plain member would
    // outlive the context.
    std::unique_ptr<AeTimeline> m_timeline;
};

} // namespace

// The comparison has a tolerance of 0: an unfitted picture must arrive byte for byte, with its top
// row at v = 0. That row order goes with upright being 0, whereas the camera asset reports 1.
TEST_F(AssetTextureTest, PictureReadsBackInItsOwnOrder)
{
    const AeCpuPicture picture = gradient(6, 3);
    WritePng("pic.png", picture);
    Load(R"({"assets":[{"id":"pic_00","p":"pic.png"}]})");
    AeAssetFrame frame;
    const int texture = assets().GetTexture("pic_00", 0, frame, 0, false);
    ASSERT_GT(texture, 0);
    EXPECT_EQ(frame.width, 6);
    EXPECT_EQ(frame.height, 3);
    EXPECT_EQ(frame.keepsTexture, 1);
    EXPECT_EQ(frame.upright, 0);
    const AeCpuPicture got = ReadTexture(texture, 6, 3);
    EXPECT_TRUE(pictureMatches(
        got,
        [&](int x, int y, AeRgba &out) {
            out = picture.Texel(x, y);
            return true;
        },
        0));
}

TEST_F(AssetTextureTest, ContainFitMatchesTheScaledPicture)
{
    const AeCpuPicture picture = gradient(400, 200);
    WritePng("wide.png", picture);
    info().SetOutputSize(720, 1280);
    Load(R"({"assets":[{"id":"pic_00","p":"wide.png","fixsize":3}]})");
    AeAssetFrame frame;
    const int texture = assets().GetTexture("pic_00", 0, frame, 0, false);
    ASSERT_GT(texture, 0);
    EXPECT_EQ(frame.width, 720);
    EXPECT_EQ(frame.height, 1280);
    // The smaller ratio wins so that the whole picture fits: 720 / 400 = 1.8 against 1280 / 200 =
    // 6.4.
    EXPECT_FLOAT_EQ(assets().FindAsset("pic_00")->scaleX, 1.8f);
    const AeCpuPicture got = ReadTexture(texture, 720, 1280);
    // 400 x 200 at 1.8 is 720 x 360, centred: rows 460 to 819.
    EXPECT_TRUE(pictureMatches(got, [&](int x, int y, AeRgba &out) {
        // Compares every fifth pixel in both directions to keep the large picture quick to check,
        // and leaves out the pixels along the picture's borders, where filtering may mix it with
        // the empty area.
        if (x % 5 != 0 || y % 5 != 0 || x < 2 || x > 717 || std::abs(y - 460) < 2
            || std::abs(y - 820) < 2) {
            return false;
        }
        if (y < 460 || y >= 820) {
            out = { 0.0f, 0.0f, 0.0f, 0.0f };
            return true;
        }
        // Maps the pixel's centre back into the source: row 640 gives (640.5 - 460) / 360, about
        // 0.501, the middle of the picture.
        out = picture.Sample((x + 0.5f) / 720.0f, (y + 0.5f - 460.0f) / 360.0f);
        return true;
    }));
}

// flipU and flipV say how the expected picture is read from the camera image, relative to the
// texture's own coordinates.
struct CameraRow
{
    const char *name;
    int mirror;
    float rotation;
    bool flipU;
    bool flipV;
};

class CameraAsset : public AssetTextureTest, public ::testing::WithParamInterface<CameraRow>
{
};

TEST_P(CameraAsset, MatchesTheMirroredAndTurnedCamera)
{
    const CameraRow &row = GetParam();
    const AeCpuPicture camera = gradient(64, 32);
    const GLuint cameraTexture = MakeTexture(camera);
    m_textures.push_back(cameraTexture);
    info().camera = AeCameraValues {
        static_cast<int>(cameraTexture), -1, 0, 64, 32, 64, 32, row.mirror, row.rotation
    };
    Load(R"({"assets":[{"id":"cam_00","p":"face.cam"}]})");
    AeAssetFrame frame;
    const int texture = assets().GetTexture("cam_00", 0, frame, 0, false);
    ASSERT_GT(texture, 0);
    EXPECT_EQ(frame.width, 64);
    EXPECT_EQ(frame.height, 32);
    EXPECT_EQ(frame.upright, 1);
    const AeCpuPicture got = ReadTexture(texture, 64, 32);
    EXPECT_TRUE(pictureMatches(got, [&](int x, int y, AeRgba &out) {
        const float u = (x + 0.5f) / 64.0f;
        const float v = (y + 0.5f) / 32.0f;
        out = camera.Sample(row.flipU ? 1.0f - u : u, row.flipV ? 1.0f - v : v);
        return true;
    }));
    // The target goes back to the pool after the frame.
    assets().ReleaseFrameTextures();
    // Unlike a picture, which keeps its texture, the camera asset gives its target up after the
    // frame, so a texture name from GetTexture must not be used beyond this call.
    EXPECT_EQ(assets().FindAsset("cam_00")->texture, -1);
}

// The pass turns the image over vertically by itself. Mirroring adds a horizontal flip, and a half
// turn reverses both directions. With both, the horizontal flips cancel, as do the vertical ones,
// so the first row expects the camera image unchanged.
INSTANTIATE_TEST_SUITE_P(
    Table, CameraAsset,
    ::testing::Values(CameraRow { "MirroredAndHalfTurned", 1, 180.0f, false, false },
                      CameraRow { "Plain", 0, 0.0f, false, true },
                      CameraRow { "Mirrored", 1, 0.0f, true, true },
                      CameraRow { "HalfTurned", 0, 180.0f, true, false }),
    [](const ::testing::TestParamInfo<CameraRow> &info) { return info.param.name; });

TEST_F(AssetTextureTest, TenPicturesShareAtMostNineTextures)
{
    std::string json = R"({"assets":[)";
    for (int i = 0; i < 10; ++i) {
        const std::string name = "p" + std::to_string(i) + ".png";
        WritePng(name, solid(4, 4, static_cast<uint8_t>(20 * i), 100, 200));
        json += std::string(i ? "," : "") + R"({"id":"pic_0)" + std::to_string(i) + R"(","p":")"
            + name + R"("})";
    }
    Load(json + "]}");
    std::set<int> names;
    for (int i = 0; i < 10; ++i) {
        const std::string id = "pic_0" + std::to_string(i);
        // The ranges do not overlap: picture i is used from frame 10 i to 10 i + 9 and requested
        // at 10 i + 5, so at each request the earlier pictures are out of use.
        assets().NoteUse(id, i * 10, i * 10 + 9);
        AeAssetFrame frame;
        const int texture = assets().GetTexture(id, 0, frame, i * 10 + 5, false);
        ASSERT_GT(texture, 0) << id;
        names.insert(texture);
        const AeCpuPicture got = ReadTexture(texture, 4, 4);
        // Red is 20 i, so a texture taken over from another picture must show the new contents and
        // not the old ones.
        EXPECT_EQ(got.At(1, 1)[0], 20 * i) << id;
    }
    EXPECT_LE(names.size(), 9u);
    EXPECT_LE(assets().PictureTextureCount(), 9);
    // The tenth took over the first picture, which is not shown at frame 95.
    EXPECT_EQ(assets().FindAsset("pic_00")->texture, -1);
    // Just one texture was taken over: pic_01 is also out of use at frame 95 and still keeps its
    // own.
    EXPECT_NE(assets().FindAsset("pic_01")->texture, -1);
}

// Frame i has red 10 + 20 i, so frame 7 reads 150 and frame 3 reads 70. Frame 17 of ten wraps to 7
// and gets the texture already made for it, which leaves two textures for three requests.
TEST_F(AssetTextureTest, SequenceFrameComesFromFolderPrefixAndNumber)
{
    for (int i = 0; i < 10; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "frames/img%03d.png", i);
        WritePng(name, solid(2, 2, static_cast<uint8_t>(10 + 20 * i), 0, 0));
    }
    Load(R"({"assets":[{"id":"seq_00","p":"frames/","prefix":"img","ext":"png","s":10},
                       {"id":"seq_01","p":"frames/","prefix":"img","ext":"png","s":10}]})");
    AeAssetFrame frame;
    const int seventh = assets().GetTexture("seq_00", 7, frame, 7, false);
    ASSERT_GT(seventh, 0);
    EXPECT_EQ(ReadTexture(seventh, 2, 2).At(0, 0)[0], 150);
    const int third = assets().GetTexture("seq_00", 3, frame, 3, false);
    EXPECT_NE(third, seventh);
    EXPECT_EQ(ReadTexture(third, 2, 2).At(0, 0)[0], 70);
    EXPECT_EQ(assets().GetTexture("seq_00", 17, frame, 17, false), seventh);
    EXPECT_EQ(assets().FindAsset("seq_00")->sequenceTextures.size(), 2u);

    AeAsset *single = assets().FindAsset("seq_01");
    // In single-texture mode the frames are loaded into one texture in turn. The name stays the
    // same while the contents move on to frame 5, red 110, and the per-frame map stays empty.
    single->SetSingleTexture(1);
    const int one = assets().GetTexture("seq_01", 2, frame, 2, false);
    const int same = assets().GetTexture("seq_01", 5, frame, 5, false);
    EXPECT_EQ(one, same);
    EXPECT_EQ(ReadTexture(same, 2, 2).At(0, 0)[0], 110);
    EXPECT_TRUE(single->sequenceTextures.empty());
}

// With micdb set, the microphone level picks the frame and the requested number, 13 here, has no
// say: level 90 gives the last of 20 frames, index 19, and level 50 gives the first.
TEST_F(AssetTextureTest, LevelDrivenSequenceShowsItsFirstFrame)
{
    Load(R"({"assets":[{"id":"seq_00","p":"f/","prefix":"a","ext":"png","s":20,"micdb":1}]})");
    const AeAsset *asset = assets().FindAsset("seq_00");
    EXPECT_EQ(asset->SequenceIndex(13), 0);
    info().micLevel = 90;
    EXPECT_EQ(asset->SequenceIndex(13), 19);
    info().micLevel = 50;
    EXPECT_EQ(asset->SequenceIndex(13), 0);
}

TEST_F(AssetTextureTest, EmptyTextAndMissingAssets)
{
    info().SetOutputSize(320, 240);
    Load(R"({"assets":[{"id":"pic_00","p":"a.emp","w":16,"h":8},
                       {"id":"pic_01","p":"b.emp","w":16,"h":8,"fixsize":2},
                       {"id":"tex_00","p":"t.txt","w":8,"h":4,"text":"hello"},
                       {"id":"tex_01","p":"u.txt","w":8,"h":4},
                       {"id":"pic_02","p":"missing.png"}]})");
    AeAssetFrame frame;
    // An empty asset returns 0 and still reports a size, which sets it apart from -1 for an asset
    // that has no texture. With fixsize 2 the size reported is the output's 320 x 240 instead of
    // the asset's 16 x 8.
    EXPECT_EQ(assets().GetTexture("pic_00", 0, frame, 0, false), 0);
    EXPECT_EQ(frame.width, 16);
    EXPECT_EQ(assets().GetTexture("pic_01", 0, frame, 0, false), 0);
    EXPECT_EQ(frame.width, 320);
    EXPECT_EQ(frame.height, 240);

    // A text asset with text gets a texture of its own size that starts fully transparent; without
    // text it gets none.
    const int text = assets().GetTexture("tex_00", 0, frame, 0, false);
    ASSERT_GT(text, 0);
    const AeCpuPicture cleared = ReadTexture(text, 8, 4);
    EXPECT_TRUE(pictureMatches(
        cleared,
        [](int, int, AeRgba &out) {
            out = { 0.0f, 0.0f, 0.0f, 0.0f };
            return true;
        },
        0));
    EXPECT_EQ(assets().GetTexture("tex_01", 0, frame, 0, false), -1);
    EXPECT_EQ(assets().GetTexture("pic_02", 0, frame, 0, false), -1);
    EXPECT_EQ(assets().GetTexture("nothing", 0, frame, 0, false), -1);
}

// The request loads pic_01 as a substitute, though nothing asked for that picture before, and
// returns its texture, so one GL name then serves two ids. The second check rules out that both
// are merely -1.
TEST_F(AssetTextureTest, MissingPictureFallsBackToAnotherSlot)
{
    WritePng("good.png", solid(2, 2, 9, 9, 9));
    Load(R"({"assets":[{"id":"pic_00","p":"missing.png"},{"id":"pic_01","p":"good.png"}]})");
    AeAssetFrame frame;
    const int texture = assets().GetTexture("pic_00", 0, frame, 0, false);
    EXPECT_EQ(texture, assets().FindAsset("pic_01")->texture);
    EXPECT_GT(texture, 0);
}

// Preload does nothing while settings[0] is off. Switched on, it creates the texture without a
// GetTexture call.
TEST_F(AssetTextureTest, PreloadDecodesPicturesWhenSwitchedOn)
{
    WritePng("a.png", solid(2, 2, 1, 2, 3));
    Load(R"({"assets":[{"id":"pic_00","p":"a.png"}]})");
    assets().Preload();
    EXPECT_EQ(assets().FindAsset("pic_00")->texture, -1);
    info().settings[0] = 1;
    assets().Preload();
    EXPECT_GT(assets().FindAsset("pic_00")->texture, 0);
}
