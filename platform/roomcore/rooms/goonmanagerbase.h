#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"
#include <QSet>

// Who of the students is "on" (visible on the teacher's seats).  Base of the
// teacher/student pair; current() picks the one of the local role.
class ROOMCORE_EXPORT GoOnManagerBase : public RoomManagerBase
{
    Q_OBJECT
public:
    void syncInfo();
    void stopSync();
    bool isInvisible(const QString &userId) const;
    bool isInvisibleFromTeacher(const QString &userId) const { return isInvisible(userId); }
    QSet<QString> getInvisibleFromTeacher() const { return m_invisible; }

    // Seats (goOn true) or unseats a student (teacher only).  The seat changes when the
    // message comes back over the sync channel, on every member including the sender,
    // as visibleChanged; a seat stays the teacher's word for whoever joins later.  The
    // third argument is kept for the callers; it changes nothing here.
    void setUserGoOn(const QString &userId, bool goOn, bool byStudent);
    // Unseats every seated student (teacher only), one seat message each.
    void setAllUserGoOut();
    // A student asks the teacher for a seat.  The teacher's go-on manager seats the
    // student when the class seats students by itself (the room's automatic seating), the
    // student is online and not hidden from the teacher, and a seat is free; otherwise the
    // request is dropped (logged).
    void askForSeat();
    bool isUserGoOn(const QString &userId) const { return m_goOn.contains(userId); }
    QSet<QString> getGoOnStudents() const { return m_goOn; }
    static GoOnManagerBase *current();
    void resetState() override
    {
        m_invisible.clear();
        m_goOn.clear();
    }

signals:
    void visibleChanged(const QString &userId, bool visible);
    void goOnTimeout(const QString &userId);

protected:
    explicit GoOnManagerBase();
    void onSyncMessage(const SyncMessage &message) override;
    void onSeatAsked(const QString &userId);
    QSet<QString> m_invisible;
    QSet<QString> m_goOn;
};
