/*
 * Holds one colour and fills its whole area with it; setting a colour schedules the repaint.
 */
#include "BaseWidgets/dcolorwidget.h"

#include <QPainter>

DColorWidget::DColorWidget(QRgb rgb, QWidget *parent)
    : QWidget(parent)
    , m_color(qRed(rgb), qGreen(rgb), qBlue(rgb))
{ }

DColorWidget::DColorWidget(const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
{ }

void DColorWidget::setColor(QRgb rgb)
{
    // Taking only the three channels makes the colour opaque; the QColor overload keeps its alpha.
    setColor(QColor(qRed(rgb), qGreen(rgb), qBlue(rgb)));
}

void DColorWidget::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void DColorWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.fillRect(rect(), m_color);
}
