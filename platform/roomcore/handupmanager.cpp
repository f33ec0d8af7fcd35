/*
 * Answers whether a user's hand is raised from the set one shared manager holds.
 */
#include "handupmanager.h"

HandupManager *HandupManager::instance()
{
    static HandupManager manager;
    return &manager;
}

HandupManager::HandupManager()
    : RoomManagerBase(QStringLiteral("handup"))
{ }

bool HandupManager::isUserHandup(const QString &userId) const
{
    return m_raised.contains(userId);
}
