#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/rtcmediapeer.h"

#include <QImage>
#include <QSize>

#include <memory>
#include <mutex>

class RtcVideoEncoderBackend;

// A member's camera encoded once for all its connections: one encoder for the big picture
// and one for the small one, each made when a connection first sends that picture and fed
// only while one does, so that a picture costs the same to one receiver as to six.  Each
// connection (the media module's backend) takes the encoded frames of the picture its
// receiver asked for, and asks for a key frame when it joins or switches pictures, or its
// receiver lost one.  Both pictures go at the rate their size is configured with, the same
// for every receiver.
class ROOMCORE_EXPORT RtcSharedVideo
{
public:
    struct Picture
    {
        QSize size;
        int framesPerSecond = 15;
        int bitrateKbps = 600;
    };

    RtcSharedVideo(const Picture &big, const Picture &small);
    // The big and small pictures of a connection's configuration.
    explicit RtcSharedVideo(const RtcMediaPeer::Config &config);
    ~RtcSharedVideo();

    RtcSharedVideo(const RtcSharedVideo &) = delete;
    RtcSharedVideo &operator=(const RtcSharedVideo &) = delete;

    Picture picture(RtcMediaPeer::Stream stream) const;
    // The next camera picture, from any thread: scaled once to each picture a connection
    // sends, and encoded once for all of them.
    void sendFrame(const QImage &frame);
    // The picture's encoder, made and started at the first call (from any thread); null
    // when the media module cannot make one, then and at every later call.
    RtcVideoEncoderBackend *encoder(RtcMediaPeer::Stream stream);

private:
    static int indexOf(RtcMediaPeer::Stream stream);

    const Picture m_pictures[2];
    std::mutex m_mutex;
    std::unique_ptr<RtcVideoEncoderBackend> m_encoders[2];
    bool m_refused[2] = {};
};
