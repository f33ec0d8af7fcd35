// One teacher sending to 1, 3 and 6 students on loopback, 640x360 at 15 frames a second,
// through the engine's WebRTC connections (RtcMediaPeer: VP8 and Opus), against the floor
// of plain GStreamer pipelines with the same encoders sending RTP over UDP, measured in the
// same run: the end-to-end latency of a frame (its number drawn into the picture, read back
// where it is received) and the CPU per stream (the process's CPU time over the run's, per
// stream, sender and receiver together).  The WebRTC run also carries each student's voice
// back to the teacher, and reads its frames on the main thread (the tiles' path); the floor
// sends the voice one way and reads its frames where they are decoded.
#include "roomcore/rtcmediapeer.h"
#include "roomcore/rtctestpattern.h"
#include "roomcore/rtcvideoprocessor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QTimer>

#undef signals
#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

const QSize kSize(640, 360);
constexpr int kFps = 15;
constexpr int kWarmUpMs = 3000;
constexpr int kMeasureMs = 8000;
constexpr int kBits = 16;
constexpr int kBlock = 32;
// Goal: a classroom conversation stays natural under 300 ms mouth to ear; the picture's part
// of it on loopback should stay well under, at no more than twice the floor's CPU.
constexpr double kGoalLatencyMs = 200.0;
constexpr double kGoalCpuRatio = 2.0;

// The frame's number as black and white blocks along the top.
QImage numbered(quint64 number)
{
    QImage picture = rtcTestPattern(QString(), number, kSize);
    for (int bit = 0; bit < kBits; ++bit) {
        const QRgb colour = (number >> bit) & 1 ? 0xffffffff : 0xff000000;
        for (int y = 0; y < kBlock; ++y) {
            auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
            std::fill(line + bit * kBlock, line + (bit + 1) * kBlock, colour);
        }
    }
    return picture;
}

int numberOf(const QImage &picture)
{
    if (picture.size() != kSize)
        return -1;
    int number = 0;
    for (int bit = 0; bit < kBits; ++bit) {
        if (qGray(picture.pixel(bit * kBlock + kBlock / 2, kBlock / 2)) > 128)
            number |= 1 << bit;
    }
    return number;
}

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// When each frame was sent, and the latencies of those received, from any thread.
class Clock
{
public:
    Clock() { m_clock.start(); }
    void sent(int number)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_sent[number] = m_clock.nsecsElapsed();
    }
    void received(int number)
    {
        const qint64 now = m_clock.nsecsElapsed();
        std::lock_guard<std::mutex> guard(m_mutex);
        const auto found = m_sent.find(number);
        if (found != m_sent.end() && m_measuring)
            m_latencies.push_back(double(now - found->second) / 1e6);
    }
    void measure(bool on)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_measuring = on;
    }
    double median()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_latencies.empty())
            return -1;
        std::vector<double> sorted = m_latencies;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
    size_t count()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_latencies.size();
    }

private:
    QElapsedTimer m_clock;
    std::mutex m_mutex;
    std::map<int, qint64> m_sent;
    std::vector<double> m_latencies;
    bool m_measuring = false;
};

// The event loop, idle between events (a loop polling the events would spend a core).
void runFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Figures
{
    double latencyMs = -1;
    double cpuPerStream = 0; // share of one core
    size_t frames = 0;
};

// Runs the camera for the warm-up and the measurement; send(frame) hands a frame to every
// sender.
template<typename Send>
Figures run(int streams, Clock &clock, Send send)
{
    quint64 number = 0;
    QTimer camera;
    camera.setInterval(1000 / kFps);
    QObject::connect(&camera, &QTimer::timeout, [&] {
        const int n = int(number++ & 0xffff);
        clock.sent(n);
        send(numbered(quint64(n)));
    });
    camera.start();
    runFor(kWarmUpMs);
    clock.measure(true);
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    runFor(kMeasureMs);
    const double cpu = cpuSeconds() - cpuBefore;
    clock.measure(false);
    Figures figures;
    figures.latencyMs = clock.median();
    figures.cpuPerStream = cpu / (double(wall.elapsed()) / 1000.0) / streams;
    figures.frames = clock.count();
    return figures;
}

Figures webRtc(int students)
{
    Clock clock;
    RtcMediaPeer::Config config;
    config.iceAddresses = QStringList { QStringLiteral("127.0.0.1") };
    config.videoSize = kSize;
    config.framesPerSecond = kFps;
    std::vector<std::unique_ptr<RtcMediaPeer>> teacher;
    std::vector<std::unique_ptr<RtcMediaPeer>> student;
    std::vector<std::shared_ptr<RtcVideoProcessor>> seen;
    for (int i = 0; i < students; ++i) {
        config.role = RtcMediaPeer::Role::Offerer;
        teacher.push_back(std::make_unique<RtcMediaPeer>(config));
        config.role = RtcMediaPeer::Role::Answerer;
        student.push_back(std::make_unique<RtcMediaPeer>(config));
        RtcMediaPeer *a = teacher.back().get();
        RtcMediaPeer *b = student.back().get();
        QObject::connect(a, &RtcMediaPeer::signalOut, b, &RtcMediaPeer::takeSignal);
        QObject::connect(b, &RtcMediaPeer::signalOut, a, &RtcMediaPeer::takeSignal);
        auto processor = std::make_shared<RtcVideoProcessor>();
        RtcVideoProcessor *received = processor.get();
        QObject::connect(received, &RtcVideoProcessor::sigVideoFrame, [&clock, received] {
            RtcVideoProcessor::AutoLockBuffer buffer = received->getAutoLockBuffer();
            if (buffer.image)
                clock.received(numberOf(*buffer.image));
        });
        b->setRemoteVideo(processor);
        seen.push_back(processor);
        a->start();
        b->start();
    }
    return run(students, clock, [&](const QImage &frame) {
        for (auto &peer : teacher)
            peer->sendVideoFrame(frame);
    });
}

// The floor: per student, the same encoders into RTP over UDP on loopback and back.
Figures plainRtp(int students)
{
    Clock clock;
    std::vector<GstElement *> pipelines;
    std::vector<GstElement *> sources;
    for (int i = 0; i < students; ++i) {
        const int port = 47000 + 4 * i;
        // Sender and receiver in pipelines of their own: in one, the receiving branch got
        // nothing but its stream start.
        const QString sender
            = QStringLiteral(
                  "appsrc name=video is-live=true format=time do-timestamp=true block=false "
                  "caps=video/x-raw,format=BGRx,width=%1,height=%2,framerate=%3/1 "
                  "! videoconvert ! queue max-size-buffers=2 leaky=downstream "
                  "! vp8enc deadline=1 cpu-used=8 threads=1 error-resilient=partitions "
                  "keyframe-max-dist=%4 target-bitrate=600000 ! rtpvp8pay pt=96 "
                  "! udpsink host=127.0.0.1 port=%5 sync=false "
                  "audiotestsrc is-live=true ! audioconvert ! audioresample ! opusenc "
                  "! rtpopuspay pt=97 ! udpsink host=127.0.0.1 port=%6 sync=false")
                  .arg(kSize.width())
                  .arg(kSize.height())
                  .arg(kFps)
                  .arg(kFps * 2)
                  .arg(port)
                  .arg(port + 2);
        const QString receiver
            = QStringLiteral(
                  "udpsrc address=127.0.0.1 port=%1 caps=application/x-rtp,media=video,"
                  "encoding-name=VP8,payload=96,clock-rate=90000 "
                  "! rtpjitterbuffer latency=100 ! rtpvp8depay ! vp8dec ! videoconvert "
                  "! video/x-raw,format=BGRx ! appsink name=frames sync=false max-buffers=2 "
                  "drop=true "
                  "udpsrc address=127.0.0.1 port=%2 caps=application/x-rtp,media=audio,"
                  "encoding-name=OPUS,payload=97,clock-rate=48000 "
                  "! rtpjitterbuffer latency=100 ! rtpopusdepay ! opusdec ! audioconvert "
                  "! level ! fakesink sync=false")
                  .arg(port)
                  .arg(port + 2);
        GError *error = nullptr;
        GstElement *pipeline = gst_parse_launch(receiver.toUtf8().constData(), &error);
        GstElement *sending
            = error ? nullptr : gst_parse_launch(sender.toUtf8().constData(), &error);
        if (error || !pipeline || !sending) {
            std::printf("floor pipeline: %s\n", error ? error->message : "not made");
            return Figures();
        }
        GstElement *sink = gst_bin_get_by_name(GST_BIN(pipeline), "frames");
        GstAppSinkCallbacks callbacks = {};
        callbacks.new_sample = [](GstAppSink *appsink, gpointer data) {
            GstSample *sample = gst_app_sink_pull_sample(appsink);
            if (!sample)
                return GST_FLOW_OK;
            GstBuffer *buffer = gst_sample_get_buffer(sample);
            GstMapInfo map;
            if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
                if (map.size >= gsize(kSize.width()) * kSize.height() * 4) {
                    const QImage picture(map.data, kSize.width(), kSize.height(), kSize.width() * 4,
                                         QImage::Format_RGB32);
                    static_cast<Clock *>(data)->received(numberOf(picture));
                }
                gst_buffer_unmap(buffer, &map);
            }
            gst_sample_unref(sample);
            return GST_FLOW_OK;
        };
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, &clock, nullptr);
        gst_object_unref(sink);
        sources.push_back(gst_bin_get_by_name(GST_BIN(sending), "video"));
        gst_element_set_state(pipeline, GST_STATE_PLAYING);
        gst_element_set_state(sending, GST_STATE_PLAYING);
        pipelines.push_back(pipeline);
        pipelines.push_back(sending);
    }
    const Figures figures = run(students, clock, [&](const QImage &frame) {
        for (GstElement *source : sources) {
            const gsize bytes = gsize(frame.sizeInBytes());
            GstBuffer *buffer = gst_buffer_new_allocate(nullptr, bytes, nullptr);
            gst_buffer_fill(buffer, 0, frame.constBits(), bytes);
            gst_app_src_push_buffer(GST_APP_SRC(source), buffer);
        }
    });
    for (GstElement *source : sources)
        gst_object_unref(source);
    for (GstElement *pipeline : pipelines) {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
    }
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString missing;
    if (!RtcMediaPeer::isAvailable(&missing)) {
        std::printf("bench_media: GStreamer lacks %s\n", qPrintable(missing));
        return 1;
    }
    std::printf("one teacher to N students, %dx%d at %d fps, loopback; median latency of a "
                "frame, CPU per stream as a share of one core\n",
                kSize.width(), kSize.height(), kFps);
    std::printf("%8s %14s %12s %14s %12s %10s %8s\n", "students", "webrtc ms", "webrtc cpu",
                "floor ms", "floor cpu", "cpu ratio", "verdict");
    bool allMet = true;
    for (int students : { 1, 3, 6 }) {
        const Figures floor = plainRtp(students);
        const Figures real = webRtc(students);
        const double ratio = floor.cpuPerStream > 0 ? real.cpuPerStream / floor.cpuPerStream : 0;
        // Without the floor's figures there is nothing to judge against.
        const bool met = real.latencyMs >= 0 && floor.latencyMs >= 0
            && real.latencyMs <= kGoalLatencyMs && ratio <= kGoalCpuRatio;
        allMet = allMet && met;
        std::printf("%8d %14.1f %12.3f %14.1f %12.3f %10.2f %8s\n", students, real.latencyMs,
                    real.cpuPerStream, floor.latencyMs, floor.cpuPerStream, ratio,
                    met ? "met" : "missed");
    }
    std::printf("goal: latency at most %.0f ms, CPU at most %.1fx the floor's: %s\n",
                kGoalLatencyMs, kGoalCpuRatio, allMet ? "met" : "missed");
    return 0;
}
