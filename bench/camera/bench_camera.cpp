// The own camera's road at 640x360, 15 frames a second, with the class's gentle template,
// face detection and denoise: the real RtcCameraRoad over the real plug-in module and the
// plug-in folder beside this program, fed the synthetic person camera's frames (faces are
// found in them) for N seconds (--seconds N, 20 unless told).  The floor, measured in the
// same run with the same feeding: the road with no plug-ins, which hands each frame on as
// it came.  Printed: the frames kept a second and dropped, the process's CPU time per
// frame kept, the wall times of each frame on the road's thread (taken around the stages
// the road calls), the faces found, and the verdict against the goal of 15 frames a second
// kept on software GL with 3 cores.  The process is pinned to 3 CPUs before anything
// starts.  GL needs an X server: run it under scripts/with-xvfb.sh.
#include "timedstages.h"

#include "roomcore/downloadmanager.h"
#include "roomcore/rtccameraroad.h"
#include "roomcore/rtcpersonpicture.h"
#include "roomcore/rtcpluginmodule.h"
#include "roomcore/rtcpluginmoduleapi.h"
#include "roomcore/rtctestpattern.h"
#include "roomcore/rtcvideoprocessor.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include <X11/Xlib.h> // last: its macros clash with Qt's names

namespace {

const QSize kSize(640, 360);
constexpr int kFps = 15;
constexpr std::chrono::nanoseconds kFrameInterval(1000000000 / kFps);
constexpr int kDefaultSeconds = 20;
constexpr int kCores = 3;
constexpr double kGoalFps = 14.5;
// After the first frame is through (the plug-ins, their models and the template are made
// for it), the road settles this long before the measurement: llvmpipe compiles the
// shaders of the first frames.
constexpr int kSettleFrames = 2 * kFps;
// The first frame must be through by then.
constexpr qint64 kFirstFrameLimitNs = 120LL * 1000000000LL;
// A frame fed must be through by then, or the measurement goes on without it.
constexpr qint64 kDrainLimitNs = 10LL * 1000000000LL;

struct Options
{
    int seconds = kDefaultSeconds;
    QString error; // non-empty: the arguments are refused
};

Options parseOptions(const QStringList &arguments)
{
    Options options;
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--seconds") && i + 1 < arguments.size()) {
            bool ok = false;
            options.seconds = arguments[++i].toInt(&ok);
            if (!ok || options.seconds < 1 || options.seconds > 3600)
                options.error
                    = QStringLiteral("--seconds takes a number from 1 to 3600, not \"%1\"")
                          .arg(arguments[i]);
        } else {
            options.error = QStringLiteral("unknown argument \"%1\"").arg(arguments[i]);
        }
        if (!options.error.isEmpty())
            break;
    }
    return options;
}

struct Pinning
{
    int cpus = 0; // the process may run on so many CPUs (0: unknown)
    QString said;
};

// Pins the process to count of the CPUs it may use (the last ones); the threads started
// later inherit it.  Says which, or why not.
Pinning pinToCpus(int count)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return { 0,
                 QStringLiteral("not pinned (%1)").arg(QString::fromLocal8Bit(strerror(errno))) };
    const int available = CPU_COUNT(&allowed);
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    QStringList names;
    for (int cpu = CPU_SETSIZE - 1; cpu >= 0 && names.size() < count; --cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &chosen);
            names.prepend(QString::number(cpu));
        }
    }
    if (sched_setaffinity(0, sizeof chosen, &chosen) != 0)
        return { available,
                 QStringLiteral("not pinned (%1)").arg(QString::fromLocal8Bit(strerror(errno))) };
    return { int(names.size()),
             QStringLiteral("pinned to CPUs %1 (%2 of the %3 it may use)")
                 .arg(names.join(QStringLiteral(", ")))
                 .arg(names.size())
                 .arg(available) };
}

bool displayOpens()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XCloseDisplay(display);
    return true;
}

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The value below which the share q of the values lie; 0 for none.
double percentile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, size_t(q * double(values.size())));
    return values[at];
}

// What one run of a road measured.
struct RoadFigures
{
    bool started = false; // a frame went through before the limit
    double firstFrameS = 0.0; // from the first frame fed to the first one through
    double seconds = 0.0; // of feeding
    quint64 fed = 0;
    quint64 processed = 0;
    quint64 dropped = 0;
    double cpuS = 0.0;
    qint64 startNs = 0;
    qint64 endNs = 0; // the last frame fed is through

    double framesPerSecond() const { return seconds > 0 ? double(processed) / seconds : 0.0; }
    double cpuMsPerFrame() const { return processed ? cpuS * 1e3 / double(processed) : 0.0; }
};

// Feeds the road the person camera's frames at kFps, as the engine's camera does, each
// frame told when it was handed over; measures `seconds` of it once the road is through
// its first frame and settled.
RoadFigures feedRoad(RtcCameraRoad &road, int seconds)
{
    auto processor = std::make_shared<RtcVideoProcessor>();
    road.setTarget(processor);
    RtcPersonPicture person;
    const QImage label = rtcTestPatternLabel(QStringLiteral("bench_camera"), kSize);
    quint64 number = 0;
    auto next = std::chrono::steady_clock::now();
    const auto push = [&] {
        std::this_thread::sleep_until(next);
        next += kFrameInterval;
        QImage frame = person.frame(label, number++, kSize);
        frame.setText(QLatin1String(TimedStages::kPushedKey),
                      QString::number(TimedStages::nowNs()));
        processor->deliverFrame(std::move(frame));
    };

    RoadFigures figures;
    const qint64 firstNs = TimedStages::nowNs();
    while (road.processedFrames() == 0) {
        if (TimedStages::nowNs() - firstNs > kFirstFrameLimitNs) {
            road.shutDown();
            return figures;
        }
        push();
    }
    figures.started = true;
    figures.firstFrameS = double(TimedStages::nowNs() - firstNs) / 1e9;
    for (int i = 0; i < kSettleFrames; ++i)
        push();

    // The counts cover exactly the frames fed in the measurement: it starts and ends with
    // every frame fed so far through the road or dropped at its entry.
    const auto drain = [&] {
        const qint64 limitNs = TimedStages::nowNs() + kDrainLimitNs;
        while (road.processedFrames() + road.droppedFrames() < number
               && TimedStages::nowNs() < limitNs)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    drain();
    const quint64 processed = road.processedFrames();
    const quint64 dropped = road.droppedFrames();
    const double cpu = cpuSeconds();
    figures.startNs = TimedStages::nowNs();
    next = std::chrono::steady_clock::now();
    for (int i = 0; i < seconds * kFps; ++i)
        push();
    std::this_thread::sleep_until(next);
    figures.seconds = double(TimedStages::nowNs() - figures.startNs) / 1e9;
    drain();
    figures.endNs = TimedStages::nowNs();
    figures.cpuS = cpuSeconds() - cpu;
    figures.processed = road.processedFrames() - processed;
    figures.dropped = road.droppedFrames() - dropped;
    figures.fed = quint64(seconds) * kFps;
    road.shutDown();
    return figures;
}

void printRoad(const char *name, const RoadFigures &figures)
{
    std::printf("%s: %.2f frames/s kept (%llu of %llu fed, %llu dropped at the entry) over "
                "%.1f s; %.2f ms CPU per frame kept (the process: %.2f cores)\n",
                name, figures.framesPerSecond(), static_cast<unsigned long long>(figures.processed),
                static_cast<unsigned long long>(figures.fed),
                static_cast<unsigned long long>(figures.dropped), figures.seconds,
                figures.cpuMsPerFrame(),
                figures.cpuS * 1e9 / double(figures.endNs - figures.startNs));
}

// The stages' times of the frames that went through within the measurement.
void printStages(const StagesLog &log, const RoadFigures &figures)
{
    std::vector<double> waitMs, detectMs, effectsMs, denoiseMs, stagesMs, throughMs;
    int withFaces = 0;
    int detected = 0;
    int mostFaces = 0;
    const auto ms = [](qint64 from, qint64 to) {
        return double(to - from) / 1e6;
    };
    for (const StagesFrame &frame : log.frames) {
        if (frame.startNs < figures.startNs || frame.endNs == 0 || frame.endNs > figures.endNs)
            continue;
        detectMs.push_back(ms(frame.startNs, frame.detectedNs));
        effectsMs.push_back(ms(frame.detectedNs, frame.effectsNs));
        denoiseMs.push_back(ms(frame.effectsNs, frame.endNs));
        stagesMs.push_back(ms(frame.startNs, frame.endNs));
        if (frame.pushedNs > 0) {
            waitMs.push_back(ms(frame.pushedNs, frame.startNs));
            throughMs.push_back(ms(frame.pushedNs, frame.endNs));
        }
        detected += frame.detected ? 1 : 0;
        withFaces += frame.faces > 0 ? 1 : 0;
        mostFaces = std::max(mostFaces, frame.faces);
    }
    const auto figure = [](const std::vector<double> &values) {
        return QStringLiteral("%1 / %2")
            .arg(percentile(values, 0.5), 0, 'f', 1)
            .arg(percentile(values, 0.95), 0, 'f', 1);
    };
    std::printf("  on the road's thread, ms per frame (median / 95th percentile) over %zu frames: "
                "the stages %s (face detection %s, effects %s, denoise %s); waiting at the "
                "entry %s; from fed to out of the stages %s\n",
                stagesMs.size(), qPrintable(figure(stagesMs)), qPrintable(figure(detectMs)),
                qPrintable(figure(effectsMs)), qPrintable(figure(denoiseMs)),
                qPrintable(figure(waitMs)), qPrintable(figure(throughMs)));
    const double intervalMs = double(kFrameInterval.count()) / 1e6;
    std::printf(
        "  the stages take %.0f%% of the %.1f ms between two frames (median), %.0f%% at the "
        "95th percentile\n",
        100.0 * percentile(stagesMs, 0.5) / intervalMs, intervalMs,
        100.0 * percentile(stagesMs, 0.95) / intervalMs);
    std::printf("  faces: %d seen (at most in a frame), a face found in %d of %d frames detected; "
                "the first frame's pixels changed by the effects: %s, by denoise: %s\n",
                mostFaces, withFaces, detected, log.effectsChanged ? "yes" : "NO",
                log.denoiseChanged ? "yes" : "NO");
}

int mostFacesOf(const StagesLog &log)
{
    int most = 0;
    for (const StagesFrame &frame : log.frames)
        most = std::max(most, frame.faces);
    return most;
}

} // namespace

int main(int argc, char **argv)
{
    // Before any thread starts: every thread inherits it.
    const Pinning pinned = pinToCpus(kCores);
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const Options options = parseOptions(arguments);
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "bench_camera: %s\nusage: bench_camera [--seconds N]\n",
                     qPrintable(options.error));
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY") || !displayOpens()) {
        std::fprintf(stderr,
                     "bench_camera: no X display (DISPLAY=\"%s\"): the plug-ins render with GL on "
                     "one; run it under scripts/with-xvfb.sh, e.g. scripts/with-xvfb.sh "
                     "build/bin/bench_camera\n",
                     qgetenv("DISPLAY").constData());
        return 1;
    }
    // The camera's label is drawn with a font, as in the program.
    QGuiApplication app(argc, argv);

    // The module and the plug-in folder beside this program, as beside the shipped one.
    const QDir here(QCoreApplication::applicationDirPath());
    const RtcPluginModule module(here.filePath(QString::fromLatin1(kRtcPluginModuleFile)));
    if (!module.isLoaded()) {
        std::fprintf(stderr, "bench_camera: %s\n", qPrintable(module.error()));
        return 1;
    }
    const QString plugins = here.filePath(QStringLiteral("plugins"));
    if (!QFileInfo(plugins).isDir()) {
        std::fprintf(stderr, "bench_camera: there is no plug-in folder %s\n", qPrintable(plugins));
        return 1;
    }
    QTemporaryDir unpacked;
    const QString folder = unpacked.filePath(QStringLiteral("gentle"));
    QString error;
    if (!unpacked.isValid() || !unpackZip(QStringLiteral(BENCH_CAMERA_TEMPLATE), folder, &error)) {
        std::fprintf(stderr, "bench_camera: the template %s cannot be unpacked: %s\n",
                     BENCH_CAMERA_TEMPLATE, qPrintable(error));
        return 1;
    }

    std::printf("bench_camera: %dx%d at %d frames/s for %d s a road, the template \"gentle\", "
                "face detection and denoise; %s\n",
                kSize.width(), kSize.height(), kFps, options.seconds, qPrintable(pinned.said));
    std::fflush(stdout);

    RoadFigures floor;
    {
        RtcCameraRoad road([] { return std::unique_ptr<RtcCameraStages>(); });
        floor = feedRoad(road, options.seconds);
    }
    auto log = std::make_shared<StagesLog>();
    RoadFigures figures;
    {
        RtcCameraRoad road([&module, &plugins, log] {
            return std::make_unique<TimedStages>(module.makeCameraStages(plugins), log);
        });
        road.setEffectTemplate(folder);
        figures = feedRoad(road, options.seconds);
    }
    if (!floor.started || !figures.started) {
        std::printf("verdict: NOT met: the %s let no frame through in %lld s\n",
                    floor.started ? "road" : "floor's road", kFirstFrameLimitNs / 1000000000LL);
        return 1;
    }

    std::printf("GL of the plug-ins: %s\n",
                log->renderer.isEmpty() ? "none (face detection never ran)"
                                        : log->renderer.constData());
    std::printf("template: %s\n",
                log->templateLoaded ? "loaded" : qPrintable("NOT loaded: " + log->templateError));
    printRoad("road", figures);
    std::printf("  the first frame went through %.1f s after the first one fed (plug-ins, "
                "models, template)\n",
                figures.firstFrameS);
    printStages(*log, figures);
    printRoad("floor (the road with no plug-ins, the same feeding)", floor);
    const double ratio
        = floor.cpuMsPerFrame() > 0 ? figures.cpuMsPerFrame() / floor.cpuMsPerFrame() : 0.0;
    std::printf("ratio road / floor, CPU per frame kept: %.1f\n", ratio);

    QStringList misses;
    if (figures.framesPerSecond() < kGoalFps)
        misses << QStringLiteral("%1 frames/s kept").arg(figures.framesPerSecond(), 0, 'f', 2);
    if (mostFacesOf(*log) == 0)
        misses << QStringLiteral("no face found");
    if (!log->templateLoaded)
        misses << QStringLiteral("no template");
    // A step whose plug-in is left out hands the frame on untouched.
    if (!log->effectsChanged)
        misses << QStringLiteral("no effects rendered");
    if (!log->denoiseChanged)
        misses << QStringLiteral("no denoise");
    if (pinned.cpus == 0 || pinned.cpus > kCores)
        misses << QStringLiteral("not held to %1 cores").arg(kCores);
    std::printf("goal: %d frames/s kept (>= %.1f processed a second) with face detection, the "
                "template and denoise on software GL with at most %d cores (here %d): %s\n",
                kFps, kGoalFps, kCores, pinned.cpus,
                misses.isEmpty() ? "met" : qPrintable("NOT met (" + misses.join(", ") + ")"));
    return 0;
}
