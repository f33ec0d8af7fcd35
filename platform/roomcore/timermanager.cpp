/*
 * Enters the class timer's requests in the journal of a manager whose base is built with the name
 * "timer".
 */
#include "timermanager.h"

TimerManager *TimerManager::instance()
{
    static TimerManager manager;
    return &manager;
}

TimerManager::TimerManager()
    : RoomManagerBase(QStringLiteral("timer"))
{ }

void TimerManager::stopSync()
{
    journal("stopSync");
}

void TimerManager::syncInfo()
{
    journal("syncInfo");
}

void TimerManager::removeTimer()
{
    journal("removeTimer");
}
