#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"

// Interactive courseware pushed to the students.  Base of the teacher/student pair.
class ROOMCORE_EXPORT InteractiveManagerBase : public RoomManagerBase
{
    Q_OBJECT
public:
    void syncInfo();
    void stopSync();

protected:
    explicit InteractiveManagerBase();
};
