/*
 * One shared manager that looks up cup counts by user id and writes its sync calls to the journal.
 */
#include "awardmanager.h"

AwardManager *AwardManager::instance()
{
    static AwardManager manager;
    return &manager;
}

AwardManager::AwardManager()
    : RoomManagerBase(QStringLiteral("award"))
{ }

void AwardManager::syncInfo()
{
    journal("syncInfo");
}

void AwardManager::stopSync()
{
    journal("stopSync");
}

int AwardManager::getUserCup(const QString &userId) const
{
    // An unknown id gives 0.
    return m_cups.value(userId);
}

void AwardManager::resetState()
{
    m_cups.clear();
    suppressCupEffect = false;
}
