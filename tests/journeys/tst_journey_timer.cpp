// Journey 11, the class timer: the teacher opens the timer from his tool box, sets a
// countdown of nine seconds with the mouse wheel and sends it; the class hears it, the
// student's board shows it and counts it down to zero, where it stays a moment and goes;
// the teacher's client then ends it for the class.  Driven by X input only; judged by
// captures and by what a watching member hears.

#include "classroomentry.h"
#include "imageprobe.h"
#include "journeycase.h"
#include "toolboxmenu.h"
#include "platform/roomcore/broker/memberprocess.h"

#include <QJsonObject>
#include <QTest>

#include <algorithm>

namespace {

const QRect kTeacherPlace(0, 0, 1240, 760);
const QRect kStudentPlace(1280, 40, 1220, 740);
const QString kTeacher = QStringLiteral("t-1001");
const QString kStudent = QStringLiteral("s-2001");
const int kSeconds = 9;

// The timer settings (340 x 362): the minutes and seconds boxes (#1C1733, 36 px high) side
// by side; the chosen kind and the send button orange once a duration is set, the send
// button the lowest and widest.
const QSize kSettingsSize(340, 362);
const QColor kBoxFace(0x1C, 0x17, 0x33);
const QColor kOrange(0xEF, 0x90, 0x35);

// A student's timer (200 x 70) shows the stopwatch (37 x 33) 27 px in from its left, the
// time in white to its right.
const char kStopwatch[] = ":/toolbar/res/default/toolbar/timer_normal.png";
const QSize kStopwatchDrawn(37, 33);
const QColor kWhite(255, 255, 255);

MemberProcess::Match said(const QString &topic, const QString &type, const QString &sender)
{
    return [topic, type, sender](const QJsonObject &line) {
        return line.value(QStringLiteral("topic")).toString() == topic
            && line.value(QStringLiteral("type")).toString() == type
            && line.value(QStringLiteral("sender")).toString() == sender;
    };
}

// The digits of the time, left to right: white areas as tall as the tallest (the colon's
// dots are lower).
QVector<QRect> digits(const QImage &capture, const QRect &textArea)
{
    QVector<QRect> areas = ImageProbe::areasOf(capture, kWhite, textArea, 90, 12, 2);
    int tallest = 0;
    for (const QRect &area : areas)
        tallest = qMax(tallest, area.height());
    QVector<QRect> tall;
    for (const QRect &area : areas) {
        if (area.height() * 3 > tallest * 2)
            tall.append(area);
    }
    std::sort(tall.begin(), tall.end(),
              [](const QRect &a, const QRect &b) { return a.left() < b.left(); });
    return tall;
}

// Two digits drawn alike: the same size and, laid over each other, few pixels apart.
bool sameDigit(const QImage &capture, const QRect &a, const QRect &b)
{
    if (qAbs(a.width() - b.width()) > 1 || qAbs(a.height() - b.height()) > 1)
        return false;
    const QRect box(0, 0, qMin(a.width(), b.width()), qMin(a.height(), b.height()));
    const QImage one = capture.copy(a.left(), a.top(), box.width(), box.height());
    const QImage two = capture.copy(b.left(), b.top(), box.width(), box.height());
    return ImageProbe::changedPixels(one, two, box, 60) * 10 < box.width() * box.height();
}

} // namespace

class JourneyTimer : public JourneyCase
{
    Q_OBJECT
public:
    JourneyTimer()
        : JourneyCase(QStringLiteral("timer"))
    { }

private slots:
    void initTestCase();
    void bothEnterTheClassroom();
    void theStudentFindsATreasure();
    void theTeacherOpensTheTimerFromTheToolBox();
    void theTeacherSendsACountdown();
    void theStudentsBoardShowsTheTimer();
    void theStudentsTimerEndsAtZero();
    void theTeachersClientEndsTheTimerForTheClass();
    void bothEndAsTheyLeave();

private:
    TopWindow m_settings;
    QRect m_studentTimeArea; // the student's time, in his window
    QImage m_firstTime;
};

void JourneyTimer::initTestCase()
{
    QVERIFY2(startClass(ClientSpec::teacher(kTeacherPlace),
                        ClientSpec::student(kStudent, QStringLiteral("Ada"), kStudentPlace)),
             qPrintable(error()));
}

void JourneyTimer::bothEnterTheClassroom()
{
    QVERIFY2(enterClassroom(), qPrintable(error()));
}

void JourneyTimer::theStudentFindsATreasure()
{
    // Its veil would hide the student's timer.
    QVERIFY2(studentFindsTheTreasure(), qPrintable(error()));
}

void JourneyTimer::theTeacherOpensTheTimerFromTheToolBox()
{
    ToolBoxMenu toolBox(m_journey);
    QVERIFY2(toolBox.choose(m_teacherRoom, 1, QStringLiteral("timer entry")),
             qPrintable(toolBox.error()));
    m_settings = m_journey.waitForWindow(
        *m_teacher, [](const TopWindow &window) { return window.geometry.size() == kSettingsSize; },
        10000);
    QVERIFY2(m_settings.isValid(), "no timer settings opened");
}

void JourneyTimer::theTeacherSendsACountdown()
{
    ScreenDriver &screen = m_journey.screen();
    QVector<QRect> boxes;
    QVERIFY2(m_journey.waitForPicture(
                 m_settings, QStringLiteral("timer settings"),
                 [&](const QImage &seen) {
                     boxes.clear();
                     for (const QRect &area : ImageProbe::areasOf(seen, kBoxFace)) {
                         if (area.height() >= 30 && area.height() <= 44 && area.width() >= 50)
                             boxes.append(area);
                     }
                     return boxes.size() == 2;
                 },
                 5000),
             qPrintable(QStringLiteral("the settings show %1 duration boxes, not minutes and "
                                       "seconds")
                            .arg(boxes.size())));
    // The wheel turns the seconds box on.
    const QRect seconds = boxes.at(1).left() > boxes.at(0).left() ? boxes.at(1) : boxes.at(0);
    for (int step = 0; step < kSeconds; ++step)
        screen.click(m_settings.geometry.topLeft() + seconds.center(), 5);
    QRect send;
    QVERIFY2(m_journey.waitForPicture(
                 m_settings, QStringLiteral("timer settings, nine seconds"),
                 [&](const QImage &seen) {
                     const QVector<QRect> orange = ImageProbe::areasOf(seen, kOrange);
                     if (orange.size() < 2)
                         return false;
                     send = orange.last(); // the lowest: the kind chosen lies above
                     return send.width() >= 100;
                 },
                 5000),
             "the send button does not light up once a duration is set");
    screen.click(m_settings.geometry.topLeft() + send.center());

    const QJsonObject sent = m_journey.watcher()->waitFor(
        said(QStringLiteral("timer"), QStringLiteral("timer"), kTeacher), 15000);
    QVERIFY2(!sent.isEmpty(), "the class did not hear the timer");
    const QJsonObject body = sent.value(QStringLiteral("body")).toObject();
    QCOMPARE(body.value(QStringLiteral("type")).toInt(), 0);
    QCOMPARE(body.value(QStringLiteral("duration")).toInt(), kSeconds * 1000);
}

void JourneyTimer::theStudentsBoardShowsTheTimer()
{
    const QImage stopwatch = ImageProbe::resourceImage(QLatin1String(kStopwatch), kStopwatchDrawn);
    QRect icon;
    QImage seen;
    QVERIFY2(m_journey.waitForPicture(
                 m_studentRoom, QStringLiteral("student, the timer"),
                 [&](const QImage &capture) {
                     icon = ImageProbe::findIcon(capture, stopwatch);
                     return !icon.isNull();
                 },
                 10000, 100, &seen),
             "the student's board shows no timer");
    m_studentTimeArea = QRect(icon.right() + 4, icon.center().y() - 26, 140, 52);
    m_firstTime = seen;
    const QVector<QRect> shown = digits(seen, m_studentTimeArea);
    QVERIFY2(shown.size() == 4,
             qPrintable(QStringLiteral("the student's timer shows %1 digits").arg(shown.size())));
    // Still counting: the last digit is not the first one's zero.
    QVERIFY2(!sameDigit(seen, shown.first(), shown.last()),
             "the student's timer shows zero at its start");
}

void JourneyTimer::theStudentsTimerEndsAtZero()
{
    // Captured until the timer has gone; the time seen last before it went is kept.
    const QImage stopwatch = ImageProbe::resourceImage(QLatin1String(kStopwatch), kStopwatchDrawn);
    QImage lastShown = m_firstTime;
    int changes = 0;
    const bool gone = Journey::waitUntil(
        [&] {
            const QImage now = m_journey.screen().capture(m_studentRoom.id);
            if (ImageProbe::findIcon(now, stopwatch, m_studentTimeArea.adjusted(-80, -20, 0, 20))
                    .isNull())
                return true;
            if (ImageProbe::changedPixels(lastShown, now, m_studentTimeArea) > 0) {
                ++changes;
                lastShown = now;
            }
            return false;
        },
        (kSeconds + 10) * 1000, 100);
    m_journey.keep(QStringLiteral("student, the timer's last time"), lastShown);
    QVERIFY2(gone, "the student's timer does not go after its end");
    // It counted (how many seconds are seen depends on when the timer was first found).
    QVERIFY2(changes >= 2,
             qPrintable(QStringLiteral("the student's timer changed %1 times in %2 s")
                            .arg(changes)
                            .arg(kSeconds)));
    const QVector<QRect> shown = digits(lastShown, m_studentTimeArea);
    QVERIFY2(
        shown.size() == 4,
        qPrintable(QStringLiteral("the student's last time shows %1 digits").arg(shown.size())));
    QVERIFY2(sameDigit(lastShown, shown.first(), shown.last()),
             "the student's timer went before it showed zero");
}

void JourneyTimer::theTeachersClientEndsTheTimerForTheClass()
{
    const QJsonObject removed = m_journey.watcher()->waitFor(
        said(QStringLiteral("timer"), QStringLiteral("remove"), kTeacher), 10000);
    QVERIFY2(!removed.isEmpty(), "the class did not hear the timer end");
}

void JourneyTimer::bothEndAsTheyLeave()
{
    for (ClassClient *client : { m_student, m_teacher }) {
        QVERIFY2(client->terminate(30000), qPrintable(client->name() + " did not end"));
        QCOMPARE(client->exitCode(), 0);
    }
}

QTEST_GUILESS_MAIN(JourneyTimer)
#include "tst_journey_timer.moc"
