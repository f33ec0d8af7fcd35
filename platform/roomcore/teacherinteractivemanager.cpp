#include "teacherinteractivemanager.h"

TeacherInteractiveManager *TeacherInteractiveManager::instance()
{
    static TeacherInteractiveManager manager;
    return &manager;
}

TeacherInteractiveManager::TeacherInteractiveManager() = default;

void TeacherInteractiveManager::clearInfo()
{
    journal("clearInfo");
}
