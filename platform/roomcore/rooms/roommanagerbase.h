#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roomobserver.h"
#include "roomcore/syncmessage.h"

#include <QJsonObject>
#include <QObject>
#include <QVariant>
#include <QVariantList>

// Base of every Roomcore manager singleton.  It gives a manager:
//  - journal(): an operation the client called, told to the installed
//    RoomObserver (none in the program; then nothing is made for it);
//  - publish()/onSyncMessage(): its topic on the room's sync channel; what it publishes
//    comes back to every member, itself included;
//  - resetState(): back to the state after construction (a fresh room; the objects
//    themselves live for the process).
class ROOMCORE_EXPORT RoomManagerBase : public QObject
{
    Q_OBJECT
public:
    ~RoomManagerBase() override;

    // The sync topic; empty for managers that send nothing to the other members.
    QString topic() const { return m_topic; }

    virtual void resetState() { }

    // Calls resetState() on every manager alive.  The program has one room per run; tests
    // start each case from a fresh room, as the managers live as long as the process.
    static void resetAll();

    // Whether the local user (UserManager::role()) is the teacher, or a student.
    static bool isTeacherRole();
    static bool isStudentRole();

protected:
    explicit RoomManagerBase(const QString &topic = QString());

    // The arguments as RoomObserver::callArgument takes them: an argument that costs work
    // to make is given as a function that makes it.
    template<typename... Args>
    void journal(const char *operation, const Args &...args) const
    {
        RoomObserver::tellCall(metaObject()->className(), operation, args...);
    }
    // Returns the message's number within this run (SyncChannel::publish), 0 when it was
    // not sent.
    qint64 publish(const QString &type, const QJsonObject &body = {}) const;
    // Publishes, and the message stays as this member's word on the key for whoever
    // joins later (the latest message per member and key).  False when it was not sent.
    bool publishState(const QString &stateKey, const QString &type,
                      const QJsonObject &body = {}) const;
    // Takes back this member's word on the key (last published with that type).
    void clearState(const QString &stateKey, const QString &type) const;
    // Messages of this type on the manager's topic are refused unless the class's
    // teacher sent them.
    void setTeacherOnly(const QString &type) const;
    // Messages of this type on the manager's topic are state (sent with publishState):
    // the only ones taken from what the server kept.
    void setStateKind(const QString &type) const;
    virtual void onSyncMessage(const SyncMessage &message);

private:
    QString m_topic;
};
