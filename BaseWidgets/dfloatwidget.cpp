/*
 * Takes activation as it is shown and closes on losing it; closing also deletes it.
 */
#include "BaseWidgets/dfloatwidget.h"

#include <QEvent>

DFloatWidget::DFloatWidget(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
}

void DFloatWidget::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Losing activation is what closes the pop-up, so it must first have it.
    activateWindow();
}

void DFloatWidget::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        close();
    }
}
