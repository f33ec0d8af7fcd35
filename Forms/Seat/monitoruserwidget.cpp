/*
 * Reduces a seat tile to a passive picture: camera changes pass through the base and the video
 * layer is then set back to 1, cups go straight to the status layer, and mouse and resize events
 * get QWidget's handling in place of the seat tile's.
 */
#include "Forms/Seat/monitoruserwidget.h"

#include "Forms/Seat/userstatuswidget.h"
#include "Forms/Seat/uservideowidget.h"

MonitorUserWidget::MonitorUserWidget(QWidget *parent)
    : UserWidget(parent)
{ }

void MonitorUserWidget::onCameraChanged(int state)
{
    // The camera button shows the state; the picture stays, whatever the camera says.
    UserWidget::onCameraChanged(state);
    // Has to come last, so that nothing the base call does to this layer's camera state outlasts
    // it.
    videoLayer()->setCameraState(1);
}

void MonitorUserWidget::onCupChanged(int cups)
{
    statusLayer()->setCups(cups);
}

void MonitorUserWidget::mousePressEvent(QMouseEvent *event)
{
    // QWidget's handler ignores the press, so it travels on to the parent widget.
    QWidget::mousePressEvent(event);
}

void MonitorUserWidget::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
}

void MonitorUserWidget::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
}

void MonitorUserWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
}
