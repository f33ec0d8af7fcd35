#pragma once

#include <QImage>
#include <QString>
#include <QtGlobal>

// The encoder of a class recording: pictures and sound in, one file out.  Made by the media
// module (RtcMediaModule::makeRecorder) for one file; the encoding runs on the encoder's own
// threads, so the pushes return at once.  Pushes and the failure question may come from
// any thread; finish only once, from a thread that may wait.
class RtcRecorderBackend
{
public:
    virtual ~RtcRecorderBackend() = default;

    // Opens the file and readies the encoders; false, with the reason, when it cannot.
    virtual bool start(QString *why) = 0;
    // A picture (32-bit pixels, the recording's size) shown from timeNs on, the time
    // counted from the start of the recording.
    virtual void pushPicture(const QImage &picture, qint64 timeNs) = 0;
    // Sound, 16-bit mono samples at kRtcTestSampleRateHz, the first heard at timeNs.
    virtual void pushSound(const qint16 *samples, int count, qint64 timeNs) = 0;
    // Whether the encoding has failed (a write refused, the disk full); the reason in why.
    virtual bool hasFailed(QString *why) const = 0;
    // Ends the streams and waits until the file is whole (true) or the encoding failed
    // (false, with the reason).  The file is closed either way.
    virtual bool finish(QString *why) = 0;
};
