// Milliseconds per 1280x720 frame through each of five periphery filters on its own, as a
// ratio to the floor of one pass-through draw of the same picture on the same context:
// COLORADJUST (one read and a colour matrix), HSL (one read, two colour-space turns), EDGE
// (nine reads), TILE at 50 % (25 tiles drawn, covering the target once) and WHITEBALANCE in its
// automatic mode (a half-size copy read back to the CPU every frame, then the gain pass).
// Usage: bench_periphery [frames per row, default 80]
#include "BenchGL.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace AE_TL;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// The machine may be shared: filter and floor runs alternate, and the medians count.
constexpr int kRounds = 5;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Float2
{
    float a;
    float b;
};

template<typename T>
bool setProperty(AeEffectInterface &effect, int index, int type, const T &value)
{
    const AePropData record { false, type, static_cast<int32_t>(sizeof(T)),
                              const_cast<T *>(&value) };
    return effect.SetProperty(index, &record);
}

struct Row
{
    const char *name;
    const char *guid;
    // Goal for the ratio to the floor: what the filter reads and draws per output pixel,
    // with room for its arithmetic.
    double goalRatio;
    const char *work;
    bool (*configure)(AeEffectInterface &);
};

const Row kRows[] = {
    { "COLORADJUST", kGuidColorAdjust, 2.0, "1 read, RGB-HSV-RGB, 3x3 matrix",
      [](AeEffectInterface &e) {
          return setProperty(e, 1, AePropFloat, 0.6f) && setProperty(e, 4, AePropFloat, 0.7f)
              && setProperty(e, 5, AePropFloat, 0.3f);
      } },
    { "HSL", kGuidHsl, 2.0, "1 read, RGB-HSL-RGB",
      [](AeEffectInterface &e) {
          return setProperty(e, 1, AePropFloat, 120.0f) && setProperty(e, 2, AePropFloat, 10.0f)
              && setProperty(e, 3, AePropFloat, 20.0f);
      } },
    { "EDGE", kGuidEdge, 10.0, "9 reads, Sobel",
      [](AeEffectInterface &e) {
          return setProperty(e, 2, AePropFloat, 0.5f);
      } },
    { "TILE", kGuidTile, 2.0, "25 tiles at 50 %, 1 read per pixel",
      [](AeEffectInterface &e) {
          return setProperty(e, 2, AePropFloat, 50.0f) && setProperty(e, 3, AePropFloat, 50.0f)
              && setProperty(e, 4, AePropInt, int32_t { 1 });
      } },
    { "WHITEBALANCE auto", kGuidWhiteBalance, 3.0, "half-size copy read back, gain pass",
      [](AeEffectInterface &e) {
          return setProperty(e, 1, AePropInt, int32_t { 1 });
      } },
};

} // namespace

int main(int argc, char **argv)
{
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 80;
    AeTestGLContext context;
    if (!bench::createContext(context, "bench_periphery"))
        return 1;
    registerEffectCatalog();
    glClearColor(0, 0, 0, 0);
    const GLuint input = bench::makePatternTexture(kWidth, kHeight);

    std::printf("renderer: %s\n", reinterpret_cast<const char *>(glGetString(GL_RENDERER)));
    std::printf("1280x720; each row alternates %d runs of the filter with %d runs of the floor "
                "(one pass-through draw of the same picture) and gives the medians\n",
                kRounds, kRounds);
    std::printf("%-18s %10s %10s %8s %6s  %-8s %s\n", "filter", "ms/frame", "floor ms", "ratio",
                "goal", "verdict", "work per pixel");
    int missed = 0;
    FrameBufferPool pool;
    const int framesPerRound = std::max(1, frames / kRounds);
    for (const Row &row : kRows) {
        std::unique_ptr<AeEffectInterface> effect(
            createEffectById(row.guid, AeEffectLookup::Perform));
        if (!effect || !row.configure(*effect) || !effect->InitializeGL(false, kWidth, kHeight)) {
            std::fprintf(stderr, "cannot build %s\n", row.name);
            return 1;
        }
        std::vector<double> effectMs;
        std::vector<double> floorMs;
        std::vector<double> ratios;
        for (int round = 0; round < kRounds; ++round) {
            effectMs.push_back(bench::msPerFrame(
                [&](int) {
                    AeFrameBuffer *target
                        = pool.Acquire(kWidth, kHeight, AeDepth::None, AeStencil::None);
                    target->Bind(AeClear::Clear);
                    effect->Render(input, kAeNoTexture, 2, 0);
                    bench::finish();
                    target->Unbind();
                    pool.ReleaseByTexture(target->texture);
                },
                framesPerRound));
            floorMs.push_back(bench::passThroughMs(input, kWidth, kHeight, framesPerRound));
            ratios.push_back(floorMs.back() > 0.0 ? effectMs.back() / floorMs.back() : 0.0);
        }
        const double ratio = median(ratios);
        const bool met = ratio <= row.goalRatio;
        missed += met ? 0 : 1;
        std::printf("%-18s %10.3f %10.3f %8.2f %6.1f  %-8s %s\n", row.name, median(effectMs),
                    median(floorMs), ratio, row.goalRatio, met ? "met" : "MISSED", row.work);
        effect->ReleaseGL();
    }
    std::printf("%d frames per row and per floor; %s\n", framesPerRound * kRounds,
                missed == 0 ? "every goal met" : "some goals missed");
    pool.ReleaseGL();
    GLuint texture = input;
    deleteTexture(&texture);
    clearEffectCatalog();
    return 0;
}
