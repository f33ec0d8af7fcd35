/*
 * Declares the single manager for the teacher's notices, whose signal hands over a notice's id,
 * time and text together.
 */
#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"

// Notices the teacher receives during the class.
class ROOMCORE_EXPORT TeacherNotifyManager : public RoomManagerBase
{
    Q_OBJECT
public:
    static TeacherNotifyManager *instance();

    void syncInfo();
    void stopSync();
    void notifyReceiptAdd(const QString &msgId);

signals:
    void notifyRestored(const QString &msgId, qint64 timeMs, const QString &message);

private:
    explicit TeacherNotifyManager();
};
