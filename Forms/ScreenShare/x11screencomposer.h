#pragma once

#include <QRect>
#include <QSet>
#include <qwindowdefs.h>

class DesktopFrame;

// Copies a region of the X screen into a frame.  The plain copy takes the screen's pixels
// as they are; the composed copy rebuilds the region from the off-screen contents of the
// top-level windows (Composite extension), bottom to top, leaving some windows out, so
// that what lies under a left-out window shows instead of it.
class X11ScreenComposer
{
public:
    X11ScreenComposer() = default;
    ~X11ScreenComposer();

    X11ScreenComposer(const X11ScreenComposer &) = delete;
    X11ScreenComposer &operator=(const X11ScreenComposer &) = delete;

    // Whether the X server offers the Composite extension (0.2 or later).
    bool compositeAvailable();
    // Keeps the windows' contents off screen while composing (the server still shows
    // them); false when the server refuses.  release() undoes it.
    bool redirect();
    void release();

    // The frame has the region's size; false when the region lies outside the screen or
    // the server refuses the copy.
    bool copyPlain(const QRect &region, DesktopFrame *frame);
    // `excluded` holds root children (window-manager frames or the windows themselves).
    // False when the windows cannot be composed; then nothing is copied.
    bool copyComposed(const QRect &region, const QSet<WId> &excluded, DesktopFrame *frame);
    // Whether any of the root children is shown over the region.
    bool anyShownOver(const QRect &region, const QSet<WId> &excluded);

private:
    bool m_redirected = false;
};
