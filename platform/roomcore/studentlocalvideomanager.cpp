#include "studentlocalvideomanager.h"

StudentLocalVideoManager *StudentLocalVideoManager::instance()
{
    static StudentLocalVideoManager manager;
    return &manager;
}

StudentLocalVideoManager::StudentLocalVideoManager() = default;
