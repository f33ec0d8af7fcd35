#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"

// Answer sheets the teacher pushes to the students.
class ROOMCORE_EXPORT PushAnswerSheetManager : public RoomManagerBase
{
    Q_OBJECT
public:
    static PushAnswerSheetManager *instance();

    void stopSync();
    void syncStatus();

signals:
    void OnTeacherRemoveAnswerSheet();

private:
    explicit PushAnswerSheetManager();
};
