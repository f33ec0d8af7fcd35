// Milliseconds per 1280x720 frame through a chain of five filters (TRANSFORM, EMBOSS,
// CROP, TRANSCROP, TRANSFORMCROP), against the floor of one pass-through copy on the same
// context.  Usage: bench_effects [frames]
#include "AeTestGLContext.h"
#include "BenchGL.h"

#include "effects/AeEffectGuids.h"
#include "engine/AeEffectCatalog.h"
#include "engine/AeFrameBuffer.h"
#include "engine/AeGLUtils.h"
#include "engine/FrameBufferPool.h"

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace AE_TL;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kWarmUpFrames = 5;

struct Float2
{
    float a;
    float b;
};

template<typename T>
void setProperty(AeEffectInterface &effect, int index, int type, const T &value)
{
    const AePropData record { false, type, static_cast<int32_t>(sizeof(T)),
                              const_cast<T *>(&value) };
    if (!effect.SetProperty(index, &record)) {
        std::fprintf(stderr, "property %d of %s refused\n", index, effect.GetEffectId().c_str());
    }
}

std::unique_ptr<AeEffectInterface> make(const char *guid)
{
    std::unique_ptr<AeEffectInterface> effect(createEffectById(guid, AeEffectLookup::Perform));
    if (!effect || !effect->InitializeGL(false, kWidth, kHeight)) {
        std::fprintf(stderr, "cannot build %s\n", guid);
        std::exit(1);
    }
    return effect;
}

// Runs one frame: every effect draws the previous output into a pooled target.
void runFrame(const std::vector<AeEffectInterface *> &chain, FrameBufferPool &pool, GLuint input)
{
    GLuint current = input;
    AeFrameBuffer *previous = nullptr;
    for (AeEffectInterface *effect : chain) {
        AeFrameBuffer *target = pool.Acquire(kWidth, kHeight, AeDepth::None, AeStencil::None);
        target->Bind(AeClear::Clear);
        effect->Render(current, 0, 2, 0);
        target->Unbind();
        if (previous != nullptr) {
            pool.ReleaseByTexture(previous->texture);
        }
        previous = target;
        current = target->texture;
    }
    if (previous != nullptr) {
        pool.ReleaseByTexture(previous->texture);
    }
    // Read one pixel back so that the frame is really finished.
    uint8_t pixel[4] = { 0 };
    previous->Bind(AeClear::Keep);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    previous->Unbind();
}

double msPerFrame(const std::vector<AeEffectInterface *> &chain, FrameBufferPool &pool,
                  GLuint input, int frames)
{
    for (int i = 0; i < kWarmUpFrames; ++i) {
        runFrame(chain, pool, input);
    }
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        runFrame(chain, pool, input);
    }
    const std::chrono::duration<double, std::milli> elapsed
        = std::chrono::steady_clock::now() - start;
    return elapsed.count() / frames;
}

} // namespace

int main(int argc, char **argv)
{
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
    AeTestGLContext context;
    if (!context.Create()) {
        std::fprintf(stderr,
                     "no GL context (%s); run under an X server, e.g. "
                     "scripts/with-xvfb.sh bench_effects\n",
                     context.Error().c_str());
        return 1;
    }
    registerEffectCatalog();
    glClearColor(0, 0, 0, 0);
    const GLuint input = bench::makePatternTexture(kWidth, kHeight);

    auto transform = make(kGuidTransform);
    setProperty(*transform, 4, AePropPoint2, Float2 { kWidth / 2.0f, kHeight / 2.0f });
    setProperty(*transform, 5, AePropFloat, 3.0f);
    auto emboss = make(kGuidEmboss);
    setProperty(*emboss, 1, AePropFloat, 45.0f);
    setProperty(*emboss, 2, AePropFloat, 2.0f);
    setProperty(*emboss, 3, AePropFloat, 30.0f);
    auto crop = make(kGuidCrop);
    setProperty(*crop, 1, AePropPoint2, Float2 { 0.05f, 0.05f });
    setProperty(*crop, 2, AePropPoint2, Float2 { 0.9f, 0.9f });
    auto transCrop = make(kGuidTransCrop);
    setProperty(*transCrop, 1, AePropPoint2, Float2 { 0.9f, 0.9f });
    setProperty(*transCrop, 2, AePropPoint2, Float2 { 0.9f, 0.9f });
    auto transformCrop = make(kGuidTransformCrop);
    setProperty(*transformCrop, 4, AePropPoint2, Float2 { kWidth / 2.0f, kHeight / 2.0f });
    setProperty(*transformCrop, 9, AePropPoint2, Float2 { 0.95f, 0.95f });
    auto copy = make(kGuidBase);

    FrameBufferPool pool;
    const std::vector<AeEffectInterface *> chain { transform.get(), emboss.get(), crop.get(),
                                                   transCrop.get(), transformCrop.get() };
    const double chainMs = msPerFrame(chain, pool, input, frames);
    const double copyMs = msPerFrame({ copy.get() }, pool, input, frames);

    std::printf("renderer: %s\n", reinterpret_cast<const char *>(glGetString(GL_RENDERER)));
    std::printf("frame 1280x720, %d frames each\n", frames);
    std::printf("five-filter chain:           %8.3f ms/frame\n", chainMs);
    std::printf("pass-through copy (floor):   %8.3f ms/frame\n", copyMs);
    std::printf("ratio chain / copy:          %8.2f (5 passes; 5.0 would be copy speed)\n",
                copyMs > 0 ? chainMs / copyMs : 0.0);
    std::printf("render targets in the pool:  %zu\n", pool.Size());

    for (AeEffectInterface *effect : chain) {
        effect->ReleaseGL();
    }
    copy->ReleaseGL();
    pool.ReleaseGL();
    GLuint texture = input;
    deleteTexture(&texture);
    clearEffectCatalog();
    return 0;
}
