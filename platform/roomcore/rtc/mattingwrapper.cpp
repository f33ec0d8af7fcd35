/*
 * Holds the chosen virtual background and paints it around the person in a camera frame.
 * onMattingSelect turns a request into the choice in effect, reads the picture from disk once and
 * then emits mattingChanged, while resetState goes back to no background. The drawing functions
 * are static and use none of that state: personShape or centredPerson gives an outline in frame
 * pixels, and compose takes it with the frame, the type and the picture.
 */
#include "mattingwrapper.h"

#include <QDebug>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// A 640x480 frame shrinks to 80x60 and is stretched back. The 1x1 minimum matters for tiny frames,
// as scaling to an empty size would give a null image.
QImage blurred(const QImage &frame)
{
    // Down to an eighth and back up again, both smooth: soft enough to hide the room.
    const QSize small = (frame.size() / 8).expandedTo(QSize(1, 1));
    return frame.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .scaled(frame.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Scales until both sides are covered, then cuts the excess evenly: a 640x480 picture for a
// 1280x720 frame becomes 1280x960 and loses 120 rows at the top and 120 at the bottom.
QImage covering(const QImage &picture, const QSize &size)
{
    const QImage scaled
        = picture.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return scaled.copy((scaled.width() - size.width()) / 2, (scaled.height() - size.height()) / 2,
                       size.width(), size.height());
}

} // namespace

MattingWrapper::MattingWrapper() = default;

QPainterPath MattingWrapper::centredPerson(const QSize &size)
{
    QPainterPath path;
    const qreal w = size.width();
    const qreal h = size.height();
    // The ellipse runs past the bottom edge, so the body does not taper off inside the picture: at
    // 720 rows it spans 86.4 to 806.4.
    path.addEllipse(QRectF(w * 0.28, h * 0.12, w * 0.44, h * 1.0));
    return path;
}

QPainterPath MattingWrapper::personShape(const QVector<QRectF> &faces, const QSize &size)
{
    QPainterPath person;
    // Head, neck and body overlap, and so may several people; the default odd-even fill would
    // leave holes where they do.
    person.setFillRule(Qt::WindingFill);
    const qreal w = size.width();
    const qreal h = size.height();
    for (const QRectF &share : faces) {
        const QRectF face(share.x() * w, share.y() * h, share.width() * w, share.height() * h);
        if (face.isEmpty())
            continue;
        // The head: the face box with the hair above and the ears beside it.
        const QRectF head = face.adjusted(-face.width() * 0.2, -face.height() * 0.45,
                                          face.width() * 0.2, face.height() * 0.1);
        person.addEllipse(head);
        // The neck, then the shoulders and body: some three faces wide, to the bottom.
        const qreal neckTop = face.bottom() - face.height() * 0.1;
        person.addRect(QRectF(face.center().x() - face.width() * 0.3, neckTop, face.width() * 0.6,
                              face.height() * 0.6));
        const qreal shoulders = face.bottom() + face.height() * 0.35;
        const qreal bodyWidth = face.width() * 3.0;
        // The body reaches one face height below the frame, which puts its rounded lower corners
        // out of sight. For a 100x100 face ending at row 300 of 720, it starts at 335 and is 485
        // high, ending at 820.
        const QRectF body(face.center().x() - bodyWidth / 2, shoulders, bodyWidth,
                          std::max<qreal>(h - shoulders, 0) + face.height());
        person.addRoundedRect(body, face.width() * 0.6, face.width() * 0.6);
    }
    return person;
}

QImage MattingWrapper::compose(const QImage &frame, Type type, const QImage &picture,
                               const QPainterPath &person)
{
    if (frame.isNull() || type == NoBackground || (type == Picture && picture.isNull()))
        return frame;
    QImage out = type == Blur ? blurred(frame) : covering(picture, frame.size());
    // RGB32 gives the painter an opaque image it can draw on whatever format the picture file had;
    // QPainter cannot paint on indexed images.
    out = out.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    // With an empty outline the result is background alone.
    if (!person.isEmpty()) {
        painter.setClipPath(person);
        painter.drawImage(0, 0, frame);
    }
    painter.end();
    return out;
}

void MattingWrapper::onMattingSelect(int mattingType, const QString &mattingName,
                                     const QString &mattingImage)
{
    journal("onMattingSelect", mattingType, mattingName, mattingImage);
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
        // An unreadable picture leaves type at NoBackground, so it replaces the earlier choice
        // instead of keeping it.
        if (picture.isNull())
            qWarning() << "MattingWrapper: background picture cannot be read:" << mattingImage;
        else
            type = Picture;
        break;
    default:
        qWarning() << "MattingWrapper: unknown background type" << mattingType;
        break;
    }
    // All four fields are set before the signal, so a directly connected slot reads one consistent
    // choice.
    m_type = type;
    m_name = type == NoBackground ? QString() : mattingName;
    m_image = type == Picture ? mattingImage : QString();
    m_picture = picture;
    emit mattingChanged();
}

// Unlike onMattingSelect, this emits no mattingChanged.
void MattingWrapper::resetState()
{
    m_type = NoBackground;
    m_name.clear();
    m_image.clear();
    m_picture = QImage();
}
