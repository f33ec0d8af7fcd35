/*
 * Enters the request to clear the pushed page in the journal.
 */
#include "teacherpushwebmanager.h"

TeacherPushWebManager *TeacherPushWebManager::instance()
{
    static TeacherPushWebManager manager;
    return &manager;
}

TeacherPushWebManager::TeacherPushWebManager() = default;

void TeacherPushWebManager::clearInfo()
{
    journal("clearInfo");
}
