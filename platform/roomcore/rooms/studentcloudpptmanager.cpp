/*
 * Creates the student's one cloud slide manager, a PPTManagerBase named "cloudppt".
 */
#include "studentcloudpptmanager.h"

StudentCloudPPTManager *StudentCloudPPTManager::instance()
{
    static StudentCloudPPTManager manager;
    return &manager;
}

StudentCloudPPTManager::StudentCloudPPTManager()
    : PPTManagerBase(QStringLiteral("cloudppt"), true)
{ }
