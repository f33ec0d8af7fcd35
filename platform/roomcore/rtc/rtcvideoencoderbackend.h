#pragma once

#include <QImage>

// What encodes one of a member's camera pictures once for every connection that sends it
// (RtcSharedVideo): the media module makes it (RtcMediaModule), and the module's
// connections take its encoded frames.  Letting it go stops its pipeline and joins its
// threads.
class RtcVideoEncoderBackend
{
public:
    virtual ~RtcVideoEncoderBackend() = default;

    // Builds and starts the pipeline; false when it cannot (and it logged why).
    virtual bool start() = 0;
    // Whether a connection takes its frames now: pictures handed over otherwise are
    // encoded for nobody.
    virtual bool isWanted() const = 0;
    // A camera picture in Format_RGB32 at the encoder's size.
    virtual void sendFrame(const QImage &picture) = 0;
    // The next picture is encoded as a key frame (a connection joined, switched pictures
    // or its receiver lost its place).
    virtual void requestKeyFrame() = 0;
};
