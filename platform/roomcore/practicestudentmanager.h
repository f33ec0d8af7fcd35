#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"

// A student's side of practice pages written with the dot pen.
class ROOMCORE_EXPORT PracticeStudentManager : public RoomManagerBase
{
    Q_OBJECT
public:
    static PracticeStudentManager *instance();

    void stopBoard();

private:
    explicit PracticeStudentManager();
};
