#pragma once

#include "roomcore/canvasprotocol.h"
#include "roomcore/practicecanvasprotocolalt.h"
#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"
#include "roomcore/rtctypes.h"

#include <QMap>
#include <QPair>
#include <QVector>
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
// stroke kept while the pages are followed comes as onUpdateCanvasData.  A student's pen
// link sends through penOnPage, sendPenPoints and sendStroke.  The embedded room's
// programs have no dot pen: a headless member writes with a recorded one (PenReplay).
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

    // The local student's dot pen; a teacher's program sends none of it (false).  The page
    // the pen writes on now, kept as this student's word for a teacher who comes later.
    bool penOnPage(const PracticeCanvasProtocolAlt &page);
    // Live points of strokes being written: each record a piece of one stroke on its page,
    // its points with their states.  Sent kMaxPenRecords a message; false when any was not.
    using PenPiece = QPair<CanvasProtocolPtr, PracticeCanvasProtocolAlt>;
    bool sendPenPoints(const QVector<PenPiece> &pieces);
    // A finished stroke, kept as this student's word under its page and id.
    bool sendStroke(const CanvasProtocolBase &record, const PracticeCanvasProtocolAlt &page);
    // Strokes in one pen message at most.
    static constexpr int kMaxPenRecords = 64;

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
