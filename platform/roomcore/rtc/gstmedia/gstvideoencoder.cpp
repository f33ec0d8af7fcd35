/*
 * Encodes one stream of pictures to VP8 once and hands each encoded frame to every subscribed
 * appsrc. sendFrame() pushes a picture into the pipeline that start() builds; the encoded result
 * reaches onEncoded() on a GStreamer thread, and deliver() copies it to the subscribers from
 * there. That thread and the callers share the subscriber list, so m_subscribersMutex guards it.
 * release() lets go of the subscribers and stops the pipeline, after which frames sent are
 * ignored.
 */
#include "gstvideoencoder.h"

#include "gstpipelinestop.h"

#include <QDebug>
#include <QString>

#undef signals
#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gst/video/video-event.h>

#include <algorithm>

struct GstVideoEncoder::Glue
{
    static GstFlowReturn onEncoded(GstAppSink *sink, gpointer data)
    {
        // Null when there is nothing left to pull, as at the end of the stream or once the sink
        // stops.
        GstSample *sample = gst_app_sink_pull_sample(sink);
        if (sample) {
            static_cast<GstVideoEncoder *>(data)->deliver(sample);
            gst_sample_unref(sample);
        }
        return GST_FLOW_OK;
    }

    static void releaseImage(gpointer image) { delete static_cast<QImage *>(image); }

    static GstBusSyncReply onBusMessage(GstBus *, GstMessage *message, gpointer)
    {
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
            GError *error = nullptr;
            gst_message_parse_error(message, &error, nullptr);
            qWarning().noquote() << "media: the camera's encoder:"
                                 << QString::fromUtf8(GST_OBJECT_NAME(GST_MESSAGE_SRC(message)))
                                 << QString::fromUtf8(error ? error->message : "");
            g_clear_error(&error);
        }
        // A synchronous handler that answers GST_BUS_DROP has the message's reference left to it,
        // so it is released here.
        gst_message_unref(message);
        return GST_BUS_DROP;
    }
};

// The rate is bounded to 1 to 60, so 0 becomes 1; a zero would also make the key frame distance in
// start() zero.
GstVideoEncoder::GstVideoEncoder(const QSize &size, int framesPerSecond, int bitrateKbps)
    : m_size(size)
    , m_framesPerSecond(qBound(1, framesPerSecond, 60))
    , m_bitrateKbps(bitrateKbps)
{ }

GstVideoEncoder::~GstVideoEncoder()
{
    release();
}

void GstVideoEncoder::release()
{
    {
        // The lock is given up before the pipeline stops: deliver() takes it on a streaming thread
        // and stopping waits for that thread, so holding it throughout could deadlock.
        std::lock_guard<std::mutex> guard(m_subscribersMutex);
        for (GstElement *source : m_subscribers)
            gst_object_unref(source);
        m_subscribers.clear();
    }
    if (!m_pipeline)
        return;
    // Stopping joins the pipeline's threads: no frame is delivered after this.
    stopPipeline(m_pipeline);
    // Set to null so that sendFrame() and requestKeyFrame() do nothing from now on and start() can
    // build a new pipeline.
    for (GstElement **element : { &m_input, &m_output, &m_pipeline }) {
        if (*element)
            gst_object_unref(*element);
        *element = nullptr;
    }
}

bool GstVideoEncoder::start()
{
    if (m_pipeline)
        return true;
    // The settings a connection's own encoder has: realtime, a key frame every two seconds
    // at the latest, and one at once when asked.
    const QString description
        = QStringLiteral(
              "appsrc name=frames is-live=true format=time do-timestamp=true block=false "
              "max-bytes=%1 caps=video/x-raw,format=BGRx,width=%2,height=%3,framerate=%4/1 "
              "! videoconvert ! queue max-size-buffers=2 leaky=downstream "
              "! vp8enc deadline=1 cpu-used=8 threads=1 error-resilient=partitions "
              "keyframe-max-dist=%5 target-bitrate=%6 "
              "! appsink name=encoded sync=false async=false")
              .arg(m_size.width() * m_size.height() * 4 * 2)
              .arg(m_size.width())
              .arg(m_size.height())
              .arg(m_framesPerSecond)
              .arg(m_framesPerSecond * 2)
              .arg(m_bitrateKbps * 1000);
    // With 640 x 360 at 15 pictures per second and 500 kbps, the text above gets max-bytes 1843200
    // (two pictures), keyframe-max-dist 30 and target-bitrate 500000.
    GError *error = nullptr;
    m_pipeline = gst_parse_launch(description.toUtf8().constData(), &error);
    // The parser can return a pipeline and an error together; that counts as a failure too.
    if (!m_pipeline || error) {
        qWarning().noquote() << "media: the camera's encoder cannot be made:"
                             << QString::fromUtf8(error ? error->message : "");
        g_clear_error(&error);
        if (m_pipeline)
            gst_object_unref(m_pipeline);
        m_pipeline = nullptr;
        return false;
    }
    gst_object_ref_sink(m_pipeline);
    m_input = gst_bin_get_by_name(GST_BIN(m_pipeline), "frames");
    m_output = gst_bin_get_by_name(GST_BIN(m_pipeline), "encoded");
    GstAppSinkCallbacks callbacks = {};
    callbacks.new_sample = &Glue::onEncoded;
    // The callbacks hold a bare pointer to this object, so release() has to stop the pipeline
    // before the object goes.
    gst_app_sink_set_callbacks(GST_APP_SINK(m_output), &callbacks, this, nullptr);
    GstBus *bus = gst_element_get_bus(m_pipeline);
    gst_bus_set_sync_handler(bus, &Glue::onBusMessage, this, nullptr);
    gst_object_unref(bus);
    if (gst_element_set_state(m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        qWarning() << "media: the camera's encoder does not start";
        release();
        return false;
    }
    return true;
}

bool GstVideoEncoder::isWanted() const
{
    std::lock_guard<std::mutex> guard(m_subscribersMutex);
    return !m_subscribers.empty();
}

void GstVideoEncoder::sendFrame(const QImage &frame)
{
    // The buffer's length and the caps both follow m_size, so a picture of another size or format
    // is dropped.
    if (!m_input || frame.size() != m_size || frame.format() != QImage::Format_RGB32)
        return;
    // The picture's own pixels go into the buffer (rows of 32-bit pixels have no padding),
    // held by a copy of the (shared, never edited) image until the encoder is done.
    auto *picture = new QImage(frame);
    const gsize bytes = gsize(picture->bytesPerLine()) * gsize(m_size.height());
    GstBuffer *buffer = gst_buffer_new_wrapped_full(GST_MEMORY_FLAG_READONLY,
                                                    const_cast<uchar *>(picture->constBits()),
                                                    bytes, 0, bytes, picture, &Glue::releaseImage);
    gst_app_src_push_buffer(GST_APP_SRC(m_input), buffer);
}

// The key frame reaches every subscriber, not just the one it was asked for.
void GstVideoEncoder::requestKeyFrame()
{
    if (!m_output)
        return;
    // Travels up from the sink to the encoder, which makes its next frame a key frame.
    gst_element_send_event(
        m_output, gst_video_event_new_upstream_force_key_unit(GST_CLOCK_TIME_NONE, TRUE, 0));
}

GstCaps *GstVideoEncoder::encodedCaps() const
{
    return gst_caps_new_simple("video/x-vp8", "width", G_TYPE_INT, m_size.width(), "height",
                               G_TYPE_INT, m_size.height(), "framerate", GST_TYPE_FRACTION,
                               m_framesPerSecond, 1, nullptr);
}

// Keeps a reference of its own to each source. A duplicate is ignored, or it would get each frame
// twice. No key frame is requested here, so a source joining a running stream begins with whatever
// frame comes next.
void GstVideoEncoder::subscribe(GstElement *source)
{
    if (!source)
        return;
    std::lock_guard<std::mutex> guard(m_subscribersMutex);
    if (std::find(m_subscribers.begin(), m_subscribers.end(), source) != m_subscribers.end())
        return;
    gst_object_ref(source);
    m_subscribers.push_back(source);
}

// deliver() holds the same lock for its whole round, so once this returns no more frames go to the
// source.
void GstVideoEncoder::unsubscribe(GstElement *source)
{
    std::lock_guard<std::mutex> guard(m_subscribersMutex);
    const auto found = std::find(m_subscribers.begin(), m_subscribers.end(), source);
    if (found == m_subscribers.end())
        return;
    gst_object_unref(*found);
    m_subscribers.erase(found);
}

void GstVideoEncoder::deliver(void *samplePointer)
{
    GstBuffer *encoded = gst_sample_get_buffer(static_cast<GstSample *>(samplePointer));
    if (!encoded)
        return;
    std::lock_guard<std::mutex> guard(m_subscribersMutex);
    for (GstElement *source : m_subscribers) {
        // The same memory with times of its own: each source stamps the frame with its own
        // pipeline's running time as it takes it.
        GstBuffer *frame = gst_buffer_copy(encoded);
        GST_BUFFER_PTS(frame) = GST_CLOCK_TIME_NONE;
        GST_BUFFER_DTS(frame) = GST_CLOCK_TIME_NONE;
        // The push takes over the copy; its result is ignored, so one source refusing a frame does
        // not keep it from the rest.
        gst_app_src_push_buffer(GST_APP_SRC(source), frame);
    }
}
