#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"
#include "roomcore/rtcvideoprocessor.h"

#include <QImage>
#include <QString>

// The virtual background of the local camera: none, the camera's own picture blurred, or a
// picture.  Roomcore has no person detection of its own, so the member stands in an oval
// in the middle of the frame (the head and shoulders of someone facing the camera); the
// background shows around it.  RtcEngineManager holds the one wrapper and puts its filter
// on the engine's main camera whenever the choice or the engine changes.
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

    // What the camera's frames go through for the choice in effect; null for none.
    RtcVideoProcessor::FrameFilter frameFilter() const;

    // The frame with the background given (type Blur ignores the picture): the oval
    // keeps the camera's picture, the rest is the blurred frame or the picture, scaled
    // to cover the frame and cut equally from both sides.
    static QImage compose(const QImage &frame, Type type, const QImage &picture);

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
