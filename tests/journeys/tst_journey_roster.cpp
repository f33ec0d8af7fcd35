// Journey: the roster.  The teacher opens the roster window from his tool bar, finds Ada by
// typing her name, points at her row and switches her microphone off with the row's
// microphone button; the class hears the teacher switch it, Ada's program mutes her
// microphone and tells her so in a toast over her board, and the roster's button shows
// her muted.  Driven by X input only; judged by captures and by what a watching member hears.

#include "classtoolbar.h"
#include "imageprobe.h"
#include "journeycase.h"
#include "platform/roomcore/broker/memberprocess.h"

#include <QJsonObject>
#include <QTest>

namespace {

const QRect kTeacherPlace(0, 0, 1240, 760);
const QRect kStudentPlace(1280, 40, 1220, 740);
const QString kTeacher = QStringLiteral("t-1001");
const QString kStudent = QStringLiteral("s-2001");

// Our pictures as the program draws them at the journeys' 96 dpi.
const char kRosterButton[] = ":/toolbar/res/default/toolbar/ic_hmc_normal.png";
const char kMicrophoneOn[] = ":/roster/res/default/roster/ic_voice_normal.png";
const char kMicrophoneOnLit[] = ":/roster/res/default/roster/ic_voice_normal-1.png";
const char kMicrophoneMuted[] = ":/roster/res/default/roster/ic_voice_selected.png";
const char kMicrophoneMutedLit[] = ":/roster/res/default/roster/ic_voice_selected-1.png";
const QSize kRowButtonDrawn(24, 24);
// A toast: a dark box (the toast's face) with one white text, shown for 2 s.
const int kToastMaxHeight = 100;
const QColor kWhite(255, 255, 255);

// The roster window: 520 x 460; under its 40-high title strip the search box (20 from the
// left, 24 below the strip, 40 high), then 10 spare, the 32-high header and the rows, 40
// high each.
const QSize kRosterSize(520, 460);
const QPoint kSearchBox(120, 40 + 24 + 20);
const int kFirstRowMiddle = 40 + 24 + 40 + 10 + 32 + 20;

MemberProcess::Match said(const QString &topic, const QString &type, const QString &sender)
{
    return [topic, type, sender](const QJsonObject &line) {
        return line.value(QStringLiteral("topic")).toString() == topic
            && line.value(QStringLiteral("type")).toString() == type
            && line.value(QStringLiteral("sender")).toString() == sender;
    };
}

// A row button's picture as the button draws it: scaled down without smoothing.
QImage rowButtonPicture(const char *path)
{
    return QImage(QLatin1String(path))
        .scaled(kRowButtonDrawn, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// One of the pictures (plain or lit under the pointer) in the area; a null rectangle when
// neither is there.
QRect findEither(const QImage &capture, const char *plain, const char *lit, const QRect &area)
{
    for (const char *path : { plain, lit }) {
        const QRect found = ImageProbe::findIcon(capture, rowButtonPicture(path), area);
        if (!found.isNull())
            return found;
    }
    return QRect();
}

} // namespace

class JourneyRoster : public JourneyCase
{
    Q_OBJECT
public:
    JourneyRoster()
        : JourneyCase(QStringLiteral("roster"))
    { }

private slots:
    void initTestCase();
    void bothEnterTheClassroom();
    void theTeacherOpensTheRosterFromTheToolBar();
    void theTeacherFindsAdaAndMutesHer();
    void theStudentsProgramShowsHerMuted();

private:
    TopWindow m_roster;
    // The student's toast, caught as it came (it shows for 2 s only).
    TopWindow m_toast;
    QImage m_toastSeen;
};

void JourneyRoster::initTestCase()
{
    QVERIFY2(startClass(ClientSpec::teacher(kTeacherPlace),
                        ClientSpec::student(kStudent, QStringLiteral("Ada"), kStudentPlace)),
             qPrintable(error()));
}

void JourneyRoster::bothEnterTheClassroom()
{
    QVERIFY2(enterClassroom(), qPrintable(error()));
}

void JourneyRoster::theTeacherOpensTheRosterFromTheToolBar()
{
    const QRect button
        = ClassToolBar::findButton(m_journey, m_teacherRoom, QLatin1String(kRosterButton));
    QVERIFY2(!button.isNull(), "the teacher's tool bar shows no roster button");
    m_journey.screen().click(m_teacherRoom.geometry.topLeft() + button.center());
    m_roster = m_journey.waitForWindow(
        *m_teacher, [](const TopWindow &window) { return window.geometry.size() == kRosterSize; },
        10000);
    QVERIFY2(m_roster.isValid(), "no roster window opened");
    m_journey.capture(m_roster, QStringLiteral("roster"));
}

void JourneyRoster::theTeacherFindsAdaAndMutesHer()
{
    ScreenDriver &screen = m_journey.screen();
    const QPoint origin = m_roster.geometry.topLeft();
    screen.click(origin + kSearchBox);
    screen.focus(m_roster.id);
    screen.typeText(QStringLiteral("Ada"));
    // Ada's row, alone now, shows its buttons under the pointer.
    const QPoint row = origin + QPoint(150, kFirstRowMiddle);
    screen.moveMouse(row);
    screen.moveMouse(row + QPoint(4, 0));
    const QRect rowArea(0, kFirstRowMiddle - 20, kRosterSize.width(), 40);
    QRect microphone;
    QVERIFY2(m_journey.waitForPicture(
                 m_roster, QStringLiteral("roster, Ada's row"),
                 [&](const QImage &seen) {
                     microphone = findEither(seen, kMicrophoneOn, kMicrophoneOnLit, rowArea);
                     return !microphone.isNull();
                 },
                 10000, 250),
             "Ada's row shows no microphone that is on");
    screen.click(origin + microphone.center());
    // Ada's program tells her, in a toast over her board: caught at once, before the
    // class's messages are looked at.
    const QRect studentWindow = m_studentRoom.geometry;
    m_toast = m_journey.waitForWindow(
        *m_student,
        [&](const TopWindow &window) {
            return window.id != m_studentRoom.id && window.geometry.height() < kToastMaxHeight
                && studentWindow.contains(window.geometry);
        },
        15000);
    if (m_toast.isValid())
        m_toastSeen = m_journey.capture(m_toast, QStringLiteral("student, toast"));

    const QJsonObject device = m_journey.watcher()->waitFor(
        [](const QJsonObject &line) {
            const QJsonObject body = line.value(QStringLiteral("body")).toObject();
            return said(QStringLiteral("member"), QStringLiteral("device"), kTeacher)(line)
                && body.value(QStringLiteral("userId")).toString() == kStudent
                && body.contains(QStringLiteral("microphone"));
        },
        15000);
    QVERIFY2(!device.isEmpty(), "the class did not hear the teacher switch Ada's microphone");
    QCOMPARE(device.value(QStringLiteral("body")).toObject().value("microphone").toInt(), 0);
    QVERIFY2(
        !m_journey.watcher()
             ->waitFor(said(QStringLiteral("member"), QStringLiteral("micToast"), kTeacher), 5000)
             .isEmpty(),
        "Ada was not told that her microphone was switched");
    QVERIFY2(m_journey.waitForPicture(
                 m_roster, QStringLiteral("roster, Ada muted"),
                 [&](const QImage &seen) {
                     return findEither(seen, kMicrophoneMuted, kMicrophoneMutedLit,
                                       microphone.adjusted(-2, -2, 2, 2))
                         == microphone;
                 },
                 10000, 250),
             "the roster's microphone button does not show Ada muted");
}

void JourneyRoster::theStudentsProgramShowsHerMuted()
{
    QVERIFY2(m_toast.isValid(), "Ada's program showed no toast over her board");
    QVERIFY2(!m_toastSeen.isNull(), "Ada's toast was gone before it could be captured");
    // One white text on the toast's dark face.
    const QRect inside = m_toastSeen.rect().adjusted(4, 4, -4, -4);
    QVERIFY2(ImageProbe::pixelsLike(m_toastSeen, inside, kWhite) > 20, "Ada's toast shows no text");
    QCOMPARE(m_journey.watcher()->count(
                 said(QStringLiteral("member"), QStringLiteral("micToast"), kTeacher)),
             1);
}

QTEST_GUILESS_MAIN(JourneyRoster)
#include "tst_journey_roster.moc"
