#pragma once

class QFrame;
class QLayout;
class QWidget;

// The common frame of the tool bar's pop-ups: translucent, frameless child of its parent
// (a frameless tool-tip window without one), room for the shadow under the frame, the
// shadow itself and the menu's style sheet rescaled to the screen.
namespace MenuFrame {
void apply(QWidget *menu, QLayout *outer, QFrame *frame, const char *qssPath);
}
