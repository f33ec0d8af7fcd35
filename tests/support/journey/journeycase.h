#pragma once

#include "classroomentry.h"
#include "journey.h"

#include <QObject>
#include <QRect>
#include <QString>

// The frame of a journey file: its Journey, the road into the class, a teacher and a
// student, and steps that skip themselves once one has failed.  A journey derives from it
// and lists its steps as private slots, in order:
//
//   class JourneyHandup : public JourneyCase {
//       Q_OBJECT
//   public:
//       JourneyHandup() : JourneyCase(QStringLiteral("handup")) { }
//   private slots:
//       void initTestCase() { QVERIFY2(startClass(teacher, student), qPrintable(error())); }
//       void bothEnterTheClassroom() { QVERIFY2(enterClassroom(), qPrintable(error())); }
//       ...
//   };
class JourneyCase : public QObject
{
    Q_OBJECT
protected:
    explicit JourneyCase(const QString &name);

    // Starts the display (of the given size), the broker, the watcher, the teacher and the
    // student; false with the reason in error().
    bool startClass(const ClientSpec &teacher, const ClientSpec &student,
                    const QSize &screen = QSize(Journey::kScreenWidth, Journey::kScreenHeight));
    // The teacher, then the student, enter the classroom (m_teacherRoom, m_studentRoom);
    // false with the reason in error().
    bool enterClassroom();
    // A student finds a treasure a few seconds after entering: a chest opens under a veil
    // over the board of his window, which lifts a few seconds later.  Waits until it has
    // come and gone (the class's first slide bright again), so that the steps after it
    // see the board; false with the reason in error().
    bool studentFindsTheTreasure();
    // The "+" at the end of the teacher's board tab bar, searched for in tabBarHeight rows
    // from row top of his window (by default the top rows below the title bar), once it has
    // stayed put for a second (a tab that comes moves it); the capture is kept as "teacher,
    // tab bar".  Null when none stays put within 20 s.  Where the seat row lies above the
    // board, top is the row below it: the avatar of a member without a picture, light on
    // dark, passes for the "+" there.
    QRect settledAddButton(int tabBarHeight = 200, int top = 32);
    // The row of a teacher's window 1240 px wide below its seat row, when that lies above the
    // board (the classroom's first layout): where its tab bar is looked for.
    static constexpr int kBelowSeatRow = 180;
    // Closes a focus-mode offer now rather than at the journey's next look
    // (Journey::closeFocusOffers).  True when there was one.
    bool closeFocusOffer(const ClassClient &client);
    QString error() const { return m_error; }

    Journey m_journey;
    ClassroomEntry m_entry { m_journey };
    ClassClient *m_teacher = nullptr;
    ClassClient *m_student = nullptr;
    TopWindow m_teacherRoom;
    TopWindow m_studentRoom;

private slots:
    // Run by QtTest around every step.
    void init();
    void cleanup();

private:
    QString m_error;
};
