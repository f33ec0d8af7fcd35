/*
 * Turns the two web courseware hooks of CoursewareManagerBase into signals, passing address and
 * title on unchanged and keeping no state.
 */
#include "studentcoursewaremanager.h"

StudentCoursewareManager *StudentCoursewareManager::instance()
{
    static StudentCoursewareManager manager;
    return &manager;
}

StudentCoursewareManager::StudentCoursewareManager() = default;

void StudentCoursewareManager::onWebArrived(const QString &url, const QString &title)
{
    emit onReceiveWeb(url, title);
}

void StudentCoursewareManager::onWebEnded()
{
    emit onEndWeb();
}
