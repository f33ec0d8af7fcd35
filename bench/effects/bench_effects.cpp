// Milliseconds per 1280x720 frame through a chain of five filters (TRANSFORM, EMBOSS,
// CROP, TRANSCROP, TRANSFORMCROP) drawn by the engine's effect chain, against the floor of
// one pass-through copy on the same context.  The same five drawn one full-frame pass each
// are printed beside it.  The three alternate in rounds (the machine may be shared) and the
// medians are printed.  Usage: bench_effects [frames per round]
#include "AeTestGLContext.h"
#include "BenchGL.h"

#include "effects/AeEffectChain.h"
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
constexpr int kRounds = 7;
constexpr double kGoalRatio = 3.0;

// Two adjacent floats, the payload passed for AePropPoint2 properties.
struct Float2
{
    float a;
    float b;
};

// The record points at the caller's value and takes its size from T, so T has to be the type that
// the property type stands for: a double passed for AePropFloat would announce 8 bytes instead of
// 4. A refused property is reported on stderr and the program goes on.
template<typename T>
void setProperty(AeEffectInterface &effect, int index, int type, const T &value)
{
    const AePropData record { false, type, static_cast<int32_t>(sizeof(T)),
                              const_cast<T *>(&value) };
    if (!effect.SetProperty(index, &record)) {
        std::fprintf(stderr, "property %d of %s refused\n", index, effect.GetEffectId().c_str());
    }
}

// Ends the program when the effect cannot be created or initialised, so callers get a usable
// pointer without checking. It needs a current GL context, which main() creates first.
std::unique_ptr<AeEffectInterface> make(const char *guid)
{
    std::unique_ptr<AeEffectInterface> effect(createEffectById(guid, AeEffectLookup::Perform));
    if (!effect || !effect->InitializeGL(false, kWidth, kHeight)) {
        std::fprintf(stderr, "cannot build %s\n", guid);
        std::exit(1);
    }
    return effect;
}

// Runs one frame through the engine's chain: the result lands in a pooled target.
void runChainFrame(AeEffectChain &chain, const std::vector<AeChainStep> &steps,
                   FrameBufferPool &pool, GLuint input, bench::ReadBack &readBack)
{
    // The returned texture belongs to the pool and stays taken until it is released below, so the
    // pixel is read before that.
    const uint32_t result = chain.Run(steps, input, kWidth, kHeight, AeChainEnd::PoolTarget);
    readBack.Pixel(result);
    pool.ReleaseByTexture(result);
}

// Runs one frame: every effect draws the previous output into a pooled target.
void runFrame(const std::vector<AeEffectInterface *> &chain, FrameBufferPool &pool, GLuint input)
{
    GLuint current = input;
    AeFrameBuffer *previous = nullptr;
    for (AeEffectInterface *effect : chain) {
        // The new target is acquired while the previous one is still held, so an effect does not
        // draw into the texture it reads. The previous one goes back right after the draw, which
        // keeps at most two targets taken however long the chain is.
        AeFrameBuffer *target = pool.Acquire(kWidth, kHeight, AeDepth::None, AeStencil::None);
        target->Bind(AeClear::Clear);
        effect->Render(current, 0, 2, 0);
        target->Unbind();
        // Null on the first pass, where the source is the input texture; that one is not from the
        // pool and must not be released to it.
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
    // Keep, because a clear here would wipe the drawn pixel before it is read.
    previous->Bind(AeClear::Keep);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    previous->Unbind();
}

// Wall time per call of frame(), which includes waiting for the GL work because each frame ends
// with a read-back. The warm-up calls are repeated on every use, so a variant does not pay in its
// timed part for the switch from the one before: with 20 frames, 25 are drawn and 20 counted.
// frames must be at least 1.
template<typename Frame>
double msPerFrame(const Frame &frame, int frames)
{
    for (int i = 0; i < kWarmUpFrames; ++i) {
        frame();
    }
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        frame();
    }
    const std::chrono::duration<double, std::milli> elapsed
        = std::chrono::steady_clock::now() - start;
    return elapsed.count() / frames;
}

} // namespace

int main(int argc, char **argv)
{
    // atoi() gives 0 for text that is not a number, and the maximum turns that and negative counts
    // into 1, so the division by the frame count holds.
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    // Declared ahead of the effects and the pool, so it is destroyed after them.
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

    // The points below differ in scale: index 4 of transform and of transformCrop gets the middle
    // of the frame in pixels, (640, 360), while the others get values below 1.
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
    // The floor's effect, left without any property set and drawn by the same runFrame() as the
    // separate passes.
    auto copy = make(kGuidBase);

    // Shared by all three variants, so the size printed at the end covers the targets of all of
    // them.
    FrameBufferPool pool;
    // The order here is the drawing order. The pointers are borrowed from the unique_ptrs above,
    // which must outlive both this list and the steps.
    const std::vector<AeEffectInterface *> chain { transform.get(), emboss.get(), crop.get(),
                                                   transCrop.get(), transformCrop.get() };
    std::vector<AeChainStep> steps;
    for (AeEffectInterface *effect : chain) {
        // The steps use the same effect objects as the separate passes, so both variants draw with
        // identical properties.
        steps.push_back(AeChainStep { effect, {} });
    }
    AeEffectChain engineChain(pool);
    bench::ReadBack readBack;
    const std::vector<AeEffectInterface *> copyOnly { copy.get() };
    std::vector<double> chainMs;
    std::vector<double> separateMs;
    std::vector<double> copyMs;
    std::vector<double> ratios;
    for (int round = 0; round < kRounds; ++round) {
        chainMs.push_back(
            msPerFrame([&] { runChainFrame(engineChain, steps, pool, input, readBack); }, frames));
        separateMs.push_back(msPerFrame([&] { runFrame(chain, pool, input); }, frames));
        copyMs.push_back(msPerFrame([&] { runFrame(copyOnly, pool, input); }, frames));
        // Divides two times taken in the same round, so that load which slows a whole round
        // largely cancels out: 6 ms against 2 ms gives 3.0. A copy time of zero is recorded as
        // 0.0, which the verdict below does not accept as met.
        ratios.push_back(copyMs.back() > 0.0 ? chainMs.back() / copyMs.back() : 0.0);
    }
    const int passes = engineChain.PassCount();
    const double pixelsPerFrame = static_cast<double>(kWidth) * kHeight;
    // Expresses the chain's pixel count in full frames of 921600 pixels: 1843200 drawn pixels
    // print as 2.00. The casts to double keep the fractions of passes that cover part of a frame.
    const double drawnFrames = static_cast<double>(engineChain.DrawnPixels()) / pixelsPerFrame;
    const double clearedFrames = static_cast<double>(engineChain.ClearedPixels()) / pixelsPerFrame;

    std::printf("renderer: %s\n", reinterpret_cast<const char *>(glGetString(GL_RENDERER)));
    std::printf("frame 1280x720, %d rounds of %d frames each, alternating; medians\n", kRounds,
                frames);
    std::printf("five-filter chain:           %8.3f ms/frame (%d passes drawing %.2f frames of "
                "pixels, clearing %.2f)\n",
                bench::median(chainMs), passes, drawnFrames, clearedFrames);
    std::printf("one pass per filter:         %8.3f ms/frame (5 passes)\n",
                bench::median(separateMs));
    std::printf("pass-through copy (floor):   %8.3f ms/frame\n", bench::median(copyMs));
    // The median of the per-round ratios, which can differ from the quotient of the two medians
    // printed above.
    const double ratio = bench::median(ratios);
    std::printf("ratio chain / copy:          %8.2f (goal <= %.1f: %s)\n", ratio, kGoalRatio,
                ratio > 0.0 && ratio <= kGoalRatio ? "met" : "NOT met");
    std::printf("render targets in the pool:  %zu\n", pool.Size());

    // GL objects are released by hand while the context is still current; the effect objects
    // themselves go later, when the unique_ptrs leave scope.
    for (AeEffectInterface *effect : chain) {
        effect->ReleaseGL();
    }
    copy->ReleaseGL();
    pool.ReleaseGL();
    // deleteTexture() takes a pointer to a non-const name, and input is const, hence the copy.
    GLuint texture = input;
    deleteTexture(&texture);
    clearEffectCatalog();
    return 0;
}
