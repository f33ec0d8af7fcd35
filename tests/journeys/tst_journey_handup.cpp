// Journey 4, a hand goes up: the student holds the hand-up button on his board down, the
// class hears the hand go up, his button shows the raised hand and the teacher sees the
// tip with his name over the tool bar; the student lets go, the class hears the hand go
// down and the teacher's tool bar is as before the hand.  (The teacher has no way to lower
// a student's hand: it goes down when the student lets go, or after a minute.)  Driven by X
// input only; judged by captures and by what a watching member hears.

#include "classroomentry.h"
#include "imageprobe.h"
#include "journeycase.h"
#include "slidedeck.h"
#include "platform/roomcore/broker/memberprocess.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QTest>
#include <QVector>

namespace {

// Side by side, of other sizes than journey 1's.
const QRect kTeacherPlace(0, 0, 1240, 740);
const QRect kStudentPlace(1290, 20, 1280, 770);
const QString kStudent = QStringLiteral("s-2001");

// Our pictures, as the program draws them at the journeys' 96 dpi: the student's hand-up
// button (64 x 64 drawn at 32 x 32), its look while the hand is up, the stage button of
// the teacher's hand-up tip (52 x 52 at 26 x 26) and the tool bar's hand-up button.
const char kHandup[] = ":/board/res/default/board/ic_stu_handup.png";
const char kHandupRaised[] = ":/board/res/default/board/ic_stu_handup_hover.png";
const char kTipStageButton[] = ":/toolbar/res/default/toolbar/btn_stage_up.png";
const char kToolBarHand[] = ":/toolbar/res/default/toolbar/ic_hand_normal.png";
const QSize kHandupDrawn(32, 32);
const QSize kToolBarHandDrawn(34, 34);
const QSize kTipButtonDrawn(26, 26);
// The hand-up button's hand is drawn translucent on the button's dark face, itself 60 %
// black over what lies behind: the white board, or, once the deck is shown, the dark
// margin beside the slide.  The slide's edge may cross the button's face beside the
// hand, so only the part of the icon where the hand is drawn is looked for.
const QColor kHandupOnBoard(102, 102, 102);
const QColor kHandupOnMargin(12, 14, 20);
// The tool bar's icons are translucent on its face.
const QColor kToolBarBehind(34, 31, 48);
// The tip's buttons are translucent too, on the tip's face, 50 % black over the board.
const QColor kTipBehind(128, 128, 128);

MemberProcess::Match handupOf(const QString &type)
{
    return [type](const QJsonObject &line) {
        return line.value(QStringLiteral("topic")).toString() == QLatin1String("handup")
            && line.value(QStringLiteral("type")).toString() == type
            && line.value(QStringLiteral("sender")).toString() == kStudent;
    };
}

// The smallest rectangle of the icon that holds every pixel not fully clear.
QRect drawnPart(const QImage &icon)
{
    const QImage argb = icon.convertToFormat(QImage::Format_ARGB32);
    QRect drawn;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(argb.pixel(x, y)) > 0)
                drawn |= QRect(x, y, 1, 1);
        }
    }
    return drawn;
}

// The lower left of the board, where the student's buttons are.
QRect studentButtons(const TopWindow &classroom)
{
    const QSize size = classroom.geometry.size();
    return QRect(0, size.height() / 2, size.width() / 6, size.height() / 2);
}

// The lower middle of the teacher's window: the tool bar and the tip over it.
QRect teacherToolBar(const TopWindow &classroom)
{
    const QSize size = classroom.geometry.size();
    return QRect(size.width() / 6, size.height() * 2 / 3, size.width() * 2 / 3, size.height() / 3);
}

} // namespace

class JourneyHandup : public JourneyCase
{
    Q_OBJECT
public:
    JourneyHandup()
        : JourneyCase(QStringLiteral("handup"))
    { }

private slots:
    void initTestCase();
    void bothEnterTheClassroom();
    void theStudentRaisesHisHand();
    void theTeacherSeesTheHand();
    void theStudentLowersHisHand();

private:
    SlideDeck m_deck { m_journey };
    QRect m_handupButton; // in the student's window
    QRect m_toolBarHand; // in the teacher's window
    QImage m_teacherBefore;
    // The teacher's window while the hand goes up, captured as fast as they come: the tip
    // shows for 2 s only, less than a loaded machine may take to look at one capture.
    QVector<QImage> m_teacherWhileUp;
};

void JourneyHandup::initTestCase()
{
    QVERIFY2(startClass(ClientSpec::teacher(kTeacherPlace),
                        ClientSpec::student(kStudent, QStringLiteral("Ada"), kStudentPlace)),
             qPrintable(error()));
}

void JourneyHandup::bothEnterTheClassroom()
{
    QVERIFY2(enterClassroom(), qPrintable(error()));
    // The hand goes up in a class whose deck is shown: what lies behind the buttons and
    // the tip stays the same from here on.
    QVERIFY2(!m_deck.settled(m_teacherRoom, QStringLiteral("teacher, deck")).isNull(),
             "the teacher's window shows no deck");
    QVERIFY2(!m_deck.settled(m_studentRoom, QStringLiteral("student, deck")).isNull(),
             "the student's window shows no deck");
}

void JourneyHandup::theStudentRaisesHisHand()
{
    const QImage handup = ImageProbe::resourceImage(QLatin1String(kHandup), kHandupDrawn);
    const QRect hand = drawnPart(handup);
    QImage student;
    const bool shown = Journey::waitUntil(
        [&] {
            student = m_journey.screen().capture(m_studentRoom.id);
            for (const QColor &behind : { kHandupOnBoard, kHandupOnMargin }) {
                const QRect found = ImageProbe::findIcon(student, handup.copy(hand),
                                                         studentButtons(m_studentRoom),
                                                         ImageProbe::kDefaultTolerance, behind);
                if (!found.isNull()) {
                    m_handupButton = QRect(found.topLeft() - hand.topLeft(), handup.size());
                    return true;
                }
            }
            return false;
        },
        20000, 250);
    m_journey.keep(QStringLiteral("student, hand-up button"), student);
    QVERIFY2(shown, "the student's board shows no hand-up button");

    // The teacher's tool bar before any hand: its hand-up button, the last of its buttons.
    const QImage toolBarHand
        = ImageProbe::resourceImage(QLatin1String(kToolBarHand), kToolBarHandDrawn);
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     m_teacherBefore = m_journey.screen().capture(m_teacherRoom.id);
                     m_toolBarHand = ImageProbe::findIcon(
                         m_teacherBefore, toolBarHand, teacherToolBar(m_teacherRoom),
                         ImageProbe::kDefaultTolerance, kToolBarBehind);
                     return !m_toolBarHand.isNull();
                 },
                 20000, 250),
             "the teacher's tool bar shows no hand-up button");
    m_journey.keep(QStringLiteral("teacher, no hand"), m_teacherBefore);

    m_journey.screen().press(m_studentRoom.geometry.topLeft() + m_handupButton.center());
    // The tool bar's part of the teacher's window, as often as it can be had, until the tip
    // has had time to come and go: the tip comes with the hand (the tool bar's hand-up
    // button starts to flash then) and goes 2 s later.  A loaded teacher's program hears
    // the hand seconds after the class.
    const QRect bar = teacherToolBar(m_teacherRoom);
    const QRect handButton = m_toolBarHand.adjusted(-4, -4, 4, 4);
    QElapsedTimer watching;
    watching.start();
    qint64 heardAtMs = -1;
    qint64 seenAtMs = -1;
    while (watching.elapsed() < 30000) {
        if (heardAtMs >= 0 && watching.elapsed() > heardAtMs + 20000)
            break;
        if (seenAtMs >= 0 && watching.elapsed() > seenAtMs + 2500)
            break;
        const QImage teacher = m_journey.screen().capture(m_teacherRoom.id);
        if (!teacher.isNull()) {
            m_teacherWhileUp.append(teacher.copy(bar));
            if (seenAtMs < 0 && ImageProbe::changedPixels(m_teacherBefore, teacher, handButton) > 0)
                seenAtMs = watching.elapsed();
        }
        if (heardAtMs < 0
            && !m_journey.watcher()->waitFor(handupOf(QStringLiteral("up")), 0).isEmpty())
            heardAtMs = watching.elapsed();
        QTest::qWait(20);
    }
    QVERIFY2(heardAtMs >= 0, "the class did not hear the hand go up");
    // The button shows the raised hand.
    const QImage raised = ImageProbe::resourceImage(QLatin1String(kHandupRaised), kHandupDrawn);
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     student = m_journey.screen().capture(m_studentRoom.id);
                     return ImageProbe::findIcon(student, raised,
                                                 m_handupButton.adjusted(-2, -2, 2, 2))
                         == m_handupButton;
                 },
                 5000),
             "the student's button does not show the raised hand");
    m_journey.keep(QStringLiteral("student, hand up"), student);
}

void JourneyHandup::theTeacherSeesTheHand()
{
    const QImage stage = ImageProbe::resourceImage(QLatin1String(kTipStageButton), kTipButtonDrawn);
    for (const QImage &teacher : qAsConst(m_teacherWhileUp)) {
        if (!ImageProbe::findIcon(teacher, stage, QRect(), ImageProbe::kDefaultTolerance,
                                  kTipBehind)
                 .isNull()) {
            m_journey.keep(QStringLiteral("teacher, hand up"), teacher);
            return;
        }
    }
    if (!m_teacherWhileUp.isEmpty())
        m_journey.keep(QStringLiteral("teacher, hand up"), m_teacherWhileUp.last());
    QFAIL(qPrintable(QStringLiteral("the teacher sees no hand-up tip in %1 captures")
                         .arg(m_teacherWhileUp.size())));
}

void JourneyHandup::theStudentLowersHisHand()
{
    m_journey.screen().release();
    QVERIFY2(!m_journey.watcher()->waitFor(handupOf(QStringLiteral("down"))).isEmpty(),
             "the class did not hear the hand go down");
    // The tip has gone (2 s after it came) and the tool bar's hand-up button is as it was
    // before the hand (it flashes while a hand is up).
    const QImage stage = ImageProbe::resourceImage(QLatin1String(kTipStageButton), kTipButtonDrawn);
    const QRect button = m_toolBarHand.adjusted(-4, -4, 4, 4);
    QImage teacher;
    int calmCaptures = 0;
    const bool calm = Journey::waitUntil(
        [&] {
            teacher = m_journey.screen().capture(m_teacherRoom.id);
            const bool tip = !ImageProbe::findIcon(teacher, stage, teacherToolBar(m_teacherRoom),
                                                   ImageProbe::kDefaultTolerance, kTipBehind)
                                  .isNull();
            const bool asBefore = ImageProbe::changedPixels(m_teacherBefore, teacher, button) == 0;
            calmCaptures = !tip && asBefore ? calmCaptures + 1 : 0;
            return calmCaptures >= 3;
        },
        15000, 250);
    m_journey.keep(QStringLiteral("teacher, hand down"), teacher);
    QVERIFY2(calm, "the teacher's tool bar still shows a hand");
    QCOMPARE(m_journey.watcher()->count(handupOf(QStringLiteral("up"))), 1);
}

QTEST_GUILESS_MAIN(JourneyHandup)
#include "tst_journey_handup.moc"
