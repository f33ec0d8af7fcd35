#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"

#include <QString>

// The class's road to the teacher's embedded class server.  In a class of several programs
// on one machine, the addresses the teacher's program hands out name his server, and the
// members' programs read his material and post their answers there; that server answers
// them only with the member key it made for the run (LocalClassServer::memberKey).
//
// The teacher's program hands its server's origin and that key to the class as its state
// "access" on joining the channel (kept for whoever joins later; a program started again
// hands its new server's); only the teacher may send it.  A member's program that hears it
// registers the key for that origin (LocalClassAccess::grant), so that its own requests and
// its own pages' requests there carry it, and drops the key of an origin heard before.  A
// program never takes a key for its own server (its run key stays).
class ROOMCORE_EXPORT ClassAccessManager : public RoomManagerBase
{
    Q_OBJECT
public:
    static ClassAccessManager *instance();

    // The teacher's: hands the class the access to the server at `origin` with its member
    // key (on joining the channel, his embedded server's).  Nothing on a student's program.
    void shareAccess(const QString &origin, const QByteArray &memberKey);
    // The origin of the teacher's server whose key this member's requests carry; empty: none.
    QString teacherOrigin() const { return m_granted; }

    void resetState() override;

signals:
    void accessGranted(const QString &origin);

protected:
    void onSyncMessage(const SyncMessage &message) override;

private:
    ClassAccessManager();
    void shareOwnServer();
    void revoke();

    QString m_granted;
};
