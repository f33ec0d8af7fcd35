/*
 * Runs the media of one peer connection on a GStreamer pipeline built around webrtcbin. start()
 * makes a sending branch for the camera, the voice and the shared screen, and the callbacks in
 * Glue add a decoding branch for the streams that arrive. Pictures are pushed in by the caller,
 * voice is fetched from the host when its source runs low, and what comes back (frames, sound,
 * descriptions, candidates, failures) goes to the host, largely on GStreamer's threads. An offer
 * or answer is held back until the three sending lines have caps. release() stops the pipeline
 * before it drops the pointers the callbacks use.
 */
#include "gstmediabackend.h"

#include "gstpipelinestop.h"
#include "gstvalues.h"
#include "gstvideoencoder.h"

#include "roomcore/rtcaudiolevel.h"
#include "roomcore/rtcmediabackendhost.h"
#include "roomcore/rtcsharedvideo.h"

#include <QByteArray>
#include <QDebug>

// GLib names structure members "signals", a word Qt defines as a keyword.
#undef signals
// webrtcbin's library is marked unstable in this GStreamer; the engine keeps to its basics.
#define GST_USE_UNSTABLE_API
#include <agent.h>
#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gst/sdp/sdp.h>
#include <gst/video/video-event.h>
#include <gst/webrtc/webrtc.h>

#include <cstring>
#include <utility>

namespace {

using MediaLine = RtcMediaPeer::MediaLine;

// The voice is sent in blocks of 20 ms.
constexpr int kVoiceBlockSamples = kRtcTestSampleRateHz / 50;

// The object-data key under which a decodebin carries its media line from onRemotePad to
// Glue::onDecodedPadAdded, whose signal names the decoder but not the line.
const char *const kLineKey = "tarvin-media-line";

// GStreamer allocates the text anew, so it is freed here once QString holds its own copy.
QString sdpText(GstWebRTCSessionDescription *description)
{
    gchar *text = gst_sdp_message_as_text(description->sdp);
    const QString sdp = QString::fromUtf8(text);
    g_free(text);
    return sdp;
}

// The media line a pad of webrtcbin serves: its transceiver's, else the number in its name.
int mediaLineOf(GstPad *pad)
{
    // The property is looked up first because GObject warns about an unknown one and leaves the
    // variable unset. The transceiver read this way comes with a reference, dropped below.
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(pad), "transceiver")) {
        GObject *transceiver = nullptr;
        g_object_get(pad, "transceiver", &transceiver, nullptr);
        if (transceiver) {
            // G_MAXUINT stands for "no line known"; if it is still there after the read, the pad's
            // name decides.
            guint line = G_MAXUINT;
            if (g_object_class_find_property(G_OBJECT_GET_CLASS(transceiver), "mlineindex"))
                g_object_get(transceiver, "mlineindex", &line, nullptr);
            g_object_unref(transceiver);
            if (line != G_MAXUINT)
                return int(line);
        }
    }
    // The name is a copy to free. "src_2" gives the text after the last underscore, so 2; a name
    // without one is tried whole, so "src" is no number and gives -1.
    gchar *name = gst_pad_get_name(pad);
    const QByteArray text(name);
    g_free(name);
    bool ok = false;
    const int line = text.mid(text.lastIndexOf('_') + 1).toInt(&ok);
    return ok ? line : -1;
}

// BGRx takes four bytes a pixel, the layout the frames are pushed in. The caller owns the caps
// returned and must unref them.
GstCaps *rawVideoCaps(const QSize &size, int framesPerSecond)
{
    return gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", "width", G_TYPE_INT,
                               size.width(), "height", G_TYPE_INT, size.height(), "framerate",
                               GST_TYPE_FRACTION, framesPerSecond, 1, nullptr);
}

} // namespace

// The C callbacks GStreamer calls, on its own threads.
struct GstMediaBackend::Glue
{
    // The answering side ignores this signal, as its description follows from the remote offer.
    // The offering side notes the wish and leaves the timing to describeWhenReady().
    static void onNegotiationNeeded(GstElement *webrtc, gpointer data)
    {
        auto *backend = static_cast<GstMediaBackend *>(data);
        if (backend->m_config.role != RtcMediaPeer::Role::Offerer)
            return;
        {
            std::lock_guard<std::mutex> guard(backend->m_describeMutex);
            backend->m_offerWaiting = true;
        }
        // Called after the guard's block has ended: describeWhenReady() locks the same mutex, and
        // locking it twice on one thread would hang.
        backend->describeWhenReady();
    }

    // The promise is let go of in describeLocally(), once its reply has been read.
    static void makeOffer(GstMediaBackend *backend)
    {
        GstPromise *promise
            = gst_promise_new_with_change_func(&Glue::onOfferMade, backend, nullptr);
        g_signal_emit_by_name(backend->m_webrtc, "create-offer", nullptr, promise);
    }

    static void makeAnswer(GstMediaBackend *backend)
    {
        GstPromise *answer
            = gst_promise_new_with_change_func(&Glue::onAnswerMade, backend, nullptr);
        g_signal_emit_by_name(backend->m_webrtc, "create-answer", nullptr, answer);
    }

    // A media line's stream reached webrtcbin (or left it, as the pipeline stops).
    static void onLineCaps(GObject *, GParamSpec *, gpointer data)
    {
        static_cast<GstMediaBackend *>(data)->describeWhenReady();
    }

    // The last argument is both the name of the field in webrtcbin's reply and the mark by which
    // describeLocally() tells an offer from an answer.
    static void onOfferMade(GstPromise *promise, gpointer data)
    {
        describeLocally(static_cast<GstMediaBackend *>(data), promise, "offer");
    }

    static void onAnswerMade(GstPromise *promise, gpointer data)
    {
        describeLocally(static_cast<GstMediaBackend *>(data), promise, "answer");
    }

    // Takes the description just made as the local one and sends it.
    static void describeLocally(GstMediaBackend *backend, GstPromise *promise, const char *field)
    {
        GstWebRTCSessionDescription *description = nullptr;
        // This runs from the promise's own change callback, so the wait returns at once. A promise
        // that was interrupted or expired leaves the description null and ends in fail().
        if (gst_promise_wait(promise) == GST_PROMISE_RESULT_REPLIED) {
            const GstStructure *reply = gst_promise_get_reply(promise);
            if (reply)
                gst_structure_get(reply, field, GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &description,
                                  nullptr);
        }
        // The reply belongs to the promise, but gst_structure_get() has handed out a copy of the
        // description, which outlives this.
        gst_promise_unref(promise);
        if (!description) {
            backend->fail(QStringLiteral("no %1 was made").arg(QLatin1String(field)));
            return;
        }
        // The description is set locally before the host gets its text, and the text is taken
        // before the description is freed. No promise is passed, so no result is awaited.
        g_signal_emit_by_name(backend->m_webrtc, "set-local-description", description, nullptr);
        const QString sdp = sdpText(description);
        gst_webrtc_session_description_free(description);
        backend->m_host.onLocalDescription(qstrcmp(field, "offer") == 0, sdp);
    }

    // Runs when webrtcbin has dealt with the remote offer, which has to be in place before an
    // answer can be created. The answer may still have to wait for the caps of the sending lines.
    static void onRemoteOfferTaken(GstPromise *promise, gpointer data)
    {
        auto *backend = static_cast<GstMediaBackend *>(data);
        gst_promise_unref(promise);
        {
            std::lock_guard<std::mutex> guard(backend->m_describeMutex);
            backend->m_answerWaiting = true;
        }
        backend->describeWhenReady();
    }

    // Candidates go to the host as they are found, from a GStreamer thread; the line number tells
    // the other side which media section each belongs to.
    static void onIceCandidate(GstElement *, guint mline, gchar *candidate, gpointer data)
    {
        static_cast<GstMediaBackend *>(data)->m_host.onLocalCandidate(int(mline),
                                                                      QString::fromUtf8(candidate));
    }

    static void onConnectionState(GObject *webrtc, GParamSpec *, gpointer data)
    {
        // A notify signal carries no value, so the state is read back from the element.
        GstWebRTCPeerConnectionState state = GST_WEBRTC_PEER_CONNECTION_STATE_NEW;
        g_object_get(webrtc, "connection-state", &state, nullptr);
        static_cast<GstMediaBackend *>(data)->onConnectionState(int(state));
    }

    // The other member's receiver asks for a key frame (it lost one, or joined late): the
    // shared encoder's source drops the request, so it goes to the encoder from here.
    static GstPadProbeReturn onCameraUpstream(GstPad *, GstPadProbeInfo *info, gpointer data)
    {
        GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
        if (event && gst_video_event_is_force_key_unit(event))
            static_cast<GstMediaBackend *>(data)->askForKeyFrame();
        // The probe listens and lets the event travel on; other upstream events pass untouched.
        return GST_PAD_PROBE_OK;
    }

    static void onPadAdded(GstElement *, GstPad *pad, gpointer data)
    {
        static_cast<GstMediaBackend *>(data)->onRemotePad(pad);
    }

    static void onDecodedPadAdded(GstElement *decoder, GstPad *pad, gpointer data)
    {
        const auto line
            = MediaLine(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(decoder), kLineKey)));
        static_cast<GstMediaBackend *>(data)->onDecodedPad(pad, line);
    }

    // The callback's data pointer is taken up by the backend, so the media line is told by the
    // choice of function: this one for the camera, the next for the shared screen.
    static GstFlowReturn onRemoteSample(GstAppSink *sink, gpointer data)
    {
        return takeSample(sink, data, RtcMediaPeer::CameraLine);
    }

    static GstFlowReturn onRemoteShareSample(GstAppSink *sink, gpointer data)
    {
        return takeSample(sink, data, RtcMediaPeer::ShareLine);
    }

    static GstFlowReturn onRemoteVoiceSample(GstAppSink *sink, gpointer data)
    {
        // The pull gives a null sample at the end of the stream; any other is owned here and
        // released after the host has had the sound.
        GstSample *sample = gst_app_sink_pull_sample(sink);
        if (sample) {
            static_cast<GstMediaBackend *>(data)->deliverRemoteVoice(sample);
            gst_sample_unref(sample);
        }
        return GST_FLOW_OK;
    }

    // The sample is lent to deliverRemoteFrame() and released here. The result is GST_FLOW_OK even
    // when the frame could not be used, so that one bad frame does not stop the stream.
    static GstFlowReturn takeSample(GstAppSink *sink, gpointer data, MediaLine line)
    {
        GstSample *sample = gst_app_sink_pull_sample(sink);
        if (sample) {
            static_cast<GstMediaBackend *>(data)->deliverRemoteFrame(sample, line);
            gst_sample_unref(sample);
        }
        return GST_FLOW_OK;
    }

    // Works on the StatsReceiver and not on the backend, because the reply may come after
    // release() has run.
    static void onStats(GstPromise *promise, gpointer data)
    {
        // A copy: letting go of the promise may let go of what data points to.
        const std::shared_ptr<StatsReceiver> receiver
            = *static_cast<std::shared_ptr<StatsReceiver> *>(data);
        QVariantMap stats;
        const bool replied = gst_promise_wait(promise) == GST_PROMISE_RESULT_REPLIED;
        if (replied) {
            if (const GstStructure *reply = gst_promise_get_reply(promise))
                stats = gstPlainStructure(reply);
        }
        gst_promise_unref(promise);
        // The mutex is held through the host's call, so release() cannot return while the host is
        // being used. For the same reason the host must not get back into release() from
        // onStats(): it would wait for itself.
        std::lock_guard<std::mutex> guard(receiver->mutex);
        if (replied && receiver->host)
            receiver->host->onStats(stats);
    }

    // The promise's destroy notice: frees the heap copy of the shared pointer that requestStats()
    // made for this one request.
    static void forgetStatsReceiver(gpointer data)
    {
        delete static_cast<std::shared_ptr<StatsReceiver> *>(data);
    }

    // Called by GStreamer when the last user of a shared-screen buffer is done; deletes the QImage
    // that sendShareFrame() allocated to keep the pixels alive.
    static void releaseImage(gpointer image) { delete static_cast<QImage *>(image); }

    // The voice source asks for data when its queue runs low, so its demand sets off the reading
    // and no timer is needed.
    static void onNeedVoice(GstAppSrc *, guint, gpointer data)
    {
        static_cast<GstMediaBackend *>(data)->pushVoice();
    }

    // A synchronous handler runs on the thread that posts the message, so errors and levels reach
    // the host without a GLib main loop to empty the bus.
    static GstBusSyncReply onBusMessage(GstBus *, GstMessage *message, gpointer data)
    {
        auto *backend = static_cast<GstMediaBackend *>(data);
        switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ERROR: {
            GError *error = nullptr;
            gst_message_parse_error(message, &error, nullptr);
            // The text names the element that failed and then its message, as in "webrtc: ...".
            backend->fail(QStringLiteral("%1: %2").arg(
                QString::fromUtf8(GST_OBJECT_NAME(GST_MESSAGE_SRC(message))),
                QString::fromUtf8(error ? error->message : "")));
            g_clear_error(&error);
            break;
        }
        case GST_MESSAGE_ELEMENT: {
            const GstStructure *structure = gst_message_get_structure(message);
            // These come from the level element in the voice branch of onDecodedPad(), set to an
            // interval of 100000000 ns, so about ten a second while voice arrives.
            if (structure && gst_structure_has_name(structure, "level"))
                backend->m_host.onRemoteLevel(levelOfPeakDb(gstPeakDb(structure)));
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

// Nothing of GStreamer is made here; the pipeline and the callbacks that use the host begin with
// start().
GstMediaBackend::GstMediaBackend(const RtcMediaPeer::Config &config, RtcMediaBackendHost &host)
    : m_config(config)
    , m_host(host)
{ }

GstMediaBackend::~GstMediaBackend()
{
    release();
}

// Takes the backend down in an order that matters: stats and the shared encoder are cut off first,
// then the pipeline stops, and then the references go. It can be called again or after a start()
// that failed half way, since what is already null is skipped. It must not be called from a
// GStreamer callback, as stopping waits for those threads.
void GstMediaBackend::release()
{
    // A stats reply still on its way keeps the receiver alive through its own shared pointer;
    // finding the host null there, it delivers nothing.
    if (m_statsReceiver) {
        std::lock_guard<std::mutex> guard(m_statsReceiver->mutex);
        m_statsReceiver->host = nullptr;
    }
    m_statsReceiver.reset();
    {
        // The encoder goes on serving others after this backend, so it must drop this source while
        // the pointer to it is still valid.
        std::lock_guard<std::mutex> guard(m_sharedMutex);
        if (m_sharedEncoder && m_videoSource)
            m_sharedEncoder->unsubscribe(m_videoSource);
        m_sharedEncoder = nullptr;
    }
    if (!m_pipeline)
        return;
    // Stopping takes the caps off the pads: no description is made of that.
    for (GstPad *sink : m_lineSinks) {
        if (sink)
            g_signal_handlers_disconnect_by_data(sink, this);
    }
    // Stopping joins GStreamer's threads: no callback runs after this.
    stopPipeline(m_pipeline);
    // These pads were requested in start() and held since then for everyLineHasCaps(); they are
    // let go of after the stop, when no thread looks at them.
    for (GstPad *&sink : m_lineSinks) {
        if (sink)
            gst_object_unref(sink);
        sink = nullptr;
    }
    // Each pointer is nulled as its reference goes, which is what the null checks in the sending
    // methods rely on. The elements come first and the pipeline that contains them last.
    for (GstElement **element : { &m_webrtc, &m_videoSource, &m_videoEncoder, &m_audioSource,
                                  &m_mute, &m_shareSource, &m_pipeline }) {
        if (*element)
            gst_object_unref(*element);
        *element = nullptr;
    }
}

// Reports and stops nothing. start() calls release() itself afterwards; callers on GStreamer's
// threads cannot, as release() would wait for the very thread it runs on.
void GstMediaBackend::fail(const QString &why)
{
    m_host.onFailure(why);
}

// Returns true at once if the pipeline exists. On any failure the host hears why and release()
// undoes what was built, so that a false result leaves no pipeline behind.
bool GstMediaBackend::start()
{
    if (m_pipeline)
        return true;
    const QSize size = m_config.videoSize;
    // A rate of 0 would make invalid caps and a key-frame distance of 0, so it becomes 1. At 15
    // frames a second the camera's own encoder gets a key frame at least every 30 frames, that is
    // every two seconds.
    const int fps = qBound(1, m_config.framesPerSecond, 60);
    // With a shared video the camera's line takes encoded frames; else it encodes its own.
    const QString video = m_config.sharedVideo
        ? QStringLiteral("appsrc name=video is-live=true format=time do-timestamp=true "
                         "block=false max-bytes=%1 ! rtpvp8pay pt=96 ! capsfilter "
                         "caps=application/x-rtp,media=video,encoding-name=VP8,payload=96")
              .arg(size.width() * size.height() * 2)
        : QStringLiteral(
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
    // The source holds two blocks of 16-bit samples: at a rate of 48000, say, 960 samples or 1920
    // bytes a block and so 3840 bytes. The blocks carry their own timestamps, and clocksync lets
    // them through at that pace; without it the source would ask for voice as fast as the encoder
    // could take it.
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
    // The size fixed after videoscale keeps the encoded picture at shareSize when the input
    // changes, so the line's outgoing caps stay the same. The payload numbers 96, 97 and 98 differ
    // because the three lines share one transport.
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
    // Matches the caps the share source starts with, so sendShareFrame() sets new ones only when a
    // frame differs. With a shareSize of 1280x720, a first frame of 1920x1080 changes them and
    // later ones of that size do not.
    m_shareInputSize = shareSize;
    // One branch per media line, each linked to a sink pad webrtcbin makes for it, in the
    // order of MediaLine.
    m_pipeline = gst_pipeline_new(nullptr);
    // A new element has a floating reference; sinking it makes it this object's own, to be dropped
    // in release().
    gst_object_ref_sink(m_pipeline);
    m_webrtc = gst_element_factory_make("webrtcbin", "webrtc");
    if (!m_webrtc) {
        fail(QStringLiteral("webrtcbin cannot be made"));
        release();
        return false;
    }
    // Taken before the bin adds its own reference, so m_webrtc stays valid until release()
    // whatever the pipeline does.
    gst_object_ref_sink(m_webrtc);
    // Max-bundle sends all lines over one transport. The latency is the jitter buffer's, in
    // milliseconds, and the guint cast matters because a variadic call does not convert its
    // arguments.
    g_object_set(m_webrtc, "bundle-policy", GST_WEBRTC_BUNDLE_POLICY_MAX_BUNDLE, "latency",
                 guint(100), nullptr);
    gst_bin_add(GST_BIN(m_pipeline), m_webrtc);
    int line = 0;
    for (const QString &branch : { video, voice, share }) {
        GError *error = nullptr;
        // TRUE gives the bin ghost pads for its unlinked ends; that is where the "src" pad asked
        // for below comes from.
        GstElement *bin = gst_parse_bin_from_description(branch.toUtf8().constData(), TRUE, &error);
        if (!bin || error) {
            fail(QStringLiteral("the media pipeline cannot be made: %1")
                     .arg(QString::fromUtf8(error ? error->message : "")));
            // The parser may return a bin along with an error; such a bin is not in the pipeline
            // yet and has to be freed here.
            g_clear_error(&error);
            if (bin)
                gst_object_unref(bin);
            release();
            return false;
        }
        gst_bin_add(GST_BIN(m_pipeline), bin);
        GstPad *source = gst_element_get_static_pad(bin, "src");
        GstPad *sink = gst_element_request_pad_simple(m_webrtc, "sink_%u");
        const bool linked = source && sink && gst_pad_link(source, sink) == GST_PAD_LINK_OK;
        if (source)
            gst_object_unref(source);
        // The pad is stored even if the link failed, so that release() finds and drops its
        // reference. The source pad is needed just for linking and is already gone.
        if (sink) {
            // The offer and the answer name each stream the connection sends (its SSRC),
            // which the other side needs to tell the streams of one transport apart: they
            // are made once each branch's caps have reached webrtcbin, also the shared
            // screen's, which sends nothing until a share begins.
            m_lineSinks[line++] = sink;
            g_signal_connect(sink, "notify::caps", G_CALLBACK(&Glue::onLineCaps), this);
        }
        if (!linked) {
            fail(QStringLiteral("the media pipeline cannot be linked"));
            release();
            return false;
        }
    }
    // The search goes down into the branch bins and returns a new reference for each element
    // found; release() drops them.
    m_videoSource = gst_bin_get_by_name(GST_BIN(m_pipeline), "video");
    // With a shared video no element is called "camera", so this is null, and sendVideoFrame() and
    // setVideoInput() then do nothing.
    m_videoEncoder = gst_bin_get_by_name(GST_BIN(m_pipeline), "camera");
    m_audioSource = gst_bin_get_by_name(GST_BIN(m_pipeline), "voice");
    m_mute = gst_bin_get_by_name(GST_BIN(m_pipeline), "mute");
    m_shareSource = gst_bin_get_by_name(GST_BIN(m_pipeline), "share");
    // Set before the pipeline plays, so a member who is already muted sends no sound at the start.
    g_object_set(m_mute, "mute", gboolean(m_host.voiceMuted()), nullptr);
    if (m_config.sharedVideo) {
        // Starts with the big picture. It has to come after m_videoSource is found, since the
        // encoder is subscribed to that element.
        if (!takeSharedPicture(true)) {
            fail(QStringLiteral("the camera's picture has no encoder"));
            release();
            return false;
        }
        GstPad *pad = gst_element_get_static_pad(m_videoSource, "src");
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_UPSTREAM, &Glue::onCameraUpstream, this,
                          nullptr);
        gst_object_unref(pad);
    }

    if (!m_config.stunServer.isEmpty())
        g_object_set(m_webrtc, "stun-server", m_config.stunServer.toUtf8().constData(), nullptr);
    if (!m_config.turnServer.isEmpty())
        g_object_set(m_webrtc, "turn-server", m_config.turnServer.toUtf8().constData(), nullptr);
    // Done before the pipeline plays, because the addresses have to be known to the ICE agent when
    // it starts to gather.
    restrictIce();

    GstAppSrcCallbacks voiceFeed = {};
    voiceFeed.need_data = &Glue::onNeedVoice;
    gst_app_src_set_callbacks(GST_APP_SRC(m_audioSource), &voiceFeed, this, nullptr);

    // Connected before the state change below, since webrtcbin can ask for negotiation as soon as
    // it starts.
    g_signal_connect(m_webrtc, "on-negotiation-needed", G_CALLBACK(&Glue::onNegotiationNeeded),
                     this);
    g_signal_connect(m_webrtc, "on-ice-candidate", G_CALLBACK(&Glue::onIceCandidate), this);
    g_signal_connect(m_webrtc, "notify::connection-state", G_CALLBACK(&Glue::onConnectionState),
                     this);
    g_signal_connect(m_webrtc, "pad-added", G_CALLBACK(&Glue::onPadAdded), this);

    GstBus *bus = gst_element_get_bus(m_pipeline);
    gst_bus_set_sync_handler(bus, &Glue::onBusMessage, this, nullptr);
    gst_object_unref(bus);

    // Made last, so requestStats() does nothing until the pipeline is ready to start.
    m_statsReceiver = std::make_shared<StatsReceiver>();
    m_statsReceiver->host = &m_host;
    // Only an outright failure counts here; a change that completes later passes, and an error on
    // the way arrives through onBusMessage().
    if (gst_element_set_state(m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        fail(QStringLiteral("the media pipeline does not start"));
        release();
        return false;
    }
    return true;
}

// Reaches through webrtcbin's ICE object to the libnice agent inside it. With no addresses
// configured the agent is left as it is.
void GstMediaBackend::restrictIce()
{
    if (m_config.iceAddresses.isEmpty())
        return;
    GObject *ice = nullptr;
    g_object_get(m_webrtc, "ice-agent", &ice, nullptr);
    NiceAgent *agent = nullptr;
    // Not every ICE object has this property; without it the agent stays null, a warning is logged
    // and the connection goes on without the limit.
    if (ice && g_object_class_find_property(G_OBJECT_GET_CLASS(ice), "agent"))
        g_object_get(ice, "agent", &agent, nullptr);
    if (!agent) {
        qWarning() << "the ICE agent cannot be limited to" << m_config.iceAddresses;
    } else {
        // No port mapping through the router (UPnP): it would search the whole network.
        g_object_set(agent, "upnp", FALSE, nullptr);
        // Once given addresses, libnice gathers on these alone.
        for (const QString &text : m_config.iceAddresses) {
            // A text that is not an address is skipped with a warning, and the others still count.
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

// False while start() is still adding lines, as their pads are null until then, and false again
// when a pad loses its caps.
bool GstMediaBackend::everyLineHasCaps() const
{
    for (GstPad *sink : m_lineSinks) {
        if (!sink || !gst_pad_has_current_caps(sink))
            return false;
    }
    return true;
}

// Three things lead here in any order: a wish to offer, a remote offer taken, and caps arriving on
// a line. Whichever comes last finds the others in place and sets off the description.
void GstMediaBackend::describeWhenReady()
{
    bool offer = false;
    bool answer = false;
    {
        // The pad keeps its caps only once webrtcbin has taken them (a sticky event is
        // stored after the pad's handler accepted it): a description made now names them.
        std::lock_guard<std::mutex> guard(m_describeMutex);
        // Leaving here keeps the waiting flags set, so the next caps notice tries again.
        if (!everyLineHasCaps())
            return;
        // Reading and clearing under the mutex means that of two threads arriving together, one
        // makes the description and the other finds nothing to do.
        offer = std::exchange(m_offerWaiting, false);
        answer = std::exchange(m_answerWaiting, false);
    }
    // Made with the mutex free, because webrtcbin may call back into this method while the signal
    // is being handled.
    if (offer)
        Glue::makeOffer(this);
    if (answer)
        Glue::makeAnswer(this);
}

// Puts a decodebin behind a stream webrtcbin has received. What it decodes to is not known yet, so
// the rest of the branch is built in onDecodedPad().
void GstMediaBackend::onRemotePad(void *padPointer)
{
    auto *pad = static_cast<GstPad *>(padPointer);
    // Received media comes out of source pads; sink pads are the sending lines and need no
    // decoder.
    if (GST_PAD_DIRECTION(pad) != GST_PAD_SRC)
        return;
    const int line = mediaLineOf(pad);
    if (line != RtcMediaPeer::CameraLine && line != RtcMediaPeer::VoiceLine
        && line != RtcMediaPeer::ShareLine) {
        qWarning() << "media: a stream of an unknown media line" << line << "left unread";
        return;
    }
    GstElement *decoder = gst_element_factory_make("decodebin", nullptr);
    // The line is stored and the signal connected before the decoder gets any data, so the first
    // decoded pad already finds both.
    g_object_set_data(G_OBJECT(decoder), kLineKey, GINT_TO_POINTER(line));
    g_signal_connect(decoder, "pad-added", G_CALLBACK(&Glue::onDecodedPadAdded), this);
    gst_bin_add(GST_BIN(m_pipeline), decoder);
    // An element added to a running pipeline does not start by itself; it has to be brought to its
    // parent's state.
    gst_element_sync_state_with_parent(decoder);
    GstPad *sink = gst_element_get_static_pad(decoder, "sink");
    gst_pad_link(pad, sink);
    gst_object_unref(sink);
}

// Builds the branch from the decoder to an appsink: by the caps for the kind of media, and by the
// line for which callback gets the pictures.
void GstMediaBackend::onDecodedPad(void *padPointer, MediaLine line)
{
    auto *pad = static_cast<GstPad *>(padPointer);
    // The pad may not have fixed caps yet; then the ones it could produce are asked for, which is
    // enough to tell video from audio.
    GstCaps *caps = gst_pad_get_current_caps(pad);
    if (!caps)
        caps = gst_pad_query_caps(pad, nullptr);
    // Copied into a QByteArray because the name belongs to the caps, which are released next.
    const QByteArray media = gst_structure_get_name(gst_caps_get_structure(caps, 0));
    gst_caps_unref(caps);
    QString description;
    // Freshness goes before completeness: queue and sink hold two frames each and drop old ones,
    // and sync=false hands a frame over on arrival instead of waiting for its timestamp.
    if (media.startsWith("video/")) {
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
    // A branch has either "frames" or "voice", so one of these two blocks applies. The callbacks
    // are set before the bin joins the pipeline, so the first sample is not missed.
    if (GstElement *sink = gst_bin_get_by_name(GST_BIN(bin), "frames")) {
        GstAppSinkCallbacks callbacks = {};
        callbacks.new_sample
            = line == RtcMediaPeer::ShareLine ? &Glue::onRemoteShareSample : &Glue::onRemoteSample;
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
        gst_object_unref(sink);
    }
    if (GstElement *sink = gst_bin_get_by_name(GST_BIN(bin), "voice")) {
        GstAppSinkCallbacks callbacks = {};
        callbacks.new_sample = &Glue::onRemoteVoiceSample;
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
        gst_object_unref(sink);
    }
    gst_bin_add(GST_BIN(m_pipeline), bin);
    gst_element_sync_state_with_parent(bin);
    GstPad *sink = gst_element_get_static_pad(bin, "sink");
    gst_pad_link(pad, sink);
    gst_object_unref(sink);
}

// The size is read from each sample's caps, so a sender that changes its picture size in
// mid-stream needs no further handling.
void GstMediaBackend::deliverRemoteFrame(void *samplePointer, MediaLine line)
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
    // A 640x360 frame needs 921600 bytes; a smaller buffer is dropped, as reading it would run
    // past its end. The QImage first made merely points at the mapped memory, so copy() has to
    // come before the unmap.
    if (map.size >= gsize(width) * gsize(height) * 4)
        frame = QImage(map.data, width, height, width * 4, QImage::Format_RGB32).copy();
    gst_buffer_unmap(buffer, &map);
    if (!frame.isNull())
        m_host.onRemoteFrame(std::move(frame), line);
}

void GstMediaBackend::deliverRemoteVoice(void *samplePointer)
{
    GstBuffer *buffer = gst_sample_get_buffer(static_cast<GstSample *>(samplePointer));
    GstMapInfo map;
    if (!buffer || !gst_buffer_map(buffer, &map, GST_MAP_READ))
        return;
    // Two bytes make a sample, so 1920 bytes give 960. The pointer is good for the length of the
    // call: the buffer is unmapped right after it.
    m_host.onRemoteVoice(reinterpret_cast<const qint16 *>(map.data), int(map.size / 2));
    gst_buffer_unmap(buffer, &map);
}

void GstMediaBackend::pushVoice()
{
    // Takes this block's first sample number and moves the counter on in one atomic step, so the
    // numbering advances even if the buffer cannot be mapped.
    const qint64 first = m_voiceSample.fetch_add(kVoiceBlockSamples);
    GstBuffer *buffer = gst_buffer_new_allocate(nullptr, kVoiceBlockSamples * 2, nullptr);
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
        gst_buffer_unref(buffer);
        return;
    }
    m_host.readVoice(first, reinterpret_cast<qint16 *>(map.data), kVoiceBlockSamples);
    gst_buffer_unmap(buffer, &map);
    // Time is worked out from the sample number and not added up, so rounding does not gather. At
    // a rate of 48000, the block starting at sample 48000 gets exactly one second.
    GST_BUFFER_PTS(buffer)
        = gst_util_uint64_scale(guint64(first), GST_SECOND, kRtcTestSampleRateHz);
    GST_BUFFER_DURATION(buffer)
        = gst_util_uint64_scale(kVoiceBlockSamples, GST_SECOND, kRtcTestSampleRateHz);
    // The push takes over the buffer, so it is not released here.
    gst_app_src_push_buffer(GST_APP_SRC(m_audioSource), buffer);
}

// The volume element goes on passing silence while muted, so the voice line keeps its caps and
// timing. Before start() this does nothing; start() asks the host for the state itself.
void GstMediaBackend::setAudioMuted(bool muted)
{
    if (m_mute)
        g_object_set(m_mute, "mute", gboolean(muted), nullptr);
}

// Applies when the camera's line has its own encoder. Frames sent afterwards must have this size,
// since the caps describe them. The bitrate goes from kilobits to bits: 300 becomes 300000.
void GstMediaBackend::setVideoInput(const QSize &size, int bitrateKbps)
{
    if (!m_videoSource || !m_videoEncoder)
        return;
    GstCaps *caps = rawVideoCaps(size, qBound(1, m_config.framesPerSecond, 60));
    gst_app_src_set_caps(GST_APP_SRC(m_videoSource), caps);
    gst_caps_unref(caps);
    g_object_set(m_videoEncoder, "target-bitrate", gint(bitrateKbps * 1000), nullptr);
}

// Switches between the big and the small shared picture. A missing encoder is reported, but the
// pipeline keeps running for the other lines.
void GstMediaBackend::setSentStream(bool big)
{
    if (m_config.sharedVideo && m_videoSource && !takeSharedPicture(big))
        fail(QStringLiteral("the camera's %1 picture has no encoder")
                 .arg(QLatin1String(big ? "big" : "small")));
}

// Moves the camera's source from one shared encoder to another, and returns whether it has one
// afterwards.
bool GstMediaBackend::takeSharedPicture(bool big)
{
    const RtcMediaPeer::Stream stream
        = big ? RtcMediaPeer::Stream::Big : RtcMediaPeer::Stream::Small;
    // Gives null both when there is no encoder for the stream and when it is of another kind; the
    // source then gets no more frames.
    auto *encoder = dynamic_cast<GstVideoEncoder *>(m_config.sharedVideo->encoder(stream));
    std::lock_guard<std::mutex> guard(m_sharedMutex);
    // Asking for the picture already being sent changes nothing and costs no key frame.
    if (encoder == m_sharedEncoder)
        return encoder != nullptr;
    // The old encoder is left before the new one is joined, so frames of two encoders do not mix
    // in one source.
    if (m_sharedEncoder)
        m_sharedEncoder->unsubscribe(m_videoSource);
    m_sharedEncoder = encoder;
    if (!encoder)
        return false;
    // The caps go in order with the frames: those of the picture left go out first.
    GstCaps *caps = encoder->encodedCaps();
    gst_app_src_set_caps(GST_APP_SRC(m_videoSource), caps);
    gst_caps_unref(caps);
    // Subscribed after the caps are set and before the key frame is requested, so the key frame
    // reaches this source with the right caps ahead of it.
    encoder->subscribe(m_videoSource);
    // The receiver's decoder starts at a key frame.
    encoder->requestKeyFrame();
    return true;
}

// The mutex keeps release() or a change of picture from replacing the encoder between the check
// and the call.
void GstMediaBackend::askForKeyFrame()
{
    std::lock_guard<std::mutex> guard(m_sharedMutex);
    if (m_sharedEncoder)
        m_sharedEncoder->requestKeyFrame();
}

void GstMediaBackend::onConnectionState(int state)
{
    // The frames sent before the connection was made are lost: the first one it carries
    // is a key frame.
    if (state == int(GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTED))
        askForKeyFrame();
    m_host.onConnectionState(state);
}

// Copies the picture into a new buffer. It must have 32-bit pixels and the size last given in the
// caps: 640x480 makes rows of 2560 bytes and a buffer of 1228800.
void GstMediaBackend::sendVideoFrame(const QImage &picture)
{
    if (!m_videoSource || !m_videoEncoder || picture.isNull())
        return;
    const int rowBytes = picture.width() * 4;
    GstBuffer *buffer
        = gst_buffer_new_allocate(nullptr, gsize(rowBytes) * picture.height(), nullptr);
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
        gst_buffer_unref(buffer);
        return;
    }
    // Copied row by row because an image's rows may lie further apart than width * 4, while those
    // in the buffer follow each other directly.
    for (int y = 0; y < picture.height(); ++y)
        memcpy(map.data + gsize(y) * rowBytes, picture.constScanLine(y), size_t(rowBytes));
    gst_buffer_unmap(buffer, &map);
    gst_app_src_push_buffer(GST_APP_SRC(m_videoSource), buffer);
}

void GstMediaBackend::sendShareFrame(const QImage &frame)
{
    if (!m_shareSource || frame.isNull())
        return;
    // The picture's own pixels go into the buffer, held by a copy of the (shared, never
    // edited) image until the encoder is done with them.
    auto *picture = new QImage(frame);
    const QSize size = picture->size();
    {
        // Comparing the size and setting the caps form one step. They come before the push, so the
        // frame is read with its own size.
        std::lock_guard<std::mutex> guard(m_shareInputMutex);
        if (size != m_shareInputSize) {
            m_shareInputSize = size;
            GstCaps *caps = rawVideoCaps(size, qBound(1, m_config.shareFramesPerSecond, 30));
            gst_app_src_set_caps(GST_APP_SRC(m_shareSource), caps);
            gst_caps_unref(caps);
        }
    }
    // For 1920x1080 with 32-bit pixels this is 7680 bytes a row and 8294400 in all. The memory is
    // marked read-only, so an element that wants to change the pixels has to copy them first.
    const gsize bytes = gsize(picture->bytesPerLine()) * gsize(size.height());
    GstBuffer *buffer = gst_buffer_new_wrapped_full(GST_MEMORY_FLAG_READONLY,
                                                    const_cast<uchar *>(picture->constBits()),
                                                    bytes, 0, bytes, picture, &Glue::releaseImage);
    gst_app_src_push_buffer(GST_APP_SRC(m_shareSource), buffer);
}

// The line number must be the one the descriptions use, as webrtcbin matches the candidate to its
// media section by it. Before start() and after release() the candidate is dropped.
void GstMediaBackend::takeCandidate(int mline, const QString &candidate)
{
    if (!m_webrtc)
        return;
    g_signal_emit_by_name(m_webrtc, "add-ice-candidate", guint(mline),
                          candidate.toUtf8().constData());
}

// A remote offer leads on to an answer through onRemoteOfferTaken(); a remote answer completes the
// exchange and needs nothing further.
void GstMediaBackend::takeDescription(bool offer, const QString &sdpLines)
{
    if (!m_webrtc)
        return;
    GstSDPMessage *sdp = nullptr;
    gst_sdp_message_new(&sdp);
    const QByteArray text = sdpLines.toUtf8();
    if (gst_sdp_message_parse_buffer(reinterpret_cast<const guint8 *>(text.constData()),
                                     guint(text.size()), sdp)
        != GST_SDP_OK) {
        // Until the session description is made the parsed message is owned here, so this path
        // must free it; afterwards it goes with the description.
        gst_sdp_message_free(sdp);
        qWarning() << "media: a session description that does not parse dropped";
        return;
    }
    GstWebRTCSessionDescription *description = gst_webrtc_session_description_new(
        offer ? GST_WEBRTC_SDP_TYPE_OFFER : GST_WEBRTC_SDP_TYPE_ANSWER, sdp);
    // The offer's promise is released in its callback. The answer's has no callback, so this
    // method's reference is dropped below.
    GstPromise *promise = offer
        ? gst_promise_new_with_change_func(&Glue::onRemoteOfferTaken, this, nullptr)
        : gst_promise_new();
    g_signal_emit_by_name(m_webrtc, "set-remote-description", description, promise);
    if (!offer)
        gst_promise_unref(promise);
    gst_webrtc_session_description_free(description);
}

// Asks for the statistics of the whole connection, the null being the place for a single pad. The
// result comes later through Glue::onStats().
void GstMediaBackend::requestStats()
{
    if (!m_webrtc || !m_statsReceiver)
        return;
    // The promise gets its own shared pointer on the heap, so the receiver lives as long as the
    // request even if the backend goes first. forgetStatsReceiver() deletes it with the promise.
    GstPromise *promise = gst_promise_new_with_change_func(
        &Glue::onStats, new std::shared_ptr<StatsReceiver>(m_statsReceiver),
        &Glue::forgetStatsReceiver);
    g_signal_emit_by_name(m_webrtc, "get-stats", nullptr, promise);
}
