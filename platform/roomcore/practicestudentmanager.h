#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"
#include "roomcore/rtctypes.h"

// A student's side of practice pages written with the dot pen: what the students' pens
// write reaches the teacher's practice pages through its signals, as practice records and
// statuses (PracticeRecordText).  The embedded room has no dot pen: nothing writes yet.
class ROOMCORE_EXPORT PracticeStudentManager : public RoomManagerBase
{
    Q_OBJECT
public:
    static PracticeStudentManager *instance();

    void stopBoard();
    // Asks the tutored student's program where its page list stands
    // (onUpdateOnCallResponse answers).
    void requestOffset();

signals:
    void onRestorePracticeStatus(const StringArray &statuses);
    void onUpdatePracticeStatus(const StringArray &statuses);
    void onAddPenData(const StringArray &records);
    void onRestoreCanvasData(const StringMap &records);
    void onUpdateCanvasData(const StringMap &records);
    void onUpdateOnCallResponse(const QString &content);

private:
    explicit PracticeStudentManager();
};
