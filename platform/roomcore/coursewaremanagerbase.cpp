#include "coursewaremanagerbase.h"

#include "rolepair.h"
#include "studentcoursewaremanager.h"
#include "syncmessage.h"
#include "teachercoursewaremanager.h"

CoursewareManagerBase::CoursewareManagerBase()
    : ICanvasManager(QStringLiteral("courseware"))
{
    setTeacherOnly(QStringLiteral("auth"));
}

void CoursewareManagerBase::syncInfo()
{
    journal("syncInfo");
}

void CoursewareManagerBase::resetState()
{
    ICanvasManager::resetState();
    m_authed.clear();
}

void CoursewareManagerBase::onSyncMessage(const SyncMessage &message)
{
    if (message.type != QLatin1String("auth")) {
        ICanvasManager::onSyncMessage(message);
        return;
    }
    const QString userId = message.body.value(QStringLiteral("userId")).toString();
    if (userId.isEmpty())
        return;
    const bool add = message.body.value(QStringLiteral("add")).toBool();
    if (add == m_authed.contains(userId))
        return;
    if (add)
        m_authed.insert(userId);
    else
        m_authed.remove(userId);
    emit onChangeUserAuth(userId, add);
}

CoursewareManagerBase *CoursewareManagerBase::current()
{
    return rolePair<CoursewareManagerBase, TeacherCoursewareManager, StudentCoursewareManager>();
}
