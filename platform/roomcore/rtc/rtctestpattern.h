#pragma once

#include "roomcore/roomcore_global.h"

#include <QImage>
#include <QSize>
#include <QString>

// The size the engine's pictures have unless one is asked for.
inline constexpr QSize kRtcTestPatternSize(640, 360);

// The picture the engine sends for a member without a real camera: colour bars, a bar
// that moves with the frame number and, in a band across the top third, the member's
// name (the bottom of a seat tile carries the tile's own name strip).  Without a name
// there is no band and no text at all: that is the local member's own camera, which the
// tile may show mirrored.  The same name, number and size always give the same picture.
ROOMCORE_EXPORT QImage rtcTestPattern(const QString &name, quint64 frameNumber,
                                      const QSize &size = kRtcTestPatternSize);
// The name band alone, drawn once on the GUI thread: text needs the application's fonts,
// which a video thread must not touch while the application ends.  A null image for an
// empty name.
ROOMCORE_EXPORT QImage rtcTestPatternLabel(const QString &name,
                                           const QSize &size = kRtcTestPatternSize);
// The pattern with a band made by rtcTestPatternLabel (none for a null label); safe on
// any thread.
ROOMCORE_EXPORT QImage rtcTestPattern(const QImage &label, quint64 frameNumber,
                                      const QSize &size = kRtcTestPatternSize);
// The same pattern drawn over every pixel of picture (32-bit RGB; any other is left as it
// is), at the picture's own size; safe on any thread.
ROOMCORE_EXPORT void rtcDrawTestPattern(QImage &picture, const QImage &label, quint64 frameNumber);
