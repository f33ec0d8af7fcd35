// Journey 15, an interactive question: the teacher opens the interactive questions from
// his tool bar, where the room's first question page shows with the small navigator, and
// sends it; his program asks its class server for the question's record, the class hears
// the page pushed with the question's ids, and his result dialog opens.  The student's
// program shows the question page; the student picks the right option and submits it, the
// page says so, and the teacher's result dialog shows the answer as the right option's
// bar.  Driven by X input only; judged by captures and by what a watching member hears.

#include "classtoolbar.h"
#include "imageprobe.h"
#include "journeycase.h"
#include "platform/roomcore/broker/memberprocess.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <QUrlQuery>

namespace {

// The teacher at the left (the result dialog, which opens in the middle of the screen,
// covers his right part), the student at the right, clear of the dialog.
const QRect kTeacherPlace(0, 0, 1240, 740);
const QRect kStudentPlace(1590, 0, 1000, 720);
const QString kTeacher = QStringLiteral("t-1001");
const QString kStudent = QStringLiteral("s-2001");

// The tool bar's interactive-questions button.
const char kQuestionsButton[] = ":/toolbar/res/default/toolbar/ic_hdt_normal.png";

// The navigator's send button: orange while a question may be sent.
const QColor kOrange(0xEF, 0x90, 0x35);
const QSize kSendAtLeast(36, 14);
const QSize kSendAtMost(70, 30);

// Our question pages (resources/classmaterial/web/questions/): a blue head band, white
// option boxes, the blue submit button, "Right!" in green.
const QColor kQuestionHead(0x2d, 0x5f, 0xa8);
const QColor kOptionFace(0xff, 0xff, 0xff);
const QColor kChosenFace(0xd6, 0xe4, 0xfa);
const QColor kRightText(0x1f, 0x7a, 0x4d);
const QString kFirstQuestion = QStringLiteral("/classmaterial/web/questions/q1.html");

// The result dialog (540 x 480; 520 x 660 once a choice question's tally came) and the
// right option's green bar in it.
const QColor kRightBar(71, 193, 112);

bool isResultDialog(const TopWindow &window)
{
    const QSize size = window.geometry.size();
    return size.width() >= 500 && size.width() <= 580 && size.height() >= 460;
}

// The largest area of the colour at least that big, within the part of the capture.
QRect largestArea(const QImage &seen, const QColor &colour, const QSize &atLeast,
                  const QRect &within = QRect(), int tolerance = ImageProbe::kDefaultTolerance)
{
    QRect best;
    for (const QRect &area : ImageProbe::areasOf(seen, colour, within, tolerance)) {
        if (area.width() >= atLeast.width() && area.height() >= atLeast.height()
            && area.width() * area.height() > best.width() * best.height())
            best = area;
    }
    return best;
}

} // namespace

class JourneyInteractive : public JourneyCase
{
    Q_OBJECT
public:
    JourneyInteractive()
        : JourneyCase(QStringLiteral("interactive"))
    { }

private slots:
    void initTestCase();
    void bothEnter();
    void theTeacherOpensTheQuestions();
    void theTeacherSendsTheFirstQuestion();
    void theStudentAnswersOnThePushedPage();
    void theTeacherSeesTheAnswer();

private:
    QRect m_send;
    TopWindow m_result;
};

void JourneyInteractive::initTestCase()
{
    QVERIFY2(startClass(ClientSpec::teacher(kTeacherPlace),
                        ClientSpec::student(kStudent, QStringLiteral("Ada"), kStudentPlace)),
             qPrintable(error()));
}

void JourneyInteractive::bothEnter()
{
    QVERIFY2(enterClassroom(), qPrintable(error()));
}

void JourneyInteractive::theTeacherOpensTheQuestions()
{
    const QRect button
        = ClassToolBar::findButton(m_journey, m_teacherRoom, QLatin1String(kQuestionsButton));
    QVERIFY2(!button.isNull(), "the teacher's tool bar shows no interactive-questions button");
    m_journey.screen().click(m_teacherRoom.geometry.topLeft() + button.center());

    // The first question's page fills the board; the navigator at its bottom left offers
    // to send it.
    QVERIFY2(
        m_journey.waitForPicture(
            m_teacherRoom, QStringLiteral("teacher, the first question"),
            [&](const QImage &seen) {
                const QRect head = largestArea(seen, kQuestionHead, QSize(seen.width() / 3, 40));
                if (head.isNull())
                    return false;
                const QRect lowerLeft(0, seen.height() / 2, seen.width() / 2, seen.height() / 2);
                m_send = QRect();
                for (const QRect &area : ImageProbe::areasOf(seen, kOrange, lowerLeft)) {
                    if (area.width() >= kSendAtLeast.width()
                        && area.height() >= kSendAtLeast.height()
                        && area.width() <= kSendAtMost.width()
                        && area.height() <= kSendAtMost.height())
                        m_send = area;
                }
                return !m_send.isNull();
            },
            20000, 250),
        "the teacher's board shows no question page with a send button");
}

void JourneyInteractive::theTeacherSendsTheFirstQuestion()
{
    m_journey.screen().click(m_teacherRoom.geometry.topLeft() + m_send.center());

    const QJsonObject line = m_journey.watcher()->waitFor(
        [](const QJsonObject &heard) {
            return heard.value(QStringLiteral("topic")).toString() == QLatin1String("pushweb")
                && heard.value(QStringLiteral("type")).toString() == QLatin1String("push")
                && heard.value(QStringLiteral("sender")).toString() == kTeacher;
        },
        15000);
    QVERIFY2(!line.isEmpty(), "the class heard no question page pushed by the teacher");
    const QUrl url(
        line.value(QStringLiteral("body")).toObject().value(QStringLiteral("url")).toString());
    const QUrlQuery query(url);
    QVERIFY2(url.host() == QLatin1String("127.0.0.1") && url.path() == kFirstQuestion
                 && query.queryItemValue(QStringLiteral("interactId"))
                     == QLatin1String("interact-1")
                 && query.queryItemValue(QStringLiteral("questionId")) == QLatin1String("1")
                 && query.queryItemValue(QStringLiteral("isLive")) == QLatin1String("true"),
             qPrintable(QStringLiteral("the pushed page is not the first question with the "
                                       "record's ids: %1")
                            .arg(url.toString())));

    m_result = m_journey.waitForWindow(*m_teacher, &isResultDialog, 10000);
    QVERIFY2(m_result.isValid(),
             qPrintable(QStringLiteral("no result dialog opened on the teacher: %1")
                            .arg(m_journey.describeWindows())));
    m_journey.capture(m_result, QStringLiteral("teacher, the result dialog"));
}

void JourneyInteractive::theStudentAnswersOnThePushedPage()
{
    // The pushed page with its options; the first option ("2/4") is the right one.
    QRect firstOption;
    QRect head;
    QVERIFY2(m_journey.waitForPicture(
                 m_studentRoom, QStringLiteral("student, the question page"),
                 [&](const QImage &seen) {
                     head = largestArea(seen, kQuestionHead, QSize(seen.width() / 2, 40));
                     if (head.isNull())
                         return false;
                     const QRect below(0, head.bottom(), seen.width(),
                                       seen.height() - head.bottom());
                     firstOption = QRect();
                     for (const QRect &area : ImageProbe::areasOf(seen, kOptionFace, below, 4)) {
                         if (area.width() < 150 || area.height() < 30 || area.height() > 120)
                             continue;
                         if (firstOption.isNull() || area.top() < firstOption.top() - 10
                             || (qAbs(area.top() - firstOption.top()) <= 10
                                 && area.left() < firstOption.left()))
                             firstOption = area;
                     }
                     return !firstOption.isNull();
                 },
                 20000, 250),
             "the student's window does not show the question page with its options");
    const QPoint origin = m_studentRoom.geometry.topLeft();
    m_journey.screen().click(origin + firstOption.topLeft()
                             + QPoint(qMin(60, firstOption.width() / 4), firstOption.height() / 2));
    QVERIFY2(m_journey.waitForPicture(
                 m_studentRoom, QStringLiteral("student, the first option chosen"),
                 [&](const QImage &seen) {
                     return ImageProbe::pixelsLike(seen, firstOption, kChosenFace, 6)
                         > firstOption.width() * firstOption.height() / 3;
                 },
                 5000, 200),
             "the first option does not show as chosen");

    // The submit button: the page's blue, button-sized, below the options.
    QRect submit;
    QVERIFY2(m_journey.waitForPicture(
                 m_studentRoom, QStringLiteral("student, the submit button"),
                 [&](const QImage &seen) {
                     const QRect below(0, firstOption.bottom(), seen.width(),
                                       seen.height() - firstOption.bottom());
                     for (const QRect &area : ImageProbe::areasOf(seen, kQuestionHead, below)) {
                         if (area.width() >= 80 && area.width() <= 300 && area.height() >= 30
                             && area.height() <= 80)
                             submit = area;
                     }
                     return !submit.isNull();
                 },
                 5000, 200),
             "the question page shows no submit button");
    m_journey.screen().click(origin + submit.center());
    QVERIFY2(m_journey.waitForPicture(
                 m_studentRoom, QStringLiteral("student, answered"),
                 [&](const QImage &seen) {
                     const QRect below(0, submit.bottom(), seen.width() / 2, 80);
                     return ImageProbe::pixelsLike(seen, below, kRightText, 30) > 40;
                 },
                 5000, 200),
             "the question page does not say the answer was right");
}

void JourneyInteractive::theTeacherSeesTheAnswer()
{
    QVERIFY2(m_journey.waitForPicture(
                 m_result, QStringLiteral("teacher, the answer in the result dialog"),
                 [&](const QImage &seen) {
                     return !largestArea(seen, kRightBar, QSize(100, 8), QRect(), 12).isNull();
                 },
                 25000, 500),
             "the teacher's result dialog shows no bar for the right option");
    m_journey.capture(m_teacherRoom, QStringLiteral("teacher, the question sent"));
}

QTEST_MAIN(JourneyInteractive)
#include "tst_journey_interactive.moc"
