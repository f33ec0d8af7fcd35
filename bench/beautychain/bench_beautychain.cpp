// Milliseconds per 1280x720 camera frame with one face through the beauty component: the
// camera layer through BEAUTY, BEAUTYEDGE (with its face-region mask) and FACEDISTORT (eyes
// bigger), the face block handed over as the host hands it, against the floor of one
// pass-through draw of the same size on the same context.  The chain reads about forty
// texels per output pixel over its passes, so the goal is at most fifty floors.
// Usage: bench_beautychain [frames]
#include "AeFrontalFace.h"
#include "BenchGL.h"

#include "BeautyParam.h"
#include "FaceBeautyOMXComponent.h"
#include "engine/AeEffectCatalog.h"

#include <GL/glew.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace AE_TL;

namespace {

// chain.json in writeTemplate() states the same size as literal numbers, and faceBlock() scales
// its pixel landmarks by these constants; all of them have to agree.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr double kGoalRatio = 50.0;

// Makes an opaque picture with fine detail everywhere, so that the smoothing has something to work
// on, plus slow ramps along x and y.
GLuint makeCamera()
{
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            uint8_t *p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
            // Runs from 0 to 8 and changes between neighbouring pixels: x = 0, 1, 2 in row 0 give
            // 0, 4, 8.
            const int blemish = (x * 13 + y * 7) % 9;
            // The largest red value is 170 + 24 + 719 / 24 = 223, and green and blue stay lower,
            // so no channel wraps around in its byte.
            p[0] = static_cast<uint8_t>(170 + blemish * 3 + y / 24);
            p[1] = static_cast<uint8_t>(120 + blemish * 2);
            p[2] = static_cast<uint8_t>(100 + blemish + x / 40);
            p[3] = 255;
        }
    }
    GLuint texture = 0;
    createTexture(&texture);
    uploadTexture(texture, pixels.data(), kWidth, kHeight, GL_RGBA, GL_RGBA);
    return texture;
}

// Joins the values with commas and leaves the brackets to the caller: 0.5 and 1 become
// "0.500000,1.000000", and an empty list gives an empty text.
std::string numberList(const std::vector<float> &values)
{
    std::string text;
    for (float value : values) {
        text += (text.empty() ? "" : ",") + std::to_string(value);
    }
    return text;
}

// The face's uv layout in its mask picture: the 68 landmarks, then a forehead arc.
std::vector<float> uvPoints()
{
    std::vector<float> uv;
    // aeLandmark68Index() picks each of the 68 points out of the 106-point table. The template
    // mask and the face block thus use the same points.
    for (int i = 0; i < kAeLandmarks68; ++i) {
        uv.push_back(kAeFrontalFace106[aeLandmark68Index(i)].x);
        uv.push_back(kAeFrontalFace106[aeLandmark68Index(i)].y);
    }
    // Six points run from left to right and the seventh is the top centre, so the arc is not
    // sorted by x. With the landmarks this makes 75 points, or 150 numbers.
    const float arc[7][2]
        = { { 0.22f, 0.22f }, { 0.28f, 0.14f }, { 0.38f, 0.09f }, { 0.62f, 0.09f },
            { 0.72f, 0.14f }, { 0.78f, 0.22f }, { 0.5f, 0.07f } };
    for (const auto &p : arc) {
        uv.push_back(p[0]);
        uv.push_back(p[1]);
    }
    return uv;
}

// The template: the camera layer through the three effects, for the length of a class,
// and the edge effect's folder with its beauty.json and face-region mask.
bool writeTemplate(const std::string &folder)
{
    // The outer folder must exist before edge/ can be made in it. Both results are ignored because
    // the folders may remain from an earlier run; a real failure shows when the files are written.
    mkdir(folder.c_str(), 0755);
    mkdir((folder + "edge/").c_str(), 0755);
    // 64 * 64 pixels of 4 bytes are 16384 bytes. Each pixel gets the same value, so the whole mask
    // picture belongs to one region.
    std::vector<uint8_t> mask(64 * 64 * 4);
    for (size_t i = 0; i < mask.size(); i += 4) {
        mask[i] = 255;
        mask[i + 1] = 38; // forehead wrinkles
        mask[i + 2] = 0;
        mask[i + 3] = 255;
    }
    // The last argument is the row stride, 256 bytes for 64 RGBA pixels without padding. A return
    // of 0 means the picture was not written.
    if (stbi_write_png((folder + "edge/mask.png").c_str(), 64, 64, 4, mask.data(), 64 * 4) == 0) {
        return false;
    }
    std::ofstream config(folder + "edge/beauty.json", std::ios::trunc);
    // The mask is named without a folder; it lies next to beauty.json in edge/.
    config << R"({"uvpoints":[)" << numberList(uvPoints()) << R"(],"model":"mask.png"})";
    std::ofstream description(folder + "description.json", std::ios::trunc);
    description << R"({"version":9,"nm":"beautychain","ty":3,"decode":0,)"
                << R"("segs":[{"p":"chain.json","duration":100000,"split":50000}]})";
    std::ofstream layers(folder + "chain.json", std::ios::trunc);
    // The one camera layer carries the three effects in a row. The first property of the second
    // effect is "edge/", the folder filled above, so the two names must change together. The
    // "props" entries carry no names, so their place in the list has to be kept.
    layers << R"({"v":"4.6.8","fr":24,"sf":0,"ef":100000,"w":1280,"h":720,)"
           << R"("assets":[{"id":"cam_00","w":1280,"h":720,"p":"face.cam"}],"effects":[],)"
           << R"("layers":[{"id":1,"ty":2,"sf":0,"ef":100000,"aid":"cam_00","effects":[)"
           << R"({"id":"DDD8894B-3C51-4DBA-BF75-CEF416A7A6AC","sf":-1,"ef":-1},)"
           << R"({"id":"459203F7-565E-45EF-A2FD-A402E5DCF709","sf":-1,"ef":-1,"props":[)"
           << R"({"ty":5,"v":"edge/"},{"ty":3,"v":1.0},{"ty":3,"v":1.0},{"ty":2,"v":-1},)"
           << R"({"ty":2,"v":-1},{"ty":3,"v":0.1},{"ty":3,"v":1.0},{"ty":3,"v":0.5},)"
           << R"({"ty":3,"v":0.5},{"ty":3,"v":0.5}]},)"
           << R"({"id":"CEC96A6F-86B2-428E-8F1B-4E9D1FA33A79","sf":-1,"ef":-1,"props":[)"
           << R"({"ty":3,"v":0.0},{"ty":3,"v":0.5},{"ty":3,"v":0.5},{"ty":3,"v":0.5},)"
           << R"({"ty":3,"v":0.5},{"ty":3,"v":0.5},{"ty":3,"v":0.5},{"ty":3,"v":1.0},)"
           << R"({"ty":3,"v":0.0},{"ty":3,"v":0.0},{"ty":3,"v":0.0},{"ty":3,"v":0.0},)"
           << R"({"ty":3,"v":0.0},{"ty":3,"v":0.5},{"ty":3,"v":0.0}]}]}]})";
    return config.good() && description.good() && layers.good();
}

// Describes one face in the first slot, with the same frontal points in each form the block holds:
// 106 points as fractions of the picture, the same in pixels, and the 68-point choice.
AeFaceDetectInfo faceBlock()
{
    AeFaceDetectInfo info;
    // The reset comes first, so the fields and face slots not set below hold its values and not
    // leftovers.
    aeFaceInfoReset(info);
    info.faceCount = 1;
    info.faceId[0] = 1;
    for (int k = 0; k < kAeRawLandmarks; ++k) {
        info.landmarks106[0][k] = kAeFrontalFace106[k];
        // Fractions become pixels here: a point at (0.5, 0.5) is stored as (640, 360).
        info.rawLandmarks[0][k]
            = { kAeFrontalFace106[k].x * kWidth, kAeFrontalFace106[k].y * kHeight };
    }
    for (int i = 0; i < kAeLandmarks68; ++i) {
        info.landmarks68[0][i] = kAeFrontalFace106[aeLandmark68Index(i)];
    }
    info.faceAngles[0][0] = 180.0f;
    return info;
}

// Wraps the operand in the two records the component expects. Both live on the stack, so they are
// valid only during the call; any result but OMX_ErrorNone gives false.
bool setParameter(QvOMX::FaceBeautyOMXComponent &component, int32_t kind, void *operand)
{
    PluginParamCommand command { kind, operand };
    PluginParamHolder holder { sizeof holder, {}, 0, &command };
    return component.SetParameter(QvOMX::FaceBeautyOMXComponent::kParamIndex, &holder)
        == OMX_ErrorNone;
}

} // namespace

int main(int argc, char **argv)
{
    // Text that is not a number counts as 0 and is raised to one frame; the default is 40.
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
    AeTestGLContext context;
    if (!bench::createContext(context, "bench_beautychain"))
        return 1;
    const char *tmp = std::getenv("TMPDIR");
    // The closing slash is needed, because writeTemplate() appends file and folder names directly.
    const std::string folder = std::string(tmp != nullptr ? tmp : "/tmp") + "/bench_beautychain/";
    if (!writeTemplate(folder)) {
        std::fprintf(stderr, "cannot write the benchmark template under %s\n", folder.c_str());
        return 1;
    }
    const GLuint cameraTexture = makeCamera();

    auto component = std::make_unique<QvOMX::FaceBeautyOMXComponent>(
        QvOMX::FaceBeautyOMXComponent::kComponentName, nullptr, nullptr);
    // Points into folder's own characters, so folder must not change or go away before the
    // parameter call is done.
    QvOMX::BeautyTemplateOperand names { folder.c_str(), "description.json" };
    if (!setParameter(*component, QvOMX::BeautyParamTemplate, &names)) {
        std::fprintf(stderr, "the component refused the benchmark template\n");
        return 1;
    }
    AeFaceDetectInfo face = faceBlock();
    // The operand carries only the address of face, seen as bytes, so face has to outlive the
    // frame loop that hands it over again and again.
    QvOMX::BeautyFaceInfoOperand faceOperand { reinterpret_cast<unsigned char *>(&face) };
    TextureFrameDesc input { cameraTexture, kWidth, kHeight };
    TextureFrameDesc output { 0, 0, 0 };
    BufferPayload in { BufferPayloadTexture, &input };
    BufferPayload out { BufferPayloadTexture, &output };
    OMX_BUFFERHEADERTYPE inHeader { sizeof inHeader, {}, &in };
    OMX_BUFFERHEADERTYPE outHeader { sizeof outHeader, {}, &out };
    bool rendered = true;
    const double chainMs = bench::msPerFrame(
        [&](int) {
            // The face goes in before the frame it belongs to, and inside the timed body, so the
            // cost of handing it over is part of the result. The call stands left of &&, so it is
            // made even after an earlier failure.
            rendered
                = setParameter(*component, QvOMX::BeautyParamFaceInfo, &faceOperand) && rendered;
            component->EmptyThisBuffer(&inHeader);
            // Also left of &&: each frame is drawn whatever happened before, which keeps the work
            // per frame equal, and one failure leaves rendered false to the end.
            rendered = component->FillThisBuffer(&outHeader) == OMX_ErrorNone && rendered;
            // Called inside the timed body, so that drawing GL has only queued is not left out of
            // this frame's time.
            bench::finish();
        },
        frames);
    // Checked once after the loop; with any failed frame no figures are printed.
    if (!rendered) {
        std::fprintf(stderr, "a frame did not render\n");
        return 1;
    }

    // Draws the same camera texture at the same size and count, so the ratio compares the chain
    // with one plain draw on this machine.
    const double floorMs = bench::passThroughMs(cameraTexture, kWidth, kHeight, frames);
    // For example, 12 ms over a floor of 0.3 ms is 40, within the goal of 50.
    const double ratio = floorMs > 0.0 ? chainMs / floorMs : 0.0;

    // Needs the context still current. The renderer is printed because the times depend on it.
    std::printf("renderer: %s\n", reinterpret_cast<const char *>(glGetString(GL_RENDERER)));
    std::printf("beauty component 1280x720, one face, BEAUTY + BEAUTYEDGE + FACEDISTORT: "
                "%.3f ms/frame\n",
                chainMs);
    std::printf("floor (one pass-through draw, same context): %.3f ms/frame\n", floorMs);
    std::printf("ratio chain / floor: %.2f   goal <= %.0f: %s\n", ratio, kGoalRatio,
                ratio <= kGoalRatio ? "met" : "missed");

    // The component goes first, since its last input was cameraTexture; the context outlives both
    // because it is a local declared before them.
    component.reset();
    glDeleteTextures(1, &cameraTexture);
    return 0;
}
