#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"
#include "roomcore/rtctypes.h"

// A student's side of practice pages written with the dot pen: what the students' pens
// write reaches the teacher's practice pages through its signals, as practice records and
// statuses (PracticeRecordText).  On the "practice" topic a student's program says which
// page its pen is on ("status": {"dot", "book", "pageNo"}) and sends the pen's strokes
// ("pen": {"records": [practice records]}); the sender is the writer, whatever the body
// says.  The embedded room's programs have no dot pen: a headless member can write.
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

protected:
    void onSyncMessage(const SyncMessage &message) override;

private:
    explicit PracticeStudentManager();
};
