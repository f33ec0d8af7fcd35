/*
 * Enters the teacher's notice requests, receipts included, in the journal of a manager whose base
 * is built with the name "notify".
 */
#include "teachernotifymanager.h"

TeacherNotifyManager *TeacherNotifyManager::instance()
{
    static TeacherNotifyManager manager;
    return &manager;
}

TeacherNotifyManager::TeacherNotifyManager()
    : RoomManagerBase(QStringLiteral("notify"))
{ }

void TeacherNotifyManager::syncInfo()
{
    journal("syncInfo");
}

void TeacherNotifyManager::stopSync()
{
    journal("stopSync");
}

void TeacherNotifyManager::notifyReceiptAdd(const QString &msgId)
{
    journal("notifyReceiptAdd", { msgId });
}
