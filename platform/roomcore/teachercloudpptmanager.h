#pragma once

#include "roomcore/pptmanagerbase.h"
#include "roomcore/roomcore_global.h"

// The teacher's slides opened from the cloud disk.
class ROOMCORE_EXPORT TeacherCloudPPTManager : public PPTManagerBase
{
    Q_OBJECT
public:
    static TeacherCloudPPTManager *instance();

    // The cloud deck every member shows; the last argument is carried, not read.
    void setPPTUrl(const QString &url, const QString &name, int resourceId, int kind);

signals:
    // The teacher opened a cloud file from the cloud disk.
    void onChangePPT(const QString &url, int resourceId, const QString &name);

private:
    TeacherCloudPPTManager();
};
