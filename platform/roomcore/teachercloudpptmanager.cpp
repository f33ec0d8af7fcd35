#include "teachercloudpptmanager.h"

TeacherCloudPPTManager *TeacherCloudPPTManager::instance()
{
    static TeacherCloudPPTManager manager;
    return &manager;
}

TeacherCloudPPTManager::TeacherCloudPPTManager()
    : PPTManagerBase(QStringLiteral("cloudppt"))
{ }
