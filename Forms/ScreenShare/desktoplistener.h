#pragma once

#include <QObject>
#include <QRect>

// What a screen capturer tells its user.  Errors arrive from the event loop, never from
// inside a capturer call, so a listener may end the share (and drop the capturer) from
// its handler; a capturer reports an error once and has stopped capturing by then.
class DesktopListener : public QObject
{
    Q_OBJECT
public:
    explicit DesktopListener(QObject *parent = nullptr);

    virtual void onCapturerStarted() { }
    // 0: the screen is gone; 1: the window is gone or hidden.
    virtual void onCapturerError(int code) { Q_UNUSED(code) }
    virtual void onCapturerEnded() { }
    // The area the capture covers now, in global screen coordinates.
    virtual void onCapturerTargetChanged(const QRect &rect) { Q_UNUSED(rect) }
};
