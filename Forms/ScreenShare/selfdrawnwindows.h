#pragma once

#include <QVector>

#include <functional>
#include <qwindowdefs.h>

class QPainter;

// Windows of this program whose picture the screen capture draws from the program's own
// drawing instead of copying what the window system keeps of them.  Without a compositing
// manager the share overlay, while the teacher draws, shows under its canvas a still
// picture of what it covers; pasted into the shared picture, that still would hide the
// live programs under his marks.  Main thread only.
class SelfDrawnWindows
{
public:
    // Paints what the window shows of its own (transparent elsewhere) at its size in
    // device pixels, from (0, 0), over what lies beneath it.
    using Painter = std::function<void(QPainter *painter)>;

    // Replaces the window's painter, if it had one.
    static void set(WId window, Painter painter);
    static void remove(WId window);
    // An empty function for a window that has none.
    static Painter painterOf(WId window);
    // The windows that have a painter.
    static QVector<WId> windows();
};
