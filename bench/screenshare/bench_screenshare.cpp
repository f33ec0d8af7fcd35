// Screen-share enhancement of 1280x720 frames through the host, in ms per frame, against
// the floor of a plain copy of the luma plane measured in this run.
#include "i420frame.h"
#include "plugincomponent.h"
#include "pluginlibrary.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFrames = 30;

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

} // namespace

int main(int argc, char **argv)
{
    std::string path;
    if (argc > 1) {
        path = argv[1];
    } else {
        // The plugin is looked for beside the program: "build/bench_screenshare" gives
        // "build/plugins/...". A name with no slash, as when the shell found the program through
        // PATH, falls back to the current folder.
        const std::string self = argv[0];
        const std::string::size_type slash = self.rfind('/');
        path = (slash == std::string::npos ? std::string(".") : self.substr(0, slash))
            + "/plugins/QVRtcScreenShareEnhance.so";
    }
    rtchost::PluginLibrary library(path);
    if (!library.isLoaded()) {
        std::printf("bench_screenshare: %s\n", library.errorString().c_str());
        return 1;
    }
    // The component works through functions taken from the library, so the library is declared
    // first: locals are destroyed in reverse order, and the component goes before it.
    rtchost::PluginComponent component(library.functions(rtchost::ExportLookup::Registry),
                                       "OMX.quorvel.screenshareenhance.process");
    rtchost::I420Frame input(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            input.at(x, y) = uint8_t((x / 8 + y / 8) % 2 ? 230 : 20);
    rtchost::I420Frame output(kWidth, kHeight);
    component.processVideoFrame(input.desc(), output.desc()); // set-up

    auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < kFrames; ++n)
        component.processVideoFrame(input.desc(), output.desc());
    const double enhanceMs = millisecondsSince(start) / kFrames;

    unsigned checksum = 0;
    start = std::chrono::steady_clock::now();
    for (int n = 0; n < kFrames; ++n) {
        // Only luma is copied. An I420 frame has half as many chroma samples again, so this floor
        // is lower than a copy of the whole frame would be.
        std::memcpy(output.luma(), input.luma(), input.lumaBytes());
        // Reading a byte that is later printed through the checksum keeps the compiler from
        // removing the copy.
        checksum += output.luma()[size_t(n) * 997 % input.lumaBytes()];
    }
    const double floorMs = millisecondsSince(start) / kFrames;
    std::printf("screen-share enhancement 1280x720 through the host: %.3f ms/frame\n", enhanceMs);
    std::printf("floor, plain copy of the luma plane:               %.3f ms/frame (checksum %u)\n",
                floorMs, checksum);
    // A floor of 0 would make the division meaningless, so 0.0 is printed then.
    std::printf("ratio enhancement / floor: %.1f\n", floorMs > 0 ? enhanceMs / floorMs : 0.0);
    return 0;
}
