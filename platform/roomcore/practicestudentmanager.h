#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"
#include "roomcore/rtctypes.h"

#include <QMap>
#include <string>

// A student's side of practice pages written with the dot pen: what the students' pens
// write reaches the teacher's practice pages through its signals, as practice records and
// statuses (PracticeRecordText).  On the "practice" topic a student's program says which
// page its pen is on ("status": {"dot", "book", "pageNo"}, its state under "status|dot"),
// sends the pen's strokes ("pen": {"records": [practice records]}) and leaves each
// finished stroke as its state ("shape": {"record": ...} under "dot|id"); the sender is
// the writer, whatever the body says.  The teacher's program asks the tutored student
// where its page list stands ("offsetRequest", the teacher's alone) and hears the answer
// ("offset": {"offset": page units}) from that student only.  Kept statuses and strokes
// are handed over after syncBoard() (onRestorePracticeStatus, onRestoreCanvasData); a
// stroke kept while the pages are followed comes as onUpdateCanvasData.  The embedded
// room's programs have no dot pen: a headless member can write.
class ROOMCORE_EXPORT PracticeStudentManager : public RoomManagerBase
{
    Q_OBJECT
public:
    static PracticeStudentManager *instance();

    void syncBoard();
    void stopBoard();
    // Asks the tutored student's program where its page list stands
    // (onUpdateOnCallResponse answers).
    void requestOffset();
    void resetState() override;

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
    void onStatus(const SyncMessage &message);
    void onPen(const SyncMessage &message);
    void onShape(const SyncMessage &message);
    void onOffset(const SyncMessage &message);

    bool m_boardSyncing = false;
    QMap<QString, std::string> m_statuses; // "writer|dot" -> status text
    QMap<QString, std::string> m_board; // "writer|dot|id" -> record text
};
