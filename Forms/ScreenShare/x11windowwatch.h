#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <qwindowdefs.h>

// Follows one top-level window of any program: reports when it moves, changes size, is
// shown, hidden or destroyed (the window itself and the frame the window manager puts it
// in).
class X11WindowWatch : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    explicit X11WindowWatch(QObject *parent = nullptr);
    ~X11WindowWatch() override;

    // Starts following the window (0 stops); the previous one is let go.
    void watch(WId window);
    WId window() const { return m_window; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, long *result) override;

signals:
    void sigChanged(WId window);

private:
    void select(WId window, bool on);

    WId m_window = 0;
    WId m_frame = 0;
};
