// The practice pages, written with a dot pen: Ben (a headless member) writes his answers
// into his printed practice book with a dot pen, played from the committed recording
// (platform/roomcore/tools/pen/writing.jsonl).  The class hears the page his pen is on;
// a "practice" tab comes on the teacher's board, and the teacher opens it by a click: it
// shows page 1 of the book (its orange title band and framed answer areas) with Ben's
// first answer, "3/4", in the first answer area.  Ben goes on to page 2, below what the
// teacher sees: page 2 comes into the teacher's list while he looks at it and takes Ben's
// writing (the log says it is ready); the signpost points there, and a click on it takes
// the teacher's page list to Ben's "7" in page 2's tall third answer area.  Both programs
// end cleanly.  Driven by X input only; judged by captures of the teacher's window, by
// what a watching member hears and by the teacher's log.

#include "classroomentry.h"
#include "imageprobe.h"
#include "journeycase.h"
#include "platform/roomcore/broker/memberprocess.h"
#include "paths/testpaths.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

namespace {

const QRect kTeacherPlace(0, 0, 1240, 860);
const QRect kStudentPlace(1280, 20, 1220, 760);
const QString kPenWriter = QStringLiteral("s-2002");

// The practice book (resources/classmaterial/make_practice.py): a page's picture is 310
// pixels wide for 1240 page units, under an orange title band (page 1) 36 pixels high;
// the answer areas framed in blue on white paper with grey dots.
const QColor kPageOneBand(245, 190, 80);
const QColor kPaper(255, 255, 255);
const QColor kDot(190, 196, 210);
const QColor kFrame(90, 120, 200);
constexpr double kPageWidth = 1240.0;
// The first answer area in page units (left, top, width, height).
const QRectF kFirstAnswer(80, 240, 1080, 400);

// The first page's band: an area of its colour wider than a third of the window.
QRect bandOf(const QImage &capture)
{
    const QRect board(0, 200, capture.width(), capture.height() - 200);
    for (const QRect &area : ImageProbe::areasOf(capture, kPageOneBand, board, 16, 2000)) {
        if (area.width() > capture.width() / 3 && area.height() >= 20)
            return area;
    }
    return QRect();
}

// Pixels of the area that are neither paper, nor a dot, nor a frame: the ink.
int inkIn(const QImage &capture, const QRect &area)
{
    int ink = 0;
    const QRect inside = area.intersected(capture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor seen = ImageProbe::colorAt(capture, QPoint(x, y));
            if (!ImageProbe::isAlike(seen, kPaper, 40) && !ImageProbe::isAlike(seen, kDot, 40)
                && !ImageProbe::isAlike(seen, kFrame, 40))
                ++ink;
        }
    }
    return ink;
}

// The first answer area in the capture, from the page's band: the page is as wide as its
// band and begins at the band's top.
QRect firstAnswerIn(const QRect &band)
{
    const double scale = band.width() / kPageWidth;
    return QRect(band.left() + int(kFirstAnswer.left() * scale),
                 band.top() + int(kFirstAnswer.top() * scale), int(kFirstAnswer.width() * scale),
                 int(kFirstAnswer.height() * scale))
        .adjusted(6, 6, -6, -6); // inside the frame
}

// The framed answer area in view that is taller than those of page 1 (400 page units
// high, against 640 for page 2's third question, in view at least 560 of them): null when
// there is none.
QRect tallAnswerAreaIn(const QImage &capture, const QRect &board, int pageWidth)
{
    const double tallest = 400.0 / kPageWidth * pageWidth;
    for (const QRect &area : ImageProbe::areasOf(capture, kFrame, board, 30, 200)) {
        if (area.height() > tallest * 1.3 && area.width() > pageWidth / 2)
            return area;
    }
    return QRect();
}

} // namespace

class JourneyPractice : public JourneyCase
{
    Q_OBJECT
public:
    JourneyPractice()
        : JourneyCase(QStringLiteral("practice"))
    { }

private slots:
    void initTestCase();
    void bothEnterTheClassroom();
    void aStudentWritesWithHisDotPen();
    void theTeacherOpensThePracticeTab();
    void theFirstAnswerShowsOnThePage();
    void theSignpostLeadsToTheLatestWriting();
    void bothEndAsTheyLeave();

private:
    QRect m_plusBefore;
    QRect m_band;
    MemberProcess *m_writer = nullptr;
};

void JourneyPractice::initTestCase()
{
    QVERIFY2(startClass(ClientSpec::teacher(kTeacherPlace),
                        ClientSpec::student(QStringLiteral("s-2001"), QStringLiteral("Ada"),
                                            kStudentPlace)),
             qPrintable(error()));
}

void JourneyPractice::bothEnterTheClassroom()
{
    QVERIFY2(enterClassroom(), qPrintable(error()));
}

void JourneyPractice::aStudentWritesWithHisDotPen()
{
    m_plusBefore = settledAddButton(60, kBelowSeatRow);
    QVERIFY2(!m_plusBefore.isNull(), "the teacher's board has no \"+\" that stays put");
    m_writer = m_journey.startMember(kPenWriter);
    QVERIFY2(m_writer, qPrintable(m_journey.error()));
    const QString recording
        = TestPaths::sourceDir() + QStringLiteral("/platform/roomcore/tools/pen/writing.jsonl");
    QVERIFY2(m_writer->run({ { QStringLiteral("call"), QStringLiteral("pen") },
                             { QStringLiteral("file"), recording } }),
             qPrintable(m_writer->log()));
    const QJsonObject heard = m_journey.watcher()->waitFor(
        [](const QJsonObject &line) {
            return line.value(QStringLiteral("topic")).toString() == QLatin1String("practice")
                && line.value(QStringLiteral("type")).toString() == QLatin1String("status")
                && line.value(QStringLiteral("sender")).toString() == kPenWriter;
        },
        10000);
    QVERIFY2(!heard.isEmpty(), "the class did not hear the page Ben's pen is on");
    const QJsonObject page = heard.value(QStringLiteral("body")).toObject();
    QCOMPARE(page.value(QStringLiteral("book")).toInt(), 1);
    QCOMPARE(page.value(QStringLiteral("pageNo")).toInt(), 1);
}

void JourneyPractice::theTeacherOpensThePracticeTab()
{
    // The new tab comes at the end of the tab bar, where the "+" was: the "+" moves right.
    QRect plus;
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     plus = settledAddButton(60, kBelowSeatRow);
                     return !plus.isNull() && plus.left() > m_plusBefore.right() + 20;
                 },
                 30000, 500),
             "no tab came on the teacher's tab bar");
    const QPoint tab((m_plusBefore.left() + plus.left()) / 2, m_plusBefore.center().y());
    m_journey.screen().click(m_teacherRoom.geometry.topLeft() + tab);
    QVERIFY2(m_journey.waitForPicture(
                 m_teacherRoom, QStringLiteral("teacher, practice page"),
                 [&](const QImage &seen) {
                     m_band = bandOf(seen);
                     return !m_band.isNull();
                 },
                 30000, 250),
             "the practice tab shows no first page of the book");
}

void JourneyPractice::theFirstAnswerShowsOnThePage()
{
    const QRect answer = firstAnswerIn(m_band);
    int ink = 0;
    QImage last;
    const bool shown = m_journey.waitForPicture(
        m_teacherRoom, QStringLiteral("teacher, first answer"),
        [&](const QImage &seen) {
            ink = inkIn(seen, answer);
            return ink >= 200;
        },
        30000, 250, &last);
    QVERIFY2(shown,
             qPrintable(QStringLiteral("the first answer area shows %1 pixels of ink").arg(ink)));
    // Ben's answer stands inside its area: the band above it has no ink.
    QCOMPARE(inkIn(last,
                   QRect(m_band.left(), m_band.bottom() + 4, m_band.width(),
                         answer.top() - m_band.bottom() - 12)),
             0);
}

void JourneyPractice::theSignpostLeadsToTheLatestWriting()
{
    QVERIFY2(m_writer->waitForEvent(QStringLiteral("pen"), 30000),
             "Ben's pen did not finish writing");
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     return m_teacher->hasLogged(
                         QRegularExpression(QStringLiteral("Practice Canvas Ready 2002.1.2")));
                 },
                 20000),
             "page 2 of Ben's book never became ready on the teacher's list");
    const QImage signpost = ImageProbe::resourceImage(
        QStringLiteral(":/board/res/default/board/signpost.png"), QSize(54, 54));
    QRect found;
    QVERIFY2(m_journey.waitForPicture(
                 m_teacherRoom, QStringLiteral("teacher, signpost"),
                 [&](const QImage &seen) {
                     found = ImageProbe::findIcon(seen, signpost);
                     return !found.isNull();
                 },
                 20000, 250),
             "no signpost points to Ben's latest writing below");
    m_journey.screen().click(m_teacherRoom.geometry.topLeft() + found.center());
    // The list goes down to page 2: page 1's band leaves the board, and the answer area in
    // view is the third question's, taller than any of page 1 (640 page units against 400),
    // with Ben's "7" in it.
    const QRect board(m_band.left(), m_band.top(), m_band.width(),
                      m_teacherRoom.geometry.height() - m_band.top() - 120);
    int ink = 0;
    QRect area;
    QVERIFY2(m_journey.waitForPicture(
                 m_teacherRoom, QStringLiteral("teacher, latest writing"),
                 [&](const QImage &seen) {
                     area = tallAnswerAreaIn(seen, board, m_band.width());
                     ink = area.isNull() ? 0 : inkIn(seen, area.adjusted(6, 6, -6, -6));
                     return bandOf(seen).isNull() && ink >= 100;
                 },
                 20000, 250),
             qPrintable(QStringLiteral("the page list did not go to Ben's latest writing on "
                                       "page 2 (answer area %1 px high, %2 pixels of ink)")
                            .arg(area.height())
                            .arg(ink)));
}

void JourneyPractice::bothEndAsTheyLeave()
{
    for (ClassClient *client : { m_student, m_teacher }) {
        QVERIFY2(client->terminate(30000), qPrintable(client->name() + " did not end"));
        QCOMPARE(client->exitCode(), 0);
    }
}

QTEST_GUILESS_MAIN(JourneyPractice)
#include "tst_journey_practice.moc"
