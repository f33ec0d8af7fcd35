#include "studentboardmanager.h"

StudentBoardManager *StudentBoardManager::instance()
{
    static StudentBoardManager manager;
    return &manager;
}

StudentBoardManager::StudentBoardManager() = default;
