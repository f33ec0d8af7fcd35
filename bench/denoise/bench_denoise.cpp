// Denoise of 1280x720 I420 frames through the host, in CPU ms per frame, against the floor of
// ffmpeg's hqdn3d=4:0:6:0 on one thread over the same frames: its luma share, which is the CPU
// time of a run through the filter minus that of a `-vf null` run of the same input, so that
// ffmpeg's start-up, reading and the rest of its pipeline cancel out.  Before anything is
// timed, every output frame of the component is compared bit for bit with the table loop
// (filterLumaPlane) run over the same frames; a difference fails the verdict.
// The vector paths and the table loop are also timed on their own, each forced.
#include "DenoiseMath.h"
#include "DenoiseVector.h"
#include "i420frame.h"
#include "plugincomponent.h"
#include "pluginlibrary.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <random>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kDistinctFrames = 20; // cycled in this order by us and by ffmpeg
constexpr int kFrames = 100; // per timed round of ours
constexpr int kRounds = 7;
constexpr int kFfmpegLoops = 20; // ffmpeg reads the distinct frames this often per run
constexpr int kFfmpegRounds = 5;
constexpr double kGoal = 15.0; // times faster than ffmpeg's luma share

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

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Median over kRounds of work(), which handles kFrames frames.
double medianMsPerFrame(const std::function<void()> &work)
{
    std::vector<double> rounds;
    for (int round = 0; round < kRounds; ++round) {
        const double start = threadCpuMs();
        work();
        rounds.push_back((threadCpuMs() - start) / kFrames);
    }
    return median(rounds);
}

// A lit gradient with a few sharp-edged blocks that move from frame to frame, under
// camera-like noise of a few grey levels (the range the filter acts on).
std::vector<rtchost::I420Frame> makeFrames()
{
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 2.0);
    std::vector<rtchost::I420Frame> frames;
    for (int n = 0; n < kDistinctFrames; ++n) {
        rtchost::I420Frame frame(kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                int value = 40 + (x + y) / 12;
                if (((x + 3 * n) / 160 + y / 120) % 3 == 0)
                    value += 60;
                value += static_cast<int>(std::lround(noise(random)));
                frame.at(x, y) = static_cast<uint8_t>(std::clamp(value, 0, 255));
            }
        }
        frame.fillChroma(128);
        frames.push_back(frame);
    }
    return frames;
}

// Runs a fresh component and the table loop over kFrames frames side by side; an empty
// answer when every output luma plane is the same, else where the first difference is.
std::string firstDifference(const rtchost::PluginFunctions &functions,
                            const std::vector<rtchost::I420Frame> &inputs)
{
    rtchost::PluginComponent component(functions, "OMX.quorvel.videodenoise.process");
    const qv_denoise::DenoiseTable spatial
        = qv_denoise::buildTable(qv_denoise::buildCurve(qv_denoise::kSpatialStrength));
    const qv_denoise::DenoiseTable temporal
        = qv_denoise::buildTable(qv_denoise::buildCurve(qv_denoise::kTemporalStrength));
    rtchost::I420Frame output(kWidth, kHeight);
    std::vector<uint8_t> expected(size_t(kWidth) * kHeight);
    std::vector<uint8_t> history;
    for (int n = 0; n < kFrames; ++n) {
        rtchost::I420Frame input = inputs[size_t(n) % inputs.size()];
        component.processVideoFrame(input.desc(), output.desc());
        // The first frame passes unchanged; the second starts the history from itself.
        if (n == 0) {
            std::memcpy(expected.data(), input.luma(), expected.size());
        } else {
            if (history.empty())
                history.assign(input.luma(), input.luma() + expected.size());
            qv_denoise::filterLumaPlane(input.luma(), expected.data(), history.data(), kWidth,
                                        kHeight, spatial, temporal);
        }
        const auto mismatch = std::mismatch(expected.begin(), expected.end(), output.luma()).first;
        if (mismatch != expected.end()) {
            const size_t at = size_t(mismatch - expected.begin());
            return "frame " + std::to_string(n) + ", pixel (" + std::to_string(at % kWidth) + ", "
                + std::to_string(at / kWidth) + ")";
        }
    }
    return {};
}

struct FfmpegShare
{
    double filterMs = 0.0; // CPU ms per frame of the whole run through hqdn3d
    double nullMs = 0.0; // the same through -vf null
    std::string problem; // why there is no figure
};

// ffmpeg over the distinct frames read kFfmpegLoops times, on one thread; runs through the
// filter and through null alternate, and the medians are taken.
FfmpegShare ffmpegShare(const std::vector<rtchost::I420Frame> &inputs)
{
    FfmpegShare share;
    if (std::system("ffmpeg -version > /dev/null 2>&1") != 0) {
        share.problem = "ffmpeg is not installed (Debian package ffmpeg)";
        return share;
    }
    char path[] = "/tmp/bench_denoise_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        share.problem = "no temporary file for the frames";
        return share;
    }
    FILE *file = fdopen(fd, "wb");
    for (const rtchost::I420Frame &frame : inputs)
        std::fwrite(frame.luma(), 1, frame.lumaBytes() + frame.chromaBytes(), file);
    std::fclose(file);
    const std::string head = "ffmpeg -nostdin -v error -threads 1 -filter_threads 1 -stream_loop "
        + std::to_string(kFfmpegLoops - 1) + " -f rawvideo -pix_fmt yuv420p -s "
        + std::to_string(kWidth) + "x" + std::to_string(kHeight) + " -i " + path + " -vf ";
    const std::string tail = " -f null - > /dev/null 2>&1";
    const double frames = double(kFfmpegLoops) * kDistinctFrames;
    std::vector<double> filterRounds, nullRounds;
    for (int round = 0; round < kFfmpegRounds && share.problem.empty(); ++round) {
        for (const char *graph : { "null", "hqdn3d=4:0:6:0" }) {
            const double start = childrenCpuMs();
            if (std::system((head + graph + tail).c_str()) != 0) {
                share.problem = std::string("ffmpeg failed with -vf ") + graph;
                break;
            }
            const double ms = (childrenCpuMs() - start) / frames;
            (std::strcmp(graph, "null") == 0 ? nullRounds : filterRounds).push_back(ms);
        }
    }
    std::remove(path);
    share.filterMs = median(filterRounds);
    share.nullMs = median(nullRounds);
    return share;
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
            + "/plugins/QVRtcVideoDenoise.so";
    }
    rtchost::PluginLibrary library(pluginPath);
    if (!library.isLoaded()) {
        std::printf("bench_denoise: %s\n", library.errorString().c_str());
        return 1;
    }
    const rtchost::PluginFunctions functions = library.functions(rtchost::ExportLookup::Registry);
    rtchost::PluginComponent component(functions, "OMX.quorvel.videodenoise.process");
    if (!component.isValid()) {
        std::printf("bench_denoise: %s\n", component.errorString().c_str());
        return 1;
    }

    const std::vector<rtchost::I420Frame> inputs = makeFrames();
    const std::string difference = firstDifference(functions, inputs);

    // Frames of our own to hand over (the host's descriptors are not const).
    std::vector<rtchost::I420Frame> frames = inputs;
    rtchost::I420Frame output(kWidth, kHeight);
    auto runComponent = [&] {
        for (int n = 0; n < kFrames; ++n)
            component.processVideoFrame(frames[size_t(n) % frames.size()].desc(), output.desc());
    };
    runComponent(); // the first frame, the tables, warm caches
    const double ourMs = medianMsPerFrame(runComponent);

    // Each path forced, on the luma planes alone.
    const qv_denoise::DenoiseCurve spatialCurve
        = qv_denoise::buildCurve(qv_denoise::kSpatialStrength);
    const qv_denoise::DenoiseCurve temporalCurve
        = qv_denoise::buildCurve(qv_denoise::kTemporalStrength);
    const qv_denoise::DenoiseTable spatial = qv_denoise::buildTable(spatialCurve);
    const qv_denoise::DenoiseTable temporal = qv_denoise::buildTable(temporalCurve);
    const qv_denoise::DenoiseVectorCurves curves
        = qv_denoise::buildVectorCurves(spatialCurve, temporalCurve);
    std::vector<uint8_t> history(inputs[0].luma(), inputs[0].luma() + inputs[0].lumaBytes());
    std::vector<uint8_t> plane(history.size());
    auto timePath = [&](auto filter) {
        return medianMsPerFrame([&] {
            for (int n = 0; n < kFrames; ++n)
                filter(frames[size_t(n) % frames.size()].luma(), plane.data(), history.data(),
                       size_t(kWidth), size_t(kHeight), curves, spatial, temporal);
        });
    };
    const double tableMs = timePath([](const uint8_t *in, uint8_t *out, uint8_t *past, size_t row,
                                       size_t rows, const auto &, const auto &s, const auto &t) {
        qv_denoise::filterLumaPlane(in, out, past, row, rows, s, t);
    });
    const bool sse41 = qv_denoise::processorHasSse41();
    const bool avx2 = qv_denoise::processorHasAvx2();
    const double sse41Ms = sse41 ? timePath(qv_denoise::filterLumaPlaneSse41) : 0.0;
    const double avx2Ms = avx2 ? timePath(qv_denoise::filterLumaPlaneAvx2) : 0.0;
    const bool avx512 = qv_denoise::processorHasAvx512();
    const double avx512Ms = avx512 ? timePath(qv_denoise::filterLumaPlaneAvx512) : 0.0;

    const FfmpegShare ffmpeg = ffmpegShare(inputs);
    const double floorMs = ffmpeg.filterMs - ffmpeg.nullMs;

    std::printf("denoise 1280x720 I420 through the host (%s path): %.3f ms CPU/frame "
                "(median of %d rounds of %d frames)\n",
                avx512      ? "AVX-512"
                    : avx2  ? "AVX2"
                    : sse41 ? "SSE4.1"
                            : "table",
                ourMs, kRounds, kFrames);
    std::printf("  luma plane alone, each path forced: table loop %.3f", tableMs);
    if (sse41)
        std::printf(", SSE4.1 %.3f", sse41Ms);
    if (avx2)
        std::printf(", AVX2 %.3f", avx2Ms);
    if (avx512)
        std::printf(", AVX-512 %.3f", avx512Ms);
    std::printf(" ms CPU/frame\n");
    std::printf("bit-exact with the table loop over %d frames: %s\n", kFrames,
                difference.empty() ? "yes" : ("NO, first difference at " + difference).c_str());
    if (!ffmpeg.problem.empty()) {
        std::printf("floor: none, %s\n", ffmpeg.problem.c_str());
        std::printf("verdict: no floor\n");
        return 0;
    }
    std::printf("ffmpeg, one thread, %d frames a run (median of %d runs each): "
                "hqdn3d=4:0:6:0 %.3f, null %.3f ms CPU/frame\n",
                kFfmpegLoops * kDistinctFrames, kFfmpegRounds, ffmpeg.filterMs, ffmpeg.nullMs);
    std::printf("floor, ffmpeg hqdn3d's luma share: %.3f ms CPU/frame\n", floorMs);
    const double ratio = ourMs > 0 && floorMs > 0 ? floorMs / ourMs : 0.0;
    std::printf("ours is %.1f times faster than the floor (%.1f against the whole filter run)   "
                "goal >= %.0f: %s\n",
                ratio, ourMs > 0 ? ffmpeg.filterMs / ourMs : 0.0, kGoal,
                !difference.empty()  ? "NOT met (output differs)"
                    : ratio >= kGoal ? "met"
                                     : "NOT met");
    return 0;
}
