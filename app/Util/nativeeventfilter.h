#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>

// Makes pen and touch input act as the left mouse button everywhere in the client. Windows
// delivers them as pointer messages that a Windows build rewrites into mouse messages; on
// X11 Qt already turns pen and touch into mouse events, so the filter lets every event
// through.
class NativeEventFilter : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, long *result) override;
};
