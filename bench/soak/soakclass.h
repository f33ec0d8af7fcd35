#pragma once

#include "classroomentry.h"
#include "journey.h"
#include "whiteboardarea.h"

#include <QString>

class ClassClient;

// A class of two programs that runs as long as it is asked to: the journeys' private X
// server and broker, a watching member who sits in the class (a seat with its video tile),
// the teacher and the student "Ada" side by side, each in the room whose seats stand
// beside the board.  Both enter the classroom by the road every journey takes, and the
// teacher turns to the whiteboard, where he draws now and then; he also writes in the
// class chat.  Every capture of an activity is kept as the journeys keep theirs
// (<build>/journeys/<name>/<activity>/).
class SoakClass
{
public:
    explicit SoakClass(const QString &name);

    // Starts everything and brings both into the classroom, on the whiteboard; false with
    // the reason.
    bool begin(QString *why);

    // The teacher draws a stroke at a place of its own (the nth place) and sees it on his
    // board; false with the reason.
    bool drawStroke(int n, QString *why);
    // The teacher opens his chat panel, says the nth line and closes the panel; false with
    // the reason.
    bool sayInChat(int n, QString *why);
    // Lets the programs run for the time, closing the focus-mode offer that a student's
    // program makes on a busy machine, as a student who wants to go on would.
    void runFor(int ms);

    const ClassClient &teacher() const { return *m_teacher; }
    const ClassClient &student() const { return *m_student; }
    // Where the programs' folders (their logs) and the captures are.
    QString folder() const { return m_journey.folder(); }

private:
    bool openWhiteboard(QString *why);
    void closeFocusOffer();

    Journey m_journey;
    ClassroomEntry m_entry { m_journey };
    ClassClient *m_teacher = nullptr;
    ClassClient *m_student = nullptr;
    TopWindow m_teacherRoom;
    TopWindow m_studentRoom;
    WhiteboardArea m_teacherBoard;
};
