#pragma once

#include "roomcore/roomcore_global.h"

#include <QImage>
#include <QSize>
#include <QString>

// The picture the engine sends for a member without a real camera: colour bars, a bar
// that moves with the frame number and the member's name.  The same name, number and
// size always give the same picture.
ROOMCORE_EXPORT QImage rtcTestPattern(const QString &name, quint64 frameNumber,
                                      const QSize &size = QSize(640, 360));
