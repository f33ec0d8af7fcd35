// Journey 12, the teacher leaves: a teacher and a student are in the class.  The teacher
// leaves by his window's close button and the exit question's "leave": the class hears him
// go and the student's window asks her whether to keep waiting for him or to leave the
// classroom; she keeps waiting, and the question goes.  The teacher comes back; then his
// program is killed (SIGKILL, as a crash would end it): once the time a lost member has to
// come back is over, the student is asked again, chooses to leave the classroom, and her
// program leaves the class and ends.  Driven by X input only; judged by captures, by the
// programs' logs and by what a watching member hears.

#include "classroomentry.h"
#include "imageprobe.h"
#include "journeycase.h"
#include "platform/roomcore/broker/classbroker.h"
#include "platform/roomcore/broker/memberprocess.h"

#include <QRegularExpression>
#include <QTest>

namespace {

const QRect kTeacherPlace(0, 0, 1240, 740);
const QRect kStudentPlace(1290, 20, 1280, 770);
const QString kStudent = QStringLiteral("s-2001");

// The exit question's "leave" button: a blue disc over its caption.
const QColor kLeaveDisc(0x30, 0x91, 0xff);
// The question's two buttons: "exit classroom" orange, "keep waiting" dark violet.
const QColor kExitButton(0xef, 0x90, 0x35);
const QColor kWaitButton(0x3f, 0x39, 0x6e);
// A member whose program vanished counts as gone 6 s after the class heard its will.
const int kLostGraceMs = 6000;

// The middle of the largest area of the colour in the capture, or a null point.
QPoint middleOf(const QImage &capture, const QColor &colour, int minPixels)
{
    QRect largest;
    for (const QRect &area : ImageProbe::areasOf(capture, colour, QRect(), 16, minPixels)) {
        if (area.width() * area.height() > largest.width() * largest.height())
            largest = area;
    }
    return largest.isNull() ? QPoint() : largest.center();
}

} // namespace

class JourneyLeave : public JourneyCase
{
    Q_OBJECT
public:
    JourneyLeave()
        : JourneyCase(QStringLiteral("leave"))
    { }

private slots:
    void initTestCase();
    void bothEnterTheClassroom();
    void theStudentFindsATreasure();
    void theTeacherLeavesByTheExitButton();
    void theStudentIsToldAndKeepsWaiting();
    void theTeacherComesBack();
    void theTeachersProgramIsKilled();
    void theStudentIsToldAndLeaves();

private:
    // The student's question whether to wait for the teacher (a window of its own besides
    // the classroom, showing both buttons); invalid after the time.
    TopWindow studentsQuestion(const QString &label, int timeoutMs, QImage *shown);
};

void JourneyLeave::initTestCase()
{
    QVERIFY2(startClass(ClientSpec::teacher(kTeacherPlace),
                        ClientSpec::student(kStudent, QStringLiteral("Ada"), kStudentPlace)),
             qPrintable(error()));
}

void JourneyLeave::bothEnterTheClassroom()
{
    QVERIFY2(enterClassroom(), qPrintable(error()));
}

void JourneyLeave::theStudentFindsATreasure()
{
    QVERIFY2(studentFindsTheTreasure(), qPrintable(error()));
}

void JourneyLeave::theTeacherLeavesByTheExitButton()
{
    // The close button is the title bar's last: a white cross at its right end.
    const QImage room = m_journey.capture(m_teacherRoom, QStringLiteral("teacher, before"));
    const QRect corner(room.width() - 40, 0, 40, 40);
    QRect cross;
    for (int y = corner.top(); y <= corner.bottom(); ++y) {
        for (int x = corner.left(); x <= corner.right(); ++x) {
            if (ImageProbe::isAlike(ImageProbe::colorAt(room, QPoint(x, y)), Qt::white, 40))
                cross |= QRect(x, y, 1, 1);
        }
    }
    QVERIFY2(!cross.isNull(), "the teacher's title bar shows no close button");
    const QPoint origin = m_teacherRoom.geometry.topLeft();
    m_journey.screen().click(origin + cross.center());

    // The exit question: a window of its own with the blue "leave" disc.
    QImage question;
    QPoint leave;
    const TopWindow exit = m_journey.waitForWindow(
        *m_teacher,
        [&](const TopWindow &window) {
            if (window.id == m_teacherRoom.id)
                return false;
            question = m_journey.screen().capture(window.id);
            leave = middleOf(question, kLeaveDisc, 200);
            return !leave.isNull();
        },
        10000);
    m_journey.keep(QStringLiteral("teacher, exit question"), question);
    QVERIFY2(exit.isValid(),
             qPrintable(QStringLiteral("the teacher is not asked whether to leave: ")
                        + m_journey.describeWindows()));
    m_journey.screen().click(exit.geometry.topLeft() + leave);

    QVERIFY2(
        !m_journey.watcher()
             ->waitFor(MemberProcess::event(QStringLiteral("offline"), ClassBroker::teacherId()))
             .isEmpty(),
        "the class did not hear the teacher leave");
    QVERIFY2(Journey::waitUntil([&] { return !m_teacher->isRunning(); }, 30000),
             "the teacher's program did not end after he left");
}

TopWindow JourneyLeave::studentsQuestion(const QString &label, int timeoutMs, QImage *shown)
{
    const TopWindow question = m_journey.waitForWindow(
        *m_student,
        [&](const TopWindow &window) {
            if (window.id == m_studentRoom.id)
                return false;
            *shown = m_journey.screen().capture(window.id);
            return ImageProbe::pixelsLike(*shown, shown->rect(), kExitButton, 16) > 300
                && ImageProbe::pixelsLike(*shown, shown->rect(), kWaitButton, 16) > 300;
        },
        timeoutMs);
    m_journey.keep(label, *shown);
    // The classroom behind it, as the student sees both.
    m_journey.keep(label + QStringLiteral(" over the classroom"),
                   m_journey.screen().captureScreen().copy(m_studentRoom.geometry));
    return question;
}

void JourneyLeave::theStudentIsToldAndKeepsWaiting()
{
    QImage shown;
    const TopWindow question
        = studentsQuestion(QStringLiteral("student, the teacher left"), 15000, &shown);
    QVERIFY2(question.isValid(),
             qPrintable(QStringLiteral("the student is not told that the teacher left: ")
                        + m_journey.describeWindows()));
    // Over her classroom window.
    QVERIFY(m_studentRoom.geometry.contains(question.geometry.center()));
    const QRegularExpression told(QStringLiteral("the teacher left the class"));
    QVERIFY2(Journey::waitUntil([&] { return m_student->hasLogged(told); }, 10000),
             "the student's program does not say the teacher left");

    m_journey.screen().click(question.geometry.topLeft() + middleOf(shown, kWaitButton, 300));
    QVERIFY2(Journey::waitUntil([&] { return !m_journey.screen().window(question.id).isValid(); },
                                10000),
             "the question stays after the student chose to keep waiting");
    const QRegularExpression waits(QStringLiteral("teacher away: keep waiting"));
    QVERIFY2(Journey::waitUntil([&] { return m_student->hasLogged(waits); }, 10000),
             "the student's program does not say she keeps waiting");
    QVERIFY(m_student->isRunning());
}

void JourneyLeave::theTeacherComesBack()
{
    QVERIFY2(m_journey.restartClient(m_teacher), qPrintable(m_journey.error()));
    m_teacherRoom = m_entry.enter(*m_teacher);
    QVERIFY2(m_teacherRoom.isValid(), qPrintable(m_entry.error()));
    const QRegularExpression back(QStringLiteral("member t-1001 is online"));
    QVERIFY2(Journey::waitUntil([&] { return m_student->logText().count(back) >= 2; }, 30000),
             "the student's program does not hear the teacher come back");
}

void JourneyLeave::theTeachersProgramIsKilled()
{
    m_teacher->kill();
    QVERIFY2(
        !m_journey.watcher()
             ->waitFor(MemberProcess::event(QStringLiteral("offline"), ClassBroker::teacherId()),
                       kLostGraceMs + 20000)
             .isEmpty(),
        "the class did not hear that the teacher is gone");
}

void JourneyLeave::theStudentIsToldAndLeaves()
{
    QImage shown;
    const TopWindow question
        = studentsQuestion(QStringLiteral("student, the teacher is gone"), 20000, &shown);
    QVERIFY2(question.isValid(),
             qPrintable(QStringLiteral("the student is not told that the teacher is gone: ")
                        + m_journey.describeWindows()));
    m_journey.screen().click(question.geometry.topLeft() + middleOf(shown, kExitButton, 300));
    QVERIFY2(!m_journey.watcher()
                  ->waitFor(MemberProcess::event(QStringLiteral("offline"), kStudent), 20000)
                  .isEmpty(),
             "the class did not hear the student leave");
    QVERIFY2(Journey::waitUntil([&] { return !m_student->isRunning(); }, 30000),
             "the student's program did not end after she left");
    QCOMPARE(m_student->exitCode(), 0);
}

QTEST_GUILESS_MAIN(JourneyLeave)
#include "tst_journey_leave.moc"
