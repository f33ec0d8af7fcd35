#pragma once

#include "roomcore/roomcore_global.h"

#include <QMetaType>
#include <QString>

// A camera, microphone or speaker as the engine lists it.
class ROOMCORE_EXPORT RtcDeviceInfo
{
public:
    QString name; // shown to the user
    QString id; // what select* take
    QString engineData; // engine-private
    QString reserved;
};

Q_DECLARE_METATYPE(RtcDeviceInfo)
