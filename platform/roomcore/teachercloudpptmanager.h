#pragma once

#include "roomcore/pptmanagerbase.h"
#include "roomcore/roomcore_global.h"

// The teacher's slides opened from the cloud disk.
class ROOMCORE_EXPORT TeacherCloudPPTManager : public PPTManagerBase
{
    Q_OBJECT
public:
    static TeacherCloudPPTManager *instance();

private:
    TeacherCloudPPTManager();
};
