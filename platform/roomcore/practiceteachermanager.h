#pragma once

#include "roomcore/canvasprotocol.h"
#include "roomcore/practicecanvasprotocolalt.h"
#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"
#include "roomcore/rtctypes.h"

#include <string>

// The teacher's side of practice pages written with the dot pen: the teacher's own records
// on a page, the cursor and scroll shown to a tutored student, scores, and tutoring.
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
    void syncTutorControl(const QString &userId);
    void stopTutor();
    void clearBoard();
    void stopBoard();

signals:
    void onAddPenData(const StringArray &records);
    void onRestoreCanvasData(const StringMap &records);

private:
    explicit PracticeTeacherManager();
};
