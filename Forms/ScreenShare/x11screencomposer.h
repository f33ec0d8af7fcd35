#pragma once

#include <QHash>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <qwindowdefs.h>

#include <functional>

class DesktopFrame;
class QPainter;

// Copies a region of the X screen into a frame.  The plain copy takes the screen's pixels
// as they are; the composed copy rebuilds the region from the off-screen contents of the
// top-level windows (Composite extension), bottom to top, leaving some windows out, so
// that what lies under a left-out window shows instead of it, and drawing some windows
// from what their program paints instead of from their contents.
class X11ScreenComposer
{
public:
    // A window whose picture its program paints: at its origin (root coordinates), in
    // device pixels, over what lies beneath it.
    struct DrawnWindow
    {
        QPoint origin;
        std::function<void(QPainter *painter)> paint;
    };
    // By the root child that holds the window.
    using DrawnWindows = QHash<WId, DrawnWindow>;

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
    // `excluded` holds root children (window-manager frames or the windows themselves),
    // and so does `drawn`, whose windows are painted where the server shows them.  False
    // when the windows cannot be composed; then nothing is copied.
    bool copyComposed(const QRect &region, const QSet<WId> &excluded, const DrawnWindows &drawn,
                      DesktopFrame *frame);
    // Whether any of the root children is shown over the region.
    bool anyShownOver(const QRect &region, const QSet<WId> &windows);

private:
    bool m_redirected = false;
};
