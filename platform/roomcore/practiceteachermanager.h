#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"

// The teacher's side of practice pages written with the dot pen.
class ROOMCORE_EXPORT PracticeTeacherManager : public RoomManagerBase
{
    Q_OBJECT
public:
    static PracticeTeacherManager *instance();

    void stopTutor();
    void stopBoard();

private:
    explicit PracticeTeacherManager();
};
