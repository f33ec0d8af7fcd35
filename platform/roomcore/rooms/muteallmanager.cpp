/*
 * Hands out one shared mute-all manager whose two sync calls only make a journal entry.
 */
#include "muteallmanager.h"

MuteAllManager *MuteAllManager::instance()
{
    static MuteAllManager manager;
    return &manager;
}

MuteAllManager::MuteAllManager()
    : RoomManagerBase(QStringLiteral("muteall"))
{ }

void MuteAllManager::stopSync()
{
    journal("stopSync");
}

void MuteAllManager::syncInfo()
{
    journal("syncInfo");
}
