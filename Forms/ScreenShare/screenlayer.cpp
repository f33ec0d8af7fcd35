#include "Forms/ScreenShare/screenlayer.h"

#include "roomcore/roomstatusmanager.h"

ScreenLayer::ScreenLayer(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("screenlayer"));
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
}

void ScreenLayer::showLayer() { }

void ScreenLayer::stopShare()
{
    RoomStatusManager::instance()->stopScreenShareMode();
}

void ScreenLayer::updateExcludeWindows() { }
