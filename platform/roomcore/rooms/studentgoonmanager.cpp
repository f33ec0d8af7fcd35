/*
 * Creates the student's one go-on manager with the base's defaults.
 */
#include "studentgoonmanager.h"

StudentGoOnManager *StudentGoOnManager::instance()
{
    static StudentGoOnManager manager;
    return &manager;
}

StudentGoOnManager::StudentGoOnManager() = default;
