#pragma once

#include <qwindowdefs.h>

#include <vector>

class DesktopFrame;
class DesktopListener;
class QScreen;

// A screen capturer as the screen-share overlay drives it.
class DesktopCapturer
{
public:
    virtual ~DesktopCapturer() = default;

    // The listener is not owned.
    virtual void start(DesktopListener *listener) = 0;
    virtual void stop() { }
    // A whole screen (a null screen is the primary one) or one window.
    virtual void selectTarget(bool isScreen, WId window, QScreen *screen)
    {
        Q_UNUSED(isScreen)
        Q_UNUSED(window)
        Q_UNUSED(screen)
    }
    // The current picture or null.  The frame stays the capturer's and is valid until the
    // next capture, selectTarget or display change.
    virtual DesktopFrame *capture() = 0;
    // The windows to leave out of the picture; the caller keeps the vector.
    virtual void setExcludeWindows(const std::vector<WId> &windows) = 0;
};
