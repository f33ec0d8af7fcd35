/*
 * Runs one two-way WebRTC connection as a GStreamer pipeline: camera, voice and shared screen go
 * out through webrtcbin, and the other member's streams come back as frames and samples. start()
 * builds the sending branches and connects the callbacks in Glue; offers, answers and candidates
 * leave through signalOut and come in through takeSignal. Each incoming pad gets a decoder, then a
 * branch whose appsink feeds the deliver methods. Callbacks run on GStreamer's threads, so the
 * picture sizes and receivers they share with callers sit behind mutexes, and release() stops
 * those threads before it lets the elements go.
 */
#include "rtcmediapeer.h"

#include "rtcaudiolevel.h"
#include "rtcvoicefeed.h"
#include "rtcvideoprocessor.h"

#include <QDebug>
#include <QMetaType>

// GLib names structure members "signals", a word Qt defines as a keyword.
#undef signals
// webrtcbin's library is marked unstable in this GStreamer; the engine keeps to its basics.
#define GST_USE_UNSTABLE_API
#include <agent.h>
#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gst/sdp/sdp.h>
#include <gst/webrtc/webrtc.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace {

// The voice is sent in blocks of 20 ms.
constexpr int kVoiceBlockSamples = kRtcTestSampleRateHz / 50;

// Checked by name in isAvailable(). Several never appear in the pipeline texts below: webrtcbin
// makes nicesrc and nicesink itself, and decodebin picks the depayloaders and decoders, so a
// missing one would otherwise show only once a connection is under way.
const char *const kNeededElements[] = {
    "webrtcbin",     "nicesrc",      "nicesink",  "appsrc",       "appsink",    "clocksync",
    "vp8enc",        "vp8dec",       "rtpvp8pay", "rtpvp8depay",  "opusenc",    "opusdec",
    "rtpopuspay",    "rtpopusdepay", "decodebin", "videoconvert", "videoscale", "audioconvert",
    "audioresample", "level",        "volume",    "fakesink",
};

bool initGstreamer()
{
    // A static initialiser runs once, even when several threads arrive together. A failure is kept
    // as well: later calls return false without another try.
    static const bool ready = [] {
        GError *error = nullptr;
        const bool ok = gst_init_check(nullptr, nullptr, &error);
        if (!ok) {
            qWarning() << "GStreamer cannot start:" << (error ? error->message : "");
            g_clear_error(&error);
        }
        return ok;
    }();
    return ready;
}

QString sdpText(GstWebRTCSessionDescription *description)
{
    gchar *text = gst_sdp_message_as_text(description->sdp);
    const QString sdp = QString::fromUtf8(text);
    g_free(text);
    return sdp;
}

// The level element's loudest channel's peak of the last interval in dBFS.
double peakDb(const GstStructure *structure)
{
    // A message without a usable peak field counts as silence, and so does an empty array, since
    // the search starts from minus infinity.
    const GValue *peaks = gst_structure_get_value(structure, "peak");
    if (!peaks || !G_VALUE_HOLDS_BOXED(peaks))
        return -HUGE_VAL;
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    const GValueArray *array = static_cast<const GValueArray *>(g_value_get_boxed(peaks));
    double loudest = -HUGE_VAL;
    for (guint i = 0; array && i < array->n_values; ++i)
        loudest
            = qMax(loudest,
                   g_value_get_double(g_value_array_get_nth(const_cast<GValueArray *>(array), i)));
    G_GNUC_END_IGNORE_DEPRECATIONS
    return loudest;
}

// rtcAudioLevel's scale: one step per 6 dB above -60 dBFS, 10 at full scale.
int levelOfPeakDb(double db)
{
    // Silence has a peak of minus infinity, which must not reach the cast to int. Worked values:
    // -33 dB gives floor(27 / 6) = 4, -70 dB gives -2 and is raised to 0, and +6 dB gives 11 and
    // is cut to 10.
    if (!std::isfinite(db))
        return 0;
    return qBound(0, int(std::floor((db + 60.0) / 6.0)), 10);
}

// Steady rather than wall-clock time, so that setting the system clock cannot make a share look
// idle or active. Only the difference between two readings means something.
qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The media line a pad of webrtcbin serves: its transceiver's, else the number in its name.
int mediaLineOf(GstPad *pad)
{
    // g_object_get warns about a property that does not exist. Looking it up first lets a
    // webrtcbin whose pads or transceivers lack these properties fall through quietly to the pad's
    // name.
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(pad), "transceiver")) {
        GObject *transceiver = nullptr;
        g_object_get(pad, "transceiver", &transceiver, nullptr);
        if (transceiver) {
            guint line = G_MAXUINT;
            if (g_object_class_find_property(G_OBJECT_GET_CLASS(transceiver), "mlineindex"))
                g_object_get(transceiver, "mlineindex", &line, nullptr);
            g_object_unref(transceiver);
            if (line != G_MAXUINT)
                return int(line);
        }
    }
    gchar *name = gst_pad_get_name(pad);
    const QByteArray text(name);
    g_free(name);
    bool ok = false;
    // A pad called src_2 gives 2. Without an underscore lastIndexOf returns -1, the whole name is
    // tried as a number, and a name such as src ends as -1, which onRemotePad turns away.
    const int line = text.mid(text.lastIndexOf('_') + 1).toInt(&ok);
    return ok ? line : -1;
}

// Declared ahead because the two functions call each other: a statistics reply holds further
// structures as the values of its fields.
QVariant plainValue(const GValue *value);

// One statistics report (or the whole reply) as plain values.
QVariantMap plainStructure(const GstStructure *structure)
{
    QVariantMap map;
    const int fields = gst_structure_n_fields(structure);
    for (int i = 0; i < fields; ++i) {
        const char *name = gst_structure_nth_field_name(structure, guint(i));
        const QVariant value = plainValue(gst_structure_get_value(structure, name));
        // Values of a type plainValue does not handle come back invalid and are left out, so a
        // reader of the map must expect missing keys.
        if (value.isValid())
            map.insert(QString::fromUtf8(name), value);
    }
    return map;
}

QVariant plainValue(const GValue *value)
{
    if (!value)
        return QVariant();
    const GType type = G_VALUE_TYPE(value);
    if (type == GST_TYPE_STRUCTURE) {
        const GstStructure *inner = gst_value_get_structure(value);
        return inner ? QVariant(plainStructure(inner)) : QVariant();
    }
    // An enum's fundamental type has no case in the switch below, so it is handled here. The nick
    // is the value's short text name; a number the enum does not define yields an invalid
    // QVariant.
    if (G_TYPE_IS_ENUM(type)) {
        GEnumClass *enums = static_cast<GEnumClass *>(g_type_class_ref(type));
        const GEnumValue *named = g_enum_get_value(enums, g_value_get_enum(value));
        const QVariant nick = named ? QVariant(QString::fromUtf8(named->value_nick)) : QVariant();
        g_type_class_unref(enums);
        return nick;
    }
    switch (G_TYPE_FUNDAMENTAL(type)) {
    case G_TYPE_BOOLEAN:
        return bool(g_value_get_boolean(value));
    case G_TYPE_INT:
        return g_value_get_int(value);
    case G_TYPE_UINT:
        return g_value_get_uint(value);
    case G_TYPE_INT64:
        return qint64(g_value_get_int64(value));
    case G_TYPE_UINT64:
        return quint64(g_value_get_uint64(value));
    case G_TYPE_DOUBLE:
        return g_value_get_double(value);
    case G_TYPE_FLOAT:
        return double(g_value_get_float(value));
    case G_TYPE_STRING:
        return QString::fromUtf8(g_value_get_string(value));
    default:
        return QVariant();
    }
}

const char *const kLineKey = "tarvin-media-line";

} // namespace

// The C callbacks GStreamer calls, on its own threads.
struct RtcMediaPeer::Glue
{
    static void onNegotiationNeeded(GstElement *webrtc, gpointer data)
    {
        auto *peer = static_cast<RtcMediaPeer *>(data);
        // Only the offerer acts on this; the answerer waits until takeSignal brings an offer. The
        // reference to the promise made here is dropped in describeLocally.
        if (peer->m_config.role != Role::Offerer)
            return;
        GstPromise *promise = gst_promise_new_with_change_func(&Glue::onOfferMade, peer, nullptr);
        g_signal_emit_by_name(webrtc, "create-offer", nullptr, promise);
    }

    static void onOfferMade(GstPromise *promise, gpointer data)
    {
        describeLocally(static_cast<RtcMediaPeer *>(data), promise, "offer");
    }

    static void onAnswerMade(GstPromise *promise, gpointer data)
    {
        describeLocally(static_cast<RtcMediaPeer *>(data), promise, "answer");
    }

    // Takes the description just made as the local one and sends it.
    static void describeLocally(RtcMediaPeer *peer, GstPromise *promise, const char *field)
    {
        GstWebRTCSessionDescription *description = nullptr;
        // This runs from the promise's own change function, so the wait finds it settled and
        // returns at once. An interrupted or expired promise, or a reply without the field, leaves
        // description null and ends in fail().
        if (gst_promise_wait(promise) == GST_PROMISE_RESULT_REPLIED) {
            const GstStructure *reply = gst_promise_get_reply(promise);
            if (reply)
                gst_structure_get(reply, field, GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &description,
                                  nullptr);
        }
        gst_promise_unref(promise);
        if (!description) {
            peer->fail(QStringLiteral("no %1 was made").arg(QLatin1String(field)));
            return;
        }
        // Setting the local description is what lets webrtcbin gather candidates. No promise is
        // passed, so the text goes out without waiting for the outcome.
        g_signal_emit_by_name(peer->m_webrtc, "set-local-description", description, nullptr);
        const QString sdp = sdpText(description);
        gst_webrtc_session_description_free(description);
        emit peer->signalOut(qstrcmp(field, "offer") == 0 ? RtcSignal::offer(sdp)
                                                          : RtcSignal::answer(sdp));
    }

    static void onRemoteOfferTaken(GstPromise *promise, gpointer data)
    {
        auto *peer = static_cast<RtcMediaPeer *>(data);
        // Drops the reference takeSignal left with the promise. The answer is asked for only here
        // because webrtcbin makes it from the remote offer; it has a promise of its own, released
        // in describeLocally.
        gst_promise_unref(promise);
        GstPromise *answer = gst_promise_new_with_change_func(&Glue::onAnswerMade, peer, nullptr);
        g_signal_emit_by_name(peer->m_webrtc, "create-answer", nullptr, answer);
    }

    static void onIceCandidate(GstElement *, guint mline, gchar *candidate, gpointer data)
    {
        auto *peer = static_cast<RtcMediaPeer *>(data);
        const QString line = QString::fromUtf8(candidate);
        if (!peer->allowsAddress(RtcSignal::candidateAddress(line)))
            return;
        emit peer->signalOut(RtcSignal::iceCandidate(int(mline), line));
    }

    static void onConnectionState(GObject *webrtc, GParamSpec *, gpointer data)
    {
        auto *peer = static_cast<RtcMediaPeer *>(data);
        GstWebRTCPeerConnectionState state = GST_WEBRTC_PEER_CONNECTION_STATE_NEW;
        g_object_get(webrtc, "connection-state", &state, nullptr);
        peer->m_connectionState = int(state);
        emit peer->connectionStateChanged(int(state));
    }

    static void onPadAdded(GstElement *, GstPad *pad, gpointer data)
    {
        static_cast<RtcMediaPeer *>(data)->onRemotePad(pad);
    }

    static void onDecodedPadAdded(GstElement *decoder, GstPad *pad, gpointer data)
    {
        // The decoded pad's caps tell video from audio but not camera from share, so the line is
        // read from the decoder, where onRemotePad stored it.
        const auto line
            = MediaLine(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(decoder), kLineKey)));
        static_cast<RtcMediaPeer *>(data)->onDecodedPad(pad, line);
    }

    static GstFlowReturn onRemoteSample(GstAppSink *sink, gpointer data)
    {
        return takeSample(sink, data, CameraLine);
    }

    static GstFlowReturn onRemoteShareSample(GstAppSink *sink, gpointer data)
    {
        return takeSample(sink, data, ShareLine);
    }

    static GstFlowReturn onRemoteVoiceSample(GstAppSink *sink, gpointer data)
    {
        GstSample *sample = gst_app_sink_pull_sample(sink);
        if (sample) {
            static_cast<RtcMediaPeer *>(data)->deliverRemoteVoice(sample);
            gst_sample_unref(sample);
        }
        return GST_FLOW_OK;
    }

    static GstFlowReturn takeSample(GstAppSink *sink, gpointer data, MediaLine line)
    {
        // The sample is null when the stream has ended. GST_FLOW_OK is returned even so, and also
        // for a picture deliverRemoteFrame turns down, so that one bad frame does not stop the
        // branch.
        GstSample *sample = gst_app_sink_pull_sample(sink);
        if (sample) {
            static_cast<RtcMediaPeer *>(data)->deliverRemoteFrame(sample, line);
            gst_sample_unref(sample);
        }
        return GST_FLOW_OK;
    }

    static void onStats(GstPromise *promise, gpointer data)
    {
        // A copy: letting go of the promise may let go of what data points to.
        const std::shared_ptr<StatsReceiver> receiver
            = *static_cast<std::shared_ptr<StatsReceiver> *>(data);
        QVariantMap stats;
        const bool replied = gst_promise_wait(promise) == GST_PROMISE_RESULT_REPLIED;
        if (replied) {
            if (const GstStructure *reply = gst_promise_get_reply(promise))
                stats = plainStructure(reply);
        }
        gst_promise_unref(promise);
        // Held across the emit: release() clears peer under the same mutex, so the peer cannot go
        // away in the middle of the signal, and a later reply finds null and is discarded. A
        // directly connected slot runs with the lock held and must not destroy the peer.
        std::lock_guard<std::mutex> guard(receiver->mutex);
        if (replied && receiver->peer)
            emit receiver->peer->statsReady(stats);
    }

    static void forgetStatsReceiver(gpointer data)
    {
        delete static_cast<std::shared_ptr<StatsReceiver> *>(data);
    }

    static void releaseImage(gpointer image) { delete static_cast<QImage *>(image); }

    static void onNeedVoice(GstAppSrc *, guint, gpointer data)
    {
        static_cast<RtcMediaPeer *>(data)->pushVoice();
    }

    static GstBusSyncReply onBusMessage(GstBus *, GstMessage *message, gpointer data)
    {
        // Messages are handled on the thread that posts them and then dropped, so no event loop
        // has to watch the bus.
        auto *peer = static_cast<RtcMediaPeer *>(data);
        switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ERROR: {
            GError *error = nullptr;
            gst_message_parse_error(message, &error, nullptr);
            peer->fail(QStringLiteral("%1: %2").arg(
                QString::fromUtf8(GST_OBJECT_NAME(GST_MESSAGE_SRC(message))),
                QString::fromUtf8(error ? error->message : "")));
            g_clear_error(&error);
            break;
        }
        case GST_MESSAGE_ELEMENT: {
            const GstStructure *structure = gst_message_get_structure(message);
            if (structure && gst_structure_has_name(structure, "level")) {
                const int level = levelOfPeakDb(peakDb(structure));
                // exchange returns the former level, so the signal goes out only on a change: a
                // peak of -33 dB followed by one of -31 dB gives 4 both times, and the second is
                // not announced.
                if (peer->m_remoteLevel.exchange(level) != level)
                    emit peer->remoteAudioLevelChanged(level);
            }
            break;
        }
        default:
            break;
        }
        // A message dropped here is the handler's to release: each holds its sender, and
        // with it the pipeline and its threads.
        gst_message_unref(message);
        return GST_BUS_DROP;
    }
};

// Reports the first missing element only, or GStreamer itself when it cannot start; missing may be
// null. start() runs this check too, so asking beforehand is optional.
bool RtcMediaPeer::isAvailable(QString *missing)
{
    if (!initGstreamer()) {
        if (missing)
            *missing = QStringLiteral("GStreamer");
        return false;
    }
    for (const char *name : kNeededElements) {
        GstElementFactory *factory = gst_element_factory_find(name);
        if (!factory) {
            if (missing)
                *missing = QString::fromLatin1(name);
            return false;
        }
        gst_object_unref(factory);
    }
    return true;
}

RtcMediaPeer::RtcMediaPeer(const Config &config, QObject *parent)
    : QObject(parent)
    , m_config(config)
{
    // Signals here are emitted from GStreamer's threads, and a queued connection can carry an
    // RtcSignal only once its type is registered.
    qRegisterMetaType<RtcSignal>();
}

RtcMediaPeer::~RtcMediaPeer()
{
    release();
}

// Also cleans up after a start() that breaks off half-way, so an element may still be null; a
// second call does nothing. Since stopping waits for GStreamer's threads, it must not be called on
// one of them.
void RtcMediaPeer::release()
{
    // A promise for statistics can outlive this object, as it holds its own pointer to the
    // receiver. Taking the lock waits for a statsReady emission in progress, and clearing peer
    // silences later replies.
    if (m_statsReceiver) {
        std::lock_guard<std::mutex> guard(m_statsReceiver->mutex);
        m_statsReceiver->peer = nullptr;
    }
    m_statsReceiver.reset();
    if (!m_pipeline)
        return;
    // Stopping joins GStreamer's threads: no callback runs after this.
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    GstBus *bus = gst_element_get_bus(m_pipeline);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    // Each pointer holds a reference of its own, from gst_object_ref_sink or gst_bin_get_by_name.
    // Setting them to null makes later calls to the send methods return without effect.
    for (GstElement **element : { &m_webrtc, &m_videoSource, &m_videoEncoder, &m_audioSource,
                                  &m_mute, &m_shareSource, &m_pipeline }) {
        if (*element)
            gst_object_unref(*element);
        *element = nullptr;
    }
}

// Sets up branches, links, options and callbacks first and plays the pipeline last. Once the
// pipeline exists, a failure goes through fail() and release() before false is returned, so the
// peer is left either started or without a pipeline. Calling it on a started peer just returns
// true.
bool RtcMediaPeer::start()
{
    if (m_pipeline)
        return true;
    QString missing;
    if (!isAvailable(&missing)) {
        fail(QStringLiteral("GStreamer element %1 is missing").arg(missing));
        return false;
    }
    const QSize size = m_config.videoSize;
    const int fps = qBound(1, m_config.framesPerSecond, 60);
    // max-bytes is two raw frames of 4-byte pixels: 640 x 480 gives 2,457,600. The size and
    // bitrate are the big picture's, which sendVideoFrame may change later. A key frame comes at
    // least every two seconds, 30 frames at 15 fps, and deadline=1 with cpu-used=8 favours speed
    // over quality. The closing capsfilter tells webrtcbin the codec and payload type for the
    // line.
    const QString video
        = QStringLiteral(
              "appsrc name=video is-live=true format=time do-timestamp=true block=false "
              "max-bytes=%1 caps=video/x-raw,format=BGRx,width=%2,height=%3,framerate=%4/1 "
              "! videoconvert ! queue max-size-buffers=2 leaky=downstream "
              "! vp8enc name=camera deadline=1 cpu-used=8 threads=1 "
              "error-resilient=partitions keyframe-max-dist=%5 target-bitrate=%6 "
              "! rtpvp8pay pt=96 "
              "! capsfilter caps=application/x-rtp,media=video,encoding-name=VP8,payload=96")
              .arg(size.width() * size.height() * 4 * 2)
              .arg(size.width())
              .arg(size.height())
              .arg(fps)
              .arg(fps * 2)
              .arg(m_config.videoBitrateKbps * 1000);
    // Unlike the pictures, the voice is not stamped on arrival: pushVoice writes times counted in
    // samples, and clocksync holds each block until its time comes, which keeps appsrc from asking
    // for voice faster than it is spoken. max-bytes is two blocks of 16-bit samples.
    const QString voice
        = QStringLiteral(
              "appsrc name=voice is-live=true format=time block=false max-bytes=%1 "
              "caps=audio/x-raw,format=S16LE,layout=interleaved,rate=%2,channels=1 "
              "! clocksync ! volume name=mute ! audioconvert ! audioresample "
              "! opusenc ! rtpopuspay pt=97 "
              "! capsfilter caps=application/x-rtp,media=audio,encoding-name=OPUS,payload=97")
              .arg(kVoiceBlockSamples * 2 * 2)
              .arg(kRtcTestSampleRateHz);
    // The shared screen comes at whatever size it has (the caps follow the first frame and
    // every change); the connection scales it.  A slow encoder drops frames, never queues:
    // the source keeps two at most and lets the older go.
    const QSize shareSize = m_config.shareSize;
    const int shareFps = qBound(1, m_config.shareFramesPerSecond, 30);
    const QString share
        = QStringLiteral(
              "appsrc name=share is-live=true format=time do-timestamp=true block=false "
              "max-buffers=2 leaky-type=downstream "
              "caps=video/x-raw,format=BGRx,width=%1,height=%2,framerate=%3/1 "
              "! videoscale ! videoconvert "
              "! video/x-raw,format=I420,width=%1,height=%2 "
              "! vp8enc deadline=1 cpu-used=8 threads=2 error-resilient=partitions "
              "keyframe-max-dist=%4 target-bitrate=%5 "
              "! rtpvp8pay pt=98 "
              "! capsfilter caps=application/x-rtp,media=video,encoding-name=VP8,payload=98")
              .arg(shareSize.width())
              .arg(shareSize.height())
              .arg(shareFps)
              .arg(shareFps * 2)
              .arg(m_config.shareBitrateKbps * 1000);
    // Matches the caps written in the share branch, so sendShareFrame sets new caps only for a
    // frame of another size.
    m_shareInputSize = shareSize;
    // One branch per media line, each linked to a sink pad webrtcbin makes for it, in the
    // order of MediaLine.
    m_pipeline = gst_pipeline_new(nullptr);
    // A new pipeline is floating; this takes a reference of our own, which release() gives back.
    // The same is done for m_webrtc, to which the pipeline holds a second reference.
    gst_object_ref_sink(m_pipeline);
    m_webrtc = gst_element_factory_make("webrtcbin", "webrtc");
    if (!m_webrtc) {
        fail(QStringLiteral("webrtcbin cannot be made"));
        release();
        return false;
    }
    gst_object_ref_sink(m_webrtc);
    // max-bundle carries the media lines over one transport, so ICE has a single path to find. The
    // latency is that of webrtcbin's jitter buffer, in milliseconds.
    g_object_set(m_webrtc, "bundle-policy", GST_WEBRTC_BUNDLE_POLICY_MAX_BUNDLE, "latency",
                 guint(100), nullptr);
    gst_bin_add(GST_BIN(m_pipeline), m_webrtc);
    // The order of the list decides the number of each media line. A peer built by this code at
    // the other end sorts incoming pads by these numbers in onRemotePad, so swapping two branches
    // here would send their streams to the wrong receivers.
    for (const QString &branch : { video, voice, share }) {
        GError *error = nullptr;
        GstElement *bin = gst_parse_bin_from_description(branch.toUtf8().constData(), TRUE, &error);
        // The parser can return a bin together with an error, which counts as a failure too. The
        // bin is not in the pipeline yet and is released by hand; after gst_bin_add the pipeline
        // owns it.
        if (!bin || error) {
            fail(QStringLiteral("the media pipeline cannot be made: %1")
                     .arg(QString::fromUtf8(error ? error->message : "")));
            g_clear_error(&error);
            if (bin)
                gst_object_unref(bin);
            release();
            return false;
        }
        gst_bin_add(GST_BIN(m_pipeline), bin);
        // The TRUE given to the parser exposes the branch's open end as a ghost pad, here src. A
        // link does not need these two references, so they are dropped whether it succeeded or
        // not.
        GstPad *source = gst_element_get_static_pad(bin, "src");
        GstPad *sink = gst_element_request_pad_simple(m_webrtc, "sink_%u");
        const bool linked = source && sink && gst_pad_link(source, sink) == GST_PAD_LINK_OK;
        if (source)
            gst_object_unref(source);
        if (sink)
            gst_object_unref(sink);
        if (!linked) {
            fail(QStringLiteral("the media pipeline cannot be linked"));
            release();
            return false;
        }
    }
    // The search goes into the nested branch bins by the names written in the texts above, so the
    // two must stay in step.
    m_videoSource = gst_bin_get_by_name(GST_BIN(m_pipeline), "video");
    m_videoEncoder = gst_bin_get_by_name(GST_BIN(m_pipeline), "camera");
    {
        // A start begins with the big picture, in line with the caps of the video branch, until
        // the other side sends a Stream signal.
        std::lock_guard<std::mutex> guard(m_videoInputMutex);
        m_videoInputSize = size;
        m_sentStream = Stream::Big;
    }
    m_audioSource = gst_bin_get_by_name(GST_BIN(m_pipeline), "voice");
    m_mute = gst_bin_get_by_name(GST_BIN(m_pipeline), "mute");
    m_shareSource = gst_bin_get_by_name(GST_BIN(m_pipeline), "share");
    // setAudioMuted may have been called before the element existed; the stored value takes effect
    // here.
    g_object_set(m_mute, "mute", gboolean(m_audioMuted), nullptr);

    if (!m_config.stunServer.isEmpty())
        g_object_set(m_webrtc, "stun-server", m_config.stunServer.toUtf8().constData(), nullptr);
    if (!m_config.turnServer.isEmpty())
        g_object_set(m_webrtc, "turn-server", m_config.turnServer.toUtf8().constData(), nullptr);
    restrictIce();

    GstAppSrcCallbacks voiceFeed = {};
    voiceFeed.need_data = &Glue::onNeedVoice;
    gst_app_src_set_callbacks(GST_APP_SRC(m_audioSource), &voiceFeed, this, nullptr);

    // Connected before the pipeline plays, or the first request to negotiate could pass unheard.
    g_signal_connect(m_webrtc, "on-negotiation-needed", G_CALLBACK(&Glue::onNegotiationNeeded),
                     this);
    g_signal_connect(m_webrtc, "on-ice-candidate", G_CALLBACK(&Glue::onIceCandidate), this);
    g_signal_connect(m_webrtc, "notify::connection-state", G_CALLBACK(&Glue::onConnectionState),
                     this);
    g_signal_connect(m_webrtc, "pad-added", G_CALLBACK(&Glue::onPadAdded), this);

    GstBus *bus = gst_element_get_bus(m_pipeline);
    gst_bus_set_sync_handler(bus, &Glue::onBusMessage, this, nullptr);
    gst_object_unref(bus);

    m_statsReceiver = std::make_shared<StatsReceiver>();
    m_statsReceiver->peer = this;
    if (gst_element_set_state(m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        fail(QStringLiteral("the media pipeline does not start"));
        release();
        return false;
    }
    return true;
}

// Called before the pipeline plays, because libnice must know its local addresses when gathering
// begins. If the agent cannot be reached, the connection goes on with a warning, and allowsAddress
// still drops single candidates outside the list in both directions.
void RtcMediaPeer::restrictIce()
{
    if (m_config.iceAddresses.isEmpty())
        return;
    GObject *ice = nullptr;
    g_object_get(m_webrtc, "ice-agent", &ice, nullptr);
    NiceAgent *agent = nullptr;
    if (ice && g_object_class_find_property(G_OBJECT_GET_CLASS(ice), "agent"))
        g_object_get(ice, "agent", &agent, nullptr);
    if (!agent) {
        qWarning() << "the ICE agent cannot be limited to" << m_config.iceAddresses;
    } else {
        // No port mapping through the router (UPnP): it would search the whole network.
        g_object_set(agent, "upnp", FALSE, nullptr);
        // Once given addresses, libnice gathers on these alone.
        for (const QString &text : m_config.iceAddresses) {
            NiceAddress address;
            nice_address_init(&address);
            if (nice_address_set_from_string(&address, text.toUtf8().constData()))
                nice_agent_add_local_address(agent, &address);
            else
                qWarning() << "not an address for ICE:" << text;
        }
        g_object_unref(agent);
    }
    if (ice)
        g_object_unref(ice);
}

bool RtcMediaPeer::allowsAddress(const QString &address) const
{
    if (address.isEmpty())
        return false;
    return m_config.iceAddresses.isEmpty() || m_config.iceAddresses.contains(address);
}

void RtcMediaPeer::takeSignal(const RtcSignal &signal)
{
    // Signals that come before start() or after release() are dropped, not kept, so the peer has
    // to be started before an offer is passed on.
    if (!m_pipeline)
        return;
    if (signal.kind == RtcSignal::Kind::Stream) {
        std::lock_guard<std::mutex> guard(m_videoInputMutex);
        // Only noted here; the next sendVideoFrame changes the caps and the bitrate.
        m_sentStream = signal.bigStream ? Stream::Big : Stream::Small;
        return;
    }
    if (signal.kind == RtcSignal::Kind::Candidate) {
        if (!allowsAddress(RtcSignal::candidateAddress(signal.candidate))) {
            qInfo() << "media: candidate outside the ICE addresses dropped";
            return;
        }
        g_signal_emit_by_name(m_webrtc, "add-ice-candidate", guint(signal.mline),
                              signal.candidate.toUtf8().constData());
        return;
    }
    const bool offer = signal.kind == RtcSignal::Kind::Offer;
    // True for the two wrong pairs: an offer reaching the offerer (true against false) and an
    // answer reaching the answerer (false against true).
    if (offer != (m_config.role == Role::Answerer)) {
        qWarning() << "media:" << (offer ? "an offer" : "an answer")
                   << "for the wrong side dropped";
        return;
    }
    GstSDPMessage *sdp = nullptr;
    gst_sdp_message_new(&sdp);
    const QByteArray text = signal.sdp.toUtf8();
    if (gst_sdp_message_parse_buffer(reinterpret_cast<const guint8 *>(text.constData()),
                                     guint(text.size()), sdp)
        != GST_SDP_OK) {
        // No session description has taken the message over yet, so it is freed by hand; further
        // down, freeing description frees the message with it.
        gst_sdp_message_free(sdp);
        qWarning() << "media: a session description that does not parse dropped";
        return;
    }
    GstWebRTCSessionDescription *description = gst_webrtc_session_description_new(
        offer ? GST_WEBRTC_SDP_TYPE_OFFER : GST_WEBRTC_SDP_TYPE_ANSWER, sdp);
    // An offer needs a follow-up, so its promise leads to onRemoteOfferTaken, which releases it.
    // After an answer nothing is left to do, and the plain promise is dropped right after the
    // call.
    GstPromise *promise = offer
        ? gst_promise_new_with_change_func(&Glue::onRemoteOfferTaken, this, nullptr)
        : gst_promise_new();
    g_signal_emit_by_name(m_webrtc, "set-remote-description", description, promise);
    if (!offer)
        gst_promise_unref(promise);
    gst_webrtc_session_description_free(description);
}

void RtcMediaPeer::sendVideoFrame(const QImage &frame)
{
    if (!m_pipeline || frame.isNull())
        return;
    QSize size;
    {
        // The picture the other member asked for; the encoder follows a change of size (its
        // next frame is a key frame) and takes that picture's rate.
        std::lock_guard<std::mutex> guard(m_videoInputMutex);
        const bool big = m_sentStream == Stream::Big;
        size = big ? m_config.videoSize : m_config.smallVideoSize;
        if (size != m_videoInputSize) {
            m_videoInputSize = size;
            // The caps are queued in appsrc ahead of the buffer pushed below, so the elements
            // after it read that buffer with the right size.
            GstCaps *caps = gst_caps_new_simple(
                "video/x-raw", "format", G_TYPE_STRING, "BGRx", "width", G_TYPE_INT, size.width(),
                "height", G_TYPE_INT, size.height(), "framerate", GST_TYPE_FRACTION,
                qBound(1, m_config.framesPerSecond, 60), 1, nullptr);
            gst_app_src_set_caps(GST_APP_SRC(m_videoSource), caps);
            gst_caps_unref(caps);
            const int kbps = big ? m_config.videoBitrateKbps : m_config.smallVideoBitrateKbps;
            g_object_set(m_videoEncoder, "target-bitrate", gint(kbps * 1000), nullptr);
        }
    }
    // Scaled without keeping the shape: a 640 x 480 picture sent as 320 x 180 comes out flattened.
    QImage picture = frame.size() == size
        ? frame
        : frame.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // On little-endian machines Format_RGB32 lies in memory as blue, green, red and an unused
    // byte, which is the BGRx of the caps.
    if (picture.format() != QImage::Format_RGB32)
        picture = picture.convertToFormat(QImage::Format_RGB32);
    const int rowBytes = picture.width() * 4;
    GstBuffer *buffer
        = gst_buffer_new_allocate(nullptr, gsize(rowBytes) * picture.height(), nullptr);
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
        gst_buffer_unref(buffer);
        return;
    }
    // Copied row by row because a QImage may step between rows by more than rowBytes, while the
    // buffer is packed. A picture of 320 x 240 has 1,280 bytes a row and 307,200 in all. The push
    // below hands the buffer over to appsrc, so it is not released here.
    for (int y = 0; y < picture.height(); ++y)
        memcpy(map.data + gsize(y) * rowBytes, picture.constScanLine(y), size_t(rowBytes));
    gst_buffer_unmap(buffer, &map);
    gst_app_src_push_buffer(GST_APP_SRC(m_videoSource), buffer);
}

void RtcMediaPeer::pushVoice()
{
    // The running sample count is the voice's clock: with a rate that divides by 50, fifty blocks
    // advance it by one second. It moves on even if the mapping below fails, which leaves a gap of
    // one block and keeps the later ones in time.
    const qint64 first = m_voiceSample.fetch_add(kVoiceBlockSamples);
    GstBuffer *buffer = gst_buffer_new_allocate(nullptr, kVoiceBlockSamples * 2, nullptr);
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
        gst_buffer_unref(buffer);
        return;
    }
    auto *samples = reinterpret_cast<qint16 *>(map.data);
    // The synthetic voice is worked out from each sample's number, so one block continues where
    // the last ended. A voice feed is read through m_voiceCursor instead, and first then serves
    // only for the time stamp.
    if (m_config.voice) {
        m_config.voice->read(m_voiceCursor, samples, kVoiceBlockSamples);
    } else {
        for (int i = 0; i < kVoiceBlockSamples; ++i)
            samples[i] = rtcSyntheticVoiceSample(first + i);
    }
    gst_buffer_unmap(buffer, &map);
    // gst_util_uint64_scale keeps the product of samples and nanoseconds from overflowing 64 bits,
    // as a plain multiplication would in a long enough run.
    GST_BUFFER_PTS(buffer)
        = gst_util_uint64_scale(guint64(first), GST_SECOND, kRtcTestSampleRateHz);
    GST_BUFFER_DURATION(buffer)
        = gst_util_uint64_scale(kVoiceBlockSamples, GST_SECOND, kRtcTestSampleRateHz);
    gst_app_src_push_buffer(GST_APP_SRC(m_audioSource), buffer);
}

// Nothing changes on this side: the other peer's takeSignal records the wish, and its next camera
// frame follows it.
void RtcMediaPeer::requestStream(Stream stream)
{
    emit signalOut(RtcSignal::stream(stream == Stream::Big));
}

RtcMediaPeer::Stream RtcMediaPeer::sentStream() const
{
    std::lock_guard<std::mutex> guard(m_videoInputMutex);
    return m_sentStream;
}

void RtcMediaPeer::setAudioMuted(bool muted)
{
    // Kept even without a pipeline, for start() to apply. While muted, the volume element passes
    // silence on, so the blocks and their times continue.
    m_audioMuted = muted;
    if (m_mute)
        g_object_set(m_mute, "mute", gboolean(muted), nullptr);
}

// Holds from the next frame on; a null processor discards the pictures. A frame already being
// handed over may still reach the former processor, since deliverRemoteFrame calls it outside the
// lock.
void RtcMediaPeer::setRemoteVideo(std::shared_ptr<RtcVideoProcessor> processor)
{
    std::lock_guard<std::mutex> guard(m_remoteMutex);
    m_remoteVideo = std::move(processor);
}

// The function is called with m_remoteMutex held, so a call to the former one has ended before it
// is replaced. For the same reason it must not call setRemoteVoice, setRemoteVideo or
// setRemoteShare on this peer.
void RtcMediaPeer::setRemoteVoice(VoiceOut voiceOut)
{
    std::lock_guard<std::mutex> guard(m_remoteMutex);
    m_remoteVoice = std::move(voiceOut);
}

void RtcMediaPeer::deliverRemoteVoice(void *samplePointer)
{
    GstBuffer *buffer = gst_sample_get_buffer(static_cast<GstSample *>(samplePointer));
    GstMapInfo map;
    if (!buffer || !gst_buffer_map(buffer, &map, GST_MAP_READ))
        return;
    {
        std::lock_guard<std::mutex> guard(m_remoteMutex);
        // map.size counts bytes and a mono sample takes two: 1,920 bytes are 960 samples. The
        // pointer is good only during the call, so the receiver has to copy what it keeps.
        if (m_remoteVoice)
            m_remoteVoice(reinterpret_cast<const qint16 *>(map.data), int(map.size / 2));
    }
    gst_buffer_unmap(buffer, &map);
}

void RtcMediaPeer::onRemotePad(void *padPointer)
{
    auto *pad = static_cast<GstPad *>(padPointer);
    // pad-added reports pads of both directions; only a source pad brings media from the other
    // side.
    if (GST_PAD_DIRECTION(pad) != GST_PAD_SRC)
        return;
    const int line = mediaLineOf(pad);
    if (line != CameraLine && line != VoiceLine && line != ShareLine) {
        qWarning() << "media: a stream of an unknown media line" << line << "left unread";
        return;
    }
    GstElement *decoder = gst_element_factory_make("decodebin", nullptr);
    // The line and the handler are set before the link, as decoded pads can appear once data
    // flows. An element added to a playing pipeline does not start by itself, hence the state sync
    // before linking.
    g_object_set_data(G_OBJECT(decoder), kLineKey, GINT_TO_POINTER(line));
    g_signal_connect(decoder, "pad-added", G_CALLBACK(&Glue::onDecodedPadAdded), this);
    gst_bin_add(GST_BIN(m_pipeline), decoder);
    gst_element_sync_state_with_parent(decoder);
    GstPad *sink = gst_element_get_static_pad(decoder, "sink");
    gst_pad_link(pad, sink);
    gst_object_unref(sink);
}

void RtcMediaPeer::onDecodedPad(void *padPointer, MediaLine line)
{
    auto *pad = static_cast<GstPad *>(padPointer);
    // The pad may not have settled its format yet; what it could carry is then asked instead,
    // which is enough to tell video from audio.
    GstCaps *caps = gst_pad_get_current_caps(pad);
    if (!caps)
        caps = gst_pad_query_caps(pad, nullptr);
    const QByteArray media = gst_structure_get_name(gst_caps_get_structure(caps, 0));
    gst_caps_unref(caps);
    QString description;
    if (media.startsWith("video/")) {
        // Favours the newest picture over completeness: the queue and the appsink hold two each
        // and drop the oldest, and sync=false hands a frame over on arrival. In the audio branch
        // below, the level element posts a peak every 100 ms, which onBusMessage turns into the
        // remote level.
        description = QStringLiteral("queue max-size-buffers=2 leaky=downstream ! videoconvert "
                                     "! video/x-raw,format=BGRx ! appsink name=frames sync=false "
                                     "max-buffers=2 drop=true");
    } else if (media.startsWith("audio/")) {
        // The voice as the speaker plays it, and its level.
        description = QStringLiteral("queue ! audioconvert ! audioresample "
                                     "! audio/x-raw,format=S16LE,layout=interleaved,rate=%1,"
                                     "channels=1 ! level interval=100000000 post-messages=true "
                                     "! appsink name=voice sync=false")
                          .arg(kRtcTestSampleRateHz);
    } else {
        return;
    }
    GError *error = nullptr;
    GstElement *bin
        = gst_parse_bin_from_description(description.toUtf8().constData(), TRUE, &error);
    if (!bin || error) {
        fail(QStringLiteral("the receiving branch cannot be made: %1")
                 .arg(QString::fromUtf8(error ? error->message : "")));
        g_clear_error(&error);
        return;
    }
    // A bin has only one of the two sink names, so one of these two blocks applies. Camera and
    // share use the same branch text, and the callback chosen by line is what keeps them apart.
    if (GstElement *sink = gst_bin_get_by_name(GST_BIN(bin), "frames")) {
        GstAppSinkCallbacks callbacks = {};
        callbacks.new_sample
            = line == ShareLine ? &Glue::onRemoteShareSample : &Glue::onRemoteSample;
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
        gst_object_unref(sink);
    }
    if (GstElement *sink = gst_bin_get_by_name(GST_BIN(bin), "voice")) {
        GstAppSinkCallbacks callbacks = {};
        callbacks.new_sample = &Glue::onRemoteVoiceSample;
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
        gst_object_unref(sink);
    }
    // Added once the callbacks are set, so that the first sample finds them.
    gst_bin_add(GST_BIN(m_pipeline), bin);
    gst_element_sync_state_with_parent(bin);
    GstPad *sink = gst_element_get_static_pad(bin, "sink");
    gst_pad_link(pad, sink);
    gst_object_unref(sink);
}

void RtcMediaPeer::deliverRemoteFrame(void *samplePointer, MediaLine line)
{
    auto *sample = static_cast<GstSample *>(samplePointer);
    GstCaps *caps = gst_sample_get_caps(sample);
    GstBuffer *buffer = gst_sample_get_buffer(sample);
    if (!caps || !buffer)
        return;
    gint width = 0;
    gint height = 0;
    const GstStructure *structure = gst_caps_get_structure(caps, 0);
    if (!gst_structure_get_int(structure, "width", &width)
        || !gst_structure_get_int(structure, "height", &height) || width <= 0 || height <= 0)
        return;
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
        return;
    QImage frame;
    // The inner QImage only wraps the mapped memory, so copy() has to run before the unmap. The
    // size check guards that read: 640 x 480 needs 1,228,800 bytes, and a shorter buffer leaves
    // frame null and is dropped.
    if (map.size >= gsize(width) * gsize(height) * 4) {
        frame = QImage(map.data, width, height, width * 4, QImage::Format_RGB32).copy();
    }
    gst_buffer_unmap(buffer, &map);
    if (frame.isNull())
        return;
    std::shared_ptr<RtcVideoProcessor> processor;
    if (line == ShareLine) {
        const qint64 now = steadyMs();
        // exchange gives the time of the frame before, with 0 for none. The signal goes out for
        // the first frame and again after a gap of kShareIdleMs or more, the bound
        // isRemoteShareActive also uses.
        const qint64 last = m_lastShareFrameMs.exchange(now);
        m_remoteShareFrames++;
        if (last == 0 || now - last >= kShareIdleMs)
            emit remoteShareStarted();
        std::lock_guard<std::mutex> guard(m_remoteMutex);
        processor = m_remoteShare;
    } else {
        // Unlike the share, a pause in the camera's frames does not bring its signal again.
        if (m_remoteFrames++ == 0)
            emit remoteVideoStarted();
        std::lock_guard<std::mutex> guard(m_remoteMutex);
        // isRemoteShareActive is called below with m_remoteMutex held, so it must go on reading
        // its time stamp without taking that lock.
        processor = m_remoteVideo;
        // While the shared screen comes to the same processor, it shows the share alone.
        if (processor && processor == m_remoteShare && isRemoteShareActive())
            processor.reset();
    }
    // Called outside the lock, so a slow processor does not hold up the setters; the copied
    // shared_ptr keeps it alive meanwhile.
    if (processor)
        processor->deliverFrame(std::move(frame));
}

void RtcMediaPeer::sendShareFrame(const QImage &frame)
{
    if (!m_shareSource || frame.isNull())
        return;
    // The picture's own pixels go into the buffer, held by a copy of the (shared, never
    // edited) image until the encoder is done with them.  Rows of 32-bit pixels have no
    // padding.
    auto *picture = new QImage(frame.format() == QImage::Format_RGB32
                                       || frame.format() == QImage::Format_ARGB32
                                   ? frame
                                   : frame.convertToFormat(QImage::Format_RGB32));
    const QSize size = picture->size();
    {
        std::lock_guard<std::mutex> guard(m_shareInputMutex);
        // The share is not scaled here: new caps announce the input size, and the branch's
        // videoscale brings it to shareSize. A change from 800 x 600 to 1024 x 768 costs one
        // change of caps, and further frames of that size cost none.
        if (size != m_shareInputSize) {
            m_shareInputSize = size;
            GstCaps *caps = gst_caps_new_simple(
                "video/x-raw", "format", G_TYPE_STRING, "BGRx", "width", G_TYPE_INT, size.width(),
                "height", G_TYPE_INT, size.height(), "framerate", GST_TYPE_FRACTION,
                qBound(1, m_config.shareFramesPerSecond, 30), 1, nullptr);
            gst_app_src_set_caps(GST_APP_SRC(m_shareSource), caps);
            gst_caps_unref(caps);
        }
    }
    // From here the buffer owns picture, and releaseImage deletes it when GStreamer frees the
    // memory. The pixels may be shared with the caller's image, hence READONLY, and constBits
    // because bits() would make a deep copy. At 1024 x 768 the size is 4,096 * 768 = 3,145,728
    // bytes.
    const gsize bytes = gsize(picture->bytesPerLine()) * gsize(size.height());
    GstBuffer *buffer = gst_buffer_new_wrapped_full(GST_MEMORY_FLAG_READONLY,
                                                    const_cast<uchar *>(picture->constBits()),
                                                    bytes, 0, bytes, picture, &Glue::releaseImage);
    gst_app_src_push_buffer(GST_APP_SRC(m_shareSource), buffer);
}

void RtcMediaPeer::setRemoteShare(std::shared_ptr<RtcVideoProcessor> processor)
{
    std::lock_guard<std::mutex> guard(m_remoteMutex);
    m_remoteShare = std::move(processor);
}

bool RtcMediaPeer::isRemoteShareActive() const
{
    // Read once, so that both tests see the same value even if a frame arrives in between.
    const qint64 last = m_lastShareFrameMs;
    return last != 0 && steadyMs() - last < kShareIdleMs;
}

void RtcMediaPeer::requestStats()
{
    // On a peer that is not started nothing is asked and no statsReady follows, so a caller must
    // not wait for one.
    if (!m_webrtc || !m_statsReceiver)
        return;
    // The promise gets a heap copy of the shared_ptr, so the receiver is still there for a late
    // reply. onStats drops the promise, and forgetStatsReceiver frees the copy.
    GstPromise *promise = gst_promise_new_with_change_func(
        &Glue::onStats, new std::shared_ptr<StatsReceiver>(m_statsReceiver),
        &Glue::forgetStatsReceiver);
    g_signal_emit_by_name(m_webrtc, "get-stats", nullptr, promise);
}

// Logs each failure but emits failed for the first alone: exchange lets a single caller see false,
// even when several threads report at once. It does not stop the pipeline; start() calls release()
// itself, while a failure reported from a callback leaves the pipeline in place.
void RtcMediaPeer::fail(const QString &why)
{
    qWarning().noquote() << "media:" << why;
    if (!m_failed.exchange(true))
        emit failed(why);
}
