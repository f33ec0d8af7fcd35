/*
 * Creates the one slide deck manager at the first instance() call.
 */
#include "teacherpptmanager.h"

TeacherPPTManager *TeacherPPTManager::instance()
{
    static TeacherPPTManager manager;
    return &manager;
}

TeacherPPTManager::TeacherPPTManager() = default;
