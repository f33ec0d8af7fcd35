#pragma once

#include "roomcore/roomcore_global.h"

#include <QMetaType>
#include <QString>

// A local video offered for playback on the board.
class ROOMCORE_EXPORT VideoInfo
{
public:
    QString name; // shown to the user
    QString remoteUrl;
    QString extra; // passed on to startVideo
    QString localPath; // may be empty or missing
};

Q_DECLARE_METATYPE(VideoInfo)
