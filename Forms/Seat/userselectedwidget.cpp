/*
 * Strokes a rounded outline without a fill along the widget's own edge, in the colour and pen
 * width given at construction, and lets mouse events through to whatever lies beneath.
 */
#include "Forms/Seat/userselectedwidget.h"

#include "app/Controls/dpiutil.h"

#include <QPainter>
#include <QPen>

UserSelectedWidget::UserSelectedWidget(QWidget *parent, const QColor &color, int penWidth)
    : QWidget(parent)
    , m_color(color)
    , m_penWidth(penWidth)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void UserSelectedWidget::paintEvent(QPaintEvent *)
{
    const double factor = DpiUtil::factor() > 0 ? DpiUtil::factor() : 1.0;
    // Only the corner radius follows the DPI factor; the pen width is used as it was given.
    const qreal radius = 16 * factor;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(m_color, m_penWidth));
    painter.drawRoundedRect(rect(), radius, radius);
}
