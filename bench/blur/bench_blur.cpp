// Milliseconds per 1280x720 frame through GAUSSIANBLUR at radius 30 (two passes of a
// 30-weight kernel, 31 reads each, through the effect's own intermediate target), against
// the floor of one pass-through draw of the same size on the same context.
// Usage: bench_blur [frames]
#include "BenchGL.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace AE_TL;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr float kRadius = 30.0f;
// Two passes of 31 reads against one read: the blur may cost this many pass-through draws.
constexpr double kGoalRatio = 40.0;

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

} // namespace

int main(int argc, char **argv)
{
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
    AeTestGLContext context;
    if (!bench::createContext(context, "bench_blur"))
        return 1;
    registerEffectCatalog();
    glClearColor(0, 0, 0, 0);
    const GLuint input = makeInput();

    std::unique_ptr<AeEffectInterface> blur(
        createEffectById(kGuidGaussianBlur, AeEffectLookup::Perform));
    float radius = kRadius;
    const AePropData record { false, AePropFloat, sizeof radius, &radius };
    if (!blur || !blur->SetProperty(1, &record) || !blur->InitializeGL(false, kWidth, kHeight)) {
        std::fprintf(stderr, "cannot build GAUSSIANBLUR\n");
        return 1;
    }
    FrameBufferPool pool;
    const double blurMs = bench::msPerFrame(
        [&](int) {
            AeFrameBuffer *target = pool.Acquire(kWidth, kHeight, AeDepth::None, AeStencil::None);
            target->Bind(AeClear::Clear);
            blur->Render(input, kAeNoTexture, 2, 0);
            bench::finish();
            target->Unbind();
            pool.ReleaseByTexture(target->texture);
        },
        frames);
    const double floorMs = bench::passThroughMs(input, kWidth, kHeight, frames);
    const double ratio = floorMs > 0.0 ? blurMs / floorMs : 0.0;

    std::printf("renderer: %s\n", reinterpret_cast<const char *>(glGetString(GL_RENDERER)));
    std::printf("GAUSSIANBLUR radius %.0f, 1280x720, %d frames: %.3f ms/frame\n", kRadius, frames,
                blurMs);
    std::printf("floor (one pass-through draw, same context): %.3f ms/frame\n", floorMs);
    std::printf("ratio blur / floor: %.2f   goal <= %.0f: %s\n", ratio, kGoalRatio,
                ratio <= kGoalRatio ? "met" : "NOT met");

    blur->ReleaseGL();
    pool.ReleaseGL();
    GLuint texture = input;
    deleteTexture(&texture);
    clearEffectCatalog();
    return 0;
}
