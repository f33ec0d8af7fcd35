// Denoise of 1280x720 I420 frames through the host, in ms of this thread's CPU time per
// frame (the median of several rounds), against the floor of a plain copy of the luma
// plane (the filter's memory traffic) measured in this run, and, where ffmpeg is
// installed, against its hqdn3d=4:0:6:0 filter on one thread over the same frames.
#include "i420frame.h"
#include "plugincomponent.h"
#include "pluginlibrary.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFrames = 100;
constexpr int kRounds = 7;

double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double childrenCpuMs()
{
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

template<typename Work>
double medianMsPerFrame(Work work)
{
    std::vector<double> rounds;
    for (int round = 0; round < kRounds; ++round) {
        const double start = threadCpuMs();
        work();
        rounds.push_back((threadCpuMs() - start) / kFrames);
    }
    std::sort(rounds.begin(), rounds.end());
    return rounds[rounds.size() / 2];
}

// ffmpeg's hqdn3d over the same frames on one thread, CPU ms per frame; 0 without ffmpeg.
double ffmpegMsPerFrame(const std::vector<rtchost::I420Frame> &inputs)
{
    if (std::system("ffmpeg -version > /dev/null 2>&1") != 0)
        return 0.0;
    char path[] = "/tmp/bench_denoise_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return 0.0;
    FILE *file = fdopen(fd, "wb");
    for (int n = 0; n < kFrames; ++n) {
        const rtchost::I420Frame &frame = inputs[size_t(n) % inputs.size()];
        std::fwrite(frame.luma(), 1, frame.lumaBytes() + frame.chromaBytes(), file);
    }
    std::fclose(file);
    const std::string command = std::string("ffmpeg -v error -threads 1 -filter_threads 1 ")
        + "-f rawvideo -pix_fmt yuv420p -s 1280x720 -i " + path
        + " -vf hqdn3d=4:0:6:0 -f null - > /dev/null 2>&1";
    std::vector<double> rounds;
    for (int round = 0; round < 3; ++round) {
        const double start = childrenCpuMs();
        if (std::system(command.c_str()) != 0)
            break;
        rounds.push_back((childrenCpuMs() - start) / kFrames);
    }
    std::remove(path);
    if (rounds.empty())
        return 0.0;
    std::sort(rounds.begin(), rounds.end());
    return rounds[rounds.size() / 2];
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
        std::printf("bench_denoise: %s\n", component.errorString().c_str());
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
        frame.fillChroma(128);
        inputs.push_back(frame);
    }
    rtchost::I420Frame output(kWidth, kHeight);

    for (int n = 0; n < 10; ++n) // first frame and warm caches
        component.processVideoFrame(inputs[n % inputs.size()].desc(), output.desc());

    const double denoiseMs = medianMsPerFrame([&] {
        for (int n = 0; n < kFrames; ++n)
            component.processVideoFrame(inputs[n % inputs.size()].desc(), output.desc());
    });
    unsigned checksum = 0;
    const double floorMs = medianMsPerFrame([&] {
        for (int n = 0; n < kFrames; ++n) {
            const rtchost::I420Frame &input = inputs[n % inputs.size()];
            std::memcpy(output.luma(), input.luma(), input.lumaBytes());
            checksum += output.luma()[n % input.lumaBytes()];
        }
    });
    const double ffmpegMs = ffmpegMsPerFrame(inputs);

    std::printf("denoise 1280x720 I420 through the host: %.3f ms CPU/frame (median of %d rounds "
                "of %d frames)\n",
                denoiseMs, kRounds, kFrames);
    std::printf("floor, plain copy of the luma plane:   %.3f ms CPU/frame (checksum %u)\n", floorMs,
                checksum);
    std::printf("ratio denoise / floor: %.1f\n", floorMs > 0 ? denoiseMs / floorMs : 0.0);
    if (ffmpegMs > 0)
        std::printf("ffmpeg hqdn3d=4:0:6:0, one thread:     %.3f ms CPU/frame; ours is %.1f times "
                    "faster\n",
                    ffmpegMs, denoiseMs > 0 ? ffmpegMs / denoiseMs : 0.0);
    else
        std::printf("ffmpeg not installed: no comparison with hqdn3d\n");
    return 0;
}
