/*
 * Passes a pushed page on unchanged as onReceiveWeb, setting m_told first so that a slot already
 * finds it true.
 */
#include "studentpushwebmanager.h"

StudentPushWebManager *StudentPushWebManager::instance()
{
    static StudentPushWebManager manager;
    return &manager;
}

StudentPushWebManager::StudentPushWebManager() = default;

void StudentPushWebManager::onPushArrived(PushWebProtocol::Type type, const QString &url,
                                          const QString &title, const QJsonObject &data)
{
    m_told = true;
    emit onReceiveWeb(type, url, title, data);
}
