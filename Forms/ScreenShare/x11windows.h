#pragma once

#include <QRect>
#include <QVector>
#include <qwindowdefs.h>

// Questions about top-level windows of the X server the application runs on, for the
// screen capture.  On another platform every answer is empty or false.
namespace X11Windows {

bool available();
// The window's rectangle in root (global) coordinates; a null rectangle when it cannot
// be read (the window is gone).
QRect windowRect(WId window);
// Mapped and viewable, and not minimised by the window manager.
bool isShown(WId window);
// Raises the window above the ordinary windows and asks the window manager to activate
// it; windows that stay on top (pop-ups, the share's overlay and bar) stay over it.  Never
// moves or resizes it.
void raise(WId window);
// The child of the root window that holds the window (its window-manager frame, or
// itself); 0 when the window is gone.
WId topLevelOf(WId window);

} // namespace X11Windows
