// Milliseconds per 1280x720 frame of a particle effect with four emitters of 1,000 live
// particles each: the draw (one quad per particle) plus four simulation steps, against the
// floor of one pass-through copy on the same context.  The steps run on the emitters'
// workers in the program; here they are also timed on their own, called directly.
// Usage: bench_particles [frames]
#include "AeTestGLContext.h"
#include "BenchGL.h"

#include "effects/AeEffectGuids.h"
#include "effects/AeParticle.h"
#include "effects/AeParticleConfig.h"
#include "engine/AeEffectCatalog.h"
#include "engine/AeFrameBuffer.h"
#include "engine/AeGLUtils.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace AE_TL;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kEmitters = 4;
// 1 particle per ms living 1,000 ms: 1,000 live once the first second has passed.
const char *const kEmitter
    = R"({"texid":"spark","generate":1,"lifetime":1000,"minpos":[-1,-1,-6],"maxpos":[1,1,-5],)"
      R"("minspeed":[-0.001,-0.001,0],"maxspeed":[0.001,0.001,0],"minstartsize":0.2,)"
      R"("maxstartsize":0.4,"minendsize":0.1,"maxendsize":0.2,"inpercent":0.2,)"
      R"("outpercent":0.3,"incolor":[1,1,1,0],"outcolor":[1,0.5,0,0],"minrotate":-0.1,)"
      R"("maxrotate":0.1,"bm":16})";

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A round spark in a 2 x 2 sheet.
void writeFolder(const std::string &folder)
{
    const int side = 64;
    std::vector<uint8_t> pixels(static_cast<size_t>(side) * side * 4);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const float dx = (x % 32) - 15.5f;
            const float dy = (y % 32) - 15.5f;
            const float a = std::max(0.0f, 1.0f - (dx * dx + dy * dy) / 256.0f);
            uint8_t *p = &pixels[(static_cast<size_t>(y) * side + x) * 4];
            p[0] = 255;
            p[1] = static_cast<uint8_t>(200 + (x / 32) * 55);
            p[2] = static_cast<uint8_t>(120 + (y / 32) * 100);
            p[3] = static_cast<uint8_t>(a * 255);
        }
    }
    stbi_write_png((folder + "spark.png").c_str(), side, side, 4, pixels.data(), side * 4);
    std::ofstream json(folder + "particle.json");
    json << R"({"textures":[{"texid":"spark","path":"spark.png","sizex":2,"sizey":2,"num":4,)"
         << R"("duration":50}],"elements":[)";
    for (int i = 0; i < kEmitters; ++i) {
        json << (i > 0 ? "," : "") << kEmitter;
    }
    json << "]}";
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

double msPerFrame(AeEffectInterface &effect, AeFrameBuffer &target, GLuint input, int frames)
{
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        runFrame(effect, target, input);
    }
    return msSince(start) / frames;
}

// One emitter's step with 1,000 live particles, called directly.
double msPerStep(int steps)
{
    AeParticleConfig config;
    parseParticleConfig((std::string(R"({"elements":[)") + kEmitter + "]}").c_str(), config);
    AeParticle particle(config.emitters.at(0));
    AeParticleSheetLayout layout;
    layout.pictures = 4;
    layout.pictureDuration = 50;
    particle.SetSheetLayout(layout);
    // Fill it: a second of particles, 100 ms per step at most.
    const Clock::time_point fill = Clock::now();
    while (msSince(fill) < 1100) {
        particle.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < steps; ++i) {
        particle.Step();
    }
    return msSince(start) / steps;
}

} // namespace

int main(int argc, char **argv)
{
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    AeTestGLContext context;
    if (!context.Create()) {
        std::fprintf(stderr,
                     "no GL context (%s); run under an X server, e.g. "
                     "scripts/with-xvfb.sh bench_particles\n",
                     context.Error().c_str());
        return 1;
    }
    char pattern[] = "/tmp/bench_particles_XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string folder = std::string(pattern) + "/";
    writeFolder(folder);
    registerEffectCatalog();
    glClearColor(0, 0, 0, 0);
    const GLuint input = bench::makePatternTexture(kWidth, kHeight);
    AeFrameBuffer target;
    target.InitializeGL(kWidth, kHeight, AeDepth::None, AeStencil::None);

    std::unique_ptr<AeEffectInterface> particles(
        createEffectById(kGuidParticle, AeEffectLookup::Perform));
    const AePropData record { false, AePropText, static_cast<int32_t>(folder.size()),
                              const_cast<char *>(folder.data()) };
    std::unique_ptr<AeEffectInterface> copy(createEffectById(kGuidBase, AeEffectLookup::Perform));
    if (!particles || !particles->SetProperty(1, &record)
        || !particles->InitializeGL(false, kWidth, kHeight)
        || !copy->InitializeGL(false, kWidth, kHeight)) {
        std::fprintf(stderr, "cannot build the effects\n");
        return 1;
    }
    // A second and a bit of frames at about 60 per second: every emitter full.
    const Clock::time_point warm = Clock::now();
    while (msSince(warm) < 1200) {
        runFrame(*particles, target, input);
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    const double drawMs = msPerFrame(*particles, target, input, frames);
    const double copyMs = msPerFrame(*copy, target, input, frames);
    const double stepMs = msPerStep(frames);
    const double totalMs = drawMs + kEmitters * stepMs;
    const double ratio = copyMs > 0 ? totalMs / copyMs : 0.0;
    // One draw call per particle: on software GL 4,000 small quads cost about what six
    // full-frame copies do; ten leaves room for a busy machine, not for a slower path.
    constexpr double kGoal = 10.0;

    std::printf("renderer: %s\n", reinterpret_cast<const char *>(glGetString(GL_RENDERER)));
    std::printf("frame %dx%d, %d emitters of 1,000 live particles, %d frames each\n", kWidth,
                kHeight, kEmitters, frames);
    std::printf("draw (input + 4,000 quads):   %8.3f ms/frame\n", drawMs);
    std::printf("one emitter's step (1,000):   %8.3f ms\n", stepMs);
    std::printf("draw + four steps:            %8.3f ms/frame\n", totalMs);
    std::printf("pass-through copy (floor):    %8.3f ms/frame\n", copyMs);
    std::printf("ratio (draw + steps) / copy:  %8.2f  goal <= %.0f: %s\n", ratio, kGoal,
                ratio <= kGoal ? "met" : "NOT met");
    std::printf("(the steps run on the emitters' workers, beside the GL thread)\n");

    particles->ReleaseGL();
    copy->ReleaseGL();
    target.ReleaseGL();
    GLuint texture = input;
    deleteTexture(&texture);
    particles.reset();
    clearEffectCatalog();
    std::remove((folder + "particle.json").c_str());
    std::remove((folder + "spark.png").c_str());
    std::remove(folder.c_str());
    return 0;
}
