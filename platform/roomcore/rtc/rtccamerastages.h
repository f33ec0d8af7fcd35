#pragma once

#include <QImage>
#include <QRectF>
#include <QString>
#include <QVector>

// The media plug-ins on the own camera's frames, as the RTC SDK runs them: face detection,
// the beauty effects with the class's template, denoise.  Made, used and ended on one
// thread, the camera road's, which holds the plug-ins' GL context.  A plug-in that is
// missing or fails is left out (the reason logged once) and its step passes the frame as
// it came: the road never stops for a plug-in.
class RtcCameraStages
{
public:
    virtual ~RtcCameraStages() = default;

    // The template folder (holding "description.json") the beauty effects render; empty
    // for none.  false with the reason when the template does not load (then no effect is
    // applied until another one loads).
    virtual bool setEffectTemplate(const QString &folder, QString *error) = 0;
    // The faces of frame, each box a share of the frame's size; false where no face
    // detection works here.  The faces found go to the beauty effects of the next
    // applyEffects.
    virtual bool detectFaces(const QImage &frame, QVector<QRectF> *faces) = 0;
    // Whether the template in use draws on faces (its description says so): face
    // detection runs for it.
    virtual bool effectsNeedFaces() const = 0;
    // The frame through the beauty effects; the frame itself without a template.
    virtual QImage applyEffects(const QImage &frame) = 0;
    // The frame through denoise.
    virtual QImage denoise(const QImage &frame) = 0;
};
