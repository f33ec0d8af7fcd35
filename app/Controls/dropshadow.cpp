/*
 * Builds the shadow effect and its colour; at a factor of 0, before DpiUtil::init(), offset and
 * blur would both be 0.
 */
#include "app/Controls/dropshadow.h"

#include "app/Controls/dpiutil.h"

#include <QGraphicsDropShadowEffect>
#include <QWidget>

void addDropShadow(QWidget *target, const QPointF &offset, const QColor &color, qreal blur)
{
    const qreal s = DpiUtil::factor();
    auto *shadow = new QGraphicsDropShadowEffect(target);
    shadow->setOffset(offset * s);
    shadow->setColor(color);
    shadow->setBlurRadius(blur * s);
    // The widget takes ownership of the effect and deletes the one it had before.
    target->setGraphicsEffect(shadow);
}

QColor cardShadowColor(qreal alpha)
{
    QColor color(51, 51, 51);
    color.setAlphaF(alpha);
    return color;
}
