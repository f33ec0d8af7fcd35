#pragma once

#include <QRect>
#include <qwindowdefs.h>

#include <memory>
#include <vector>

class DesktopFrame;
class X11ScreenComposer;

// Copies a region of the X screen into a frame with some windows left out: while one of
// them is shown over the region, the picture is rebuilt from the off-screen contents of
// the top-level windows (Composite extension) in their stacking order without them;
// otherwise the screen's pixels are copied as they are.  Windows of this program that
// paint their own picture for it (SelfDrawnWindows) are composed the same way, painted
// by their program where they show.  The plain copy is used
// throughout when the user chose it, when the server has no Composite extension, or after
// composing failed once; it cannot leave windows out.  The screen share's capturer and the
// engine's screen capture both copy through it.
class X11RegionCapture
{
public:
    X11RegionCapture();
    ~X11RegionCapture();

    X11RegionCapture(const X11RegionCapture &) = delete;
    X11RegionCapture &operator=(const X11RegionCapture &) = delete;

    // A capture begins: with composing allowed (plainOnly false) the windows keep their
    // whole content off screen from now on, so that whatever a left-out window covers is
    // there to show.  end() lets them go.
    void begin(bool plainOnly);
    void end();
    // `excluded` holds windows of any program (their frames are found here).  False when
    // the region cannot be copied.
    bool copy(const QRect &region, const std::vector<WId> &excluded, DesktopFrame *frame);

private:
    std::unique_ptr<X11ScreenComposer> m_composer;
    bool m_composerReady = false;
    bool m_composerUsable = true;
    bool m_plainOnly = false;
};
