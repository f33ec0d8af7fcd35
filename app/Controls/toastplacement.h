#pragma once

#include <QString>

class QWidget;
class TToast;

// Toasts placed over the board of the classroom window (or a widget the caller names),
// or centred on the primary screen while that window is hidden. A null reference means
// the "board" inside "ClassRoomWidget". plainWindow gives the toast ordinary top-level
// window flags in place of a tool window.

TToast *showToast(const QString &text, QWidget *reference = nullptr, bool plainWindow = false);
// Placed at (x, y) from the reference widget's top-left corner.
TToast *showCompactToast(const QString &text, int x, int y, QWidget *reference = nullptr,
                         bool plainWindow = false);
// Centred horizontally on widget, yOffset (96-dpi pixels) below its top.
void showToastOverWidget(const QString &text, int yOffset, QWidget *widget,
                         bool plainWindow = false);
// A warning pill 40 pixels below the reference widget's top; hides itself.
void showQToast(const QString &text, QWidget *reference = nullptr);
// The one network-state pill of the process, shown until hidden with show false.
void showNetworkToast(const QString &text, bool show);
