/*
 * Declares the teacher's single interactive courseware manager, reached through instance because
 * its constructor is private.
 */
#pragma once

#include "roomcore/interactivemanagerbase.h"
#include "roomcore/roomcore_global.h"

// The teacher's interactive courseware.
class ROOMCORE_EXPORT TeacherInteractiveManager : public InteractiveManagerBase
{
    Q_OBJECT
public:
    static TeacherInteractiveManager *instance();

    void clearInfo();

private:
    TeacherInteractiveManager();
};
