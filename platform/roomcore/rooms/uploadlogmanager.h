#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"

#include <QString>

// Log collection on request.  The teacher (or the server) asks a member for its logs;
// the member's client is told through onNotifyUploadLog, zips and uploads them and
// answers with uplaodLog.  Requests and answers travel on the sync topic "uploadlog"
// while the synchronisation runs (syncInfo .. stopSync).
class ROOMCORE_EXPORT UploadLogManager : public RoomManagerBase
{
    Q_OBJECT
public:
    static UploadLogManager *instance();

    // Reports the outcome of a log upload: `result` is the address of the stored archive,
    // empty when nothing was uploaded; `requested` says whether it answers a request.
    void uplaodLog(const QString &result, bool requested);
    // Asks a member for its logs (an empty user id asks everyone).
    void requestUploadLog(const QString &userId);

    void syncInfo();
    void stopSync();
    bool isSyncing() const { return m_syncing; }

    void resetState() override;

signals:
    // This client is asked for its logs.
    void onNotifyUploadLog();
    // A member answered (teacher side; also the member's own echo).
    void sigUploadLogResult(const QString &userId, const QString &url, bool succeeded,
                            bool requested);

protected:
    void onSyncMessage(const SyncMessage &message) override;

private:
    UploadLogManager();

    bool m_syncing = false;
};
