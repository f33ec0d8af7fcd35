#include "Canvas/menuframe.h"

#include "app/Controls/dpiutil.h"

#include <QFile>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QLayout>
#include <QWidget>

namespace MenuFrame {

void apply(QWidget *menu, QLayout *outer, QFrame *frame, const char *qssPath)
{
    const double s = DpiUtil::factor();
    menu->setAttribute(Qt::WA_TranslucentBackground);
    if (menu->parentWidget()) {
        menu->setWindowFlags(Qt::FramelessWindowHint);
    } else {
        menu->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
        menu->setAttribute(Qt::WA_MacAlwaysShowToolWindow);
    }
    outer->setContentsMargins(0, 0, 0, int(6 * s));
    auto *shadow = new QGraphicsDropShadowEffect(frame);
    shadow->setOffset(0, 2 * s);
    shadow->setColor(QColor(0, 0, 0, int(0.1 * 255)));
    shadow->setBlurRadius(10 * s);
    frame->setGraphicsEffect(shadow);
    QFile qss(QString::fromLatin1(qssPath));
    if (qss.open(QIODevice::ReadOnly))
        menu->setStyleSheet(scaleStyleSheet(QString::fromUtf8(qss.readAll())));
}

} // namespace MenuFrame
