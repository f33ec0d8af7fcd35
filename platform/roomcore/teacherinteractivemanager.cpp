/*
 * Holds the data of the interactive page in use: setUrl fills it and raises m_send, clearInfo
 * lowers m_send.
 */
#include "teacherinteractivemanager.h"

#include "servertime.h"

TeacherInteractiveManager *TeacherInteractiveManager::instance()
{
    static TeacherInteractiveManager manager;
    return &manager;
}

TeacherInteractiveManager::TeacherInteractiveManager() = default;

void TeacherInteractiveManager::setUrl(const QString &url, int onlineStudentCount,
                                       const QString &interactId, const QString &questionId)
{
    journal("setUrl", { url, onlineStudentCount, interactId, questionId });
    m_interactId = interactId;
    m_questionId = questionId;
    onlineStudentNum = onlineStudentCount;
    // Taken from the server's clock, not the machine's, and restarted by each setUrl.
    startTime = ServerTime::instance()->getNowTime();
    m_send = true;
}

void TeacherInteractiveManager::clearInfo()
{
    journal("clearInfo");
    // Only the flag drops; the ids, student count and start time keep their values.
    m_send = false;
}

void TeacherInteractiveManager::resetState()
{
    InteractiveManagerBase::resetState();
    onlineStudentNum = 0;
    startTime = 0;
    m_send = false;
}
