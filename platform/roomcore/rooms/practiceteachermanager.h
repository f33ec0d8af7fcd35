#pragma once

#include "roomcore/canvasprotocol.h"
#include "roomcore/practicecanvasprotocolalt.h"
#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"
#include "roomcore/rtctypes.h"

#include <QMap>
#include <QSet>
#include <string>

// The teacher's side of practice pages written with the dot pen: the teacher's own records
// on a page, the cursor and scroll shown to a tutored student, scores, and tutoring.  All
// of it goes out on the "practice" topic, and only the teacher's program sends it:
//   "teacherPen"   {"record": ...}  live points of a record (message)
//   "teacherShape" {"record": ...}  a finished or erased record, state under "dot|id"
//   "teacherClear" {}               the teacher's records are taken back (message)
//   "cursor"  {"name","shown","x","y"}  the teacher's cursor (state "cursor")
//   "scroll"  {"offset"}                where the teacher's page list stands (state "scroll")
//   "score"   {"dot","questionId","score"}  state under "dot|questionId"
//   "tutor"   {"userId"}  the student tutored (state "tutor"); "tutorEnd" ends it
// A member who joins finds the teacher's kept records, cursor, scroll, scores and the
// tutoring running.  Every program, the teacher's own included, follows the tutoring the
// teacher says (tutorStudent, onTutorChanged; the room status keeps it too).  The teacher's program
// hears the records of the teacher's other runs (what it kept before it came back): live points as
// onAddPenData, finished and erased records as they come, and the kept ones again after syncBoard()
// as onRestoreCanvasData. Its own echoes are not handed back.
class ROOMCORE_EXPORT PracticeTeacherManager : public RoomManagerBase
{
    Q_OBJECT
public:
    static PracticeTeacherManager *instance();

    void addDrawPoint(const CanvasProtocolPtr &record, const PracticeCanvasProtocolAlt *page);
    void addShape(const CanvasProtocolPtr &record, const PracticeCanvasProtocolAlt *page);
    void eraseShape(const CanvasProtocolPtr &record, const PracticeCanvasProtocolAlt *page);
    void setCursor(const std::string &name);
    void showCursor(bool show);
    void setCursorPos(double x, double y);
    void setScrollOffset(double offset);
    void scoreQuestion(const QString &dotAddress, int questionId, int score);
    // An empty id tutors no one: nothing is sent.
    void syncTutorControl(const QString &userId);
    void stopTutor();
    // Takes back the teacher's kept records (the question bank has them).
    void clearBoard();
    void syncBoard();
    void stopBoard();

    // The student tutored now, as the teacher said; empty when none.
    QString tutorStudent() const { return m_tutorStudent; }
    void resetState() override;

signals:
    void onAddPenData(const StringArray &records);
    void onRestoreCanvasData(const StringMap &records);
    // The student tutored changed; empty when the tutoring ended.
    void onTutorChanged(const QString &userId);

protected:
    void onSyncMessage(const SyncMessage &message) override;

private:
    explicit PracticeTeacherManager();
    void publishRecord(const QString &type, const CanvasProtocolPtr &record,
                       const PracticeCanvasProtocolAlt *page);
    void publishCursor();
    StringMap keptRecords() const;
    void setTutorStudent(const QString &userId);
    void onTutorMessage(const SyncMessage &message);

    bool m_boardSyncing = false;
    QString m_tutorStudent;
    // The cursor as the tutored student sees it.
    QString m_cursorName;
    bool m_cursorShown = false;
    double m_cursorX = 0.0;
    double m_cursorY = 0.0;
    // Keys of the records this program left on the channel.
    QSet<QString> m_ownRecords;
    // The teacher's records heard from the channel, "dot|id" -> record text.
    QMap<QString, std::string> m_board;
};
