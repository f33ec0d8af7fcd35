#include "roommanagerbase.h"

#include "memberrole.h"
#include "roomobserver.h"
#include "syncchannel.h"
#include "usermanager.h"

#include <QCoreApplication>
#include <QThread>
#include <QVector>

namespace {

QVector<RoomManagerBase *> &liveManagers()
{
    static QVector<RoomManagerBase *> managers;
    return managers;
}

} // namespace

RoomManagerBase::RoomManagerBase(const QString &topic)
    : m_topic(topic)
{
    // Singletons may be reached first from a worker; their signals belong to the GUI.
    if (QCoreApplication::instance() && thread() != QCoreApplication::instance()->thread())
        moveToThread(QCoreApplication::instance()->thread());
    liveManagers().append(this);
    if (!m_topic.isEmpty()) {
        SyncChannel::instance()->subscribe(m_topic, this,
                                           [this](const SyncMessage &m) { onSyncMessage(m); });
    }
}

RoomManagerBase::~RoomManagerBase()
{
    liveManagers().removeAll(this);
}

void RoomManagerBase::resetAll()
{
    const QVector<RoomManagerBase *> managers = liveManagers();
    for (RoomManagerBase *manager : managers)
        manager->resetState();
}

bool RoomManagerBase::isTeacherRole()
{
    return MemberRole::isTeacher(UserManager::instance()->role());
}

bool RoomManagerBase::isStudentRole()
{
    return MemberRole::isStudent(UserManager::instance()->role());
}

qint64 RoomManagerBase::publish(const QString &type, const QJsonObject &body) const
{
    return SyncChannel::instance()->publish(m_topic, type, body);
}

bool RoomManagerBase::publishState(const QString &stateKey, const QString &type,
                                   const QJsonObject &body) const
{
    return SyncChannel::instance()->publishState(m_topic, stateKey, type, body);
}

void RoomManagerBase::clearState(const QString &stateKey, const QString &type) const
{
    SyncChannel::instance()->clearState(m_topic, type, stateKey);
}

void RoomManagerBase::setTeacherOnly(const QString &type) const
{
    SyncChannel::instance()->setTeacherOnly(m_topic, type);
}

void RoomManagerBase::setStateKind(const QString &type) const
{
    SyncChannel::instance()->setStateKind(m_topic, type);
}

void RoomManagerBase::onSyncMessage(const SyncMessage &message)
{
    Q_UNUSED(message)
}
