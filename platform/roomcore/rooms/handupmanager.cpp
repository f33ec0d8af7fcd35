/*
 * Tracks whose hand is up by applying up and down messages to their sender. doHandup only
 * publishes; onSyncMessage then updates m_raised and m_raiseCounts and emits the signals.
 */
#include "handupmanager.h"

namespace {
const char kUp[] = "up";
const char kDown[] = "down";
const char kHandKey[] = "hand";
} // namespace

HandupManager *HandupManager::instance()
{
    static HandupManager manager;
    return &manager;
}

HandupManager::HandupManager()
    : RoomManagerBase(QStringLiteral("handup"))
{
    setStateKind(QLatin1String(kUp));
}

void HandupManager::doHandup(bool up)
{
    journal("doHandup", up);
    if (up) {
        publishState(QLatin1String(kHandKey), QLatin1String(kUp));
    } else {
        // Two steps: the kept state is cleared for whoever joins later, and the down message tells
        // the members already present.
        clearState(QLatin1String(kHandKey), QLatin1String(kUp));
        publish(QLatin1String(kDown));
    }
}

bool HandupManager::isUserHandup(const QString &userId) const
{
    return m_raised.contains(userId);
}

QVector<QPair<QString, int>> HandupManager::handUpUsers() const
{
    QVector<QPair<QString, int>> users;
    users.reserve(m_raised.size());
    for (const QString &userId : m_raised)
        users.append({ userId, m_raiseCounts.value(userId) });
    return users;
}

void HandupManager::onSyncMessage(const SyncMessage &message)
{
    // A member raises and lowers only its own hand.
    const QString &userId = message.senderId;
    if (userId.isEmpty())
        return;
    if (message.type == QLatin1String(kUp)) {
        // A repeated up is not counted again: up, up, down, up gives a count of 2.
        if (m_raised.contains(userId))
            return;
        m_raised.append(userId);
        ++m_raiseCounts[userId];
        emit handupChanged(userId, true);
        emit sigHandupNumChanged({ userId });
    } else if (message.type == QLatin1String(kDown)) {
        // Lowering leaves m_raiseCounts alone, so the count lasts until resetState. A down without
        // a raised hand emits nothing.
        if (!m_raised.removeOne(userId))
            return;
        emit handupChanged(userId, false);
    }
}

void HandupManager::resetState()
{
    m_raised.clear();
    m_raiseCounts.clear();
}
