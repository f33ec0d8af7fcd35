// Milliseconds per 1280x720 camera frame through the beauty component (EmptyThisBuffer and
// FillThisBuffer with a one-layer BASE template: camera set-up, the layer, the output
// pass), against the floor of one pass-through draw of the same size on the same context.
// Usage: bench_beauty [frames]
#include "BenchGL.h"

#include "BeautyParam.h"
#include "FaceBeautyOMXComponent.h"
#include "engine/AeEffectCatalog.h"

#include <GL/glew.h>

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

// The layer description in writeTemplate() repeats this size as literal numbers, so a change here
// has to be made there as well.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// The benchmark's template: the camera layer through BASE, for the length of a class.
bool writeTemplate(const std::string &folder)
{
    // The result is ignored because the folder may remain from an earlier run; if it is really
    // missing, the streams below fail to open. folder must end in a slash, since file names are
    // appended directly.
    mkdir(folder.c_str(), 0755);
    std::ofstream description(folder + "description.json", std::ios::trunc);
    description << R"({"version":9,"nm":"base","ty":3,"decode":0,)"
                << R"("segs":[{"p":"base.json","duration":100000,"split":50000}]})";
    std::ofstream layers(folder + "base.json", std::ios::trunc);
    // The layer finds its picture through "aid", which must equal the asset's "id", here cam_00.
    // The file name must match the "p" entry of the description above.
    layers << R"({"v":"4.6.8","fr":24,"sf":0,"ef":100000,"w":1280,"h":720,)"
           << R"("assets":[{"id":"cam_00","w":1280,"h":720,"p":"face.cam"}],"effects":[],)"
           << R"("layers":[{"id":1,"ty":2,"sf":0,"ef":100000,"aid":"cam_00","effects":[)"
           << R"({"id":"3980BC84-8826-47FD-8D8C-2A3BAD7A8807","sf":-1,"ef":-1}]}]})";
    return description.good() && layers.good();
}

} // namespace

int main(int argc, char **argv)
{
    // atoi() gives 0 for text that is not a number, and max() raises it to 1, so "abc" runs one
    // frame; without an argument it is 40.
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
    AeTestGLContext context;
    if (!bench::createContext(context, "bench_beauty"))
        return 1;
    const char *tmp = std::getenv("TMPDIR");
    const std::string folder = std::string(tmp != nullptr ? tmp : "/tmp") + "/bench_beauty/";
    if (!writeTemplate(folder)) {
        std::fprintf(stderr, "cannot write the benchmark template under %s\n", folder.c_str());
        return 1;
    }
    const GLuint cameraTexture = bench::makePatternTexture(kWidth, kHeight);

    auto component = std::make_unique<QvOMX::FaceBeautyOMXComponent>(
        QvOMX::FaceBeautyOMXComponent::kComponentName, nullptr, nullptr);
    // The operand borrows the characters of folder, so folder must stay alive and unchanged while
    // the component reads it.
    QvOMX::BeautyTemplateOperand names { folder.c_str(), "description.json" };
    PluginParamCommand command { QvOMX::BeautyParamTemplate, &names };
    // The request is nested: the holder points to the command, which points to the operand. All of
    // them must live until SetParameter() returns.
    PluginParamHolder holder { sizeof holder, {}, 0, &command };
    if (component->SetParameter(QvOMX::FaceBeautyOMXComponent::kParamIndex, &holder)
        != OMX_ErrorNone) {
        std::fprintf(stderr, "the component refused the benchmark template\n");
        return 1;
    }
    TextureFrameDesc input { cameraTexture, kWidth, kHeight };
    TextureFrameDesc output { 0, 0, 0 };
    BufferPayload in { BufferPayloadTexture, &input };
    BufferPayload out { BufferPayloadTexture, &output };
    // Both headers wrap descriptors that live in main(), so the same two headers serve all frames
    // without new allocations.
    OMX_BUFFERHEADERTYPE inHeader { sizeof inHeader, {}, &in };
    OMX_BUFFERHEADERTYPE outHeader { sizeof outHeader, {}, &out };
    bool rendered = true;
    const double componentMs = bench::msPerFrame(
        [&](int) {
            component->EmptyThisBuffer(&inHeader);
            // The call stands left of && so that a frame is still drawn after an earlier one
            // failed; the other way round, the short circuit would skip it and shorten the
            // measured time.
            rendered = component->FillThisBuffer(&outHeader) == OMX_ErrorNone && rendered;
            // GL may queue a draw and return early, so this call sits inside the timed body and
            // its time counts towards the frame.
            bench::finish();
        },
        frames);
    // One failed frame discards the whole measurement, because its time would not stand for a full
    // render.
    if (!rendered) {
        std::fprintf(stderr, "a frame did not render\n");
        return 1;
    }

    // Uses the same texture, size and frame count as the component run, so the two times can be
    // divided.
    const double floorMs = bench::passThroughMs(cameraTexture, kWidth, kHeight, frames);

    std::printf("beauty component 1280x720, one BASE layer: %.3f ms/frame\n", componentMs);
    std::printf("floor (one pass-through draw, same context): %.3f ms/frame\n", floorMs);
    // For example, 3.0 ms over a floor of 0.5 ms prints 6.00; the test avoids a division by zero.
    std::printf("ratio component / floor: %.2f\n", floorMs > 0.0 ? componentMs / floorMs : 0.0);

    // The component was handed cameraTexture, so it goes before the texture does, and both go
    // while the GL context still exists.
    component.reset();
    glDeleteTextures(1, &cameraTexture);
    return 0;
}
