#include "randomselectmanager.h"

#include "membermanagerbase.h"
#include "randompick.h"
#include "servertime.h"

#include <QDebug>
#include <QJsonValue>
#include <QRandomGenerator>

namespace {
const char kOpen[] = "open";
const char kPick[] = "pick";
const char kStop[] = "stop";
// The open picker and its latest pick: one word of the teacher's.
const char kPickerKey[] = "picker";
const char kUserId[] = "userId";
const char kName[] = "name";
} // namespace

RandomSelectManager *RandomSelectManager::instance()
{
    static RandomSelectManager manager;
    return &manager;
}

RandomSelectManager::RandomSelectManager()
    : RoomManagerBase(QStringLiteral("randomselect"))
{
    for (const char *type : { kOpen, kPick, kStop })
        setTeacherOnly(QLatin1String(type));
    setStateKind(QLatin1String(kOpen));
    setStateKind(QLatin1String(kPick));
}

void RandomSelectManager::syncInfo()
{
    journal("syncInfo");
}

std::vector<QString> RandomSelectManager::getStudentList() const
{
    std::vector<QString> names;
    for (const User &student :
         RandomPick::candidates(MemberManagerBase::current()->getSortedOnlineStudent()))
        names.push_back(student.nickname.isEmpty() ? student.userId : student.nickname);
    return names;
}

void RandomSelectManager::sync_notify()
{
    journal("sync_notify");
    if (!isTeacherRole())
        return;
    publishState(QLatin1String(kPickerKey), QLatin1String(kOpen));
}

bool RandomSelectManager::sync_start()
{
    journal("sync_start");
    if (!isTeacherRole())
        return false;
    const User chosen = RandomPick::choose(MemberManagerBase::current()->getSortedOnlineStudent(),
                                           *QRandomGenerator::global());
    if (chosen.userId.isEmpty())
        return false;
    const QString name = chosen.nickname.isEmpty() ? chosen.userId : chosen.nickname;
    if (!publishState(
            QLatin1String(kPickerKey), QLatin1String(kPick),
            { { QLatin1String(kUserId), chosen.userId }, { QLatin1String(kName), name } }))
        return false;
    // The teacher's picker stops on the student as its reel ends, before the echo may have
    // come back: the choice is its own.
    m_selectedId = chosen.userId;
    m_selectedName = name;
    return true;
}

void RandomSelectManager::sync_stop()
{
    journal("sync_stop");
    if (!isTeacherRole())
        return;
    clearState(QLatin1String(kPickerKey), QLatin1String(kPick));
    publish(QLatin1String(kStop));
}

void RandomSelectManager::onSyncMessage(const SyncMessage &message)
{
    if (message.type == QLatin1String(kOpen)) {
        emit selectSig(Opened);
    } else if (message.type == QLatin1String(kPick)) {
        onPick(message);
    } else if (message.type == QLatin1String(kStop)) {
        m_selectedId.clear();
        m_selectedName.clear();
        emit selectSig(Closed);
    }
}

void RandomSelectManager::onPick(const SyncMessage &message)
{
    const QJsonValue userId = message.body.value(QLatin1String(kUserId));
    const QJsonValue name = message.body.value(QLatin1String(kName));
    if (!userId.isString() || userId.toString().isEmpty() || !name.isString()) {
        qWarning().noquote() << "randomselect: pick from" << message.senderId
                             << "refused: it names no student";
        return;
    }
    m_selectedId = userId.toString();
    m_selectedName = name.toString().isEmpty() ? m_selectedId : name.toString();
    const qint64 age = ServerTime::instance()->getNowTime() - message.timeMs;
    emit selectSig(age > kSpinMs ? Shown : Started);
}

void RandomSelectManager::resetState()
{
    m_selectedId.clear();
    m_selectedName.clear();
}
