/*
 * Carries requests for logs, and the answers to them, as messages between members. A request names
 * a user, and the client it is meant for emits a signal; the outcome travels back in a second
 * message, which is announced by another signal. Incoming messages count only between syncInfo and
 * stopSync, but the two sending methods do not test that flag.
 */
#include "uploadlogmanager.h"

#include "usermanager.h"

#include <QDebug>
#include <QJsonObject>

namespace {
const char kRequest[] = "request";
const char kResult[] = "result";
} // namespace

UploadLogManager *UploadLogManager::instance()
{
    static UploadLogManager manager;
    return &manager;
}

UploadLogManager::UploadLogManager()
    : RoomManagerBase(QStringLiteral("uploadlog"))
{
    setTeacherOnly(QLatin1String(kRequest));
}

void UploadLogManager::uplaodLog(const QString &result, bool requested)
{
    journal("uplaodLog", result, requested);
    QJsonObject body;
    body.insert(QStringLiteral("userId"), UserManager::instance()->userId());
    body.insert(QStringLiteral("url"), result);
    // Derived from the address, so the two fields cannot disagree: an empty result is sent as
    // false.
    body.insert(QStringLiteral("succeeded"), !result.isEmpty());
    body.insert(QStringLiteral("requested"), requested);
    publish(QLatin1String(kResult), body);
}

void UploadLogManager::requestUploadLog(const QString &userId)
{
    journal("requestUploadLog", userId);
    QJsonObject body;
    body.insert(QStringLiteral("userId"), userId);
    publish(QLatin1String(kRequest), body);
}

void UploadLogManager::syncInfo()
{
    journal("syncInfo");
    m_syncing = true;
}

void UploadLogManager::stopSync()
{
    journal("stopSync");
    m_syncing = false;
}

void UploadLogManager::resetState()
{
    m_syncing = false;
}

void UploadLogManager::onSyncMessage(const SyncMessage &message)
{
    // Messages arriving outside the synchronisation are dropped, not queued, so a later syncInfo
    // does not bring them back.
    if (!m_syncing)
        return;
    const QString userId = message.body.value(QStringLiteral("userId")).toString();
    if (message.type == QLatin1String(kRequest)) {
        // Logs tell a lot about a member's machine: only the teacher of the class may ask.
        const QString teacherId = UserManager::instance()->teacherId();
        // The test for an empty id matters while the teacher is not yet known: without it a
        // message with an empty sender would compare equal and pass.
        if (teacherId.isEmpty() || message.senderId != teacherId) {
            qWarning().noquote() << "log request from" << message.senderId
                                 << "ignored: only the teacher may ask";
            return;
        }
        // A request without a "userId" also reads as empty and so addresses everyone. One naming
        // another member is passed over silently.
        if (userId.isEmpty() || userId == UserManager::instance()->userId())
            emit onNotifyUploadLog();
    } else if (message.type == QLatin1String(kResult)) {
        // Fields missing from the body arrive as empty text or false.
        emit sigUploadLogResult(userId, message.body.value(QStringLiteral("url")).toString(),
                                message.body.value(QStringLiteral("succeeded")).toBool(),
                                message.body.value(QStringLiteral("requested")).toBool());
    }
}
