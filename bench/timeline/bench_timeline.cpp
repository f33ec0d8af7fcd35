// Milliseconds per 1280x720 timeline frame (a camera layer and a picture layer over it, each
// through the plain BASE effect, EMBOSS over the whole frame, BGRA output pass), against the floor
// of one pass-through draw of the same size on the same context.  A frame counts as done once a
// pixel of the timeline's output texture is read back.  Timeline and floor alternate in
// rounds (the machine may be shared) and the medians are printed.
// Usage: bench_timeline [frames per round]
#include "BenchGL.h"

#include "engine/AeEffectCatalog.h"
#include "timeline/AeAssetMgr.h"
#include "timeline/AeEffect.h"
#include "timeline/AeTimeline.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

using namespace AE_TL;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kRounds = 7;
constexpr double kGoalRatio = 3.0;

GLuint makePicture(uint8_t alpha)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            uint8_t *p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
            p[0] = static_cast<uint8_t>(x * 7 + y);
            p[1] = static_cast<uint8_t>(y * 3);
            p[2] = static_cast<uint8_t>(x ^ y);
            p[3] = alpha;
        }
    }
    GLuint texture = 0;
    createTexture(&texture);
    uploadTexture(texture, pixels.data(), kWidth, kHeight, GL_RGBA, GL_RGBA);
    return texture;
}

bool parseInto(const char *json, const std::function<void(const cJSON *)> &use)
{
    cJSON *node = cJSON_Parse(json);
    if (node == nullptr) {
        return false;
    }
    use(node);
    cJSON_Delete(node);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    AeTestGLContext context;
    if (!bench::createContext(context, "bench_timeline"))
        return 1;
    registerEffectCatalog();
    glClearColor(0, 0, 0, 0);
    const GLuint cameraTexture = makePicture(255);
    const GLuint overlayTexture = makePicture(128);

    auto timeline = std::make_unique<AeTimeline>();
    timeline->EnsureInfo();
    AeTimelineInfo &info = *timeline->Info();
    info.SetFrameRate(30);
    info.endFrame = 1000;
    info.length = 1000;
    info.outputWidth = kWidth;
    info.outputHeight = kHeight;
    info.camera = AeCameraValues {
        static_cast<int>(cameraTexture), -1, 0, kWidth, kHeight, kWidth, kHeight, 0, 0
    };
    const bool parsed
        = parseInto(R"({"assets":[{"id":"cam_00","p":"face.cam"},{"id":"ext_01","p":"a.tex"}]})",
                    [&](const cJSON *file) { info.Assets().LoadAssets(file, nullptr, nullptr); })
        && parseInto(R"([{"id":1,"aid":"ext_01","sf":0,"ef":1000,"effects":[
                {"id":"3980BC84-8826-47FD-8D8C-2A3BAD7A8807"}]},
            {"id":2,"aid":"cam_00","sf":0,"ef":1000,"effects":[
                {"id":"3980BC84-8826-47FD-8D8C-2A3BAD7A8807"}]}])",
                     [&](const cJSON *layers) { timeline->LoadLayers(layers, {}, &info); })
        && parseInto(R"({"id":"04281934-ECC6-4126-BA85-9561EEE46AB7",
            "props":[{"ty":3,"v":45},{"ty":3,"v":2},{"ty":3,"v":30}]})",
                     [&](const cJSON *object) {
                         auto *effect = new AeEffect;
                         if (effect->FromJson(object, &info)) {
                             timeline->AppendEffect(effect);
                         } else {
                             delete effect;
                         }
                     });
    if (!parsed || timeline->Layers().size() != 2 || timeline->Effects().size() != 1) {
        std::fprintf(stderr, "cannot build the benchmark timeline\n");
        return 1;
    }
    info.Assets().SetExternalTexture("ext_01", static_cast<int>(overlayTexture), kWidth, kHeight,
                                     1);

    // The floor's copy samples the frame as the timeline's same-size layer copies do (the
    // nearest texel): the two draw the same pixels, so they should read them alike.
    glBindTexture(GL_TEXTURE_2D, cameraTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);

    bench::ReadBack readBack;
    std::vector<double> timelineMs;
    std::vector<double> floorMs;
    std::vector<double> ratios;
    for (int round = 0; round < kRounds; ++round) {
        timelineMs.push_back(bench::msPerFrame(
            [&](int i) {
                timeline->RenderFrame(i % 900, kWidth, kHeight, true, nullptr, 0, nullptr);
                readBack.Pixel(static_cast<GLuint>(timeline->OutputTexture()));
            },
            frames));
        floorMs.push_back(bench::passThroughMs(cameraTexture, kWidth, kHeight, frames));
        ratios.push_back(floorMs.back() > 0.0 ? timelineMs.back() / floorMs.back() : 0.0);
    }

    std::printf("renderer: %s\n", reinterpret_cast<const char *>(glGetString(GL_RENDERER)));
    std::printf("%d rounds of %d frames each, alternating; medians\n", kRounds, frames);
    std::printf("timeline 1280x720, 2 layers + 1 whole-frame effect: %.3f ms/frame\n",
                bench::median(timelineMs));
    std::printf("floor (one pass-through draw, same context): %.3f ms/frame\n",
                bench::median(floorMs));
    const double ratio = bench::median(ratios);
    std::printf("ratio timeline / floor: %.2f (goal <= %.1f: %s)\n", ratio, kGoalRatio,
                ratio > 0.0 && ratio <= kGoalRatio ? "met" : "NOT met");

    timeline->ReleaseGL();
    timeline->Clear();
    timeline.reset();
    glDeleteTextures(1, &cameraTexture);
    glDeleteTextures(1, &overlayTexture);
    releaseSharedEffects();
    return 0;
}
