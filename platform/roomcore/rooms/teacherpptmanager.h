/*
 * Adds a single shared instance to PPTManagerBase and changes nothing else; the private
 * constructor keeps others from creating a second one.
 */
#pragma once

#include "roomcore/pptmanagerbase.h"
#include "roomcore/roomcore_global.h"

// The teacher's slide deck.
class ROOMCORE_EXPORT TeacherPPTManager : public PPTManagerBase
{
    Q_OBJECT
public:
    static TeacherPPTManager *instance();

private:
    TeacherPPTManager();
};
