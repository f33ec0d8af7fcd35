#pragma once

#include "roomcore/pushwebmanagerbase.h"
#include "roomcore/roomcore_global.h"

// A student's view of pushed web pages.
class ROOMCORE_EXPORT StudentPushWebManager : public PushWebManagerBase
{
    Q_OBJECT
public:
    static StudentPushWebManager *instance();

private:
    StudentPushWebManager();
};
