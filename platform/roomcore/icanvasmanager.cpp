#include "icanvasmanager.h"

ICanvasManager::ICanvasManager(const QString &topic)
    : RoomManagerBase(topic)
{ }

void ICanvasManager::syncBoard()
{
    journal("syncBoard");
    m_boardSyncing = true;
}

void ICanvasManager::stopBoard()
{
    journal("stopBoard");
    m_boardSyncing = false;
}

void ICanvasManager::clearAllBoard()
{
    journal("clearAllBoard");
    publish(QStringLiteral("clear"), { { QStringLiteral("page"), -1 } });
}

void ICanvasManager::clearBoard(int page)
{
    journal("clearBoard", { page });
    publish(QStringLiteral("clear"), { { QStringLiteral("page"), page } });
}

void ICanvasManager::onSyncMessage(const SyncMessage &message)
{
    if (message.type == QLatin1String("clear"))
        emit onClearBoard(message.body.value(QStringLiteral("page")).toInt(-1));
}

void ICanvasManager::resetState()
{
    m_boardSyncing = false;
}
