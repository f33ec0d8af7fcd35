/*
 * Creates the single instance on the first call to instance().
 */
#include "studentcoursewaremanager.h"

StudentCoursewareManager *StudentCoursewareManager::instance()
{
    static StudentCoursewareManager manager;
    return &manager;
}

StudentCoursewareManager::StudentCoursewareManager() = default;
