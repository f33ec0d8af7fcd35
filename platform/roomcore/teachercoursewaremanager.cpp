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
