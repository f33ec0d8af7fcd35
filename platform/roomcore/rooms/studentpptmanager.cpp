/*
 * Creates the student's one slide deck manager, a PPTManagerBase named "ppt".
 */
#include "studentpptmanager.h"

StudentPPTManager *StudentPPTManager::instance()
{
    static StudentPPTManager manager;
    return &manager;
}

StudentPPTManager::StudentPPTManager()
    : PPTManagerBase(QStringLiteral("ppt"), true)
{ }
