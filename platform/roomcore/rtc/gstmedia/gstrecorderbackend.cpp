#include "gstrecorderbackend.h"

#include "gstpipelinestop.h"

#include "roomcore/rtcaudiolevel.h"

#include <QByteArray>
#include <QCoreApplication>

// GLib names structure members "signals", a word Qt defines as a keyword.
#undef signals
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <cstring>

namespace {

// How long the end of the streams may take to reach the file.
constexpr GstClockTime kFinishTimeout = 8 * GST_SECOND;
// How long opening the file may take.
constexpr GstClockTime kStartTimeout = 5 * GST_SECOND;
// Pictures waiting for the encoder at most; a later one is dropped while the encoder is
// behind (about 33 MB at 1920 x 1080).
constexpr guint64 kPicturesWaiting = 4;
constexpr int kPicturesPerSecond = 12;
// The file's pictures are at most this high: the class's 1920 x 1080 pictures are kept at
// 1280 x 720, where slides and writing still read well, for less than half the encoder's
// time (a teacher's machine runs the class while it records).
constexpr int kFileHeight = 720;

// The size the file's pictures get: the picture's own, or scaled down to kFileHeight lines
// with its shape kept; even sides, as the encoder's colour planes need.
QSize fileSizeFor(const QSize &picture)
{
    QSize size = picture;
    if (size.height() > kFileHeight)
        size = QSize(int(qint64(size.width()) * kFileHeight / size.height()), kFileHeight);
    return QSize(qMax(2, size.width() & ~1), qMax(2, size.height() & ~1));
}

// What the teacher is told: the refusals of the file in words of ours, anything else in
// GStreamer's.
QString errorText(GstMessage *message)
{
    GError *error = nullptr;
    gchar *debug = nullptr;
    gst_message_parse_error(message, &error, &debug);
    QString text = QString::fromUtf8(error ? error->message : "unknown error");
    if (error && error->domain == GST_RESOURCE_ERROR) {
        switch (error->code) {
        case GST_RESOURCE_ERROR_NO_SPACE_LEFT:
            text = QCoreApplication::translate("GstRecorderBackend", "the disk is full");
            break;
        case GST_RESOURCE_ERROR_WRITE:
            text = QCoreApplication::translate("GstRecorderBackend",
                                               "the file could not be written on (the disk may "
                                               "be full)");
            break;
        case GST_RESOURCE_ERROR_OPEN_WRITE:
        case GST_RESOURCE_ERROR_OPEN_READ_WRITE:
            text = QCoreApplication::translate("GstRecorderBackend",
                                               "the file cannot be opened for writing");
            break;
        default:
            break;
        }
    }
    g_clear_error(&error);
    g_free(debug);
    return text;
}

GstElement *makeElement(const char *factory, const char *name = nullptr)
{
    return gst_element_factory_make(factory, name);
}

} // namespace

struct GstRecorderBackend::Glue
{
    // Keeps the failure and the end; everything else the bus would queue is dropped, so a
    // long class leaves nothing behind on it.
    static GstBusSyncReply onMessage(GstBus *, GstMessage *message, gpointer data)
    {
        switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ERROR:
            static_cast<GstRecorderBackend *>(data)->noteError(message);
            return GST_BUS_PASS;
        case GST_MESSAGE_EOS:
            return GST_BUS_PASS;
        default:
            return GST_BUS_DROP;
        }
    }
};

GstRecorderBackend::GstRecorderBackend(const QString &path, const QSize &pictureSize)
    : m_path(path)
    , m_size(pictureSize)
{ }

GstRecorderBackend::~GstRecorderBackend()
{
    release();
}

void GstRecorderBackend::noteError(GstMessage *message)
{
    const QString text = errorText(message);
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_failure.isEmpty())
        m_failure = text;
}

bool GstRecorderBackend::hasFailed(QString *why) const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (why)
        *why = m_failure;
    return !m_failure.isEmpty();
}

bool GstRecorderBackend::start(QString *why)
{
    if (m_pipeline || m_size.isEmpty()) {
        *why = QStringLiteral("the recording cannot start twice or without a picture size");
        return false;
    }
    m_pipeline = gst_pipeline_new("class-recording");
    m_pictures = makeElement("appsrc", "pictures");
    GstElement *pictureQueue = makeElement("queue");
    // Colours and size in one pass.
    GstElement *convert = makeElement("videoconvertscale");
    GstElement *fileSize = makeElement("capsfilter");
    GstElement *videoEncoder = makeElement("vp8enc");
    GstElement *videoQueue = makeElement("queue");
    m_sound = makeElement("appsrc", "sound");
    GstElement *soundQueue = makeElement("queue");
    GstElement *audioConvert = makeElement("audioconvert");
    GstElement *resample = makeElement("audioresample");
    GstElement *audioEncoder = makeElement("opusenc");
    GstElement *audioQueue = makeElement("queue");
    GstElement *mux = makeElement("webmmux");
    GstElement *sink = makeElement("filesink");
    GstElement *all[]
        = { m_pictures, pictureQueue, convert,  fileSize,     videoEncoder, videoQueue, m_sound,
            soundQueue, audioConvert, resample, audioEncoder, audioQueue,   mux,        sink };
    for (GstElement *element : all) {
        if (!element) {
            for (GstElement *made : all)
                if (made)
                    gst_object_unref(made);
            gst_object_unref(m_pipeline);
            m_pipeline = m_pictures = m_sound = nullptr;
            *why = QStringLiteral("GStreamer lacks an element of the recording");
            return false;
        }
        gst_bin_add(GST_BIN(m_pipeline), element);
    }

    GstCaps *pictureCaps
        = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRA", "width", G_TYPE_INT,
                              m_size.width(), "height", G_TYPE_INT, m_size.height(), "framerate",
                              GST_TYPE_FRACTION, kPicturesPerSecond, 1, nullptr);
    g_object_set(m_pictures, "caps", pictureCaps, "format", GST_FORMAT_TIME, "is-live", TRUE,
                 "max-buffers", kPicturesWaiting, "leaky-type", 1 /* drop the newest */, nullptr);
    gst_caps_unref(pictureCaps);
    const QSize stored = fileSizeFor(m_size);
    GstCaps *storedCaps
        = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "I420", "width", G_TYPE_INT,
                              stored.width(), "height", G_TYPE_INT, stored.height(), nullptr);
    g_object_set(fileSize, "caps", storedCaps, nullptr);
    gst_caps_unref(storedCaps);
    GstCaps *soundCaps = gst_caps_new_simple(
        "audio/x-raw", "format", G_TYPE_STRING, "S16LE", "layout", G_TYPE_STRING, "interleaved",
        "channels", G_TYPE_INT, 1, "rate", G_TYPE_INT, kRtcTestSampleRateHz, nullptr);
    g_object_set(m_sound, "caps", soundCaps, "format", GST_FORMAT_TIME, "is-live", TRUE, nullptr);
    gst_caps_unref(soundCaps);
    // Real-time encoding: a class is recorded as it happens, on a machine that also runs it.
    g_object_set(videoEncoder, "deadline", gint64(1), "cpu-used", 16, "threads", 2,
                 "target-bitrate", 2000000, "keyframe-max-dist", kPicturesPerSecond * 5, nullptr);
    const QByteArray location = m_path.toLocal8Bit();
    // The file is opened as the pipeline starts; the sink does not wait for a first picture
    // to call the start done (with live sources that wait lasted the whole start timeout, on
    // the caller's thread, and the recording lost its first seconds).
    g_object_set(sink, "location", location.constData(), "async", FALSE, nullptr);

    if (!gst_element_link_many(m_pictures, pictureQueue, convert, fileSize, videoEncoder,
                               videoQueue, mux, nullptr)
        || !gst_element_link_many(m_sound, soundQueue, audioConvert, resample, audioEncoder,
                                  audioQueue, mux, nullptr)
        || !gst_element_link(mux, sink)) {
        *why = QStringLiteral("the recording's elements do not fit together");
        release();
        return false;
    }

    GstBus *bus = gst_element_get_bus(m_pipeline);
    gst_bus_set_sync_handler(bus, &Glue::onMessage, this, nullptr);
    gst_object_unref(bus);

    gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
    const GstStateChangeReturn state
        = gst_element_get_state(m_pipeline, nullptr, nullptr, kStartTimeout);
    QString failure;
    if (state == GST_STATE_CHANGE_FAILURE || hasFailed(&failure)) {
        *why = failure.isEmpty() ? QStringLiteral("the file cannot be opened") : failure;
        release();
        return false;
    }
    return true;
}

void GstRecorderBackend::pushPicture(const QImage &picture, qint64 timeNs)
{
    if (!m_pictures || picture.size() != m_size || picture.depth() != 32)
        return;
    const gsize rowBytes = gsize(m_size.width()) * 4;
    GstBuffer *buffer
        = gst_buffer_new_allocate(nullptr, rowBytes * gsize(m_size.height()), nullptr);
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
        gst_buffer_unref(buffer);
        return;
    }
    for (int y = 0; y < m_size.height(); ++y)
        std::memcpy(map.data + rowBytes * gsize(y), picture.constScanLine(y), rowBytes);
    gst_buffer_unmap(buffer, &map);
    GST_BUFFER_PTS(buffer) = GstClockTime(qMax<qint64>(0, timeNs));
    gst_app_src_push_buffer(GST_APP_SRC(m_pictures), buffer);
}

void GstRecorderBackend::pushSound(const qint16 *samples, int count, qint64 timeNs)
{
    if (!m_sound || !samples || count <= 0)
        return;
    const gsize bytes = gsize(count) * sizeof(qint16);
    GstBuffer *buffer = gst_buffer_new_allocate(nullptr, bytes, nullptr);
    gst_buffer_fill(buffer, 0, samples, bytes);
    GST_BUFFER_PTS(buffer) = GstClockTime(qMax<qint64>(0, timeNs));
    GST_BUFFER_DURATION(buffer)
        = gst_util_uint64_scale_int(GstClockTime(count), GST_SECOND, kRtcTestSampleRateHz);
    gst_app_src_push_buffer(GST_APP_SRC(m_sound), buffer);
}

bool GstRecorderBackend::finish(QString *why)
{
    if (!m_pipeline || m_finished) {
        *why = QStringLiteral("the recording was not running");
        return false;
    }
    m_finished = true;
    QString failure;
    if (!hasFailed(&failure)) {
        gst_app_src_end_of_stream(GST_APP_SRC(m_pictures));
        gst_app_src_end_of_stream(GST_APP_SRC(m_sound));
        GstBus *bus = gst_element_get_bus(m_pipeline);
        GstMessage *message = gst_bus_timed_pop_filtered(
            bus, kFinishTimeout, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        gst_object_unref(bus);
        if (!message)
            failure = QStringLiteral("the end of the recording did not reach the file in time");
        else
            gst_message_unref(message);
    }
    release();
    if (failure.isEmpty())
        hasFailed(&failure);
    if (!failure.isEmpty()) {
        *why = failure;
        return false;
    }
    return true;
}

void GstRecorderBackend::release()
{
    if (!m_pipeline)
        return;
    stopPipeline(m_pipeline);
    gst_object_unref(m_pipeline);
    m_pipeline = m_pictures = m_sound = nullptr;
}
