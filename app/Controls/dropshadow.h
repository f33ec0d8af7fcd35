#pragma once

#include <QColor>
#include <QPointF>

class QWidget;

// Gives the widget the soft shadow the client's cards, menus and dialogs stand on.  The
// offset and the blur are in 96-dpi pixels, multiplied by DpiUtil::factor().
void addDropShadow(QWidget *target, const QPointF &offset, const QColor &color, qreal blur);

// The colour of the shadow under the client's cards (#333333) at the given opacity.
QColor cardShadowColor(qreal alpha);
