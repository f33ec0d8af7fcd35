/*
 * One shared chat manager, made on first use, whose sync calls only reach journal().
 */
#include "chatmanager.h"

ChatManager *ChatManager::instance()
{
    static ChatManager manager;
    return &manager;
}

ChatManager::ChatManager()
    : RoomManagerBase(QStringLiteral("chat"))
{ }

void ChatManager::stopSync()
{
    journal("stopSync");
}

void ChatManager::syncChat()
{
    journal("syncChat");
}
