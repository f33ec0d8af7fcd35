// Journey 6, a slide and an answer sheet: the class opens on its deck; the teacher types 2
// into the page box at the bottom left of his slide page, the class hears the slide and
// the student's deck turns with the teacher's.  The teacher then opens an answer sheet
// from his tool box, marks B as the right answer and sends it; the student's board shows
// the sheet, he chooses B and submits, sees that he was right, and the teacher's result
// dialog counts his answer on the bar of B.  Driven by X input only; judged by captures,
// by what a watching member hears and by the student's log.

#include "classroomentry.h"
#include "imageprobe.h"
#include "journeycase.h"
#include "slidedeck.h"
#include "toolboxmenu.h"
#include "platform/roomcore/broker/memberprocess.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

namespace {

// Side by side, of other sizes than the other journeys'.
const QRect kTeacherPlace(0, 0, 1260, 760);
const QRect kStudentPlace(1300, 30, 1200, 700);
const QString kTeacher = QStringLiteral("t-1001");
const QString kStudent = QStringLiteral("s-2001");

// The answer-sheet dialog (340 x 335): option discs of 36 px, #3B3366, #EF9035 when
// marked right; its send button is the wide orange one.
const QSize kSheetDialogSize(340, 335);
const QSize kOptionDisc(36, 36);
const QColor kOptionFace(0x3B, 0x33, 0x66);
const QColor kOrange(0xEF, 0x90, 0x35);
// The teacher's result dialog (520 x 660): one bar per option (#312A54), which fills
// with orange for the students who chose it.
const QSize kResultDialogSize(520, 660);
const QColor kResultBar(0x31, 0x2A, 0x54);
// The student's panel (192 x 129) at the board's bottom right, 22 and 12 px in: its
// submit button (at least 56 x 24) is grey until an option is chosen, then orange; its
// option buttons (24 px circles, orange when chosen) carry white letters.
const QSize kPanelSize(192, 129);
const QPoint kPanelFromBottomRight(22, 12);
const QSize kSubmitButton(56, 24);
const QColor kSubmitDisabled(0x8C, 0x8C, 0x8C);
const QSize kOptionCircle(24, 24);
// The letters are small and light (their thin strokes come out grey here and there).
const int kLetterTolerance = 100;
const int kLetterReach = 3;
// The student's result (400 x 274) shows the picture of a right answer, 132 x 132.
const QSize kStudentResultSize(400, 274);
const char kRightPicture[] = ":/dialog/res/default/dialog/pic_answer_right.png";
const QSize kRightPictureDrawn(132, 132);

MemberProcess::Match said(const QString &topic, const QString &type, const QString &sender)
{
    return [topic, type, sender](const QJsonObject &line) {
        return line.value(QStringLiteral("topic")).toString() == topic
            && line.value(QStringLiteral("type")).toString() == type
            && line.value(QStringLiteral("sender")).toString() == sender;
    };
}

QJsonObject bodyOf(const QJsonObject &line)
{
    return line.value(QStringLiteral("body")).toObject();
}

QVector<QRect> ofSize(const QVector<QRect> &areas, const QSize &size, int slack)
{
    QVector<QRect> sized;
    for (const QRect &area : areas) {
        if (qAbs(area.width() - size.width()) <= slack
            && qAbs(area.height() - size.height()) <= slack)
            sized.append(area);
    }
    return sized;
}

// The result dialog's option bars, top to bottom: long and low areas of the bars' colour
// (the title bar and the table's header are near that colour too, but larger).
QVector<QRect> optionBars(const QImage &result)
{
    QVector<QRect> bars;
    for (const QRect &area : ImageProbe::areasOf(result, kResultBar)) {
        if (area.width() > result.width() / 2 && area.height() < 30)
            bars.append(area);
    }
    return bars;
}

} // namespace

class JourneySlides : public JourneyCase
{
    Q_OBJECT
public:
    JourneySlides()
        : JourneyCase(QStringLiteral("slides"))
    { }

private slots:
    void initTestCase();
    void bothEnterOnTheDeck();
    void theTeacherTurnsToSlideTwo();
    void theStudentsSlideFollows();
    void theTeacherSendsAnAnswerSheet();
    void theStudentAnswers();
    void theTeacherSeesTheAnswer();

private:
    TopWindow windowOfSize(const ClassClient &client, const QSize &size, int timeoutMs);

    SlideDeck m_deck { m_journey };
    QRect m_teacherPage; // the slide pages, in their windows
    QRect m_studentPage;
    QImage m_teacherSlideOne;
    QImage m_studentSlideOne;
    TopWindow m_resultDialog;
    QImage m_resultBefore;
    QVector<QRect> m_bars; // the result dialog's option bars, A first
};

void JourneySlides::initTestCase()
{
    QVERIFY2(startClass(ClientSpec::teacher(kTeacherPlace).inRoom(RoomFile::seatsBeside),
                        ClientSpec::student(kStudent, QStringLiteral("Ada"), kStudentPlace)
                            .inRoom(RoomFile::seatsBeside)),
             qPrintable(error()));
}

TopWindow JourneySlides::windowOfSize(const ClassClient &client, const QSize &size, int timeoutMs)
{
    return m_journey.waitForWindow(
        client, [size](const TopWindow &window) { return window.geometry.size() == size; },
        timeoutMs);
}

void JourneySlides::bothEnterOnTheDeck()
{
    QVERIFY2(enterClassroom(), qPrintable(error()));
    m_teacherSlideOne = m_deck.settled(m_teacherRoom, QStringLiteral("teacher"), &m_teacherPage);
    QVERIFY2(!m_teacherSlideOne.isNull(), "the teacher's deck does not show or settle");
    m_studentSlideOne = m_deck.settled(m_studentRoom, QStringLiteral("student"), &m_studentPage);
    QVERIFY2(!m_studentSlideOne.isNull(), "the student's deck does not show or settle");
}

void JourneySlides::theTeacherTurnsToSlideTwo()
{
    QVERIFY2(m_deck.typePageNumber(m_teacherRoom, m_teacherPage, 2), qPrintable(m_deck.error()));

    const MemberProcess::Match pageMessage
        = said(QStringLiteral("ppt"), QStringLiteral("page"), kTeacher);
    const QJsonObject page = m_journey.watcher()->waitFor(
        [&](const QJsonObject &line) {
            return pageMessage(line) && bodyOf(line).value(QStringLiteral("page")).toInt(-1) == 1;
        },
        15000);
    QVERIFY2(!page.isEmpty(),
             qPrintable(QStringLiteral("the class did not hear the teacher's second slide (%1 "
                                       "slides heard)")
                            .arg(m_journey.watcher()->count(pageMessage))));

    QRect pageNow;
    const QImage teacher
        = m_deck.settled(m_teacherRoom, QStringLiteral("teacher, slide 2"), &pageNow);
    QVERIFY2(!teacher.isNull(), "the teacher's deck does not settle");
    QVERIFY2(
        ImageProbe::changedPixels(m_teacherSlideOne, teacher, SlideDeck::titleOf(m_teacherPage))
            > 0,
        "the teacher's slide title is as before");
    QVERIFY2(ImageProbe::changedPixels(m_teacherSlideOne, teacher,
                                       SlideDeck::pageNumberOf(m_teacherPage))
                 > 0,
             "the teacher's page number is as before");
}

void JourneySlides::theStudentsSlideFollows()
{
    QVERIFY2(m_journey.waitForPicture(
                 m_studentRoom, QStringLiteral("student, turning"),
                 [&](const QImage &seen) {
                     return ImageProbe::changedPixels(m_studentSlideOne, seen,
                                                      SlideDeck::titleOf(m_studentPage))
                         > 0
                         && ImageProbe::changedPixels(m_studentSlideOne, seen,
                                                      SlideDeck::pageNumberOf(m_studentPage))
                         > 0;
                 },
                 15000, 250),
             "the student's slide title and page number are as before");
    QRect pageNow;
    const QImage student
        = m_deck.settled(m_studentRoom, QStringLiteral("student, slide 2"), &pageNow);
    QVERIFY2(!student.isNull(), "the student's deck does not settle");
    QCOMPARE(pageNow, m_studentPage);
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     return m_student->hasLogged(
                         QRegularExpression(QStringLiteral("onChangeStudentPageIndex:1\\b")));
                 },
                 10000, 250),
             "the student's log tells of no move to the second slide");
    // Both windows after the move, for whoever looks at the journey.
    m_journey.capture(m_teacherRoom, QStringLiteral("after the move, teacher"));
    m_journey.capture(m_studentRoom, QStringLiteral("after the move, student"));
}

void JourneySlides::theTeacherSendsAnAnswerSheet()
{
    ScreenDriver &screen = m_journey.screen();
    ToolBoxMenu toolBox(m_journey);
    QVERIFY2(toolBox.choose(m_teacherRoom, 0, QStringLiteral("answer-sheet entry")),
             qPrintable(toolBox.error()));

    const TopWindow dialog = windowOfSize(*m_teacher, kSheetDialogSize, 10000);
    QVERIFY2(dialog.isValid(), "no answer-sheet dialog opened");
    QVector<QRect> discs;
    QVERIFY2(
        m_journey.waitForPicture(
            dialog, QStringLiteral("answer sheet"),
            [&](const QImage &seen) {
                discs = ofSize(ImageProbe::areasOf(seen, kOptionFace), kOptionDisc, 3);
                return discs.size() == 4;
            },
            5000),
        qPrintable(QStringLiteral("the sheet shows %1 options, not A to D").arg(discs.size())));

    // B is the right answer.
    const QRect b = discs.at(1);
    screen.click(dialog.geometry.topLeft() + b.center());
    QVector<QRect> send;
    QVERIFY2(m_journey.waitForPicture(
                 dialog, QStringLiteral("answer sheet, B marked"),
                 [&](const QImage &seen) {
                     send.clear();
                     bool marked = false;
                     for (const QRect &area : ImageProbe::areasOf(seen, kOrange)) {
                         marked = marked || area == b;
                         if (area.width() > 2 * kOptionDisc.width())
                             send.append(area);
                     }
                     return marked && send.size() == 1;
                 },
                 5000),
             "B does not show as the right answer, or there is no send button");
    screen.click(dialog.geometry.topLeft() + send.first().center());

    const QJsonObject sent = m_journey.watcher()->waitFor(
        said(QStringLiteral("answersheet"), QStringLiteral("sheet"), kTeacher), 15000);
    QVERIFY2(!sent.isEmpty(), "the class did not hear the answer sheet");
    QCOMPARE(bodyOf(sent).value(QStringLiteral("options")).toArray(),
             QJsonArray({ "A", "B", "C", "D" }));
    QCOMPARE(bodyOf(sent).value(QStringLiteral("rightAnswers")).toArray(), QJsonArray({ 1 }));

    m_resultDialog = windowOfSize(*m_teacher, kResultDialogSize, 10000);
    QVERIFY2(m_resultDialog.isValid(), "the teacher's result dialog did not open");
    QVERIFY2(
        m_journey.waitForPicture(
            m_resultDialog, QStringLiteral("result, no answer"),
            [&](const QImage &seen) {
                m_bars = optionBars(seen);
                return m_bars.size() == 4;
            },
            5000, 100, &m_resultBefore),
        qPrintable(
            QStringLiteral("the result dialog shows %1 option bars, not 4").arg(m_bars.size())));
    for (int bar = 0; bar < m_bars.size(); ++bar)
        QCOMPARE(ImageProbe::pixelsLike(m_resultBefore, m_bars.at(bar), kOrange), 0);
}

void JourneySlides::theStudentAnswers()
{
    ScreenDriver &screen = m_journey.screen();
    const QRect panel(m_studentPage.bottomRight()
                          - QPoint(kPanelFromBottomRight.x() + kPanelSize.width() - 1,
                                   kPanelFromBottomRight.y() + kPanelSize.height() - 1),
                      kPanelSize);
    QVector<QRect> submit;
    QVector<QRect> letters;
    QVERIFY2(m_journey.waitForPicture(
                 m_studentRoom, QStringLiteral("student, the sheet"),
                 [&](const QImage &seen) {
                     submit = ofSize(ImageProbe::areasOf(seen, kSubmitDisabled, panel),
                                     kSubmitButton, 2);
                     if (submit.size() != 1)
                         return false;
                     // The option letters, in the row below the submit button.
                     const QRect row(panel.left(), submit.first().bottom() + 8, panel.width(),
                                     panel.bottom() - submit.first().bottom() - 8);
                     letters = ImageProbe::areasOf(seen, Qt::white, row, kLetterTolerance, 8,
                                                   kLetterReach);
                     return letters.size() == 4;
                 },
                 15000, 250),
             qPrintable(QStringLiteral("the student's board shows no sheet of four options "
                                       "(%1 submit buttons, %2 letters)")
                            .arg(submit.size())
                            .arg(letters.size())));
    std::sort(letters.begin(), letters.end(),
              [](const QRect &a, const QRect &b) { return a.left() < b.left(); });

    screen.click(m_studentRoom.geometry.topLeft() + letters.at(1).center());
    QVector<QRect> chosen;
    QVERIFY2(m_journey.waitForPicture(
                 m_studentRoom, QStringLiteral("student, B chosen"),
                 [&](const QImage &seen) {
                     const QVector<QRect> orange = ImageProbe::areasOf(seen, kOrange, panel);
                     chosen = ofSize(orange, kOptionCircle, 2);
                     submit = ofSize(orange, kSubmitButton, 2);
                     return chosen.size() == 1 && submit.size() == 1;
                 },
                 5000),
             "B does not show as chosen, or the submit button does not light");
    QVERIFY(chosen.first().contains(letters.at(1).center()));
    screen.click(m_studentRoom.geometry.topLeft() + submit.first().center());

    const QJsonObject answer = m_journey.watcher()->waitFor(
        said(QStringLiteral("answersheet"), QStringLiteral("answer"), kStudent), 15000);
    QVERIFY2(!answer.isEmpty(), "the class did not hear the student's answer");
    QCOMPARE(bodyOf(answer).value(QStringLiteral("answers")).toArray(), QJsonArray({ 1 }));

    // He sees that he was right, for three seconds: the picture of a right answer at the
    // top of the result's middle.
    const TopWindow result = windowOfSize(*m_student, kStudentResultSize, 3000);
    QVERIFY2(result.isValid(), "the student sees no result");
    const QImage right
        = ImageProbe::resourceImage(QLatin1String(kRightPicture), kRightPictureDrawn);
    const QRect top((kStudentResultSize.width() - 2 * kRightPictureDrawn.width()) / 2, 0,
                    2 * kRightPictureDrawn.width(), kStudentResultSize.height() * 2 / 3);
    QVERIFY2(
        m_journey.waitForPicture(
            result, QStringLiteral("student, result"),
            [&](const QImage &seen) { return !ImageProbe::findIcon(seen, right, top).isNull(); },
            2500),
        "the student's result does not show the picture of a right answer");
}

void JourneySlides::theTeacherSeesTheAnswer()
{
    // Where the bars were before any answer: a bar fills from its left end.
    QImage result;
    auto orangeIn = [&](int bar) {
        return ImageProbe::pixelsLike(result, m_bars.at(bar), kOrange);
    };
    QVERIFY2(m_journey.waitForPicture(
                 m_resultDialog, QStringLiteral("result, one answer"),
                 [&](const QImage &seen) {
                     result = seen;
                     return orangeIn(1) > 0;
                 },
                 10000, 250),
             "the result dialog's bar of B does not fill");
    QCOMPARE(orangeIn(0), 0);
    QCOMPARE(orangeIn(2), 0);
    QCOMPARE(orangeIn(3), 0);
    // The student's row, below the bars, tells his answer instead of "answering".
    const QRect table(0, m_bars.at(3).bottom() + 30, result.width(),
                      result.height() - m_bars.at(3).bottom() - 100);
    QVERIFY2(ImageProbe::changedPixels(m_resultBefore, result, table) > 0,
             "the result dialog's table is as before the answer");
    // Both windows after the result, with the dialogs over them (the teacher's results, the
    // student's result while it lasts), for whoever looks at the journey.
    m_journey.keep(QStringLiteral("after the result, teacher"),
                   m_journey.screen().captureWithWindowsAbove(m_teacherRoom.id));
    m_journey.keep(QStringLiteral("after the result, student"),
                   m_journey.screen().captureWithWindowsAbove(m_studentRoom.id));
}

QTEST_GUILESS_MAIN(JourneySlides)
#include "tst_journey_slides.moc"
