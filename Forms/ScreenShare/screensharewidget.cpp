#include "Forms/ScreenShare/screensharewidget.h"

ScreenShareWidget::ScreenShareWidget(QWidget *parent)
    : QWidget(parent)
{ }

void ScreenShareWidget::startRender()
{
    m_rendering = true;
}

void ScreenShareWidget::stopRender()
{
    m_rendering = false;
}
