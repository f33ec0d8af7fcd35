/*
 * Gives a menu its frameless look: window flags, bottom margin, drop shadow and scaled style
 * sheet. Call it before showing the menu, since changing window flags hides a visible widget.
 */
#include "Canvas/menuframe.h"

#include "app/Controls/dpiutil.h"
#include "app/Controls/roundedpopup.h"

#include <QFile>
#include <QFrame>
#include "app/Controls/dropshadow.h"
#include <QLayout>
#include <QWidget>

namespace {
constexpr int kCornerRadius = 8; // as the menus' style sheets draw their frames
} // namespace

namespace MenuFrame {

void apply(QWidget *menu, QLayout *outer, QFrame *frame, const char *qssPath)
{
    const double s = DpiUtil::factor();
    // With a parent the menu stays a child widget inside it; without one it becomes a tooltip-type
    // window of its own.
    if (menu->parentWidget()) {
        menu->setAttribute(Qt::WA_TranslucentBackground);
        menu->setWindowFlags(Qt::FramelessWindowHint);
    } else {
        menu->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
        menu->setAttribute(Qt::WA_MacAlwaysShowToolWindow);
        RoundedPopup::install(menu, frame, int(kCornerRadius * s));
    }
    // Leaves room below the frame for the shadow, which is shifted down by 2.
    outer->setContentsMargins(0, 0, 0, int(6 * s));
    addDropShadow(frame, QPointF(0, 2), QColor(0, 0, 0, int(0.1 * 255)), 10);
    QFile qss(QString::fromLatin1(qssPath));
    if (qss.open(QIODevice::ReadOnly))
        menu->setStyleSheet(scaleStyleSheet(QString::fromUtf8(qss.readAll())));
}

} // namespace MenuFrame
