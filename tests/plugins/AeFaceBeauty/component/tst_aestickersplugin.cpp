// Stickers end to end through the host stand-in: QVRtcFaceDetect with the face kit's
// fixture bundle finds the faces of a camera frame and fills the face-information block;
// QVRtcBeauty takes that block as parameter kind 6 with a template whose camera layer
// carries a sticker pinned to the nose tip, and its output shows the sticker's colour at
// every face's nose tip.
#include "AeFaceDetectInfo.h"
#include "AeGLPicture.h"
#include "BeautyParam.h"
#include "i420frame.h"
#include "offscreenglcontext.h"
#include "plugincomponent.h"
#include "pluginlibrary.h"
#include "support/paths/envpath.h"

#include <GL/glew.h>
#include <sys/stat.h>
#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using rtchost::ExportLookup;
using rtchost::I420Frame;
using rtchost::PluginComponent;
using rtchost::PluginLibrary;

namespace {

constexpr int kW = 1280;
constexpr int kH = 720;
constexpr uint8_t kSticker[4] = { 230, 20, 200, 255 };
constexpr uint8_t kCamera = 90;

OMX_ERRORTYPE command(PluginComponent &component, uint32_t index, int32_t kind, void *operand)
{
    PluginParamCommand cmd { kind, operand };
    PluginParamHolder holder { sizeof(PluginParamHolder), {}, 0, &cmd };
    return component.setParameter(index, &holder);
}

// A template folder: the camera layer with a DYNAMICSTICKER whose one element, a 300 x 300
// quad (before the face scale) of one colour, sits on anchor 7 (landmark 46, the nose tip).
std::string writeStickerTemplate()
{
    const std::string root = std::string(requiredEnvPath("TMPDIR")) + "/sticker_template/";
    mkdir(root.c_str(), 0700);
    mkdir((root + "sticker").c_str(), 0700);
    mkdir((root + "sticker/dot").c_str(), 0700);
    std::vector<uint8_t> pixels(8 * 8 * 4);
    for (size_t p = 0; p < pixels.size(); p += 4) {
        std::copy(kSticker, kSticker + 4, &pixels[p]);
    }
    EXPECT_NE(stbi_write_png((root + "sticker/dot/000.png").c_str(), 8, 8, 4, pixels.data(), 32),
              0);
    std::ofstream(root + "sticker/sticker.json")
        << R"({"elements":[{"path":"dot","size":1,"point":7,"w":300,"h":300}]})";
    std::ofstream(root + "description.json")
        << R"({"version":9,"ty":3,"decode":0,"segs":[{"p":"sticker.json"}]})";
    std::ofstream(root + "sticker.json")
        << R"({"fr":25,"sf":0,"ef":100,"w":1280,"h":720,)"
           R"("assets":[{"id":"cam_00","w":1280,"h":720,"p":"face.cam"}],)"
           R"("layers":[{"id":1,"sf":0,"ef":100,"aid":"cam_00","effects":[)"
           R"({"id":"700EF7D0-E2E4-4DDA-B4A4-EFA2EA850A35","sf":-1,"ef":-1,)"
           R"("props":[{"ty":5,"v":"sticker/"},{"ty":12,"v":0}]}]}]})";
    return root;
}

bool isSticker(const uint8_t *p)
{
    for (int c = 0; c < 4; ++c) {
        if (std::abs(p[c] - kSticker[c]) > 2) {
            return false;
        }
    }
    return true;
}

TEST(StickersThroughTheHost, TheDetectedFacesCarryTheSticker)
{
    rtchost::OffscreenGlContext context(64, 64);
    ASSERT_TRUE(context.isValid()) << context.errorString();
    glewExperimental = GL_TRUE;
    ASSERT_EQ(glewInit(), GLEW_OK);
    while (glGetError() != GL_NO_ERROR) { }

    // The faces of one camera frame.
    PluginLibrary detectLibrary(requiredEnvPath("QV_FACEDETECT_PLUGIN"));
    ASSERT_TRUE(detectLibrary.isLoaded()) << detectLibrary.errorString();
    PluginComponent detect(detectLibrary.functions(ExportLookup::Registry),
                           "OMX.quorvel.detect.process");
    ASSERT_TRUE(detect.isValid());
    std::string bundle = std::string(requiredEnvPath("FACEKIT_BUNDLES")) + "/fixture.bundle";
    ASSERT_EQ(command(detect, 0x7000023, 0, &bundle[0]), OMX_ErrorNone);
    I420Frame frame(kW, kH);
    frame.fillLuma(128);
    frame.fillChroma(128);
    BufferPayload input { BufferPayloadVideoFrame, frame.desc() };
    ASSERT_EQ(detect.emptyThisBuffer(&input), OMX_ErrorUndefined);
    AeFaceDetectInfo block;
    aeFaceInfoReset(block);
    BufferPayload faces { BufferPayloadFaceInfo, &block };
    ASSERT_EQ(detect.fillThisBuffer(&faces), OMX_ERRORTYPE(0x80001005u)) << "faces found";
    ASSERT_GE(block.faceCount, 1);
    ASSERT_LE(block.faceCount, kAeMaxFaces);

    // The block and the sticker template through the beauty component.
    PluginLibrary beautyLibrary(requiredEnvPath("QV_BEAUTY_PLUGIN"));
    ASSERT_TRUE(beautyLibrary.isLoaded()) << beautyLibrary.errorString();
    PluginComponent beauty(beautyLibrary.functions(ExportLookup::Registry),
                           "OMX.quorvel.beauty.process");
    ASSERT_TRUE(beauty.isValid());
    const std::string root = writeStickerTemplate();
    QvOMX::BeautyTemplateOperand names { root.c_str(), "description.json" };
    ASSERT_EQ(command(beauty, 0x7000024, QvOMX::BeautyParamTemplate, &names), OMX_ErrorNone);
    QvOMX::BeautyFaceInfoOperand operand { reinterpret_cast<unsigned char *>(&block) };
    ASSERT_EQ(command(beauty, 0x7000024, QvOMX::BeautyParamFaceInfo, &operand), OMX_ErrorNone);

    const GLuint camera = uploadPicture(AeCpuPicture::Make(kW, kH, [](int, int, uint8_t *p) {
        p[0] = p[1] = p[2] = kCamera;
        p[3] = 255;
    }));
    TextureFrameDesc in { camera, kW, kH };
    TextureFrameDesc out { 0, 0, 0 };
    ASSERT_EQ(beauty.processTexture(&in, &out), OMX_ErrorNone);
    ASSERT_TRUE(glIsTexture(out.texture));
    const AeCpuPicture picture = readTexturePicture(out.texture, kW, kH);
    glDeleteTextures(1, &camera);

    // The sticker is drawn with the back camera's anchors: x turned about the centre, y up
    // from the bottom of the drawn frame.  The output texture holds that frame flipped
    // vertically (its first row is the drawn frame's bottom row), so the nose tip of face i
    // at normalised (x, y) shows at column W (1 - x), row H y of the texture.
    int stickerPixels = 0;
    for (size_t p = 0; p < picture.rgba.size(); p += 4) {
        stickerPixels += isSticker(&picture.rgba[p]) ? 1 : 0;
    }
    EXPECT_GT(stickerPixels, 0);
    for (int i = 0; i < block.faceCount; ++i) {
        const AeFacePoint nose = block.landmarks106[i][46];
        const int x = static_cast<int>(kW * (1.0f - nose.x));
        const int y = static_cast<int>(kH * nose.y);
        ASSERT_TRUE(x >= 0 && x < kW && y >= 0 && y < kH) << "face " << i;
        const uint8_t *p = picture.At(x, y);
        EXPECT_TRUE(isSticker(p)) << "face " << i << " at " << x << ", " << y << ": " << int(p[0])
                                  << " " << int(p[1]) << " " << int(p[2]) << " " << int(p[3]);
    }
    const uint8_t *corner = picture.At(2, 2);
    EXPECT_EQ(corner[0], kCamera) << "the camera shows around the stickers";
}

} // namespace
