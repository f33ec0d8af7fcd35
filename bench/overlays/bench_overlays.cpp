// Milliseconds per 1280x720 frame of face overlays drawn on four faces, each as a ratio to
// the floor of one pass-through copy on the same context, the overlay and floor runs
// alternating and the medians counted (the machine may be shared):
// - a sticker of 25 animated 256x256 pictures pinned to every face (the input drawn once,
//   then one quad per face); every picture is decoded once, in the warm-up, and the timed
//   frames walk through all of them;
// - makeup of four items on every face: lips and brows drawn straight over the input, eye
//   shadow and blush through the multiply layer (the layer cleared, the items drawn into
//   it, then the input multiplied by it in one full-frame pass).
// Usage: bench_overlays [frames per run]
#include "AeFrontalFace.h"
#include "AeTestGLContext.h"

#include "effects/AeEffectGuids.h"
#include "engine/AeEffectCatalog.h"
#include "engine/AeFrameBuffer.h"
#include "engine/AeGLUtils.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include <GL/glew.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace AE_TL;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFaces = 4;
constexpr int kPictures = 25;
constexpr int kPictureSide = 256;
constexpr int64_t kPictureMs = 40;
constexpr int kRounds = 5;

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A 256x256 picture of one colour whose alpha falls off from the centre (premultiplied).
void writeSoftPicture(const std::string &path, const uint8_t rgb[3])
{
    std::vector<uint8_t> pixels(static_cast<size_t>(kPictureSide) * kPictureSide * 4);
    for (int y = 0; y < kPictureSide; ++y) {
        for (int x = 0; x < kPictureSide; ++x) {
            const float dx = (x - 127.5f) / 128.0f;
            const float dy = (y - 127.5f) / 128.0f;
            const float a = std::max(0.0f, 1.0f - 0.7f * (dx * dx + dy * dy));
            uint8_t *p = &pixels[(static_cast<size_t>(y) * kPictureSide + x) * 4];
            for (int c = 0; c < 3; ++c) {
                p[c] = static_cast<uint8_t>(rgb[c] * a);
            }
            p[3] = static_cast<uint8_t>(255 * a);
        }
    }
    stbi_write_png(path.c_str(), kPictureSide, kPictureSide, 4, pixels.data(), kPictureSide * 4);
}

// Lips (shown while the mouth is open, as the faces' mouths are) and brows straight over the
// input; eye shadow and blush through the multiply layer.
void writeMakeupFolder(const std::string &folder)
{
    const uint8_t lips[3] = { 190, 40, 70 };
    const uint8_t brows[3] = { 60, 40, 30 };
    const uint8_t shadow[3] = { 150, 110, 200 };
    const uint8_t blush[3] = { 250, 170, 170 };
    writeSoftPicture(folder + "lips.png", lips);
    writeSoftPicture(folder + "brows.png", brows);
    writeSoftPicture(folder + "shadow.png", shadow);
    writeSoftPicture(folder + "blush.png", blush);
    std::ofstream(folder + "makeup.json")
        << R"({"makeups":[{"type":0,"img":"lips.png","status":2,"blend":0},)"
           R"({"type":1,"img":"brows.png","blend":0},)"
           R"({"type":2,"img":"shadow.png","blend":3},)"
           R"({"type":3,"img":"blush.png","blend":3}]})";
}

// A ring that turns from picture to picture, transparent around it.
void writeFolder(const std::string &folder)
{
    mkdir((folder + "ring").c_str(), 0700);
    std::vector<uint8_t> pixels(static_cast<size_t>(kPictureSide) * kPictureSide * 4);
    for (int k = 0; k < kPictures; ++k) {
        for (int y = 0; y < kPictureSide; ++y) {
            for (int x = 0; x < kPictureSide; ++x) {
                const float dx = x - 127.5f;
                const float dy = y - 127.5f;
                const float r = std::sqrt(dx * dx + dy * dy);
                const float a = std::max(0.0f, 1.0f - std::fabs(r - 100.0f) / 20.0f);
                const float turn = std::atan2(dy, dx) + 0.25f * k;
                uint8_t *p = &pixels[(static_cast<size_t>(y) * kPictureSide + x) * 4];
                p[0] = static_cast<uint8_t>(255 * a);
                p[1] = static_cast<uint8_t>(255 * a * (0.5f + 0.5f * std::sin(turn)));
                p[2] = static_cast<uint8_t>(255 * a * (0.5f + 0.5f * std::cos(turn)));
                p[3] = static_cast<uint8_t>(255 * a);
            }
        }
        char name[32];
        std::snprintf(name, sizeof name, "ring/%03d.png", k);
        stbi_write_png((folder + name).c_str(), kPictureSide, kPictureSide, 4, pixels.data(),
                       kPictureSide * 4);
    }
    std::ofstream(folder + "sticker.json")
        << R"({"elements":[{"path":"ring","size":25,"duration":40,"point":7,"w":400,"h":400,)"
           R"("rotate":[0,0,10]}]})";
}

// Four upright frontal faces side by side, about 300 pixels wide on a 640-pixel visible side,
// with their mouths open.
AeFaceDetectInfo fourFaces()
{
    AeFaceDetectInfo block;
    aeFaceInfoReset(block);
    block.faceCount = kFaces;
    const float sx = 0.4f;
    const float sy = sx * kWidth / kHeight;
    for (int i = 0; i < kFaces; ++i) {
        const float cx = 0.125f + 0.25f * i;
        for (int k = 0; k < kAeRawLandmarks; ++k) {
            const AeFacePoint p { cx + (kAeFrontalFace106[k].x - 0.5f) * sx,
                                  0.5f + (kAeFrontalFace106[k].y - 0.5f) * sy };
            block.landmarks106[i][k] = p;
            block.rawLandmarks[i][k] = { p.x * kWidth, p.y * kHeight };
        }
        for (int j = 0; j < kAeLandmarks68; ++j) {
            const int k = j < 17 ? 2 * j : (j < 48 ? 33 + j - 17 : 84 + j - 48);
            block.landmarks68[i][j] = block.landmarks106[i][k];
        }
        block.faceAngles[i][0] = 180.0f + 5.0f * i;
        block.faceAngles[i][1] = 4.0f * i;
    }
    return block;
}

GLuint makeInput()
{
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            uint8_t *p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
            p[0] = static_cast<uint8_t>(x * 7 + y);
            p[1] = static_cast<uint8_t>(y * 3);
            p[2] = static_cast<uint8_t>(x ^ y);
            p[3] = 255;
        }
    }
    GLuint texture = 0;
    createTexture(&texture);
    uploadTexture(texture, pixels.data(), kWidth, kHeight, GL_RGBA, GL_RGBA);
    return texture;
}

void setTime(AeEffectInterface &effect, int64_t ms)
{
    const AePropData record { false, AePropInt64, sizeof ms, &ms };
    effect.SetProperty(2, &record);
}

// One frame into the target, finished (one pixel read back).
void runFrame(AeEffectInterface &effect, AeFrameBuffer &target, GLuint input)
{
    target.Bind(AeClear::Clear);
    effect.Render(input, 0, 2, 0);
    uint8_t pixel[4] = { 0 };
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    target.Unbind();
}

double msPerFrame(AeEffectInterface &effect, AeFrameBuffer &target, GLuint input, int frames,
                  bool timed)
{
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        if (timed) {
            setTime(effect, i * kPictureMs);
        }
        runFrame(effect, target, input);
    }
    return msSince(start) / frames;
}

struct Row
{
    const char *name;
    AeEffectInterface *effect;
    bool timed; // the sticker walks through its pictures
    // Goal for the ratio to the floor, from the full-frame passes and the blended face area.
    double goal;
    const char *work;
};

} // namespace

int main(int argc, char **argv)
{
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    AeTestGLContext context;
    if (!context.Create()) {
        std::fprintf(stderr,
                     "no GL context (%s); run under an X server, e.g. "
                     "scripts/with-xvfb.sh bench_overlays\n",
                     context.Error().c_str());
        return 1;
    }
    char pattern[] = "/tmp/bench_overlays_XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string folder = std::string(pattern) + "/";
    writeFolder(folder);
    registerEffectCatalog();
    glClearColor(0, 0, 0, 0);
    const GLuint input = makeInput();
    AeFrameBuffer target;
    target.InitializeGL(kWidth, kHeight, AeDepth::None, AeStencil::None);

    std::unique_ptr<AeEffectInterface> sticker(
        createEffectById(kGuidDynamicSticker, AeEffectLookup::Perform));
    const AePropData record { false, AePropText, static_cast<int32_t>(folder.size()),
                              const_cast<char *>(folder.data()) };
    const std::string makeupFolder = folder + "makeup/";
    mkdir(makeupFolder.c_str(), 0700);
    writeMakeupFolder(makeupFolder);
    std::unique_ptr<AeEffectInterface> makeup(
        createEffectById(kGuidMakeup, AeEffectLookup::Perform));
    const AePropData makeupRecord { false, AePropText, static_cast<int32_t>(makeupFolder.size()),
                                    const_cast<char *>(makeupFolder.data()) };
    std::unique_ptr<AeEffectInterface> copy(createEffectById(kGuidBase, AeEffectLookup::Perform));
    if (!sticker || !makeup || !copy || !sticker->SetProperty(1, &record)
        || !sticker->InitializeGL(false, kWidth, kHeight) || !makeup->SetProperty(1, &makeupRecord)
        || !makeup->IsMakeupEnable() || !makeup->InitializeGL(false, kWidth, kHeight)
        || !copy->InitializeGL(false, kWidth, kHeight)) {
        std::fprintf(stderr, "cannot build the effects\n");
        return 1;
    }
    const AeFaceDetectInfo faces = fourFaces();
    sticker->SetFaceInfo(&faces);
    makeup->SetFaceInfo(&faces);
    // Warm-up: every sticker picture decoded and uploaded once, the makeup pictures too.
    msPerFrame(*sticker, target, input, kPictures, true);
    msPerFrame(*makeup, target, input, 5, false);
    msPerFrame(*copy, target, input, 5, false);

    // The sticker: the input copy plus four blended quads of about 270x270 pixels, about
    // 1.7 copies on software GL; three leaves room for a busy machine.  The makeup: three
    // full-frame passes (the input, the layer's clear, the multiply of the input by the
    // layer) and the four regions of four faces, the blush over about a third of the frame;
    // five leaves the same room.
    const Row rows[] = {
        { "sticker", sticker.get(), true, 3.0, "input + 4 quads of 25 animated pictures" },
        { "makeup", makeup.get(), false, 5.0,
          "input, multiply layer (shadow, blush), lips and brows; 4 faces" },
    };
    std::printf("renderer: %s\n", reinterpret_cast<const char *>(glGetString(GL_RENDERER)));
    std::printf("frame %dx%d, %d faces; each row alternates %d runs of %d frames with as many "
                "runs of the floor (a pass-through copy of the same frame) and gives the "
                "medians\n",
                kWidth, kHeight, kFaces, kRounds, frames);
    std::printf("%-8s %10s %10s %8s %6s  %-7s %s\n", "row", "ms/frame", "floor ms", "ratio", "goal",
                "verdict", "work");
    bool allMet = true;
    for (const Row &row : rows) {
        std::vector<double> rowMs;
        std::vector<double> floorMs;
        std::vector<double> ratios;
        for (int round = 0; round < kRounds; ++round) {
            rowMs.push_back(msPerFrame(*row.effect, target, input, frames, row.timed));
            floorMs.push_back(msPerFrame(*copy, target, input, frames, false));
            ratios.push_back(floorMs.back() > 0 ? rowMs.back() / floorMs.back() : 0.0);
        }
        const double ratio = median(ratios);
        const bool met = ratio <= row.goal;
        allMet = allMet && met;
        std::printf("%-8s %10.3f %10.3f %8.2f %6.1f  %-7s %s\n", row.name, median(rowMs),
                    median(floorMs), ratio, row.goal, met ? "met" : "MISSED", row.work);
    }
    std::printf("verdict: %s\n", allMet ? "every goal met" : "a goal is missed");

    sticker->ReleaseGL();
    makeup->ReleaseGL();
    copy->ReleaseGL();
    target.ReleaseGL();
    GLuint texture = input;
    deleteTexture(&texture);
    sticker.reset();
    makeup.reset();
    copy.reset();
    clearEffectCatalog();
    std::system(("rm -rf '" + folder + "'").c_str());
    return 0;
}
