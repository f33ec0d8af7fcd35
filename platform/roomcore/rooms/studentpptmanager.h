#pragma once

#include "roomcore/pptmanagerbase.h"
#include "roomcore/roomcore_global.h"

// A student's view of the teacher's slide deck.
class ROOMCORE_EXPORT StudentPPTManager : public PPTManagerBase
{
    Q_OBJECT
public:
    static StudentPPTManager *instance();

private:
    StudentPPTManager();
};
