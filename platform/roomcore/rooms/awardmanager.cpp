/*
 * Keeps the cup total of each student and carries changes over the award channel. Giving a cup
 * only publishes the new total; m_cups takes it in onSyncMessage, when the cup message is heard. A
 * message carries the whole total and not a step, so hearing the same one twice does not count a
 * cup twice.
 */
#include "awardmanager.h"

#include "membermanagerbase.h"

#include <QDebug>

namespace {
const char kCup[] = "cup";
const char kAllCup[] = "allCup";
} // namespace

AwardManager *AwardManager::instance()
{
    static AwardManager manager;
    return &manager;
}

AwardManager::AwardManager()
    : RoomManagerBase(QStringLiteral("award"))
{
    setTeacherOnly(QLatin1String(kCup));
    setTeacherOnly(QLatin1String(kAllCup));
    // Only the cup total is state; allCup is a passing event with no total in it.
    setStateKind(QLatin1String(kCup));
}

void AwardManager::syncInfo()
{
    journal("syncInfo");
}

void AwardManager::stopSync()
{
    journal("stopSync");
}

int AwardManager::getUserCup(const QString &userId) const
{
    // A student without an entry has 0 cups.
    return m_cups.value(userId);
}

void AwardManager::resetState()
{
    m_cups.clear();
    suppressCupEffect = false;
}

void AwardManager::addUserCup(const QString &userId, bool effect)
{
    journal("addUserCup", userId, effect);
    if (userId.isEmpty())
        return;
    publishCups(userId, m_cups.value(userId) + 1, effect);
}

void AwardManager::addAllUserCup()
{
    journal("addAllUserCup");
    for (const User &student : MemberManagerBase::current()->getSortedOnlineStudent())
        publishCups(student.userId, m_cups.value(student.userId) + 1, false);
    // The totals go out first, one message for each student, and this single word follows them.
    publish(QLatin1String(kAllCup));
}

void AwardManager::publishCups(const QString &userId, int cups, bool effect)
{
    publishState(userId, QLatin1String(kCup),
                 { { QStringLiteral("userId"), userId },
                   { QStringLiteral("cups"), cups },
                   { QStringLiteral("effect"), effect } });
}

void AwardManager::onSyncMessage(const SyncMessage &message)
{
    if (message.type == QLatin1String(kAllCup)) {
        emit allUserCupChanged();
        return;
    }
    if (message.type != QLatin1String(kCup))
        return;
    const QString userId = message.body.value(QStringLiteral("userId")).toString();
    // A missing count, or one that is not a number, becomes -1 and is refused below, while a real
    // 0 is accepted.
    const int cups = message.body.value(QStringLiteral("cups")).toInt(-1);
    if (userId.isEmpty() || cups < 0) {
        qWarning().noquote() << "award: cup message from" << message.senderId << "refused";
        return;
    }
    // The total is stored before the signal, so a slot that calls getUserCup already gets the new
    // one.
    m_cups.insert(userId, cups);
    emit cupChanged(userId, cups);
}
