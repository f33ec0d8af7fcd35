// Journey 15, an interactive question: the teacher opens the interactive questions from
// his tool bar, where the room's first question page shows with the small navigator, and
// sends it; his program asks its class server for the question's record, the class hears
// the page pushed with the question's ids, and his result dialog opens.  The students'
// programs show the question page; the first student picks the right option and submits
// it, the second a wrong one, each page says so, and the teacher's result dialog shows the
// right option's bar and lists each student with her score.  Driven by X input only; judged
// by captures and by what a watching member hears.

#include "classtoolbar.h"
#include "imageprobe.h"
#include "journeycase.h"
#include "platform/roomcore/broker/memberprocess.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <QUrlQuery>

#include <algorithm>

namespace {

// The teacher at the left (the result dialog, which opens in the middle of the screen,
// covers his right part), the students at the right, one above the other, clear of the
// dialog.
const QSize kScreen(2600, 1500);
const QRect kTeacherPlace(0, 0, 1240, 740);
const QRect kStudentPlace(1590, 0, 1000, 720);
const QRect kSecondStudentPlace(1590, 770, 1000, 720);
const QString kTeacher = QStringLiteral("t-1001");
const QString kStudent = QStringLiteral("s-2001");
const QString kSecondStudent = QStringLiteral("s-2002");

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
const QColor kWrongText(0xb3, 0x26, 0x1e);
const QString kFirstQuestion = QStringLiteral("/classmaterial/web/questions/q1.html");

// The result dialog (540 x 480; 520 x 660 once a choice question's tally came) and the
// right option's green bar in it; a wrong option's bar is red.
const QColor kRightBar(71, 193, 112);
const QColor kWrongBar(229, 81, 98);
// Its student table: a header band, rows 40 px high in columns 80, 166, 80 and 152 px wide
// (index, name, score, the chosen option with the blue "check"), on the dialog's body.
const QColor kTableHeader(59, 51, 102);
const QColor kCheckText(48, 152, 255);
const int kRowHeight = 40;
const int kColumns[] = { 80, 166, 80, 152 };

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

// The width of the light text in a cell (from its leftmost to its rightmost light column);
// 0 when it holds none.
int inkWidth(const QImage &seen, const QRect &cell)
{
    int left = -1;
    int right = -1;
    for (int x = cell.left(); x <= cell.right(); ++x) {
        for (int y = cell.top() + 4; y <= cell.bottom() - 4; ++y) {
            if (qGray(seen.pixel(x, y)) > 150) {
                left = left < 0 ? x : left;
                right = x;
                break;
            }
        }
    }
    return left < 0 ? 0 : right - left + 1;
}

// One row of the student table as the teacher sees it.
struct SeenRow
{
    int name = 0; // ink widths
    int score = 0;
    bool check = false; // the blue "check" of an answered student
};

// The rows of the table under its header band (the widest band of the header colour below
// the dialog's own head).
QVector<SeenRow> tableRows(const QImage &seen, QRect *header)
{
    *header = QRect();
    for (const QRect &area : ImageProbe::areasOf(seen, kTableHeader, QRect(), 3)) {
        if (area.top() > 60 && area.width() >= 400 && area.height() >= 30
            && (header->isNull() || area.top() < header->top()))
            *header = area;
    }
    QVector<SeenRow> rows;
    if (header->isNull())
        return rows;
    for (int top = header->bottom() + 1; top + kRowHeight <= seen.height(); top += kRowHeight) {
        int x = header->left();
        QRect cells[4];
        for (int column = 0; column < 4; ++column) {
            cells[column] = QRect(x, top, kColumns[column], kRowHeight);
            x += kColumns[column];
        }
        SeenRow row;
        row.name = inkWidth(seen, cells[1]);
        row.score = inkWidth(seen, cells[2]);
        row.check = ImageProbe::pixelsLike(seen, cells[3], kCheckText, 40) > 20;
        if (row.name == 0)
            break;
        rows.append(row);
    }
    return rows;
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
    void aSecondStudentEnters();
    void theTeacherOpensTheQuestions();
    void theTeacherSendsTheFirstQuestion();
    void theStudentAnswersOnThePushedPage();
    void theSecondStudentAnswersWrong();
    void theTeacherSeesTheAnswer();
    void theTeacherSeesWhoAnsweredWhat();

private:
    // The student picks the option (0 the first, the right one) and submits it; her page
    // says right or wrong.
    void answer(const TopWindow &room, const QString &who, int option, bool right);

    QRect m_send;
    TopWindow m_result;
    ClassClient *m_second = nullptr;
    TopWindow m_secondRoom;
};

void JourneyInteractive::initTestCase()
{
    // The class of six, where the second student's name is more than twice as wide.
    QVERIFY2(startClass(ClientSpec::teacher(kTeacherPlace).inRoom(RoomFile::classOfSix()),
                        ClientSpec::student(kStudent, QStringLiteral("Ada"), kStudentPlace)
                            .inRoom(RoomFile::classOfSix()),
                        kScreen),
             qPrintable(error()));
}

void JourneyInteractive::bothEnter()
{
    QVERIFY2(enterClassroom(), qPrintable(error()));
}

void JourneyInteractive::aSecondStudentEnters()
{
    m_second = m_journey.startClient(
        ClientSpec::student(kSecondStudent, QStringLiteral("Bartholomew"), kSecondStudentPlace)
            .inRoom(RoomFile::classOfSix()));
    QVERIFY2(m_second, qPrintable(m_journey.error()));
    m_secondRoom = m_entry.enter(*m_second);
    QVERIFY2(m_secondRoom.isValid(), qPrintable(m_entry.error()));
    QVERIFY2(!m_journey.watcher()
                  ->waitFor(MemberProcess::event(QStringLiteral("online"), kSecondStudent))
                  .isEmpty(),
             "the class did not hear the second student come");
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
    answer(m_studentRoom, QStringLiteral("student"), 0, true);
}

void JourneyInteractive::theSecondStudentAnswersWrong()
{
    answer(m_secondRoom, QStringLiteral("second student"), 1, false);
}

void JourneyInteractive::answer(const TopWindow &room, const QString &who, int option, bool right)
{
    // The pushed page with its options, in rows of two; the first option ("2/4") is the
    // right one.
    QVector<QRect> options;
    QRect head;
    QVERIFY2(m_journey.waitForPicture(
                 room, who + QStringLiteral(", the question page"),
                 [&](const QImage &seen) {
                     head = largestArea(seen, kQuestionHead, QSize(seen.width() / 2, 40));
                     if (head.isNull())
                         return false;
                     const QRect below(0, head.bottom(), seen.width(),
                                       seen.height() - head.bottom());
                     options.clear();
                     for (const QRect &area : ImageProbe::areasOf(seen, kOptionFace, below, 4)) {
                         if (area.width() >= 150 && area.height() >= 30 && area.height() <= 120)
                             options.append(area);
                     }
                     std::sort(options.begin(), options.end(), [](const QRect &a, const QRect &b) {
                         if (qAbs(a.top() - b.top()) > 10)
                             return a.top() < b.top();
                         return a.left() < b.left();
                     });
                     return options.size() > option;
                 },
                 20000, 250),
             qPrintable(QStringLiteral("the %1's window does not show the question page with "
                                       "its options")
                            .arg(who)));
    const QRect chosen = options.at(option);
    int lowest = 0;
    for (const QRect &area : qAsConst(options))
        lowest = qMax(lowest, area.bottom());
    const QPoint origin = room.geometry.topLeft();
    m_journey.screen().click(origin + chosen.topLeft()
                             + QPoint(qMin(60, chosen.width() / 4), chosen.height() / 2));
    QVERIFY2(m_journey.waitForPicture(
                 room, who + QStringLiteral(", the option chosen"),
                 [&](const QImage &seen) {
                     return ImageProbe::pixelsLike(seen, chosen, kChosenFace, 6)
                         > chosen.width() * chosen.height() / 3;
                 },
                 5000, 200),
             "the option does not show as chosen");

    // The submit button: the page's blue, button-sized, below the options.
    QRect submit;
    QVERIFY2(m_journey.waitForPicture(
                 room, who + QStringLiteral(", the submit button"),
                 [&](const QImage &seen) {
                     const QRect below(0, lowest, seen.width(), seen.height() - lowest);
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
                 room, who + QStringLiteral(", answered"),
                 [&](const QImage &seen) {
                     const QRect below(0, submit.bottom(), seen.width() / 2, 80);
                     return ImageProbe::pixelsLike(seen, below, right ? kRightText : kWrongText, 30)
                         > 40;
                 },
                 5000, 200),
             right ? "the question page does not say the answer was right"
                   : "the question page does not say the answer was wrong");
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

void JourneyInteractive::theTeacherSeesWhoAnsweredWhat()
{
    // Ada answered first and right, Bartholomew (a name more than twice as wide) second and
    // wrong: two answered rows in that order, "100" wider than "0", each with its "check";
    // the watching member, online and silent, is the one row still answering.  The options'
    // bars: the right one's green and a red one.
    QVector<SeenRow> rows;
    QRect header;
    const bool shown = m_journey.waitForPicture(
        m_result, QStringLiteral("teacher, who answered what"),
        [&](const QImage &seen) {
            rows = tableRows(seen, &header);
            return rows.size() == 3 && rows.at(0).check && rows.at(1).check && !rows.at(2).check
                && rows.at(1).name > 2 * rows.at(0).name && rows.at(0).score > rows.at(1).score
                && !largestArea(seen, kWrongBar, QSize(40, 8), QRect(), 12).isNull();
        },
        25000, 500);
    QString seenRows;
    for (const SeenRow &row : qAsConst(rows))
        seenRows += QStringLiteral(" [name %1 px, score %2 px, check %3]")
                        .arg(row.name)
                        .arg(row.score)
                        .arg(row.check ? "yes" : "no");
    QVERIFY2(shown,
             qPrintable(QStringLiteral("the teacher's table does not list the two "
                                       "answers (header %1,%2 %3x%4):%5")
                            .arg(header.x())
                            .arg(header.y())
                            .arg(header.width())
                            .arg(header.height())
                            .arg(seenRows)));
    qInfo("the teacher's table:%s", qPrintable(seenRows));
}

QTEST_MAIN(JourneyInteractive)
#include "tst_journey_interactive.moc"
