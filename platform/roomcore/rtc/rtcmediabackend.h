#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// What carries one member-to-member media connection for RtcMediaPeer: the pipeline, its
// encoders and the WebRTC connection.  The media module makes it (RtcMediaModule); what it
// learns goes to its RtcMediaBackendHost, from the pipeline's threads.  Letting it go
// stops the pipeline and joins its threads: the host hears nothing after that.
class RtcMediaBackend
{
public:
    virtual ~RtcMediaBackend() = default;

    // Builds and starts the pipeline; false when it cannot (the host was told why).
    virtual bool start() = 0;
    virtual void setAudioMuted(bool muted) = 0;
    // The camera pictures that come from now on: their size, and the encoder's rate.
    virtual void setVideoInput(const QSize &size, int bitrateKbps) = 0;
    // A camera picture in Format_RGB32 at the size last given to setVideoInput.
    virtual void sendVideoFrame(const QImage &picture) = 0;
    // With a shared video (RtcMediaPeer::Config::sharedVideo): which of its pictures the
    // connection sends from now on, from a key frame.  The big one until told.
    virtual void setSentStream(bool big) = 0;
    // A picture of the local shared screen, Format_RGB32 or Format_ARGB32, any size.
    virtual void sendShareFrame(const QImage &picture) = 0;
    // The other member's session description; one that does not parse is dropped.
    virtual void takeDescription(bool offer, const QString &sdp) = 0;
    virtual void takeCandidate(int mline, const QString &candidate) = 0;
    // The statistics come as the host's onStats.
    virtual void requestStats() = 0;
};
