// Journey 15, a PDF document on the board: the teacher opens the tab menu with the "+" on
// his board's tab bar and chooses "PDF"; the class hears the document, both programs
// download it from the teacher's class server and show its first page (the worksheet's
// blue band across the top).  The teacher turns to the second page with the page's
// navigator: the class hears the page and the student's board shows the second page (its
// green band).  Driven by X input only; judged by captures of the windows, by what a
// watching member hears and by the programs' exit codes.

#include "toolboxmenu.h"
#include "boardtabmenu.h"
#include "classroomentry.h"
#include "imageprobe.h"
#include "journeycase.h"
#include "platform/roomcore/broker/classbroker.h"
#include "platform/roomcore/broker/memberprocess.h"

#include <QJsonObject>
#include <QTest>

namespace {

const QRect kTeacherPlace(0, 0, 1240, 760);
const QRect kStudentPlace(1280, 40, 1220, 740);

// The "+" of the board's tab bar, our picture as drawn at the journeys' 96 dpi.
// The tab menu opens 5 px below the pointer, centred on it; its last entry is "PDF", as the
// class has documents (BoardTabMenu knows the entries' rows).
const QPoint kMenuFaceFromPointer(40, 67);

// The worksheet (resources/classmaterial/make_pdf.py): a band across the top of each page,
// blue on page 1 and green on page 2, a ninth of the page's height.
const QColor kPageOneBand(47, 111, 208);
const QColor kPageTwoBand(46, 158, 68);
// The page's navigator, opaque, at the bottom left of the page: its "next" button is its
// last 40 px.
const QColor kNavigatorFace(0x3A, 0x3F, 0x4F);
constexpr int kNextFromRight = 21;

MemberProcess::Match teacherSaid(const QString &type,
                                 const std::function<bool(const QJsonObject &)> &body)
{
    return [type, body](const QJsonObject &line) {
        return line.value(QStringLiteral("topic")).toString() == QLatin1String("pdf")
            && line.value(QStringLiteral("type")).toString() == type
            && line.value(QStringLiteral("sender")).toString() == ClassBroker::teacherId()
            && body(line.value(QStringLiteral("body")).toObject());
    };
}

// The page's band: an area of its colour across most of the board's width, at least 30
// px high.
QRect bandOf(const QImage &capture, const QColor &band)
{
    const QRect board(0, 100, capture.width(), capture.height() - 100);
    for (const QRect &area : ImageProbe::areasOf(capture, band, board, 12, 2000)) {
        if (area.width() > capture.width() / 3 && area.height() >= 30)
            return area;
    }
    return QRect();
}

} // namespace

class JourneyPdf : public JourneyCase
{
    Q_OBJECT
public:
    JourneyPdf()
        : JourneyCase(QStringLiteral("pdf"))
    { }

private slots:
    void initTestCase();
    void bothEnterTheClassroom();
    void theTeacherChoosesPdfFromTheBoardsTabMenu();
    void theTeachersBoardShowsTheFirstPage();
    void theStudentsBoardShowsTheSamePage();
    void theTeacherTurnsToTheSecondPage();
    void theStudentsBoardFollowsToTheSecondPage();
    void bothEndAsTheyLeave();

private:
    // Waits until the window shows the band; its rectangle, or a null one.
    QRect waitForBand(const TopWindow &window, const QString &label, const QColor &band);

    QRect m_teacherBand;
};

void JourneyPdf::initTestCase()
{
    QVERIFY2(startClass(ClientSpec::teacher(kTeacherPlace),
                        ClientSpec::student(QStringLiteral("s-2001"), QStringLiteral("Ada"),
                                            kStudentPlace)),
             qPrintable(error()));
}

void JourneyPdf::bothEnterTheClassroom()
{
    QVERIFY2(enterClassroom(), qPrintable(error()));
}

void JourneyPdf::theTeacherChoosesPdfFromTheBoardsTabMenu()
{
    // Below the seat row, where Chloe's avatar (she sends no picture) is not taken for it.
    const QRect plus = settledAddButton(60, kBelowSeatRow);
    QVERIFY2(!plus.isNull(), "the teacher's board has no \"+\" on its tab bar that stays put");
    ScreenDriver &screen = m_journey.screen();
    const QPoint origin = m_teacherRoom.geometry.topLeft();
    screen.click(origin + plus.center());
    QImage menu;
    const bool shown = m_journey.waitForPicture(
        m_teacherRoom, QStringLiteral("teacher, tab menu"),
        [&](const QImage &seen) {
            return ImageProbe::isAlike(
                ImageProbe::colorAt(seen, plus.center() + kMenuFaceFromPointer),
                ToolBoxMenu::menuFace(), 3);
        },
        10000, 100, &menu);
    QVERIFY2(shown, "the \"+\" opened no tab menu");
    // The pointer crosses the menu's entries down to "PDF", as a hand does.
    screen.click(origin + plus.center()
                 + BoardTabMenu::entryFromPointer(*m_teacher, BoardTabMenu::Pdf));
    const QJsonObject said = m_journey.watcher()->waitFor(
        teacherSaid(QStringLiteral("document"),
                    [](const QJsonObject &body) {
                        return body.value(QStringLiteral("url"))
                            .toString()
                            .endsWith(
                                QLatin1String("/classmaterial/documents/fractions_worksheet.pdf"));
                    }),
        20000);
    QVERIFY2(!said.isEmpty(), "the class did not hear the worksheet named");
}

QRect JourneyPdf::waitForBand(const TopWindow &window, const QString &label, const QColor &band)
{
    QRect found;
    m_journey.waitForPicture(
        window, label,
        [&](const QImage &seen) {
            found = bandOf(seen, band);
            return !found.isNull();
        },
        30000, 250);
    return found;
}

void JourneyPdf::theTeachersBoardShowsTheFirstPage()
{
    m_teacherBand = waitForBand(m_teacherRoom, QStringLiteral("teacher, page 1"), kPageOneBand);
    QVERIFY2(!m_teacherBand.isNull(), "the teacher's board shows no first page of the worksheet");
}

void JourneyPdf::theStudentsBoardShowsTheSamePage()
{
    const QRect band = waitForBand(m_studentRoom, QStringLiteral("student, page 1"), kPageOneBand);
    QVERIFY2(!band.isNull(), "the student's board shows no first page of the worksheet");
    // The same page: the band is a ninth of the page's height on both boards, whatever
    // their widths (the page fills the board's width).
    const double teacherShare = double(m_teacherBand.height()) / m_teacherBand.width();
    const double studentShare = double(band.height()) / band.width();
    QVERIFY2(qAbs(teacherShare - studentShare) < 0.01,
             qPrintable(QStringLiteral("bands of %1x%2 and %3x%4")
                            .arg(m_teacherBand.width())
                            .arg(m_teacherBand.height())
                            .arg(band.width())
                            .arg(band.height())));
}

void JourneyPdf::theTeacherTurnsToTheSecondPage()
{
    QRect navigator;
    QVERIFY2(m_journey.waitForPicture(
                 m_teacherRoom, QStringLiteral("teacher, navigator"),
                 [&](const QImage &seen) {
                     const QRect lowerLeft(m_teacherBand.left(), seen.height() / 2,
                                           seen.width() / 3, seen.height() / 2);
                     for (const QRect &area :
                          ImageProbe::areasOf(seen, kNavigatorFace, lowerLeft, 6, 400)) {
                         if (area.height() >= 28 && area.height() <= 40 && area.width() >= 100)
                             navigator = area;
                     }
                     return !navigator.isNull();
                 },
                 10000),
             "the teacher's PDF page shows no navigator at its bottom left");
    const QPoint next(navigator.right() - kNextFromRight, navigator.center().y());
    // The buttons rest a moment after the page was shown.
    QJsonObject said;
    for (int attempt = 0; attempt < 3 && said.isEmpty(); ++attempt) {
        m_journey.screen().click(m_teacherRoom.geometry.topLeft() + next);
        said = m_journey.watcher()->waitFor(
            teacherSaid(QStringLiteral("page"),
                        [](const QJsonObject &body) {
                            return body.value(QStringLiteral("page")).toInt() == 1;
                        }),
            5000);
    }
    QVERIFY2(!said.isEmpty(), "the class did not hear the second page");
    QVERIFY2(!waitForBand(m_teacherRoom, QStringLiteral("teacher, page 2"), kPageTwoBand).isNull(),
             "the teacher's board does not show the second page");
}

void JourneyPdf::theStudentsBoardFollowsToTheSecondPage()
{
    QVERIFY2(!waitForBand(m_studentRoom, QStringLiteral("student, page 2"), kPageTwoBand).isNull(),
             "the student's board does not follow to the second page");
}

void JourneyPdf::bothEndAsTheyLeave()
{
    for (ClassClient *client : { m_student, m_teacher }) {
        QVERIFY2(client->terminate(30000), qPrintable(client->name() + " did not end"));
        QCOMPARE(client->exitCode(), 0);
    }
}

QTEST_GUILESS_MAIN(JourneyPdf)
#include "tst_journey_pdf.moc"
