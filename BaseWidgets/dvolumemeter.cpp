/*
 * Fills its whole rectangle with one colour, so its size alone shows the level.
 */
#include "BaseWidgets/dvolumemeter.h"

#include <QPainter>

DVolumeMeter::DVolumeMeter(QWidget *parent)
    : QWidget(parent)
    , m_color(255, 0, 0)
{ }

void DVolumeMeter::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.fillRect(rect(), m_color);
}
