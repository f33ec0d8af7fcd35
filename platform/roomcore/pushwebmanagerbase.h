#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"

// Web pages the teacher pushes over the board.  Base of the teacher/student pair.
class ROOMCORE_EXPORT PushWebManagerBase : public RoomManagerBase
{
    Q_OBJECT
public:
    // TeacherPushWebManager for the teacher, StudentPushWebManager for a student.
    static PushWebManagerBase *current();

    void syncInfo();
    void stopSync();

signals:
    void onEndWeb();

protected:
    explicit PushWebManagerBase();
};
