// Milliseconds per 1280x720 frame of face overlays drawn on four faces, against the floor
// of one pass-through copy on the same context: a sticker of 25 animated 256x256 pictures
// pinned to every face (the input drawn once, then one quad per face).  Every picture is
// decoded once, in the warm-up; the timed frames walk through all of them.
// Usage: bench_overlays [frames]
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
// fourFaces spaces the centres a quarter of the width apart, so a different count needs a
// different spacing there.
constexpr int kFaces = 4;
constexpr int kPictures = 25;
constexpr int kPictureSide = 256;
// The same 40 ms is written as the duration in sticker.json, as kPictures is written there as size
// 25; the literals must change together with these constants.
constexpr int64_t kPictureMs = 40;

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A ring that turns from picture to picture, transparent around it.
void writeFolder(const std::string &folder)
{
    // The PNG writer opens files but makes no directories, so ring must exist before the first
    // picture is written.
    mkdir((folder + "ring").c_str(), 0700);
    std::vector<uint8_t> pixels(static_cast<size_t>(kPictureSide) * kPictureSide * 4);
    for (int k = 0; k < kPictures; ++k) {
        for (int y = 0; y < kPictureSide; ++y) {
            for (int x = 0; x < kPictureSide; ++x) {
                const float dx = x - 127.5f;
                const float dy = y - 127.5f;
                const float r = std::sqrt(dx * dx + dy * dy);
                // Opacity peaks at radius 100 and falls to zero at 80 and 120; radius 110, for
                // example, gives 0.5. The offsets of 127.5 put the centre midway between pixels 0
                // and 255.
                const float a = std::max(0.0f, 1.0f - std::fabs(r - 100.0f) / 20.0f);
                // Each picture shifts the colours by 0.25 radians, so 25 of them cover 6.25, just
                // under a full turn, and the last leads smoothly back into the first.
                const float turn = std::atan2(dy, dx) + 0.25f * k;
                uint8_t *p = &pixels[(static_cast<size_t>(y) * kPictureSide + x) * 4];
                // The colours are already multiplied by the opacity, so they fade to black along
                // with the alpha at the ring's edges.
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
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before an effect is pointed at the folder.
    std::ofstream(folder + "sticker.json")
        << R"({"elements":[{"path":"ring","size":25,"duration":40,"point":7,"w":400,"h":400,)"
           R"("rotate":[0,0,10]}]})";
}

// Four faces side by side, about 300 pixels wide on a 640-pixel visible side.
AeFaceDetectInfo fourFaces()
{
    AeFaceDetectInfo block;
    aeFaceInfoReset(block);
    block.faceCount = kFaces;
    for (int i = 0; i < kFaces; ++i) {
        // Centres fall at 0.125, 0.375, 0.625 and 0.875 of the width, which is 160, 480, 800 and
        // 1120 pixels.
        const float cx = 0.125f + 0.25f * i;
        for (int k = 0; k < kAeRawLandmarks; ++k) {
            // The same centre is stored twice, as fractions of the frame and as pixels; 360 is
            // half of kHeight.
            block.landmarks106[i][k] = { cx, 0.5f };
            block.rawLandmarks[i][k] = { cx * kWidth, 360.0f };
        }
        // All points start on the centre; moving raw points 0 and 32 apart by 150 pixels each way
        // gives the face its 300-pixel width. The fractional points stay together.
        block.rawLandmarks[i][0].x -= 150.0f;
        block.rawLandmarks[i][32].x += 150.0f;
        // Every face gets its own angles, from 180 and 0 degrees for the first to 195 and 12 for
        // the last, so the four quads are not turned alike.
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
            // The narrowing keeps the low eight bits, so the pattern repeats instead of
            // saturating: x = 100, y = 0 gives 700, stored as 188.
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
    // The record points at the parameter itself, which exists only until this function returns.
    const AePropData record { false, AePropInt64, sizeof ms, &ms };
    effect.SetProperty(2, &record);
}

// One frame into the target, finished (one pixel read back).
void runFrame(AeEffectInterface &effect, AeFrameBuffer &target, GLuint input)
{
    target.Bind(AeClear::Clear);
    effect.Render(input, 0, 2, 0);
    uint8_t pixel[4] = { 0 };
    // GL calls may return before the drawing is done. Reading a pixel waits for it, so the clock
    // covers the rendering and not just the queueing; it must come while the target is still
    // bound.
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    target.Unbind();
}

// Averages wall time over the frames, which must be at least one. With timed set, the effect's
// clock restarts at 0 on each call and moves one picture per frame: 25 frames run from 0 to 960
// ms, and 100 frames go through the pictures four times.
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

} // namespace

// Returns 1 when the context, the folder or the effects cannot be set up. A missed goal is only
// printed, and the exit status stays 0.
int main(int argc, char **argv)
{
    // Text that is not a number reads as 0 and is raised to 1, which also keeps the division in
    // msPerFrame valid.
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    // Declared before the target and the effects, so it is destroyed after them.
    AeTestGLContext context;
    if (!context.Create()) {
        std::fprintf(stderr,
                     "no GL context (%s); run under an X server, e.g. "
                     "scripts/with-xvfb.sh bench_overlays\n",
                     context.Error().c_str());
        return 1;
    }
    // A writable array, because mkdtemp replaces the X characters in place with the name it
    // picked.
    char pattern[] = "/tmp/bench_overlays_XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    // The trailing slash matters: writeFolder appends file names directly to this string.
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
    std::unique_ptr<AeEffectInterface> copy(createEffectById(kGuidBase, AeEffectLookup::Perform));
    // The order counts: the pointer is tested before use, and the sticker is given its folder
    // before its GL side is initialized.
    if (!sticker || !sticker->SetProperty(1, &record)
        || !sticker->InitializeGL(false, kWidth, kHeight)
        || !copy->InitializeGL(false, kWidth, kHeight)) {
        std::fprintf(stderr, "cannot build the effects\n");
        return 1;
    }
    const AeFaceDetectInfo faces = fourFaces();
    // Passed by address; faces lives until main ends, so it outlasts every frame drawn below.
    sticker->SetFaceInfo(&faces);
    // Warm-up: every picture decoded and uploaded once.
    msPerFrame(*sticker, target, input, kPictures, true);
    const double stickerMs = msPerFrame(*sticker, target, input, frames, true);
    // The copy has no pictures to step through, so its time is left unset; input, target and frame
    // count match the sticker's run.
    const double copyMs = msPerFrame(*copy, target, input, frames, false);
    const double ratio = copyMs > 0 ? stickerMs / copyMs : 0.0;
    // The input copy plus four blended quads of about 270x270 pixels: about 1.7 copies on
    // software GL; three leaves room for a busy machine.
    constexpr double kGoal = 3.0;

    std::printf("renderer: %s\n", reinterpret_cast<const char *>(glGetString(GL_RENDERER)));
    std::printf("frame %dx%d, %d faces, %d frames each\n", kWidth, kHeight, kFaces, frames);
    std::printf("sticker (input + %d quads):    %8.3f ms/frame\n", kFaces, stickerMs);
    std::printf("pass-through copy (floor):    %8.3f ms/frame\n", copyMs);
    std::printf("ratio sticker / copy:         %8.2f  goal <= %.0f: %s\n", ratio, kGoal,
                ratio <= kGoal ? "met" : "NOT met");
    std::printf("(makeup of four items is not measured yet: its effect has not landed)\n");

    // GL objects are released by hand while the context still exists, ahead of the destructors.
    sticker->ReleaseGL();
    copy->ReleaseGL();
    target.ReleaseGL();
    GLuint texture = input;
    deleteTexture(&texture);
    sticker.reset();
    clearEffectCatalog();
    // The removal is recursive because the folder holds the ring directory with its pictures.
    std::system(("rm -rf '" + folder + "'").c_str());
    return 0;
}
