// Denoise of 1280x720 I420 frames through the host, in CPU ms per frame, against two floors
// measured in the same run, round by round (each round times ours and then both floors):
// - ffmpeg's hqdn3d=4:0:6:0 on one thread over the luma planes of the same frames: the luma's
//   share of the CPU time of a run through the filter minus that of a `-vf null` run of the same
//   input, so that ffmpeg's start-up, reading and the rest of its pipeline cancel out (see
//   FfmpegLumaRuns for how the chroma is kept small and taken out).  Goal: ours at least 10
//   times faster.
// - the memory limit: a streaming pass that reads the two planes the filter reads (the input
//   luma and the previous output) and writes an output plane.  Goal: ours at most twice its
//   time.
// Before anything is timed, every output frame of the component is compared bit for bit with the
// table loop (filterLumaPlane) run over the same frames; a difference fails both verdicts.
// The vector paths and the table loop are also timed on their own, each forced, and so is the
// traffic of the component at streaming speed (see the last line), to tell how much of the
// time the memory takes.
#include "DenoiseMath.h"
#include "DenoiseVector.h"
#include "denoisefloors.h"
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
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kDistinctFrames = 20; // cycled in this order by us, the streaming pass and ffmpeg
constexpr int kFrames = 200; // per timed round of ours and of the streaming pass
constexpr int kRounds = 7;
constexpr int kFfmpegLoops = 20; // ffmpeg reads the distinct frames this often per run
constexpr int kPathRounds = 5; // for each path forced
constexpr double kGoalTimesFaster = 10.0; // than ffmpeg's hqdn3d on the luma planes
constexpr double kGoalTimesStreaming = 2.0; // at most, the time of the streaming pass

double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The smallest and largest values.
std::pair<double, double> spread(const std::vector<double> &values)
{
    if (values.empty())
        return { 0.0, 0.0 };
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return { *low, *high };
}

// CPU ms per frame of work(), which handles kFrames frames.
double msPerFrame(const std::function<void()> &work)
{
    const double start = threadCpuMs();
    work();
    return (threadCpuMs() - start) / kFrames;
}

// Median over kPathRounds of work(), which handles kFrames frames.
double medianMsPerFrame(const std::function<void()> &work)
{
    std::vector<double> rounds;
    for (int round = 0; round < kPathRounds; ++round)
        rounds.push_back(msPerFrame(work));
    return median(rounds);
}

const char *verdict(bool sameOutput, bool met)
{
    return !sameOutput ? "NOT met (output differs)" : met ? "met" : "NOT met";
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
    const bool sameOutput = difference.empty();

    // Frames of our own to hand over (the host's descriptors are not const).
    std::vector<rtchost::I420Frame> frames = inputs;
    rtchost::I420Frame output(kWidth, kHeight);
    auto runComponent = [&] {
        for (int n = 0; n < kFrames; ++n)
            component.processVideoFrame(frames[size_t(n) % frames.size()].desc(), output.desc());
    };
    // The streaming pass reads what the filter reads: each input luma plane and a plane of the
    // previous output.
    const size_t lumaBytes = inputs[0].lumaBytes();
    std::vector<uint8_t> previous(inputs[0].luma(), inputs[0].luma() + lumaBytes);
    std::vector<uint8_t> streamed(lumaBytes);
    auto runStreaming = [&] {
        for (int n = 0; n < kFrames; ++n)
            denoisebench::streamingPass(frames[size_t(n) % frames.size()].luma(), previous.data(),
                                        streamed.data(), lumaBytes);
    };
    // The component's own traffic: it reads the same, writes its output and its history, and
    // copies the input chroma to the output.
    std::vector<uint8_t> streamedHistory(lumaBytes);
    rtchost::I420Frame streamedFrame(kWidth, kHeight);
    auto runStreamingAsOurs = [&] {
        for (int n = 0; n < kFrames; ++n) {
            const rtchost::I420Frame &input = frames[size_t(n) % frames.size()];
            denoisebench::streamingPassWritingTwice(input.luma(), previous.data(),
                                                    streamedFrame.luma(), streamedHistory.data(),
                                                    lumaBytes);
            std::memcpy(streamedFrame.chroma(), input.chroma(), input.chromaBytes());
        }
    };
    std::vector<const uint8_t *> lumaPlanes;
    for (const rtchost::I420Frame &frame : inputs)
        lumaPlanes.push_back(frame.luma());
    denoisebench::FfmpegLumaRuns ffmpeg(lumaPlanes, kWidth, kHeight, kFfmpegLoops);

    runComponent(); // the first frame, the tables, warm caches
    runStreaming();
    std::vector<double> ours, streaming, ffmpegFilter, ffmpegNull;
    std::vector<double> timesFaster, timesStreaming;
    for (int round = 0; round < kRounds; ++round) {
        ours.push_back(msPerFrame(runComponent));
        streaming.push_back(msPerFrame(runStreaming));
        timesStreaming.push_back(streaming.back() > 0 ? ours.back() / streaming.back() : 0.0);
        const double nullMs = ffmpeg.runMsPerFrame("null");
        const double filterMs = ffmpeg.runMsPerFrame("hqdn3d=4:0:6:0");
        if (nullMs >= 0 && filterMs >= 0) {
            ffmpegNull.push_back(nullMs);
            ffmpegFilter.push_back(filterMs);
            const double lumaMs = (filterMs - nullMs) * ffmpeg.lumaShare();
            timesFaster.push_back(ours.back() > 0 ? lumaMs / ours.back() : 0.0);
        }
    }

    // Each path forced, on the luma planes alone.
    const qv_denoise::DenoiseCurve spatialCurve
        = qv_denoise::buildCurve(qv_denoise::kSpatialStrength);
    const qv_denoise::DenoiseCurve temporalCurve
        = qv_denoise::buildCurve(qv_denoise::kTemporalStrength);
    const qv_denoise::DenoiseTable spatial = qv_denoise::buildTable(spatialCurve);
    const qv_denoise::DenoiseTable temporal = qv_denoise::buildTable(temporalCurve);
    const qv_denoise::DenoiseVectorCurves curves
        = qv_denoise::buildVectorCurves(spatialCurve, temporalCurve);
    std::vector<uint8_t> history(inputs[0].luma(), inputs[0].luma() + lumaBytes);
    std::vector<uint8_t> plane(lumaBytes);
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
    const bool avx512 = qv_denoise::processorHasAvx512();
    const double sse41Ms = sse41 ? timePath(qv_denoise::filterLumaPlaneSse41) : 0.0;
    const double avx2Ms = avx2 ? timePath(qv_denoise::filterLumaPlaneAvx2) : 0.0;
    const double avx512Ms = avx512 ? timePath(qv_denoise::filterLumaPlaneAvx512) : 0.0;
    const double asOursMs = medianMsPerFrame(runStreamingAsOurs);

    const double ourMs = median(ours);
    const auto [ourLow, ourHigh] = spread(ours);
    std::printf("denoise 1280x720 I420 through the host (%s path): %.3f ms CPU/frame "
                "(median of %d rounds of %d frames, %.3f-%.3f)\n",
                avx512      ? "AVX-512"
                    : avx2  ? "AVX2"
                    : sse41 ? "SSE4.1"
                            : "table",
                ourMs, kRounds, kFrames, ourLow, ourHigh);
    std::printf("  luma plane alone, each path forced: table loop %.3f", tableMs);
    if (sse41)
        std::printf(", SSE4.1 %.3f", sse41Ms);
    if (avx2)
        std::printf(", AVX2 %.3f", avx2Ms);
    if (avx512)
        std::printf(", AVX-512 %.3f", avx512Ms);
    std::printf(" ms CPU/frame\n");
    std::printf("bit-exact with the table loop over %d frames: %s\n", kFrames,
                sameOutput ? "yes" : ("NO, first difference at " + difference).c_str());

    if (ffmpeg.problem().empty()) {
        const double filterMs = median(ffmpegFilter);
        const double nullMs = median(ffmpegNull);
        const auto [low, high] = spread(timesFaster);
        const double ratio = median(timesFaster);
        std::printf("floor 1, ffmpeg hqdn3d=4:0:6:0 on the luma planes (4:1:0 frames), one thread, "
                    "%d frames a run (medians of %d runs): (filter %.3f - null %.3f) x %.3f luma "
                    "share = %.3f ms CPU/frame\n",
                    ffmpeg.framesPerRun(), kRounds, filterMs, nullMs, ffmpeg.lumaShare(),
                    (filterMs - nullMs) * ffmpeg.lumaShare());
        std::printf("  ours is %.1f times faster (rounds %.1f-%.1f)   goal >= %.0f: %s\n", ratio,
                    low, high, kGoalTimesFaster, verdict(sameOutput, ratio >= kGoalTimesFaster));
    } else {
        std::printf("floor 1: none, %s\n  verdict: no floor\n", ffmpeg.problem().c_str());
    }

    const double streamingMs = median(streaming);
    const auto [low, high] = spread(timesStreaming);
    const double ratio = median(timesStreaming);
    std::printf("floor 2, streaming pass reading the input and previous luma planes and writing "
                "one (%s): %.3f ms CPU/frame (median of %d rounds)\n",
                denoisebench::streamingPassKind(), streamingMs, kRounds);
    std::printf("  ours takes %.2f times its time (rounds %.2f-%.2f)   goal <= %.0f: %s\n", ratio,
                low, high, kGoalTimesStreaming, verdict(sameOutput, ratio <= kGoalTimesStreaming));
    std::printf(
        "  the component's own traffic at streaming speed (the same reads, output and history "
        "written, chroma copied): %.3f ms CPU/frame, ours %.2f times it\n",
        asOursMs, asOursMs > 0 ? ourMs / asOursMs : 0.0);
    return 0;
}
