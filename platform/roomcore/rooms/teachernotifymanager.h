#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"
#include "roomcore/syncratelimit.h"

#include <QSet>
#include <QString>

// Notices the teacher receives during the class from the class's staff.  A notice travels
// on the sync topic "notify" as "notice" {"msgId", "time" (server ms), "text"}; the
// teacher's acknowledgement goes back as "receipt" {"msgId"}.  Only the teacher's client is
// told, and only while the synchronisation runs (syncInfo .. stopSync); a notice once
// acknowledged is not told again.  The list shows a notice's text alone, so a notice is
// taken only from the staff the room information names (ClassroomModel::staff), with at
// most kMaxNoticeChars characters, and from each of them at most kNoticeRate (a burst, then
// one every few seconds); anything else is refused with a log line.  The teacher's client also
// tells him, once per member, of a member whose messages it drops for coming too fast
// (SyncChannel::sigSenderLimited).
class ROOMCORE_EXPORT TeacherNotifyManager : public RoomManagerBase
{
    Q_OBJECT
public:
    static TeacherNotifyManager *instance();

    static constexpr int kMaxNoticeChars = 500;
    static constexpr SyncRateLimit::Limit kNoticeRate { 0.2, 5 };

    void syncInfo();
    void stopSync();
    // The teacher has read the notice.
    void notifyReceiptAdd(const QString &msgId);

    void resetState() override;

signals:
    void notifyRestored(const QString &msgId, qint64 timeMs, const QString &message);

protected:
    void onSyncMessage(const SyncMessage &message) override;

private:
    explicit TeacherNotifyManager();
    void onNotice(const SyncMessage &message);
    void onSenderLimited(const QString &senderId);

    bool m_syncing = false;
    QSet<QString> m_acknowledged;
    SyncRateLimit m_noticeRate; // the staff's notices, by sender
};
