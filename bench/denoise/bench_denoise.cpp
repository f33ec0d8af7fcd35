// Denoise of 1280x720 I420 frames through the host, in ms per frame, against the floor
// of a plain copy of the luma plane (the filter's memory traffic) measured in this run.
#include "i420frame.h"
#include "plugincomponent.h"
#include "pluginlibrary.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFrames = 300;

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

} // namespace

int main(int argc, char **argv)
{
    // The plug-in is built beside this program unless a path is given.
    std::string pluginPath;
    if (argc > 1) {
        pluginPath = argv[1];
    } else {
        const std::string self = argv[0];
        const std::string::size_type slash = self.rfind('/');
        pluginPath = (slash == std::string::npos ? std::string(".") : self.substr(0, slash))
            + "/QVRtcVideoDenoise.so";
    }
    rtchost::PluginLibrary library(pluginPath);
    if (!library.isLoaded()) {
        std::printf("bench_denoise: %s\n", library.errorString().c_str());
        return 1;
    }
    rtchost::PluginComponent component(library.functions(rtchost::ExportLookup::Registry),
                                       "OMX.quorvel.videodenoise.process");
    if (!component.isValid()) {
        std::printf("bench_denoise: no component\n");
        return 1;
    }

    // A few noisy frames of a gradient, cycled so that the temporal pass has work.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> noise(-3, 3);
    std::vector<rtchost::I420Frame> inputs;
    for (int n = 0; n < 4; ++n) {
        rtchost::I420Frame frame(kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                frame.at(x, y) = static_cast<uint8_t>(40 + (x + y) / 12 + noise(random));
        inputs.push_back(frame);
    }
    rtchost::I420Frame output(kWidth, kHeight);

    for (int n = 0; n < 10; ++n) // first frame and warm caches
        component.processVideoFrame(inputs[n % inputs.size()].desc(), output.desc());

    auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < kFrames; ++n)
        component.processVideoFrame(inputs[n % inputs.size()].desc(), output.desc());
    const double denoiseMs = millisecondsSince(start) / kFrames;

    unsigned checksum = 0;
    start = std::chrono::steady_clock::now();
    for (int n = 0; n < kFrames; ++n) {
        const rtchost::I420Frame &input = inputs[n % inputs.size()];
        std::memcpy(output.luma(), input.luma(), input.lumaBytes());
        checksum += output.luma()[n % input.lumaBytes()];
    }
    const double floorMs = millisecondsSince(start) / kFrames;

    std::printf("denoise 1280x720 I420 through the host: %.3f ms/frame (%d frames)\n", denoiseMs,
                kFrames);
    std::printf("floor, plain copy of the luma plane:   %.3f ms/frame (checksum %u)\n", floorMs,
                checksum);
    std::printf("ratio denoise / floor: %.1f\n", floorMs > 0 ? denoiseMs / floorMs : 0.0);
    return 0;
}
