/*
 * Filters incoming staff notices and passes the accepted ones on as notifyRestored. Messages enter
 * at onSyncMessage: receipts fill m_acknowledged, and notices go through onNotice, which consults
 * that set and the sender's rate. The same signal also carries a warning about members who send
 * too much. Nothing is emitted before syncInfo or after stopSync.
 */
#include "teachernotifymanager.h"

#include "classroommodel.h"
#include "datacenter.h"
#include "roomcore/jsonnumber.h"
#include "membermanagerbase.h"
#include "servertime.h"
#include "syncchannel.h"

#include <QDebug>
#include <QJsonObject>

#include <algorithm>

namespace {
const char kNotice[] = "notice";
const char kReceipt[] = "receipt";

bool isStaff(const QString &userId)
{
    // The staff list is looked up at each call, so a notice is judged by the room information of
    // that moment.
    const auto room = DataCenter::instance()->getClassroomModel();
    return std::any_of(room->staff.begin(), room->staff.end(),
                       [&userId](const User &member) { return member.userId == userId; });
}

} // namespace

TeacherNotifyManager *TeacherNotifyManager::instance()
{
    static TeacherNotifyManager manager;
    return &manager;
}

TeacherNotifyManager::TeacherNotifyManager()
    : RoomManagerBase(QStringLiteral("notify"))
{
    // Only the teacher reads the notices, so only the teacher acknowledges them.
    setTeacherOnly(QLatin1String(kReceipt));
    m_noticeRate.setLimit(QLatin1String(kNotice), kNoticeRate);
    connect(SyncChannel::instance(), &SyncChannel::sigSenderLimited, this,
            &TeacherNotifyManager::onSenderLimited);
}

void TeacherNotifyManager::onSenderLimited(const QString &senderId)
{
    if (!m_syncing || !isTeacherRole())
        return;
    QString name = MemberManagerBase::current()->getUser(senderId).nickname;
    // A member without a known nickname is named by the user id.
    if (name.isEmpty())
        name = senderId;
    // The id is built from the sender, so "u7" gives "flood|u7" each time and warnings about
    // different members stay apart.
    emit notifyRestored(QStringLiteral("flood|") + senderId, ServerTime::instance()->getNowTime(),
                        QStringLiteral("%1 发送的消息过多，超出的部分已不再显示").arg(name));
}

void TeacherNotifyManager::syncInfo()
{
    journal("syncInfo");
    m_syncing = true;
}

void TeacherNotifyManager::stopSync()
{
    journal("stopSync");
    m_syncing = false;
}

void TeacherNotifyManager::notifyReceiptAdd(const QString &msgId)
{
    journal("notifyReceiptAdd", msgId);
    // The id is not added to m_acknowledged here; that happens when a receipt arrives in
    // onSyncMessage.
    publish(QLatin1String(kReceipt), { { QStringLiteral("msgId"), msgId } });
}

void TeacherNotifyManager::resetState()
{
    m_syncing = false;
    m_acknowledged.clear();
    m_noticeRate.clear();
}

void TeacherNotifyManager::onSyncMessage(const SyncMessage &message)
{
    // Receipts are recorded even while m_syncing is false, so a notice acknowledged before
    // syncInfo stays quiet afterwards.
    if (message.type == QLatin1String(kReceipt)) {
        const QString msgId = message.body.value(QStringLiteral("msgId")).toString();
        if (!msgId.isEmpty())
            m_acknowledged.insert(msgId);
    } else if (message.type == QLatin1String(kNotice)) {
        onNotice(message);
    }
}

// The one place where a notice is read.
void TeacherNotifyManager::onNotice(const SyncMessage &message)
{
    if (!m_syncing || !isTeacherRole())
        return;
    const QJsonValue id = message.body.value(QStringLiteral("msgId"));
    const QJsonValue text = message.body.value(QStringLiteral("text"));
    qint64 timeMs = 0;
    QString reason;
    // The order of the checks matters. Senders outside the staff are turned away before they touch
    // the rate, and acknowledged notices return before it as well. The text and time are checked
    // after it, so a malformed notice still counts against its sender.
    if (!isStaff(message.senderId))
        reason = QStringLiteral("the room names no such staff");
    else if (!id.isString() || id.toString().isEmpty())
        reason = QStringLiteral("no msgId");
    else if (m_acknowledged.contains(id.toString()))
        return; // read already: a notice sent again takes nothing from the sender's rate
    else if (!m_noticeRate.take(message.senderId, QLatin1String(kNotice), 0).pass)
        reason = QStringLiteral("more notices than one every few seconds");
    else if (!text.isString())
        reason = QStringLiteral("no text");
    else if (text.toString().size() > kMaxNoticeChars)
        reason = QStringLiteral("text longer than %1 characters").arg(kMaxNoticeChars);
    else if (!JsonNumber::toInt64(message.body.value(QStringLiteral("time")), 0,
                                  JsonNumber::kMaxExact, &timeMs, &reason))
        reason = QStringLiteral("time ") + reason;
    // An empty reason means that all checks passed and the last one filled timeMs. The "time "
    // prefix keeps the reason from being empty when that check fails.
    if (!reason.isEmpty()) {
        qWarning().noquote() << "notice from" << message.senderId << "refused:" << reason;
        return;
    }
    emit notifyRestored(id.toString(), timeMs, text.toString());
}
