/*
 * Turns Qt's enter and leave events into one signal, then lets the base label handle the event.
 */
#include "Forms/ClassRoom/networklabel.h"

NetworkLabel::NetworkLabel(QWidget *parent)
    : TLabel(parent)
{
    setMouseTracking(true);
}

void NetworkLabel::enterEvent(QEvent *event)
{
    emit sigMouseEnterEvent(true);
    TLabel::enterEvent(event);
}

void NetworkLabel::leaveEvent(QEvent *event)
{
    emit sigMouseEnterEvent(false);
    TLabel::leaveEvent(event);
}
