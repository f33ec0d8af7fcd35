/*
 * Keeps whether this member has joined a channel and which one; leaveChannel and resetState clear
 * both without a signal.
 */
#include "syncmanager.h"

SyncManager *SyncManager::instance()
{
    static SyncManager manager;
    return &manager;
}

SyncManager::SyncManager() = default;

void SyncManager::joinChannel(const QString &channel)
{
    journal("joinChannel", { channel });
    m_joined = true;
    m_channel = channel;
    // Emitted after both fields are set, so a slot reading them sees the new channel.
    emit joinedFenzChannel();
}

void SyncManager::leaveChannel()
{
    journal("leaveChannel");
    m_joined = false;
    m_channel.clear();
}

void SyncManager::resetState()
{
    m_joined = false;
    m_channel.clear();
}
