#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"

#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QVector>
#include <QString>

// The virtual background of the local camera: none, the camera's own picture blurred, or a
// picture.  The person is kept where the camera road's face detection finds them (each
// face and the shoulders and body below it); the background shows around them.
// RtcEngineManager holds the one wrapper and hands its choice to the camera road.
class ROOMCORE_EXPORT MattingWrapper : public RoomManagerBase
{
    Q_OBJECT
public:
    enum Type { NoBackground = 0, Blur = 1, Picture = 2 };

    MattingWrapper();

    // The choice in effect: a type outside 0..2, or a picture that cannot be read, is
    // none.
    Type mattingType() const { return m_type; }
    QString mattingName() const { return m_name; }
    QString mattingImage() const { return m_image; }

    // The picture of the choice in effect (null but for Picture).
    QImage mattingPicture() const { return m_picture; }

    // The frame with the background given (type Blur ignores the picture): person keeps the
    // camera's picture, the rest is the blurred frame or the picture, scaled to cover the
    // frame and cut equally from both sides.
    static QImage compose(const QImage &frame, Type type, const QImage &picture,
                          const QPainterPath &person);
    // Where the people of faces are in a frame of size (boxes as shares of the frame):
    // each head, a little larger than its face, and the shoulders and body below it down
    // to the bottom.  Empty for no face.
    static QPainterPath personShape(const QVector<QRectF> &faces, const QSize &size);
    // Where someone facing the camera sits when nothing finds the face: the middle.
    static QPainterPath centredPerson(const QSize &size);

    void resetState() override;

public slots:
    void onMattingSelect(int mattingType, const QString &mattingName, const QString &mattingImage);

signals:
    void mattingChanged();

private:
    Type m_type = NoBackground;
    QString m_name;
    QString m_image;
    QImage m_picture;
};
