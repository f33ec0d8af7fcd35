/*
 * Creates the single instance when instance() is first called.
 */
#include "studentpushwebmanager.h"

StudentPushWebManager *StudentPushWebManager::instance()
{
    static StudentPushWebManager manager;
    return &manager;
}

StudentPushWebManager::StudentPushWebManager() = default;
