#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>

// Makes pen and touch input act as the left mouse button everywhere in the client. Windows
// delivers them as pointer messages that are rewritten into mouse messages; on X11 Qt
// already turns pen and touch into mouse events, so the filter lets every event through.
class NativeEventFilter : public QAbstractNativeEventFilter
{
public:
    // What a pointer message becomes.
    struct PointerMapping
    {
        bool handled = false; // the filter answers true: Qt never sees the message
        quint32 mouseMessage = 0; // posted to the same window; 0 when swallowed
        quint32 keyState = 0; // MK_LBUTTON (1) or 0
    };

    // The table the Windows build applies to each message (pen and touch as the left button).
    static PointerMapping mapPointerMessage(quint32 message, quint64 wParam);

    bool nativeEventFilter(const QByteArray &eventType, void *message, long *result) override;
};
