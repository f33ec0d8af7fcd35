/*
 * Publishes a student's on or off state as a "seat" message and tracks it from the messages that
 * arrive. setUserGoOn() changes nothing locally: the set and visibleChanged follow in
 * onSyncMessage().
 */
#include "goonmanagerbase.h"

#include "goonmanager.h"
#include "rolepair.h"
#include "studentgoonmanager.h"

namespace {
const char kSeat[] = "seat";
} // namespace

GoOnManagerBase::GoOnManagerBase()
    : RoomManagerBase(QStringLiteral("goon"))
{
    setTeacherOnly(QLatin1String(kSeat));
}

void GoOnManagerBase::setUserGoOn(const QString &userId, bool goOn, bool byStudent)
{
    // byStudent goes into the journal but not into the message.
    journal("setUserGoOn", { userId, goOn, byStudent });
    if (userId.isEmpty())
        return;
    publishState(userId, QLatin1String(kSeat),
                 { { QStringLiteral("userId"), userId }, { QStringLiteral("goOn"), goOn } });
}

void GoOnManagerBase::onSyncMessage(const SyncMessage &message)
{
    if (message.type != QLatin1String(kSeat))
        return;
    const QString userId = message.body.value(QStringLiteral("userId")).toString();
    if (userId.isEmpty())
        return;
    const bool goOn = message.body.value(QStringLiteral("goOn")).toBool();
    // A state already held is dropped, so a repeated "on" for the same student emits no second
    // visibleChanged.
    if (goOn == m_goOn.contains(userId))
        return;
    if (goOn)
        m_goOn.insert(userId);
    else
        m_goOn.remove(userId);
    emit visibleChanged(userId, goOn);
}

void GoOnManagerBase::syncInfo()
{
    journal("syncInfo");
}

void GoOnManagerBase::stopSync()
{
    journal("stopSync");
}

bool GoOnManagerBase::isInvisible(const QString &userId) const
{
    return m_invisible.contains(userId);
}

GoOnManagerBase *GoOnManagerBase::current()
{
    return rolePair<GoOnManagerBase, GoOnManager, StudentGoOnManager>();
}
