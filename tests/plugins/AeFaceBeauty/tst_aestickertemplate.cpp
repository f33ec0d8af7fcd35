// Stickers placed by a template on its camera layer, drawn through the timeline: the face
// given to the timeline carries the face actions, and the sticker follows its triggers and
// its trigger index as it does for a host that sets every property itself.  Which
// sequence shows is read from the colour at the face's anchor (the frame's centre).
#include "AeGLPicture.h"
#include "AeGLTestFixture.h"
#include "AeTestClock.h"

#include "engine/AeCameraState.h"
#include "engine/AeEffectCatalog.h"
#include "timeline/AeCameraCropScale.h"
#include "timeline/AeTimeline.h"
#include "timeline/AeTimelineInfo.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

using namespace AE_TL;

namespace {

constexpr int kSize = 128;
constexpr uint8_t kGrey = 100;
// The one picture of sequence s ("s0", "s1"), opaque.
constexpr uint8_t kSequenceColour[2][3] = { { 220, 40, 30 }, { 30, 200, 60 } };

// Sequence shown at a pixel of the read-back frame; -1 for the grey camera (or anything else).
int sequenceAt(const AeCpuPicture &picture, int x, int y)
{
    const uint8_t *p = picture.At(x, y);
    for (int s = 0; s < 2; ++s) {
        bool match = true;
        for (int c = 0; c < 3; ++c) {
            match = match && std::abs(p[c] - kSequenceColour[s][c]) <= 2;
        }
        if (match) {
            return s;
        }
    }
    return -1;
}

// Elements anchored at the nose tip ("point" 7); each shows one picture for a long time.
const char *const kTriggered
    = R"({"elements":[{"path":"s1","size":1,"duration":100000,"point":7,"w":400,"h":400,)"
      R"("trigger":4}]})";
const char *const kIndexed
    = R"({"trigger":1,"triggernum":2,"elements":[)"
      R"({"path":"s0","size":1,"duration":100000,"point":7,"w":400,"h":400,"triggerindex":0},)"
      R"({"path":"s1","size":1,"duration":100000,"point":7,"w":400,"h":400,"triggerindex":1}]})";

struct TemplateRow
{
    const char *name;
    const char *sticker; // sticker.json
    int actionFlag; // the flag of faceActions[0] set to 1; -1 none
    int shown; // the sequence at the anchor; -1 the camera
};

void PrintTo(const TemplateRow &row, std::ostream *out)
{
    *out << row.name;
}

// One face at the frame's centre, about 400 pixels wide on the 640-pixel visible side.
AeFaceDetectInfo centredFace(int actionFlag, float yaw)
{
    AeFaceDetectInfo face;
    aeFaceInfoReset(face);
    for (int k = 0; k < kAeRawLandmarks; ++k) {
        face.landmarks106[0][k] = { 0.5f, 0.5f };
    }
    face.rawLandmarks[0][32] = { 400.0f, 0.0f };
    if (actionFlag >= 0) {
        face.faceActions[0][actionFlag] = 1;
    }
    face.faceAngles[0][1] = yaw;
    face.faceCount = 1;
    return face;
}

class AeStickerTemplate : public AeGLTest
{
protected:
    void SetUp() override
    {
        AeGLTest::SetUp();
        AeTestClock::setNowMs(0);
        setCameraId(1);
        registerEffectCatalog();
        setCameraCropScale({ 1.0f, 1.0f, 640.0f });
        char pattern[] = "/tmp/tst_aestickertemplate_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = std::string(pattern) + "/";
        ASSERT_EQ(mkdir((m_root + "fx").c_str(), 0700), 0);
        for (int s = 0; s < 2; ++s) {
            const std::string folder = m_root + "fx/s" + std::to_string(s);
            ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
            std::vector<uint8_t> pixels;
            for (int i = 0; i < 4 * 4; ++i) {
                pixels.insert(pixels.end(), kSequenceColour[s], kSequenceColour[s] + 3);
                pixels.push_back(255);
            }
            ASSERT_NE(stbi_write_png((folder + "/000.png").c_str(), 4, 4, 4, pixels.data(), 16), 0);
        }
        m_camera = MakeTexture(AeCpuPicture::Make(4, 4, [](int, int, uint8_t *p) {
            p[0] = p[1] = p[2] = kGrey;
            p[3] = 255;
        }));
        m_textures.push_back(m_camera);
    }
    void TearDown() override
    {
        clearEffectCatalog();
        setCameraId(1);
        setCameraCropScale(AeCameraCropScale());
        std::system(("rm -rf '" + m_root + "'").c_str());
        AeGLTest::TearDown();
    }

    // One frame of a template whose camera layer carries the sticker of the folder "fx/".
    AeCpuPicture RenderFrame(const std::string &sticker, const AeFaceDetectInfo &face)
    {
        std::ofstream(m_root + "fx/sticker.json") << sticker;
        std::ofstream(m_root + "sticker_template.json")
            << R"({"v":"4.6.8","fr":25,"sf":0,"ef":100,"w":128,"h":128,
            "assets":[{"id":"cam_00","w":128,"h":128,"p":"face.cam"}],"effects":[],
            "cam":{"sf":0,"ef":100,"props":[]},
            "layers":[{"id":1,"parent":-1,"ty":2,"sf":0,"ef":100,"aid":"cam_00","effects":[
                {"id":"700EF7D0-E2E4-4DDA-B4A4-EFA2EA850A35","sf":-1,"ef":-1,
                 "props":[{"ty":5,"v":"fx/"},{"ty":12,"v":0}]}]}]})";
        AeTimeline timeline(true, false, nullptr);
        EXPECT_GT(timeline.LoadTemplate(m_root, "sticker_template.json", nullptr, true, false,
                                        false, nullptr, 0, 0),
                  0);
        timeline.SetFaceDetectInfo(&face);
        timeline.Info()->camera = AeCameraValues {
            static_cast<int>(m_camera), -1, 0, kSize, kSize, kSize, kSize, 0, 0
        };
        timeline.RenderFrame(5, kSize, kSize, true, nullptr, 1, nullptr);
        AeCpuPicture out
            = readTexturePicture(static_cast<GLuint>(timeline.OutputTexture()), kSize, kSize);
        timeline.ReleaseGL();
        timeline.Clear();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return out;
    }

    std::string m_root;
    GLuint m_camera = 0;
};

class AeStickerTemplateTriggers : public AeStickerTemplate,
                                  public ::testing::WithParamInterface<TemplateRow>
{
};

TEST_P(AeStickerTemplateTriggers, TheStickerFollowsTheFacesActions)
{
    const TemplateRow &row = GetParam();
    const AeCpuPicture out = RenderFrame(row.sticker, centredFace(row.actionFlag, 0.0f));
    EXPECT_EQ(sequenceAt(out, kSize / 2, kSize / 2), row.shown);
    EXPECT_EQ(out.At(1, 1)[0], kGrey) << "the camera shows around the sticker";
}

INSTANTIATE_TEST_SUITE_P(Triggers, AeStickerTemplateTriggers,
                         ::testing::Values(
                             // Action 4 is flag 0; flag 1 is action 1.
                             TemplateRow { "trigger_waits_for_its_action", kTriggered, 1, -1 },
                             TemplateRow { "trigger_action_shows_the_element", kTriggered, 0, 1 },
                             TemplateRow { "index_0_shows_its_element_alone", kIndexed, -1, 0 },
                             TemplateRow { "an_action_advances_the_index", kIndexed, 1, 1 }),
                         [](const ::testing::TestParamInfo<TemplateRow> &info) {
                             return info.param.name;
                         });

// A quad turned about y under the perspective shows its nearer side taller: the pixels left
// of its centre outnumber those right of it, or the other way round.  A non-zero camera id
// turns the face's yaw the other way.
TEST_F(AeStickerTemplate, ANonZeroCameraIdFlipsTheYaw)
{
    int leftMinusRight[2] = { 0, 0 };
    for (int camera : { 0, 1 }) {
        setCameraId(camera);
        const AeCpuPicture out
            = RenderFrame(R"({"elements":[{"path":"s1","size":1,"point":7,"w":400,"h":400}]})",
                          centredFace(-1, 40.0f));
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                if (sequenceAt(out, x, y) == 1) {
                    leftMinusRight[camera] += x < kSize / 2 ? 1 : -1;
                }
            }
        }
    }
    EXPECT_GT(std::abs(leftMinusRight[0]), 50) << "the quad is turned";
    EXPECT_NEAR(leftMinusRight[1], -leftMinusRight[0], 4) << "the other way round, mirror-like";
}

} // namespace
