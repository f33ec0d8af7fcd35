/*
 * Publishes each member's right to work the web courseware, while setting or clearing the page
 * leaves a journal entry.
 */
#include "teachercoursewaremanager.h"

TeacherCoursewareManager *TeacherCoursewareManager::instance()
{
    static TeacherCoursewareManager manager;
    return &manager;
}

TeacherCoursewareManager::TeacherCoursewareManager() = default;

void TeacherCoursewareManager::clearUrl()
{
    journal("clearUrl");
}

void TeacherCoursewareManager::setUrl(const QString &url, const QString &title)
{
    journal("setUrl", { url, title });
}

void TeacherCoursewareManager::setUserAuth(const QString &userId, bool add)
{
    journal("setUserAuth", { userId, add });
    // The user id is the key of the published state, so an empty one is journalled and goes no
    // further.
    if (userId.isEmpty())
        return;
    publishState(userId, QStringLiteral("auth"),
                 { { QStringLiteral("userId"), userId }, { QStringLiteral("add"), add } });
}
