/*
 * Keeps at most one encoder for each of the two pictures and feeds camera frames to those that are
 * wanted. encoder() makes and starts an encoder on demand with m_mutex held; sendFrame() picks the
 * wanted ones under the same mutex, then scales and encodes outside it, so a slow encode does not
 * hold up a connection asking for its encoder.
 */
#include "rtcsharedvideo.h"

#include "rtcmediamodule.h"
#include "rtcvideoencoderbackend.h"

#include <QDebug>

RtcSharedVideo::RtcSharedVideo(const Picture &big, const Picture &small)
    : m_pictures { big, small }
{ }

RtcSharedVideo::RtcSharedVideo(const RtcMediaPeer::Config &config)
    : RtcSharedVideo(
        Picture { config.videoSize, config.framesPerSecond, config.videoBitrateKbps },
        Picture { config.smallVideoSize, config.framesPerSecond, config.smallVideoBitrateKbps })
{ }

// The encoders stop (and join their threads) before the pictures they read go.
RtcSharedVideo::~RtcSharedVideo() = default;

int RtcSharedVideo::indexOf(RtcMediaPeer::Stream stream)
{
    return stream == RtcMediaPeer::Stream::Big ? 0 : 1;
}

RtcSharedVideo::Picture RtcSharedVideo::picture(RtcMediaPeer::Stream stream) const
{
    return m_pictures[indexOf(stream)];
}

RtcVideoEncoderBackend *RtcSharedVideo::encoder(RtcMediaPeer::Stream stream)
{
    const int index = indexOf(stream);
    std::lock_guard<std::mutex> guard(m_mutex);
    // A refusal is remembered, so later calls answer null at once instead of trying to make the
    // encoder again.
    if (m_encoders[index] || m_refused[index])
        return m_encoders[index].get();
    const Picture &picture = m_pictures[index];
    std::unique_ptr<RtcVideoEncoderBackend> made = RtcMediaModule::shared().makeVideoEncoder(
        picture.size, picture.framesPerSecond, picture.bitrateKbps);
    // Stored only after start() succeeded, so sendFrame() does not meet an unstarted encoder. The
    // lock is held throughout, so two connections asking at once share one encoder.
    if (!made || !made->start()) {
        qWarning() << "media: no encoder for the picture at" << picture.size;
        m_refused[index] = true;
        return nullptr;
    }
    m_encoders[index] = std::move(made);
    return m_encoders[index].get();
}

void RtcSharedVideo::sendFrame(const QImage &frame)
{
    if (frame.isNull())
        return;
    RtcVideoEncoderBackend *wanted[2] = {};
    {
        // Made encoders stay to the end: they are used outside the lock.
        std::lock_guard<std::mutex> guard(m_mutex);
        for (int index = 0; index < 2; ++index) {
            if (m_encoders[index] && m_encoders[index]->isWanted())
                wanted[index] = m_encoders[index].get();
        }
    }
    for (int index = 0; index < 2; ++index) {
        if (!wanted[index])
            continue;
        const QSize size = m_pictures[index].size;
        // The proportions are not kept: a 640x480 frame for a 320x180 picture is squeezed, not
        // cropped.
        QImage picture = frame.size() == size
            ? frame
            : frame.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        if (picture.format() != QImage::Format_RGB32)
            picture = picture.convertToFormat(QImage::Format_RGB32);
        wanted[index]->sendFrame(picture);
    }
}
