/*
 * Emits clicked() when any mouse button is released, before QWidget handles the event.
 */
#include "app/Controls/twidget.h"

TWidget::TWidget(QWidget *parent, Qt::WindowFlags flags)
    : TScaled<QWidget>(parent, flags)
{ }

void TWidget::mouseReleaseEvent(QMouseEvent *event)
{
    emit clicked();
    QWidget::mouseReleaseEvent(event);
}
