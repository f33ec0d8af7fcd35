// The random picker: the teacher opens it from his tool box, the student's board shows the
// picker panel too; the teacher picks, the class hears whom Roomcore chose among the
// students online, and after the spin both reels stop on that student, the student's in
// the chosen red; the teacher closes the picker and the student's panel goes.  Then the
// teacher opens his monitor window from the title bar and sees a tile of each student
// with the student's picture.  Driven by X input only; judged by captures, the student's
// log and what a watching member hears.

#include "imageprobe.h"
#include "journeycase.h"
#include "seattiles.h"
#include "toolboxmenu.h"
#include "platform/roomcore/broker/memberprocess.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

namespace {

const QRect kTeacherPlace(0, 0, 1240, 760);
const QRect kStudentPlace(1280, 40, 1220, 740);
const QString kTeacher = QStringLiteral("t-1001");
const QString kStudent = QStringLiteral("s-2001");

// The tool box lists quiz contest, random pick, push web, music, timer and answer sheet.
const int kPickerEntryFromBottom = 4;
// The teacher's picker (464 x 340) and a student's panel (392 x 205).
const QSize kPickerSize(464, 340);
const QSize kPanelSize(392, 205);
const char kPickButton[] = ":/board/res/default/board/randomselect/select_btn.png";
const char kPickAgainButton[] = ":/board/res/default/board/randomselect/select_second_btn.png";
const char kCloseButton[] = ":/board/res/default/board/randomselect/cancle.png";
// The monitor window (1120 x 600) and its button on the classroom's title bar (32 x 32).
const QSize kMonitorSize(1120, 600);
const char kMonitorButton[] = ":/common/res/default/common/btn_monitor_normal.png";
// The chosen name, in the middle of a stopped reel.
const QColor kChosenRed(0xFD, 0x0F, 0x0F);

MemberProcess::Match said(const QString &type)
{
    return [type](const QJsonObject &line) {
        return line.value(QStringLiteral("topic")).toString() == QLatin1String("randomselect")
            && line.value(QStringLiteral("type")).toString() == type
            && line.value(QStringLiteral("sender")).toString() == kTeacher;
    };
}

// A name drawn in the chosen red, in the middle of the reel.
bool showsChosenName(const QImage &capture)
{
    for (const QRect &area : ImageProbe::areasOf(capture, kChosenRed)) {
        if (area.width() >= 4 && area.height() >= 8)
            return true;
    }
    return false;
}

} // namespace

class JourneyPicker : public JourneyCase
{
    Q_OBJECT
public:
    JourneyPicker()
        : JourneyCase(QStringLiteral("picker"))
    { }

private slots:
    void initTestCase();
    void bothEnterTheClassroom();
    void theTeacherOpensThePickerFromTheToolBox();
    void theStudentsBoardShowsThePicker();
    void theTeacherPicksAStudent();
    void bothReelsStopOnTheChosenStudent();
    void theTeacherClosesThePickerForTheClass();
    void theTeachersMonitorShowsTheStudents();
    void bothEndAsTheyLeave();

private:
    bool clickIcon(const TopWindow &window, const char *icon, const QString &what);

    TopWindow m_picker;
    TopWindow m_panel;
    QString m_chosenId;
};

void JourneyPicker::initTestCase()
{
    // The teacher's monitor window's tiles are found by their colour bars: the student's
    // camera shows them, and the class's media bring them to him.
    QVERIFY2(
        startClass(
            ClientSpec::teacher(kTeacherPlace).withColourBars(),
            ClientSpec::student(kStudent, QStringLiteral("Ada"), kStudentPlace).withColourBars()),
        qPrintable(error()));
}

void JourneyPicker::bothEnterTheClassroom()
{
    QVERIFY2(enterClassroom(), qPrintable(error()));
}

void JourneyPicker::theTeacherOpensThePickerFromTheToolBox()
{
    ToolBoxMenu toolBox(m_journey);
    QVERIFY2(
        toolBox.choose(m_teacherRoom, kPickerEntryFromBottom, QStringLiteral("random pick entry")),
        qPrintable(toolBox.error()));
    m_picker = m_journey.waitForWindow(
        *m_teacher, [](const TopWindow &window) { return window.geometry.size() == kPickerSize; },
        10000);
    QVERIFY2(m_picker.isValid(), "no picker opened");
    QVERIFY2(!m_journey.watcher()->waitFor(said(QStringLiteral("open")), 10000).isEmpty(),
             "the class did not hear the picker open");
}

void JourneyPicker::theStudentsBoardShowsThePicker()
{
    m_panel = m_journey.waitForWindow(
        *m_student, [](const TopWindow &window) { return window.geometry.size() == kPanelSize; },
        10000);
    QVERIFY2(m_panel.isValid(), "the student's board shows no picker panel");
    m_journey.capture(m_panel, QStringLiteral("student, the picker panel"));
}

void JourneyPicker::theTeacherPicksAStudent()
{
    QVERIFY(clickIcon(m_picker, kPickButton, QStringLiteral("pick button")));
    const QJsonObject pick = m_journey.watcher()->waitFor(said(QStringLiteral("pick")), 10000);
    QVERIFY2(!pick.isEmpty(), "the class did not hear a pick");
    m_chosenId
        = pick.value(QStringLiteral("body")).toObject().value(QStringLiteral("userId")).toString();
    // Ada, or the watching member, who is a student online too.
    QVERIFY2(
        m_chosenId == kStudent || m_chosenId == QLatin1String("s-2003"),
        qPrintable(QStringLiteral("the pick chose %1, who is no online student").arg(m_chosenId)));
}

void JourneyPicker::bothReelsStopOnTheChosenStudent()
{
    QVERIFY2(m_journey.waitForPicture(m_panel, QStringLiteral("student, the chosen name"),
                                      showsChosenName, 10000),
             "the student's reel does not stop on a chosen name");
    const QRegularExpression shown(QStringLiteral("random pick shows ")
                                   + QRegularExpression::escape(m_chosenId));
    QVERIFY2(Journey::waitUntil([&] { return m_student->hasLogged(shown); }, 10000),
             "the student's program did not stop on the student the class heard");
    const QImage again = ImageProbe::resourceImage(QLatin1String(kPickAgainButton));
    QVERIFY2(m_journey.waitForPicture(
                 m_picker, QStringLiteral("teacher, the chosen name"),
                 [&](const QImage &seen) {
                     return showsChosenName(seen) && !ImageProbe::findIcon(seen, again).isNull();
                 },
                 10000),
             "the teacher's reel does not stop on a chosen name with the pick-again button");
}

void JourneyPicker::theTeacherClosesThePickerForTheClass()
{
    QVERIFY(clickIcon(m_picker, kCloseButton, QStringLiteral("close button")));
    QVERIFY2(!m_journey.watcher()->waitFor(said(QStringLiteral("stop")), 10000).isEmpty(),
             "the class did not hear the picker close");
    QVERIFY2(
        Journey::waitUntil([&] { return !m_journey.screen().window(m_panel.id).isValid(); }, 10000),
        "the student's picker panel stays after the teacher closed the picker");
}

void JourneyPicker::theTeachersMonitorShowsTheStudents()
{
    const QImage button = ImageProbe::resourceImage(QLatin1String(kMonitorButton), QSize(32, 32));
    QRect found;
    QVERIFY2(m_journey.waitForPicture(
                 m_teacherRoom, QStringLiteral("teacher, monitor button"),
                 [&](const QImage &seen) {
                     found = ImageProbe::findIcon(seen, button, QRect(0, 0, seen.width(), 40));
                     return !found.isNull();
                 },
                 10000),
             "the teacher's title bar shows no monitor button");
    m_journey.screen().click(m_teacherRoom.geometry.topLeft() + found.center());
    const TopWindow monitor = m_journey.waitForWindow(
        *m_teacher, [](const TopWindow &window) { return window.geometry.size() == kMonitorSize; },
        10000);
    QVERIFY2(monitor.isValid(), "no monitor window opened");
    // Ada and the watching member: a tile each, Ada's with her picture as her program sends
    // it, the watcher's (a headless member, who sends none) without a picture.
    QVector<SeatTile> tiles;
    QVector<QRect> blank;
    QVERIFY2(
        m_journey.waitForPicture(
            monitor, QStringLiteral("teacher, the monitor"),
            [&](const QImage &seen) {
                tiles = SeatTiles::find(seen);
                blank = SeatTiles::withoutPicture(seen);
                return tiles.size() == 1 && SeatTiles::othersCount(tiles) == 1 && blank.size() == 1;
            },
            15000),
        qPrintable(QStringLiteral("the monitor shows %1").arg(SeatTiles::describe(tiles, blank))));
}

void JourneyPicker::bothEndAsTheyLeave()
{
    for (ClassClient *client : { m_student, m_teacher }) {
        QVERIFY2(client->terminate(30000), qPrintable(client->name() + " did not end"));
        QCOMPARE(client->exitCode(), 0);
    }
}

bool JourneyPicker::clickIcon(const TopWindow &window, const char *icon, const QString &what)
{
    // The close button reaches a pixel past the picker's right edge: its left part is
    // looked for.
    QImage picture = ImageProbe::resourceImage(QLatin1String(icon));
    picture = picture.copy(0, 0, picture.width() - 4, picture.height());
    QRect found;
    if (!m_journey.waitForPicture(
            window, what,
            [&](const QImage &seen) {
                found = ImageProbe::findIcon(seen, picture);
                return !found.isNull();
            },
            10000)) {
        QTest::qFail(qPrintable(QStringLiteral("the %1 is not to be seen").arg(what)), __FILE__,
                     __LINE__);
        return false;
    }
    m_journey.screen().click(window.geometry.topLeft() + found.center());
    return true;
}

QTEST_GUILESS_MAIN(JourneyPicker)
#include "tst_journey_picker.moc"
