/*
 * Builds the one random-select manager on first use and journals its syncInfo() calls.
 */
#include "randomselectmanager.h"

RandomSelectManager *RandomSelectManager::instance()
{
    static RandomSelectManager manager;
    return &manager;
}

RandomSelectManager::RandomSelectManager()
    : RoomManagerBase(QStringLiteral("randomselect"))
{ }

void RandomSelectManager::syncInfo()
{
    journal("syncInfo");
}
