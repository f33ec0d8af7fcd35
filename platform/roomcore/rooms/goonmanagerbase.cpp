/*
 * Keeps the set of seated students in step across members through seat messages. setUserGoOn and
 * setAllUserGoOut only publish; m_goOn follows in onSyncMessage when the message arrives. A
 * student's request goes from askForSeat as an ask message to onSeatAsked on the teacher's side,
 * which calls setUserGoOn when it grants the seat, so a granted request ends in a seat message
 * like any other.
 */
#include "goonmanagerbase.h"

#include "classroommodel.h"
#include "datacenter.h"
#include "goonmanager.h"
#include "membermanagerbase.h"
#include "rolepair.h"
#include "studentgoonmanager.h"
#include "usermanager.h"

#include <QDebug>

namespace {
const char kSeat[] = "seat";
const char kAsk[] = "ask";
} // namespace

GoOnManagerBase::GoOnManagerBase()
    : RoomManagerBase(QStringLiteral("goon"))
{
    // Only seat is registered here as teacher-only and as state. An ask is neither, since it is
    // the student who sends it.
    setTeacherOnly(QLatin1String(kSeat));
    setStateKind(QLatin1String(kSeat));
}

void GoOnManagerBase::setUserGoOn(const QString &userId, bool goOn, bool byStudent)
{
    journal("setUserGoOn", userId, goOn, byStudent);
    if (userId.isEmpty())
        return;
    // The user id is the state key, so seating and unseating the same student go out under one
    // key.
    publishState(userId, QLatin1String(kSeat),
                 { { QStringLiteral("userId"), userId }, { QStringLiteral("goOn"), goOn } });
}

void GoOnManagerBase::setAllUserGoOut()
{
    journal("setAllUserGoOut");
    // The loop runs over a copy, so m_goOn may change while the messages go out.
    const QSet<QString> seated = m_goOn;
    for (const QString &userId : seated)
        publishState(userId, QLatin1String(kSeat),
                     { { QStringLiteral("userId"), userId }, { QStringLiteral("goOn"), false } });
}

void GoOnManagerBase::askForSeat()
{
    journal("askForSeat");
    const QString userId = UserManager::instance()->userId();
    if (!userId.isEmpty())
        publish(QLatin1String(kAsk), { { QStringLiteral("userId"), userId } });
}

void GoOnManagerBase::onSeatAsked(const QString &userId)
{
    const std::shared_ptr<ClassroomModel> model = DataCenter::instance()->getClassroomModel();
    MemberManagerBase *members = MemberManagerBase::current();
    const User user = members->getUser(userId);
    QString refused;
    // The first check that fails gives the logged reason. With a maximum of 6, a request is
    // granted while 5 are seated and refused at 6, as 6 >= 6.
    if (!model || !model->autoSeating)
        refused = QStringLiteral("the class does not seat students by itself");
    else if (!user.online || user.isTeacher())
        refused = QStringLiteral("not a student in the class");
    else if (m_goOn.contains(userId) || m_invisible.contains(userId))
        refused = QStringLiteral("seated already, or hidden from the teacher");
    else if (m_goOn.size() >= UserManager::instance()->getMaxGoonCount())
        refused = QStringLiteral("no free seat");
    if (!refused.isEmpty()) {
        qInfo().noquote() << "seat asked by" << userId << "not given:" << refused;
        return;
    }
    setUserGoOn(userId, true, false);
}

void GoOnManagerBase::onSyncMessage(const SyncMessage &message)
{
    if (message.type == QLatin1String(kAsk)) {
        const QString userId = message.body.value(QStringLiteral("userId")).toString();
        // The teacher's manager answers; a member asks only for itself.
        if (isTeacherRole() && this == current() && !userId.isEmpty() && userId == message.senderId)
            onSeatAsked(userId);
        return;
    }
    if (message.type != QLatin1String(kSeat))
        return;
    const QString userId = message.body.value(QStringLiteral("userId")).toString();
    if (userId.isEmpty())
        return;
    const bool goOn = message.body.value(QStringLiteral("goOn")).toBool();
    // A message that repeats the present state stops here, so visibleChanged is emitted only for a
    // real change.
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
