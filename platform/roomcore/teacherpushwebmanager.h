#pragma once

#include "roomcore/pushwebmanagerbase.h"
#include "roomcore/roomcore_global.h"

// The teacher's pushed web pages.
class ROOMCORE_EXPORT TeacherPushWebManager : public PushWebManagerBase
{
    Q_OBJECT
public:
    static TeacherPushWebManager *instance();

    void clearInfo();

    // Whether the client shows the push-web dialog now.
    bool pushWebDialogShown = false;

signals:
    void sigShowPushWeb(bool shown);

private:
    TeacherPushWebManager();
};
