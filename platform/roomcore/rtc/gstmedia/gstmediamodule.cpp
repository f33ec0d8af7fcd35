// The media module's entry: what Roomcore's RtcMediaModule finds by name once it opened the
// module.
#include "gstmediabackend.h"
#include "gstrecorderbackend.h"
#include "gstvideoencoder.h"

#include "roomcore/rtcmediamoduleapi.h"

#include <QDebug>

#undef signals
#include <gst/gst.h>

namespace {

// isAvailable() looks these up in this order and reports the first one lacking.
const char *const kNeededElements[] = {
    "webrtcbin",     "nicesrc",      "nicesink",  "appsrc",       "appsink",    "clocksync",
    "vp8enc",        "vp8dec",       "rtpvp8pay", "rtpvp8depay",  "opusenc",    "opusdec",
    "rtpopuspay",    "rtpopusdepay", "decodebin", "videoconvert", "videoscale", "audioconvert",
    "audioresample", "level",        "volume",    "fakesink",
};

bool initGstreamer()
{
    // The initialiser runs once, on the first call, while other threads calling meanwhile wait for
    // it; a failure is kept too, so later calls return false without another try or warning.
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

// Writes *missing only when it returns false: "GStreamer" if the library does not start, otherwise
// the factory name that was not found.
bool isAvailable(QString *missing)
{
    if (!initGstreamer()) {
        *missing = QStringLiteral("GStreamer");
        return false;
    }
    for (const char *name : kNeededElements) {
        GstElementFactory *factory = gst_element_factory_find(name);
        if (!factory) {
            *missing = QString::fromLatin1(name);
            return false;
        }
        // The lookup handed out a reference; the factory's presence is all that matters, so no
        // element is made from it.
        gst_object_unref(factory);
    }
    return true;
}

RtcMediaBackend *makeBackend(const RtcMediaPeer::Config &config, RtcMediaBackendHost *host)
{
    // The host must be there, since it is passed on as a reference, and GStreamer must be
    // initialised before the backend uses it.
    if (!host || !initGstreamer())
        return nullptr;
    return new GstMediaBackend(config, *host);
}

RtcRecorderBackend *makeRecorder(const QString &path, const QSize &pictureSize)
{
    if (!initGstreamer())
        return nullptr;
    return new GstRecorderBackend(path, pictureSize);
}

RtcVideoEncoderBackend *makeVideoEncoder(const QSize &size, int framesPerSecond, int bitrateKbps)
{
    if (!initGstreamer())
        return nullptr;
    return new GstVideoEncoder(size, framesPerSecond, bitrateKbps);
}

} // namespace

extern "C" Q_DECL_EXPORT const RtcMediaModuleApi *tarvinRtcMediaModule()
{
    // Static, as the caller gets a pointer to it that has to stay valid after the return.
    static const RtcMediaModuleApi api { kRtcMediaModuleVersion, &isAvailable, &makeBackend,
                                         &makeRecorder, &makeVideoEncoder };
    return &api;
}
