/*
 * Keeps who is on stage, where and at which quality, in step with the room's messages. The
 * userStage methods do not touch m_stage themselves; they publish "up" and "down" messages.
 * onSyncMessage applies such messages to the map, then emits stageUp or stageDown, followed by
 * sigStageNumChanged with the full set of users.
 */
#include "stagemanager.h"

#include <QJsonArray>

StageManager *StageManager::instance()
{
    static StageManager manager;
    return &manager;
}

StageManager::StageManager()
    : RoomManagerBase(QStringLiteral("stage"))
{ }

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
    journal("userStageUp", { userId, pageRect, quality });
    publish(QStringLiteral("up"),
            { { QStringLiteral("userId"), userId },
              { QStringLiteral("x"), pageRect.x() },
              { QStringLiteral("y"), pageRect.y() },
              { QStringLiteral("w"), pageRect.width() },
              { QStringLiteral("h"), pageRect.height() },
              { QStringLiteral("quality"), quality } });
}

void StageManager::userStageDown(const QString &userId)
{
    journal("userStageDown", { userId });
    // A list even for one user, since the receiving side reads "userIds" as an array.
    publish(QStringLiteral("down"), { { QStringLiteral("userIds"), QJsonArray { userId } } });
}

void StageManager::allUserStageDown()
{
    journal("allUserStageDown");
    if (m_stage.isEmpty())
        return;
    publish(QStringLiteral("down"),
            { { QStringLiteral("userIds"), QJsonArray::fromStringList(m_stage.keys()) } });
}

// Gives the stored quality, or 0 for a user off stage, so a user placed with quality 0 looks the
// same.
int StageManager::isUserHighQualityStageUp(const QString &userId) const
{
    const auto it = m_stage.constFind(userId);
    return it == m_stage.constEnd() ? 0 : it->quality;
}

// When the user is not on stage, rect is left as it was.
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
    if (message.type == QLatin1String("up")) {
        const QString userId = body.value(QStringLiteral("userId")).toString();
        if (userId.isEmpty())
            return;
        Place place;
        place.rect = QRect(
            body.value(QStringLiteral("x")).toInt(), body.value(QStringLiteral("y")).toInt(),
            body.value(QStringLiteral("w")).toInt(), body.value(QStringLiteral("h")).toInt());
        // As with the rectangle, a missing or non-numeric field reads as 0.
        place.quality = body.value(QStringLiteral("quality")).toInt();
        // A second "up" for the same user replaces the place, which is how one is moved or
        // resized.
        m_stage.insert(userId, place);
        emit stageUp(userId, place.rect, place.quality);
    } else if (message.type == QLatin1String("down")) {
        QStringList removed;
        for (const QJsonValue &value : body.value(QStringLiteral("userIds")).toArray()) {
            // Only ids really on stage are reported: with a and b there, a "down" for b, c, b
            // removes and announces b once.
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

// Empties the map without emitting stageDown or sigStageNumChanged.
void StageManager::resetState()
{
    m_stage.clear();
}
