// Journey 1, a class begins: a teacher and a student start the real program on one
// broker, skip the device check by its button and enter the classroom; the teacher's
// entering starts the class, which the class hears exactly once, and the class clocks
// in both title bars run.  Driven by X input only; judged by captures, by what a
// watching member hears and by the programs' exit codes.

#include "classroomentry.h"
#include "imageprobe.h"
#include "journeycase.h"
#include "platform/roomcore/broker/memberprocess.h"

#include <QJsonObject>
#include <QTest>

namespace {

// Side by side on the wide screen, each of its own size.
const QRect kTeacherPlace(0, 0, 1300, 780);
const QRect kStudentPlace(1340, 40, 1180, 690);

// How long the class is listened to for a second start.
const int kListenForRepeatsMs = 3000;

// The middle of the title bar, where the class title, the class clock and the count of
// students are: nothing else there changes by itself within a few seconds.
QRect clockStrip(const TopWindow &classroom)
{
    const int width = classroom.geometry.width();
    return QRect(width * 3 / 10, 6, width * 4 / 10, 20);
}

MemberProcess::Match roomStatusOfType(const QString &type)
{
    return [type](const QJsonObject &line) {
        return line.value(QStringLiteral("topic")).toString() == QLatin1String("roomstatus")
            && line.value(QStringLiteral("type")).toString() == type;
    };
}

} // namespace

class JourneyClass : public JourneyCase
{
    Q_OBJECT
public:
    JourneyClass()
        : JourneyCase(QStringLiteral("class"))
    { }

private slots:
    void initTestCase();
    void bothShowTheDeviceCheck();
    void bothSkipTheDeviceCheck();
    void bothSeeTheClassroom();
    void theTeachersEnteringStartsTheClassOnce();
    void theClassClocksRun();
    void bothEndAsTheyLeave();

private:
    // Waits, capture by capture, until the clock strip has changed twice.
    bool clockRuns(const TopWindow &classroom, const QString &who);

    TopWindow m_teacherCheck;
    TopWindow m_studentCheck;
};

void JourneyClass::initTestCase()
{
    QVERIFY2(startClass(kTeacherPlace,
                        ClientSpec::student(QStringLiteral("s-2001"), QStringLiteral("Ada"),
                                            kStudentPlace)),
             qPrintable(error()));
}

void JourneyClass::bothShowTheDeviceCheck()
{
    m_teacherCheck = m_entry.deviceCheck(*m_teacher);
    QVERIFY2(m_teacherCheck.isValid(), qPrintable(m_entry.error()));
    m_studentCheck = m_entry.deviceCheck(*m_student);
    QVERIFY2(m_studentCheck.isValid(), qPrintable(m_entry.error()));
}

void JourneyClass::bothSkipTheDeviceCheck()
{
    QVERIFY2(m_entry.skipDeviceCheck(*m_teacher, m_teacherCheck), qPrintable(m_entry.error()));
    QVERIFY2(m_entry.skipDeviceCheck(*m_student, m_studentCheck), qPrintable(m_entry.error()));
}

void JourneyClass::bothSeeTheClassroom()
{
    m_teacherRoom = m_entry.classroom(*m_teacher);
    QVERIFY2(m_teacherRoom.isValid(), qPrintable(m_entry.error()));
    m_studentRoom = m_entry.classroom(*m_student);
    QVERIFY2(m_studentRoom.isValid(), qPrintable(m_entry.error()));
    QVERIFY(m_teacherRoom.geometry.size() != m_studentRoom.geometry.size());
    QVERIFY(!m_teacherRoom.geometry.intersects(m_studentRoom.geometry));
    // The title bar's settings button, one of our own pictures, where the title bar is.
    const QImage icon = ImageProbe::resourceImage(
        QStringLiteral(":/public/res/default/public/ic_seting_normal.png"));
    QVERIFY(!icon.isNull());
    for (const TopWindow &room : { m_teacherRoom, m_studentRoom }) {
        const QImage capture = m_journey.capture(room, QStringLiteral("title bar"));
        const QRect found = ImageProbe::findIcon(capture, icon, QRect(0, 0, capture.width(), 32));
        QVERIFY2(!found.isNull(), "no settings button in a title bar");
        QVERIFY(found.left() > capture.width() / 2);
    }
}

void JourneyClass::theTeachersEnteringStartsTheClassOnce()
{
    MemberProcess *watcher = m_journey.watcher();
    const QJsonObject start = watcher->waitFor(roomStatusOfType(QStringLiteral("start")), 60000);
    QVERIFY2(!start.isEmpty(), "the class heard no start");
    QCOMPARE(start.value(QStringLiteral("sender")).toString(), m_teacher->spec().userId);
    // Listened to for a while longer: a second start or start time would be a repeat.
    int starts = 0;
    int startTimes = 0;
    const QJsonObject repeat = watcher->waitFor(
        [&](const QJsonObject &line) {
            starts += roomStatusOfType(QStringLiteral("start"))(line) ? 1 : 0;
            startTimes += roomStatusOfType(QStringLiteral("startTime"))(line) ? 1 : 0;
            return starts > 1 || startTimes > 1;
        },
        kListenForRepeatsMs);
    QVERIFY2(repeat.isEmpty(),
             qPrintable(QStringLiteral("the class heard %1 starts and %2 start "
                                       "times within %3 ms")
                            .arg(watcher->count(roomStatusOfType("start")))
                            .arg(watcher->count(roomStatusOfType("startTime")))
                            .arg(kListenForRepeatsMs)));
    QCOMPARE(startTimes, 1);
}

bool JourneyClass::clockRuns(const TopWindow &classroom, const QString &who)
{
    const QRect strip = clockStrip(classroom);
    QImage last = m_journey.capture(classroom, who + QStringLiteral(" clock"));
    for (int change = 0; change < 2; ++change) {
        QImage now;
        // The clock steps once a second.
        const bool changed = Journey::waitUntil(
            [&] {
                now = m_journey.screen().capture(classroom.id);
                return ImageProbe::changedPixels(last, now, strip) > 0;
            },
            5000, 200);
        m_journey.keep(who + QStringLiteral(" clock"), now);
        if (!changed)
            return false;
        last = now;
    }
    return true;
}

void JourneyClass::theClassClocksRun()
{
    QVERIFY2(clockRuns(m_studentRoom, QStringLiteral("student")), "the student's clock stands");
    QVERIFY2(clockRuns(m_teacherRoom, QStringLiteral("teacher")), "the teacher's clock stands");
}

void JourneyClass::bothEndAsTheyLeave()
{
    MemberProcess *watcher = m_journey.watcher();
    for (ClassClient *client : { m_student, m_teacher }) {
        QVERIFY2(client->terminate(30000), qPrintable(client->name() + " did not end"));
        QCOMPARE(client->exitCode(), 0);
        QVERIFY2(
            !watcher
                 ->waitFor(MemberProcess::event(QStringLiteral("offline"), client->spec().userId))
                 .isEmpty(),
            qPrintable(client->name() + " did not leave the class"));
    }
}

QTEST_GUILESS_MAIN(JourneyClass)
#include "tst_journey_class.moc"
