// The quiz contest: the teacher starts one from his tool box (the first quiz, 10 s a
// question); the class hears the contest page pushed and the student's program shows it.
// The student answers the first question right and is told so when its time is up, then
// the second wrong and is told she is out; the class server counts one answer to each.
// When the last question's time is up the contest is over, and the teacher's close button
// closes his contest dialog without asking whether students are still answering.  Driven
// by X input only; judged by captures, by what a watching member hears and by the contest's
// state as the class server hands it to the pages.

#include "imageprobe.h"
#include "journeycase.h"
#include "platform/roomcore/broker/memberprocess.h"
#include "roomcore/classaccesswire.h"
#include "roomcore/localclassaccess.h"
#include "toolboxmenu.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTest>
#include <QUrlQuery>

#include <algorithm>

namespace {

const QRect kTeacherPlace(0, 0, 1240, 760);
const QRect kStudentPlace(1280, 40, 1220, 740);
const QString kTeacher = QStringLiteral("t-1001");
const QString kStudent = QStringLiteral("s-2001");

// The tool box lists quiz contest, random pick, push web, music, timer and answer sheet.
const int kContestEntryFromBottom = 5;
// The teacher's contest dialog.
const QSize kDialogSize(400, 440);
const QColor kStartButton(239, 144, 53);
// The contest page: purple, white answer buttons, the verdict green or red.
const QColor kPagePurple(0x40, 0x2a, 0x6b);
const QColor kButtonFace(0xff, 0xff, 0xff);
const QColor kRightVerdict(0x5f, 0xe3, 0x9a);
const QColor kWrongVerdict(0xff, 0x7b, 0x7b);
const QColor kClockYellow(0xff, 0xd4, 0x5c);
const int kQuestionMs = 10000;

// The white answer buttons of the page, top to bottom and left to right.
QVector<QRect> answerButtons(const QImage &seen)
{
    QVector<QRect> buttons;
    for (const QRect &area : ImageProbe::areasOf(seen, kButtonFace, QRect(), 4)) {
        if (area.width() >= 40 && area.width() <= 400 && area.height() >= 30 && area.height() <= 80)
            buttons.append(area);
    }
    std::sort(buttons.begin(), buttons.end(), [](const QRect &a, const QRect &b) {
        return qAbs(a.top() - b.top()) > 10 ? a.top() < b.top() : a.left() < b.left();
    });
    return buttons;
}

} // namespace

class JourneyContest : public JourneyCase
{
    Q_OBJECT
public:
    JourneyContest()
        : JourneyCase(QStringLiteral("contest"))
    { }

private slots:
    void initTestCase();
    void bothEnter();
    void theTeacherStartsAContest();
    void theStudentAnswersTheFirstQuestionRight();
    void theStudentAnswersTheSecondWrongAndIsOut();
    void theContestEndsWithItsOutcome();
    void theTeacherClosesWithoutAWarning();

private:
    // The contest's state as the teacher's class server gives it to the pages.
    QJsonObject contestState();
    // The student clicks the answer (0 the first) of the question on her page, and her
    // page tells the verdict in the colour when the question's time is up.
    void answer(int option, const QColor &verdict, const QString &what);

    TopWindow m_dialog;
    QUrl m_page; // the contest page the class was pushed
    QNetworkAccessManager m_network;
};

void JourneyContest::initTestCase()
{
    QVERIFY2(startClass(ClientSpec::teacher(kTeacherPlace),
                        ClientSpec::student(kStudent, QStringLiteral("Ada"), kStudentPlace)),
             qPrintable(error()));
}

void JourneyContest::bothEnter()
{
    QVERIFY2(enterClassroom(), qPrintable(error()));
}

void JourneyContest::theTeacherStartsAContest()
{
    ToolBoxMenu toolBox(m_journey);
    QVERIFY2(toolBox.choose(m_teacherRoom, kContestEntryFromBottom,
                            QStringLiteral("quiz contest entry")),
             qPrintable(toolBox.error()));
    m_dialog = m_journey.waitForWindow(
        *m_teacher, [](const TopWindow &window) { return window.geometry.size() == kDialogSize; },
        10000);
    QVERIFY2(m_dialog.isValid(),
             qPrintable(
                 QStringLiteral("no contest dialog opened: %1").arg(m_journey.describeWindows())));
    QRect start;
    QVERIFY2(m_journey.waitForPicture(
                 m_dialog, QStringLiteral("teacher, the contest dialog"),
                 [&](const QImage &seen) {
                     for (const QRect &area : ImageProbe::areasOf(seen, kStartButton)) {
                         if (area.width() >= 50 && area.height() >= 20
                             && area.top() > seen.height() / 2)
                             start = area;
                     }
                     return !start.isNull();
                 },
                 10000, 250),
             "the contest dialog shows no start button");
    m_journey.screen().click(m_dialog.geometry.topLeft() + start.center());

    const QJsonObject line = m_journey.watcher()->waitFor(
        [](const QJsonObject &heard) {
            return heard.value(QStringLiteral("topic")).toString() == QLatin1String("pushweb")
                && heard.value(QStringLiteral("type")).toString() == QLatin1String("push")
                && heard.value(QStringLiteral("sender")).toString() == kTeacher;
        },
        15000);
    QVERIFY2(!line.isEmpty(), "the class heard no contest pushed by the teacher");
    m_page = QUrl(
        line.value(QStringLiteral("body")).toObject().value(QStringLiteral("url")).toString());
    QVERIFY2(!QUrlQuery(m_page).queryItemValue(QStringLiteral("contestId")).isEmpty(),
             qPrintable(m_page.toString()));
    QCOMPARE(contestState().value(QStringLiteral("questionCount")).toInt(), 3);
}

QJsonObject JourneyContest::contestState()
{
    QUrl address(m_page);
    address.setPath(QStringLiteral("/h5/contest/state"));
    address.setQuery(QStringLiteral("contestId=")
                     + QUrlQuery(m_page).queryItemValue(QStringLiteral("contestId")));
    // Asked as a member's page asks: with the member key the teacher handed the class.
    const QJsonObject heard = m_journey.watcher()->waitFor([](const QJsonObject &line) {
        return line.value(QStringLiteral("topic")).toString() == QLatin1String("classserver")
            && line.value(QStringLiteral("type")).toString() == QLatin1String("access")
            && line.value(QStringLiteral("sender")).toString() == kTeacher;
    });
    ClassAccessWire::Access access;
    QString error;
    if (!ClassAccessWire::readAccess(heard.value(QStringLiteral("body")).toObject(), &access,
                                     &error))
        qWarning().noquote() << "journey contest: no member key heard:" << error;
    QNetworkRequest request(address);
    request.setRawHeader(LocalClassAccess::kHeader, access.key);
    QNetworkReply *reply = m_network.get(request);
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    const QJsonObject root = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return root.value(QStringLiteral("data")).toObject();
}

void JourneyContest::answer(int option, const QColor &verdict, const QString &what)
{
    QVector<QRect> buttons;
    QVERIFY2(
        m_journey.waitForPicture(
            m_studentRoom, QStringLiteral("student, %1: the question").arg(what),
            [&](const QImage &seen) {
                if (ImageProbe::pixelsLike(seen, QRect(0, 0, seen.width(), seen.height()),
                                           kPagePurple, 4)
                    < seen.width() * seen.height() / 4)
                    return false;
                buttons = answerButtons(seen);
                return buttons.size() > option;
            },
            2 * kQuestionMs, 250),
        qPrintable(QStringLiteral("the student's contest page shows no answers for %1").arg(what)));
    m_journey.screen().click(m_studentRoom.geometry.topLeft() + buttons.at(option).center());
    QVERIFY2(
        m_journey.waitForPicture(
            m_studentRoom, QStringLiteral("student, %1: the verdict").arg(what),
            [&](const QImage &seen) {
                return ImageProbe::pixelsLike(seen, QRect(0, 0, seen.width(), seen.height()),
                                              verdict, 30)
                    > 60;
            },
            2 * kQuestionMs, 250),
        qPrintable(QStringLiteral("the student's page does not tell the verdict on %1").arg(what)));
}

void JourneyContest::theStudentAnswersTheFirstQuestionRight()
{
    // "Which is larger: 2/3 or 3/5?": the first.
    answer(0, kRightVerdict, QStringLiteral("the first question"));
    m_journey.capture(m_dialog, QStringLiteral("teacher, after the first question"));
}

void JourneyContest::theStudentAnswersTheSecondWrongAndIsOut()
{
    // "How many quarters make a whole?": the first ("2") is wrong.
    answer(0, kWrongVerdict, QStringLiteral("the second question"));
}

void JourneyContest::theContestEndsWithItsOutcome()
{
    QJsonObject state;
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     state = contestState();
                     return state.value(QStringLiteral("over")).toBool();
                 },
                 2 * kQuestionMs, 500),
             "the contest is not over after its last question");
    QStringList counts;
    for (const QJsonValue &count : state.value(QStringLiteral("answerCounts")).toArray())
        counts << QString::number(count.toInt());
    QCOMPARE(counts, (QStringList { "1", "1", "0" }));
    QVERIFY(state.value(QStringLiteral("winners")).toArray().isEmpty());
    // The student's page ends its clock for the outcome: no yellow is left on it.
    QVERIFY2(m_journey.waitForPicture(
                 m_studentRoom, QStringLiteral("student, the contest over"),
                 [&](const QImage &seen) {
                     return ImageProbe::pixelsLike(seen, QRect(0, 0, seen.width(), seen.height()),
                                                   kClockYellow, 30)
                         < 20;
                 },
                 10000, 250),
             "the student's page still runs its clock after the contest's end");
    m_journey.capture(m_dialog, QStringLiteral("teacher, the contest over"));
}

void JourneyContest::theTeacherClosesWithoutAWarning()
{
    // The dialog has learnt the end (it asks the server every 2 s): its log says so.
    QVERIFY2(
        Journey::waitUntil([&] { return m_teacher->hasLogged(QRegularExpression("contest over")); },
                           10000, 250),
        "the teacher's dialog did not learn that the contest is over");
    // The close button: the light cross at the right end of the dialog's head.
    const QImage seen = m_journey.screen().capture(m_dialog.id);
    int right = -1;
    int top = seen.height();
    int bottom = -1;
    for (int x = seen.width() - 60; x < seen.width(); ++x) {
        for (int y = 4; y < 36; ++y) {
            if (qGray(seen.pixel(x, y)) > 180) {
                right = x;
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
        }
    }
    QVERIFY2(right > 0, "the contest dialog's head shows no close button");
    m_journey.screen().click(m_dialog.geometry.topLeft() + QPoint(right - 5, (top + bottom) / 2));
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     for (const TopWindow &window : m_journey.screen().windowsOf(m_teacher->pid()))
                         if (window.id == m_dialog.id)
                             return false;
                     return true;
                 },
                 10000),
             qPrintable(QStringLiteral("the contest dialog did not close: %1")
                            .arg(m_journey.describeWindows())));
    QVERIFY2(!m_teacher->hasLogged(QRegularExpression("close surf confirm")),
             "closing the contest that was over asked whether students are answering");
    QVERIFY2(!m_journey.watcher()
                  ->waitFor(
                      [](const QJsonObject &heard) {
                          return heard.value(QStringLiteral("topic")).toString()
                              == QLatin1String("pushweb")
                              && heard.value(QStringLiteral("type")).toString()
                              == QLatin1String("pushEnd");
                      },
                      10000)
                  .isEmpty(),
             "the class did not hear the contest withdrawn");
}

QTEST_MAIN(JourneyContest)
#include "tst_journey_contest.moc"
