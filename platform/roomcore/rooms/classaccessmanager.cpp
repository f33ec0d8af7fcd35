#include "classaccessmanager.h"

#include "classaccesswire.h"
#include "configmanager.h"
#include "roomcore/localclassaccess.h"
#include "syncmanager.h"

#include <QUrl>
#include <QtDebug>

namespace {
const char kAccess[] = "access";
const char kAccessKey[] = "access"; // state key: the teacher's one word
} // namespace

ClassAccessManager *ClassAccessManager::instance()
{
    static ClassAccessManager manager;
    return &manager;
}

ClassAccessManager::ClassAccessManager()
    : RoomManagerBase(QStringLiteral("classserver"))
{
    setTeacherOnly(QLatin1String(kAccess));
    setStateKind(QLatin1String(kAccess));
    // On joining, and again once a broken link is back (a broker started again may have
    // lost what it kept).
    connect(SyncManager::instance(), &SyncManager::joinedFenzChannel, this,
            &ClassAccessManager::shareOwnServer);
    connect(SyncManager::instance(), &SyncManager::fenzChannelActive, this,
            &ClassAccessManager::shareOwnServer);
}

void ClassAccessManager::shareOwnServer()
{
    ConfigManager *config = ConfigManager::instance();
    const QByteArray key = config->localClassMemberKey();
    if (!key.isEmpty()) // else no embedded server: the class's material is on a class server
        shareAccess(config->getBaseServerUrl(), key);
}

void ClassAccessManager::shareAccess(const QString &origin, const QByteArray &memberKey)
{
    journal("shareAccess", origin);
    if (!isTeacherRole())
        return;
    ClassAccessWire::Access access;
    access.origin = origin;
    access.key = memberKey;
    publishState(QLatin1String(kAccessKey), QLatin1String(kAccess),
                 ClassAccessWire::accessBody(access));
}

void ClassAccessManager::onSyncMessage(const SyncMessage &message)
{
    if (message.type != QLatin1String(kAccess))
        return;
    ClassAccessWire::Access access;
    QString error;
    if (!ClassAccessWire::readAccess(message.body, &access, &error)) {
        qWarning().noquote() << "class server access from" << message.senderId
                             << "refused:" << error;
        return;
    }
    ConfigManager *config = ConfigManager::instance();
    if (config->runsLocalClassServer() && access.origin == config->getBaseServerUrl())
        return; // this program's own server, which its run key opens
    if (access.origin == m_granted && LocalClassAccess::keyFor(QUrl(access.origin)) == access.key)
        return;
    revoke();
    LocalClassAccess::grant(QUrl(access.origin), access.key);
    m_granted = access.origin;
    qInfo().noquote() << "class server access: requests to" << access.origin
                      << "carry the class's member key";
    emit accessGranted(access.origin);
}

void ClassAccessManager::revoke()
{
    if (m_granted.isEmpty())
        return;
    LocalClassAccess::revoke(QUrl(m_granted));
    m_granted.clear();
}

void ClassAccessManager::resetState()
{
    revoke();
}
