/*
 * Adds single-instance access to GoOnManagerBase, which does the seat handling itself.
 */
#pragma once

#include "roomcore/goonmanagerbase.h"
#include "roomcore/roomcore_global.h"

// The teacher's go-on manager.
class ROOMCORE_EXPORT GoOnManager : public GoOnManagerBase
{
    Q_OBJECT
public:
    static GoOnManager *instance();

private:
    GoOnManager();
};
