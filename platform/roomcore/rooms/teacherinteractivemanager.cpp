/*
 * Holds the question sent to the class in local fields and publishes only the page index. setUrl
 * fills the fields and raises m_send, which clearInfo and resetState lower again.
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
    journal("setUrl", url, onlineStudentCount, interactId, questionId);
    m_interactId = interactId;
    m_questionId = questionId;
    m_url = url;
    onlineStudentNum = onlineStudentCount;
    startTime = ServerTime::instance()->getNowTime();
    m_send = true;
}

void TeacherInteractiveManager::clearInfo()
{
    journal("clearInfo");
    if (!isTeacherRole())
        return;
    // The student count, start time and ids are left as they were, so m_send is what tells whether
    // they still describe a running question.
    m_send = false;
    m_url.clear();
}

void TeacherInteractiveManager::resetState()
{
    InteractiveManagerBase::resetState();
    onlineStudentNum = 0;
    startTime = 0;
    m_send = false;
}

void TeacherInteractiveManager::setIndex(int index)
{
    journal("setIndex", index);
    // Index 0 is the lowest one published.
    if (index < 0)
        return;
    publishState(QStringLiteral("index"), QStringLiteral("index"),
                 { { QStringLiteral("index"), index } });
}
