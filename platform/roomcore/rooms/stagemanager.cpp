/*
 * Sends stage changes over the sync channel and keeps the stage from the messages that come back.
 * userStageUp and takeDown only publish; onSyncMessage changes m_stage and the counts and then
 * emits the signals. Each "up" is also published as a state under the member's id, which a
 * stage-down has to clear again.
 */
#include "stagemanager.h"

#include <QJsonArray>

StageManager *StageManager::instance()
{
    static StageManager manager;
    return &manager;
}

namespace {
const char kUp[] = "up";
const char kDown[] = "down";
} // namespace

StageManager::StageManager()
    : RoomManagerBase(QStringLiteral("stage"))
{
    setTeacherOnly(QLatin1String(kUp));
    setTeacherOnly(QLatin1String(kDown));
    // Only "up" is a state kind: "down" goes out as a plain message, and clearState ends the "up"
    // it answers.
    setStateKind(QLatin1String(kUp));
}

void StageManager::syncInfo()
{
    journal("syncInfo");
    emit sigStageInit();
}

void StageManager::stopSync()
{
    journal("stopSync");
}

void StageManager::userStageUp(const QString &userId, const QRect &pageRect, int quality)
{
    journal("userStageUp", userId, pageRect, quality);
    // Who is on the stage is the teacher's word, one key per member.
    publishState(userId, QLatin1String(kUp),
                 { { QStringLiteral("userId"), userId },
                   { QStringLiteral("x"), pageRect.x() },
                   { QStringLiteral("y"), pageRect.y() },
                   { QStringLiteral("w"), pageRect.width() },
                   { QStringLiteral("h"), pageRect.height() },
                   { QStringLiteral("quality"), quality } });
}

void StageManager::userStageDown(const QString &userId)
{
    journal("userStageDown", userId);
    // An empty id names nobody: sent, it would reach every member as a stage-down.
    if (userId.isEmpty())
        return;
    takeDown({ userId });
}

void StageManager::takeDown(const QStringList &userIds)
{
    // One message names the whole group, so a member hears one stageDown for all of them. The
    // states are keyed by member and are cleared one by one; left in place, they would go on
    // naming members who are off the stage.
    publish(QLatin1String(kDown),
            { { QStringLiteral("userIds"), QJsonArray::fromStringList(userIds) } });
    for (const QString &userId : userIds)
        clearState(userId, QLatin1String(kUp));
}

void StageManager::allUserStageDown()
{
    journal("allUserStageDown");
    // The ids come from m_stage, so this takes down the members whose "up" has come back; an empty
    // stage sends nothing.
    if (m_stage.isEmpty())
        return;
    takeDown(m_stage.keys());
}

int StageManager::isUserHighQualityStageUp(const QString &userId) const
{
    const auto it = m_stage.constFind(userId);
    // 0 means either off the stage or on it with quality 0; isUserStageUp tells the two apart.
    return it == m_stage.constEnd() ? 0 : it->quality;
}

bool StageManager::getUserRect(const QString &userId, QRect &rect) const
{
    const auto it = m_stage.constFind(userId);
    if (it == m_stage.constEnd())
        return false;
    rect = it->rect;
    return true;
}

void StageManager::onSyncMessage(const SyncMessage &message)
{
    const QJsonObject &body = message.body;
    if (message.type == QLatin1String(kUp)) {
        const QString userId = body.value(QStringLiteral("userId")).toString();
        if (userId.isEmpty())
            return;
        Place place;
        // A missing number reads as 0, so a body with only a userId still puts the member on the
        // stage, with an empty rectangle.
        place.rect = QRect(
            body.value(QStringLiteral("x")).toInt(), body.value(QStringLiteral("y")).toInt(),
            body.value(QStringLiteral("w")).toInt(), body.value(QStringLiteral("h")).toInt());
        place.quality = body.value(QStringLiteral("quality")).toInt();
        // A move of a member on the stage comes as "up" again: it counts once.
        if (!m_stage.contains(userId))
            ++m_stageCounts[userId];
        // Has to follow the contains() check, or the count would never grow. Up, up, down, up for
        // one member counts 2.
        m_stage.insert(userId, place);
        emit stageUp(userId, place.rect, place.quality);
    } else if (message.type == QLatin1String(kDown)) {
        QStringList removed;
        // Only ids that were on the stage are reported: with A on it, a "down" for A and B emits
        // stageDown for A alone, and the same message again emits nothing.
        for (const QJsonValue &value : body.value(QStringLiteral("userIds")).toArray()) {
            if (m_stage.remove(value.toString()) > 0)
                removed << value.toString();
        }
        if (removed.isEmpty())
            return;
        emit stageDown(removed);
    } else {
        return;
    }
    std::set<QString> users;
    for (const QString &id : m_stage.keys())
        users.insert(id);
    emit sigStageNumChanged(users);
}

void StageManager::resetState()
{
    m_stage.clear();
    m_stageCounts.clear();
}
