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
    static GoOnManagerBase *current();
    void resetState() override { m_invisible.clear(); }

signals:
    void visibleChanged(const QString &userId, bool visible);
    void goOnTimeout(const QString &userId);

protected:
    explicit GoOnManagerBase();
    QSet<QString> m_invisible;
};
