#include "teacherboardmanager.h"

TeacherBoardManager *TeacherBoardManager::instance()
{
    static TeacherBoardManager manager;
    return &manager;
}

TeacherBoardManager::TeacherBoardManager() = default;

void TeacherBoardManager::clearPPTAuth()
{
    journal("clearPPTAuth");
}

void TeacherBoardManager::initPPTAuth()
{
    journal("initPPTAuth");
}
