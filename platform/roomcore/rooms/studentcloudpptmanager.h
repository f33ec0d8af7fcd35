#pragma once

#include "roomcore/pptmanagerbase.h"
#include "roomcore/roomcore_global.h"

// A student's view of the slides the teacher opened from the cloud disk.
class ROOMCORE_EXPORT StudentCloudPPTManager : public PPTManagerBase
{
    Q_OBJECT
public:
    static StudentCloudPPTManager *instance();

private:
    StudentCloudPPTManager();
};
