#pragma once

#include <functional>

class QObject;
class QWidget;

// Work that the user does not see at once waits until a window has shown its first
// picture, so the window appears sooner.  The work runs from the event loop right after
// the first paint of the window that holds `widget`; at once when that window is not
// shown (nothing to wait for) or is on the screen already; and at the latest after
// kFirstPaintPatienceMs, for a window that is never exposed (minimised, covered).  It is
// dropped when `context` goes first.
constexpr int kFirstPaintPatienceMs = 2000;
void runAfterFirstPaint(QWidget *widget, QObject *context, std::function<void()> work);

// The same for a part of a window that is yet to be drawn (a panel shown inside a window
// already on the screen): the work runs right after the next paint of `widget` itself; at
// once when its window is not shown; at the latest after kFirstPaintPatienceMs.
void runAfterNextPaint(QWidget *widget, QObject *context, std::function<void()> work);
