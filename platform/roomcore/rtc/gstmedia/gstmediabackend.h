#pragma once

#include "roomcore/rtcmediabackend.h"
#include "roomcore/rtcmediapeer.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

class GstVideoEncoder;
class RtcMediaBackendHost;

typedef struct _GstElement GstElement;
typedef struct _GstPad GstPad;

// One member-to-member media connection on GStreamer: webrtcbin with a branch per media
// line (VP8 camera, Opus voice, VP8 shared screen) and, for what the other member sends,
// a decoder and an application sink per stream.  With a shared video the camera's line
// takes the frames of the member's encoder of the picture asked for (GstVideoEncoder)
// instead of encoding its own.  ICE keeps to the configured addresses
// (libnice gathers on these alone once given any).  Everything it learns goes to the host,
// from GStreamer's threads.
class GstMediaBackend : public RtcMediaBackend
{
public:
    GstMediaBackend(const RtcMediaPeer::Config &config, RtcMediaBackendHost &host);
    ~GstMediaBackend() override;

    GstMediaBackend(const GstMediaBackend &) = delete;
    GstMediaBackend &operator=(const GstMediaBackend &) = delete;

    bool start() override;
    void setAudioMuted(bool muted) override;
    void setVideoInput(const QSize &size, int bitrateKbps) override;
    void sendVideoFrame(const QImage &picture) override;
    void setSentStream(bool big) override;
    void sendShareFrame(const QImage &picture) override;
    void takeDescription(bool offer, const QString &sdp) override;
    void takeCandidate(int mline, const QString &candidate) override;
    void requestStats() override;

private:
    struct Glue;
    friend struct Glue;
    // Who a statistics reply still reaches: the reply may come as the connection goes.
    struct StatsReceiver
    {
        std::mutex mutex;
        RtcMediaBackendHost *host = nullptr;
    };

    // Stops and lets go of the pipeline, if any.
    void release();
    void fail(const QString &why);
    void restrictIce();
    // Takes the shared video's encoder of the picture from now on; false when there is none.
    bool takeSharedPicture(bool big);
    // The next frame of the shared picture taken is a key frame.
    void askForKeyFrame();
    void onConnectionState(int state);
    void onRemotePad(void *pad);
    void onDecodedPad(void *pad, RtcMediaPeer::MediaLine line);
    void deliverRemoteFrame(void *sample, RtcMediaPeer::MediaLine line);
    void deliverRemoteVoice(void *sample);
    void pushVoice();
    // The offer or answer, made once every media line's stream is known to webrtcbin.
    void describeWhenReady();
    bool everyLineHasCaps() const;

    const RtcMediaPeer::Config m_config;
    RtcMediaBackendHost &m_host;
    GstElement *m_pipeline = nullptr;
    GstElement *m_webrtc = nullptr;
    GstElement *m_videoSource = nullptr;
    GstElement *m_audioSource = nullptr;
    GstElement *m_mute = nullptr;
    GstElement *m_shareSource = nullptr;
    GstElement *m_videoEncoder = nullptr;
    // With a shared video: the encoder whose frames the camera's line takes, and whether it
    // took any yet (guarded by m_sharedMutex).
    std::mutex m_sharedMutex;
    GstVideoEncoder *m_sharedEncoder = nullptr;
    // webrtcbin's sink pads, one a media line, in the order of MediaLine.
    GstPad *m_lineSinks[3] = {};
    // An offer or answer waits for the last line's caps (guarded by m_describeMutex).
    std::mutex m_describeMutex;
    bool m_offerWaiting = false;
    bool m_answerWaiting = false;
    std::mutex m_shareInputMutex;
    QSize m_shareInputSize;
    std::atomic<qint64> m_voiceSample { 0 };
    std::shared_ptr<StatsReceiver> m_statsReceiver;
};
