/*
 * Publishes the cloud deck through the PPT base, built with the name "cloudppt"; the kind goes
 * into the journal but not to publishDeck.
 */
#include "teachercloudpptmanager.h"

TeacherCloudPPTManager *TeacherCloudPPTManager::instance()
{
    static TeacherCloudPPTManager manager;
    return &manager;
}

TeacherCloudPPTManager::TeacherCloudPPTManager()
    : PPTManagerBase(QStringLiteral("cloudppt"))
{ }

void TeacherCloudPPTManager::setPPTUrl(const QString &url, const QString &name, int resourceId,
                                       int kind)
{
    journal("setPPTUrl", { url, name, resourceId, kind });
    publishDeck(url, name, resourceId);
}
