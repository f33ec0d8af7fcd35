/*
 * Gives GoOnManagerBase a single instance for a student and adds no behaviour.
 */
#pragma once

#include "roomcore/goonmanagerbase.h"
#include "roomcore/roomcore_global.h"

// A student's go-on manager.
class ROOMCORE_EXPORT StudentGoOnManager : public GoOnManagerBase
{
    Q_OBJECT
public:
    static StudentGoOnManager *instance();

private:
    StudentGoOnManager();
};
