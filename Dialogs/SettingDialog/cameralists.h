#pragma once

#include "roomcore/rtcdeviceinfo.h"

#include <QString>
#include <QVector>

#include <functional>

// What the settings' two camera lists offer and which entry each shows, from the cameras
// the engine lists (at least one) and the cameras chosen last.  A teacher's main list never
// offers the camera chosen for the second list, and the second list never the main one.
struct CameraLists
{
    // The item data of the second camera while there is no second camera to choose.
    static const QString kNoMinor; // "disable"

    QString last; // the main camera to show (empty: switched off)
    QString lastMinor; // the second camera to show
    QVector<RtcDeviceInfo> main; // in the engine's order
    QVector<RtcDeviceInfo> minor; // the teacher's second-camera list, in the engine's order

    // `gone` answers whether a camera id no longer names a present camera (the engine's
    // isDeviceCameraChanged).  With one camera it is the main one and there is no second;
    // with more, a main camera that is gone is replaced by the first camera that is not the
    // second one, and a second camera that is gone by the first that is not the main one.
    static CameraLists choose(const QVector<RtcDeviceInfo> &cameras, const QString &last,
                              const QString &lastMinor, bool teacher,
                              const std::function<bool(const QString &)> &gone);
};
