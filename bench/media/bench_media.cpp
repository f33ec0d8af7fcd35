// Classes on loopback, 640x360 at 15 frames a second, through the engine's WebRTC
// connections (RtcMediaPeer: VP8 and Opus), against the floor of plain GStreamer pipelines
// with the same encoders sending RTP over UDP, measured in the same run: one teacher
// sending to 1, 3 and 6 students, then classes of 4 to 7 members with 2 up to all of them
// sending.  The whole class runs in this one process.  As in the mesh, each sender has one
// connection to every other member, and its picture is encoded once for all of them (the
// member's shared video; in the floor one encoder and payloader whose packets go to every
// receiver); a connection carries the voice both ways, each way encoded
// on its own, and its pictures one way or, between two senders, both ways.  Members who
// only listen keep no connection between them (it would carry voice alone).  Each sender's
// picture carries its number in blocks along the top; where it is received the number is
// read back: the latency of every frame, the frames never read back (lost) and those read
// back later than the goal (late).  The WebRTC run reads each member's frames on the main
// thread (the tiles' path); the floor reads them where they are decoded.  CPU: the
// process's CPU time over the measurement's wall time, the cores the whole class takes.
// With one teacher, plain RTP with an encoder per receiver is measured too, for reference.
//
//   bench_media           every class
//   bench_media teacher   one teacher to 1, 3 and 6 students alone
#include "frameledger.h"
#include "roomcore/rtcmediapeer.h"
#include "roomcore/rtcsharedvideo.h"
#include "roomcore/rtctestpattern.h"
#include "roomcore/rtcvideoprocessor.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTimer>

#undef signals
#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

const QSize kSize(640, 360);
constexpr int kFps = 15;
constexpr int kFrameIntervalMs = 1000 / kFps;
// Until every stream has shown a frame (at most kConnectMs), then kSettleMs before the
// measurement, and kDrainMs after it for the frames still on their way.
constexpr int kConnectMs = 20000;
constexpr int kSettleMs = 500;
constexpr int kMeasureMs = 4000;
constexpr int kDrainMs = 700;
constexpr int kBits = 16;
constexpr int kBlock = 32;
// Goal: a classroom conversation stays natural under 300 ms mouth to ear; the picture's part
// of it on loopback should stay well under for nearly every frame, nearly every frame should
// reach the tile, and the connections should cost little more than plain RTP doing the
// same: at most 1.3 times the floor's CPU, and a 95th percentile latency at most 1.2 times
// the floor's.
constexpr double kGoalLatencyMs = 200.0; // the 95th percentile
constexpr double kGoalLostShare = 0.02;
constexpr double kGoalCpuRatio = 1.3;
constexpr double kGoalLatencyRatio = 1.2;
constexpr int kFirstPort = 47000;

// The frame's number as black and white blocks along the top.
QImage numbered(quint16 number)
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

// The event loop, idle between events (a loop polling the events would spend a core).
void runFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Who sends to whom: members 0 to senders - 1 are on stage.  A connection joins two
// members of whom the first (the smaller, who offers) sends; a stream is one sender's
// picture to one other member.
struct Topology
{
    struct Pair
    {
        int from = 0;
        int to = 0;
    };

    Topology(int classMembers, int classSenders)
        : members(classMembers)
        , senders(classSenders)
    {
        for (int a = 0; a < senders; ++a) {
            for (int b = a + 1; b < members; ++b) {
                connections.push_back({ a, b });
                streams.push_back({ a, b });
                if (b < senders)
                    streams.push_back({ b, a });
            }
        }
    }
    bool sends(int member) const { return member < senders; }
    // The stream from one member to another; -1 when there is none.
    int streamOf(int from, int to) const
    {
        for (size_t i = 0; i < streams.size(); ++i) {
            if (streams[i].from == from && streams[i].to == to)
                return int(i);
        }
        return -1;
    }

    int members = 0;
    int senders = 0;
    std::vector<Pair> connections;
    std::vector<Pair> streams;
};

// A class's frames and the clock they are timed on; the receiving threads read into it.
struct Books
{
    explicit Books(const Topology &topology)
        : ledger(int(topology.streams.size()), kGoalLatencyMs)
    {
        clock.start();
    }
    void read(int stream, const QImage &picture)
    {
        const int number = numberOf(picture);
        if (number >= 0)
            ledger.received(stream, quint16(number), clock.nsecsElapsed());
    }

    QElapsedTimer clock;
    FrameLedger ledger;
};

struct Figures
{
    FrameLedger::Summary frames;
    // Frames decoded while measuring, all streams: those shown are frames.received, the
    // others were replaced by a newer one before they were read.
    qint64 decoded = 0;
    double cores = 0.0; // the whole class's
    bool connected = false; // every stream showed a frame before the measurement
    double lostShare() const
    {
        return frames.sent > 0 ? double(frames.lost) / double(frames.sent) : 1.0;
    }
};

// Runs every sender's camera, each a share of a frame's interval after the one before (the
// cameras of different machines do not tick together); send(sender, frame) hands the
// sender's frame to each of its connections, decoded() tells the frames decoded so far.
template<typename Send, typename Decoded>
Figures run(const Topology &topology, Books &books, Send send, Decoded decoded)
{
    std::vector<std::vector<int>> streamsOf(size_t(topology.senders));
    for (size_t i = 0; i < topology.streams.size(); ++i)
        streamsOf[size_t(topology.streams[i].from)].push_back(int(i));
    std::vector<quint16> numbers(size_t(topology.senders), 0);
    std::vector<std::unique_ptr<QTimer>> cameras;
    for (int sender = 0; sender < topology.senders; ++sender) {
        auto camera = std::make_unique<QTimer>();
        camera->setInterval(kFrameIntervalMs);
        QObject::connect(camera.get(), &QTimer::timeout, [&, sender] {
            const quint16 number = numbers[size_t(sender)]++;
            const QImage frame = numbered(number);
            const qint64 now = books.clock.nsecsElapsed();
            for (int stream : streamsOf[size_t(sender)])
                books.ledger.sent(stream, number, now);
            send(sender, frame);
        });
        QTimer *started = camera.get();
        QTimer::singleShot(kFrameIntervalMs * sender / topology.senders, started,
                           [started] { started->start(); });
        cameras.push_back(std::move(camera));
    }
    Figures figures;
    QElapsedTimer waited;
    waited.start();
    const int streams = int(topology.streams.size());
    while (books.ledger.streamsHeard() < streams && waited.elapsed() < kConnectMs)
        runFor(100);
    figures.connected = books.ledger.streamsHeard() == streams;
    runFor(kSettleMs);
    books.ledger.setCounting(true);
    const double cpuBefore = cpuSeconds();
    const qint64 decodedBefore = decoded();
    QElapsedTimer wall;
    wall.start();
    runFor(kMeasureMs);
    const double cpu = cpuSeconds() - cpuBefore;
    figures.cores = cpu / (double(wall.elapsed()) / 1000.0);
    figures.decoded = decoded() - decodedBefore;
    books.ledger.setCounting(false);
    runFor(kDrainMs);
    figures.frames = books.ledger.summary();
    return figures;
}

Figures webRtc(const Topology &topology)
{
    Books books(topology);
    RtcMediaPeer::Config config;
    config.iceAddresses = QStringList { QStringLiteral("127.0.0.1") };
    config.videoSize = kSize;
    config.framesPerSecond = kFps;
    // Each sender's picture, encoded once for all its connections (as the mesh has it).
    std::vector<std::shared_ptr<RtcSharedVideo>> cameras;
    for (int sender = 0; sender < topology.senders; ++sender)
        cameras.push_back(std::make_shared<RtcSharedVideo>(config));
    std::vector<std::unique_ptr<RtcMediaPeer>> peers;
    // Each member's end of its connection to another, by (member, other).
    std::map<std::pair<int, int>, RtcMediaPeer *> endOf;
    for (const Topology::Pair &connection : topology.connections) {
        config.role = RtcMediaPeer::Role::Offerer;
        config.sharedVideo = cameras[size_t(connection.from)];
        peers.push_back(std::make_unique<RtcMediaPeer>(config));
        RtcMediaPeer *a = peers.back().get();
        config.role = RtcMediaPeer::Role::Answerer;
        config.sharedVideo
            = topology.sends(connection.to) ? cameras[size_t(connection.to)] : nullptr;
        peers.push_back(std::make_unique<RtcMediaPeer>(config));
        RtcMediaPeer *b = peers.back().get();
        QObject::connect(a, &RtcMediaPeer::signalOut, b, &RtcMediaPeer::takeSignal);
        QObject::connect(b, &RtcMediaPeer::signalOut, a, &RtcMediaPeer::takeSignal);
        endOf[{ connection.from, connection.to }] = a;
        endOf[{ connection.to, connection.from }] = b;
    }
    // Each member's tile of each sender, read on the main thread.
    std::vector<std::shared_ptr<RtcVideoProcessor>> tiles;
    for (size_t i = 0; i < topology.streams.size(); ++i) {
        const Topology::Pair stream = topology.streams[i];
        auto tile = std::make_shared<RtcVideoProcessor>();
        RtcVideoProcessor *shown = tile.get();
        QObject::connect(shown, &RtcVideoProcessor::sigVideoFrame, [&books, shown, i] {
            RtcVideoProcessor::AutoLockBuffer buffer = shown->getAutoLockBuffer();
            if (buffer.image)
                books.read(int(i), *buffer.image);
        });
        endOf[{ stream.to, stream.from }]->setRemoteVideo(tile);
        tiles.push_back(tile);
    }
    for (auto &peer : peers) {
        if (!peer->start())
            return Figures();
    }
    const auto send = [&](int sender, const QImage &frame) {
        cameras[size_t(sender)]->sendFrame(frame);
    };
    const auto decoded = [&tiles] {
        qint64 frames = 0;
        for (const auto &tile : tiles)
            frames += qint64(tile->frameCount());
        return frames;
    };
    return run(topology, books, send, decoded);
}

// The floor's sending half of one way of a connection: the voice.
QString floorVoiceSender(int voicePort)
{
    return QStringLiteral("audiotestsrc is-live=true ! audioconvert ! audioresample ! opusenc "
                          "! rtpopuspay pt=97 ! udpsink host=127.0.0.1 port=%1 sync=false")
        .arg(voicePort);
}

// A sender's picture: encoded and packed once, and sent to every receiver.
QString floorPictureSender(const std::vector<int> &videoPorts)
{
    QStringList clients;
    for (int port : videoPorts)
        clients << QStringLiteral("127.0.0.1:%1").arg(port);
    return QStringLiteral("appsrc name=video is-live=true format=time do-timestamp=true "
                          "block=false "
                          "caps=video/x-raw,format=BGRx,width=%1,height=%2,framerate=%3/1 "
                          "! videoconvert ! queue max-size-buffers=2 leaky=downstream "
                          "! vp8enc deadline=1 cpu-used=8 threads=1 error-resilient=partitions "
                          "keyframe-max-dist=%4 target-bitrate=600000 ! rtpvp8pay pt=96 "
                          "! multiudpsink clients=%5 sync=false")
        .arg(kSize.width())
        .arg(kSize.height())
        .arg(kFps)
        .arg(kFps * 2)
        .arg(clients.join(','));
}

// Its receiving half, in a pipeline of its own: in one with the sending half, the receiving
// branch got nothing but its stream start.
QString floorReceiver(bool picture, int videoPort, int voicePort)
{
    QString description
        = QStringLiteral("udpsrc address=127.0.0.1 port=%1 caps=application/x-rtp,media=audio,"
                         "encoding-name=OPUS,payload=97,clock-rate=48000 "
                         "! rtpjitterbuffer latency=100 ! rtpopusdepay ! opusdec ! audioconvert "
                         "! level ! fakesink sync=false")
              .arg(voicePort);
    if (picture) {
        description += QStringLiteral(
                           " udpsrc address=127.0.0.1 port=%1 caps=application/x-rtp,media=video,"
                           "encoding-name=VP8,payload=96,clock-rate=90000 "
                           "! rtpjitterbuffer latency=100 ! rtpvp8depay ! vp8dec ! videoconvert "
                           "! video/x-raw,format=BGRx ! appsink name=frames sync=false "
                           "max-buffers=2 drop=true")
                           .arg(videoPort);
    }
    return description;
}

// Where one stream of the floor is read back.
struct FloorTile
{
    Books *books = nullptr;
    int stream = 0;
    std::atomic<qint64> *decoded = nullptr;
};

GstFlowReturn readFloorFrame(GstAppSink *appsink, gpointer data)
{
    GstSample *sample = gst_app_sink_pull_sample(appsink);
    if (!sample)
        return GST_FLOW_OK;
    GstBuffer *buffer = gst_sample_get_buffer(sample);
    GstMapInfo map;
    if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        if (map.size >= gsize(kSize.width()) * kSize.height() * 4) {
            const QImage picture(map.data, kSize.width(), kSize.height(), kSize.width() * 4,
                                 QImage::Format_RGB32);
            const auto *tile = static_cast<const FloorTile *>(data);
            ++*tile->decoded;
            tile->books->read(tile->stream, picture);
        }
        gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

// The floor: each way of each connection as a pair of plain pipelines, RTP over UDP on
// loopback, and each sender's picture a pipeline of its own sending to all its receivers;
// or, with encodeOnce false, a pipeline (an encoder) for each receiver of it, as the
// connections had it before they shared their sender's encoder.
Figures plainRtp(const Topology &topology, bool encodeOnce)
{
    Books books(topology);
    std::vector<GstElement *> pipelines;
    // Each sender's sources, and the ports its receivers read its picture on.
    std::vector<std::vector<GstElement *>> sources(size_t(topology.senders));
    std::vector<std::vector<int>> videoPorts(size_t(topology.senders));
    std::vector<std::unique_ptr<FloorTile>> tiles;
    std::atomic<qint64> decoded { 0 };
    int port = kFirstPort;
    QString failure;
    const auto launch = [&](const QString &description) -> GstElement * {
        if (!failure.isEmpty())
            return nullptr;
        GError *error = nullptr;
        GstElement *pipeline = gst_parse_launch(description.toUtf8().constData(), &error);
        if (pipeline)
            pipelines.push_back(pipeline);
        if (error || !pipeline) {
            failure = error ? QString::fromUtf8(error->message) : QStringLiteral("not made");
            g_clear_error(&error);
            return nullptr;
        }
        return pipeline;
    };
    for (const Topology::Pair &connection : topology.connections) {
        for (const Topology::Pair way :
             { connection, Topology::Pair { connection.to, connection.from } }) {
            const bool picture = topology.sends(way.from);
            const int videoPort = port;
            const int voicePort = port + 2;
            port += 4;
            GstElement *receiving = launch(floorReceiver(picture, videoPort, voicePort));
            GstElement *sending = launch(floorVoiceSender(voicePort));
            if (!receiving || !sending)
                break;
            if (picture) {
                tiles.push_back(std::make_unique<FloorTile>(
                    FloorTile { &books, topology.streamOf(way.from, way.to), &decoded }));
                GstElement *sink = gst_bin_get_by_name(GST_BIN(receiving), "frames");
                GstAppSinkCallbacks callbacks = {};
                callbacks.new_sample = &readFloorFrame;
                gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, tiles.back().get(),
                                           nullptr);
                gst_object_unref(sink);
                videoPorts[size_t(way.from)].push_back(videoPort);
            }
            gst_element_set_state(receiving, GST_STATE_PLAYING);
            gst_element_set_state(sending, GST_STATE_PLAYING);
        }
        if (!failure.isEmpty())
            break;
    }
    for (int sender = 0; sender < topology.senders && failure.isEmpty(); ++sender) {
        std::vector<std::vector<int>> encoders;
        if (encodeOnce) {
            encoders.push_back(videoPorts[size_t(sender)]);
        } else {
            for (int port : videoPorts[size_t(sender)])
                encoders.push_back({ port });
        }
        for (const std::vector<int> &ports : encoders) {
            GstElement *sending = launch(floorPictureSender(ports));
            if (!sending)
                break;
            sources[size_t(sender)].push_back(gst_bin_get_by_name(GST_BIN(sending), "video"));
            gst_element_set_state(sending, GST_STATE_PLAYING);
        }
    }
    Figures figures;
    if (failure.isEmpty()) {
        const auto send = [&](int sender, const QImage &frame) {
            for (GstElement *source : sources[size_t(sender)]) {
                const gsize bytes = gsize(frame.sizeInBytes());
                GstBuffer *buffer = gst_buffer_new_allocate(nullptr, bytes, nullptr);
                gst_buffer_fill(buffer, 0, frame.constBits(), bytes);
                gst_app_src_push_buffer(GST_APP_SRC(source), buffer);
            }
        };
        figures = run(topology, books, send, [&decoded] { return decoded.load(); });
    } else {
        std::printf("floor pipeline: %s\n", qPrintable(failure));
    }
    for (const auto &ofSender : sources) {
        for (GstElement *source : ofSender)
            gst_object_unref(source);
    }
    for (GstElement *pipeline : pipelines) {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
    }
    return figures;
}

// What the row missed of the goal, by name; empty when it met it.
QStringList missed(const Figures &real, const Figures &floor, double cpuRatio, double latencyRatio)
{
    QStringList missed;
    // Without the floor's figures there is nothing to judge against.
    if (!floor.connected || floor.frames.received == 0)
        missed << QStringLiteral("floor");
    if (!real.connected)
        missed << QStringLiteral("connect");
    if (real.frames.p95Ms < 0 || real.frames.p95Ms > kGoalLatencyMs)
        missed << QStringLiteral("p95");
    if (real.lostShare() > kGoalLostShare)
        missed << QStringLiteral("lost");
    if (latencyRatio > kGoalLatencyRatio)
        missed << QStringLiteral("p95 ratio");
    if (cpuRatio > kGoalCpuRatio)
        missed << QStringLiteral("cpu");
    return missed;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    const bool teacherAlone = arguments == QStringList { QStringLiteral("teacher") };
    if (!arguments.isEmpty() && !teacherAlone) {
        std::fprintf(stderr, "usage: bench_media [teacher]\n");
        return 2;
    }
    QString missing;
    if (!RtcMediaPeer::isAvailable(&missing)) {
        std::printf("bench_media: GStreamer lacks %s\n", qPrintable(missing));
        return 1;
    }
    QElapsedTimer total;
    total.start();
    std::printf(
        "classes on loopback in one process, %dx%d at %d fps; frame latency median "
        "and 95th percentile (ms), frames sent while measuring (all streams) and decoded, lost "
        "(never shown) and late (over %.0f ms); cores the class takes\n",
        kSize.width(), kSize.height(), kFps, kGoalLatencyMs);
    std::printf("%7s %7s %5s %7s | %6s %6s %6s %6s %5s %5s %6s | %6s %6s %5s %6s | %5s %5s | %5s "
                "%5s | %s\n",
                "members", "senders", "conns", "streams", "frames", "dec", "med", "p95", "lost",
                "late", "cores", "floor", "p95", "lost", "cores", "cpu x", "p95 x", "ref", "cpu x",
                "verdict");
    // One teacher to 1, 3 and 6 students, then the classes with several senders.
    std::vector<std::pair<int, int>> rows { { 2, 1 }, { 4, 1 }, { 7, 1 } };
    for (int members = 4; members <= 7 && !teacherAlone; ++members) {
        for (int senders = 2; senders <= members; ++senders)
            rows.push_back({ members, senders });
    }
    // The first pipelines of the process cost more than the later ones (at times three times
    // the CPU): a class of two over plain RTP first, not judged.
    plainRtp(Topology(2, 1), true);
    bool allMet = true;
    // Per class size, the most senders up to which every row held its frames (connected,
    // the 95th percentile within kGoalLatencyMs, at most kGoalLostShare lost), whatever
    // its CPU and latency against the floor.
    std::map<int, int> heldUpTo;
    for (const auto &row : rows) {
        const Topology topology(row.first, row.second);
        if (row.second == 2) {
            std::printf("\n");
            heldUpTo[row.first] = 1;
        }
        const Figures floor = plainRtp(topology, true);
        // For reference, not judged: with one teacher, plain RTP with an encoder per receiver.
        const Figures reference = row.second == 1 ? plainRtp(topology, false) : Figures();
        const Figures real = webRtc(topology);
        const double ratio = floor.cores > 0 ? real.cores / floor.cores : 0.0;
        const double latencyRatio
            = floor.frames.p95Ms > 0 ? real.frames.p95Ms / floor.frames.p95Ms : 0.0;
        const QStringList misses = missed(real, floor, ratio, latencyRatio);
        const bool met = misses.isEmpty();
        allMet = allMet && met;
        const bool held = real.connected && real.frames.p95Ms >= 0
            && real.frames.p95Ms <= kGoalLatencyMs && real.lostShare() <= kGoalLostShare;
        if (row.second > 1 && held && heldUpTo[row.first] == row.second - 1)
            heldUpTo[row.first] = row.second;
        const QByteArray verdict = met ? QByteArray("met") : "missed: " + misses.join(',').toUtf8();
        const double referenceRatio = reference.cores > 0 ? real.cores / reference.cores : 0.0;
        std::printf("%7d %7d %5zu %7zu | %6lld %6lld %6.1f %6.1f %5lld %5lld %6.2f | %6.1f %6.1f "
                    "%5lld %6.2f | %5.2f %5.2f | %5.2f %5.2f | %s\n",
                    topology.members, topology.senders, topology.connections.size(),
                    topology.streams.size(), real.frames.sent, real.decoded, real.frames.medianMs,
                    real.frames.p95Ms, real.frames.lost, real.frames.late, real.cores,
                    floor.frames.medianMs, floor.frames.p95Ms, floor.frames.lost, floor.cores,
                    ratio, latencyRatio, reference.cores, referenceRatio, verdict.constData());
        std::fflush(stdout);
    }
    std::printf("\ngoal: 95th percentile latency at most %.0f ms and %.1fx the floor's, at most "
                "%.0f%% of the frames lost, CPU at most %.1fx the floor's: %s\n",
                kGoalLatencyMs, kGoalLatencyRatio, kGoalLostShare * 100.0, kGoalCpuRatio,
                allMet ? "met" : "missed");
    for (const auto &held : heldUpTo)
        std::printf("class of %d: every row held its frames up to %d senders\n", held.first,
                    held.second);
    std::printf("run time %.0f s\n", double(total.elapsed()) / 1000.0);
    return 0;
}
