#include "Forms/Board/CenterLayer/boardcenterlayer.h"

#include <QWidget>

BoardCenterLayer::BoardCenterLayer(QWidget *board)
{
    m_timeLeftNotify = new QWidget(board);
    m_timeLeftNotify->setObjectName(QStringLiteral("timeLeftNotify"));
    m_timeLeftNotify->hide();
}

void BoardCenterLayer::startClassClock()
{
    m_clockStarted = true;
}
