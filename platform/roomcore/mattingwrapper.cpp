/*
 * Puts a virtual background around the middle of a camera frame. onMattingSelect checks the choice
 * and loads its picture, frameFilter packs both into a function, and compose does the painting for
 * each frame. A filter keeps the choice it was made with, so a new one has to be fetched after
 * mattingChanged.
 */
#include "mattingwrapper.h"

#include <QDebug>
#include <QPainter>
#include <QPainterPath>

namespace {

// The member's place in a frame of that size.
QPainterPath memberOval(const QSize &size)
{
    // For a 640x480 frame the oval is about 282 wide from x = 179, and runs from y = 58 to 538. It
    // passes the lower edge on purpose of its height, so the body is cut by the frame and not by
    // the curve.
    QPainterPath path;
    const qreal w = size.width();
    const qreal h = size.height();
    path.addEllipse(QRectF(w * 0.28, h * 0.12, w * 0.44, h * 1.0));
    return path;
}

QImage blurred(const QImage &frame)
{
    // Down to an eighth and back up again, both smooth: soft enough to hide the room.
    const QSize small = (frame.size() / 8).expandedTo(QSize(1, 1));
    // The lower bound of 1x1 matters for tiny frames: scaling to a size of 0 would give a null
    // image.
    return frame.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .scaled(frame.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// A 1000x500 picture for a 640x480 frame is scaled to 960x480, then cut from x = 160 to 640 wide.
QImage covering(const QImage &picture, const QSize &size)
{
    const QImage scaled
        = picture.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return scaled.copy((scaled.width() - size.width()) / 2, (scaled.height() - size.height()) / 2,
                       size.width(), size.height());
}

} // namespace

MattingWrapper::MattingWrapper() = default;

RtcVideoProcessor::FrameFilter MattingWrapper::frameFilter() const
{
    if (m_type == NoBackground)
        return nullptr;
    const Type type = m_type;
    const QImage picture = m_picture;
    // Captures copies and not the wrapper, so a later choice or the wrapper's end does not affect
    // a filter in use.
    return [type, picture](const QImage &frame) {
        return compose(frame, type, picture);
    };
}

QImage MattingWrapper::compose(const QImage &frame, Type type, const QImage &picture)
{
    if (frame.isNull() || type == NoBackground || (type == Picture && picture.isNull()))
        return frame;
    QImage out = type == Blur ? blurred(frame) : covering(picture, frame.size());
    out = out.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    // The background already fills the image; the clip lets the camera's frame through inside the
    // oval only.
    painter.setClipPath(memberOval(frame.size()));
    painter.drawImage(0, 0, frame);
    painter.end();
    return out;
}

void MattingWrapper::onMattingSelect(int mattingType, const QString &mattingName,
                                     const QString &mattingImage)
{
    journal("onMattingSelect", { mattingType, mattingName, mattingImage });
    // Stays at none unless a case below accepts the choice, so a failed one replaces the earlier
    // background.
    Type type = NoBackground;
    QImage picture;
    switch (mattingType) {
    case NoBackground:
        break;
    case Blur:
        type = Blur;
        break;
    case Picture:
        picture = QImage(mattingImage);
        if (picture.isNull())
            qWarning() << "MattingWrapper: background picture cannot be read:" << mattingImage;
        else
            type = Picture;
        break;
    default:
        qWarning() << "MattingWrapper: unknown background type" << mattingType;
        break;
    }
    m_type = type;
    // Name and path are kept only for a choice that took effect.
    m_name = type == NoBackground ? QString() : mattingName;
    m_image = type == Picture ? mattingImage : QString();
    m_picture = picture;
    emit mattingChanged();
}

void MattingWrapper::resetState()
{
    m_type = NoBackground;
    m_name.clear();
    m_image.clear();
    m_picture = QImage();
}
