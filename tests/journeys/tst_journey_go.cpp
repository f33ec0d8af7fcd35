// The Go board: the teacher opens the Go board from the "+" of his board's tabs (the room's
// Go page waits in the dialog that asks for its title and address) and sends it; the
// student's board turns to it, a Go board and not the chess board.  The teacher puts a
// stone on the middle point with a click; the class hears the point and the student's board
// shows the stone.  Driven by X input only; judged by captures, by what a watching member
// hears and by the student's log.

#include "boardtabmenu.h"
#include "classroomentry.h"
#include "imageprobe.h"
#include "journeycase.h"
#include "platform/roomcore/broker/memberprocess.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

namespace {

const QRect kTeacherPlace(0, 0, 1240, 860);
const QRect kStudentPlace(1280, 20, 1240, 860);
const QString kTeacher = QStringLiteral("t-1001");
const QString kStudent = QStringLiteral("s-2001");

// The Go page: a wooden 9 x 9 board drawn 520 units wide, the lines 56 units apart from 36
// units inside its edge; a stone is a disc of 0.45 of that spacing.  The chess page's light
// squares must not show.
const QColor kWood(0xDC, 0xB3, 0x5C);
const QColor kChessLight(0xF0, 0xD9, 0xB5);
const QColor kBlackStone(0x11, 0x11, 0x11);
const int kBoardUnits = 520;
const int kMarginUnits = 36;
const int kCellUnits = 56;
const QPoint kMiddle(4, 4); // column, row

// The board in a capture: the largest square of wood.
QRect boardIn(const QImage &capture)
{
    QRect board;
    for (const QRect &area : ImageProbe::areasOf(capture, kWood, QRect(), 12)) {
        if (area.width() * area.height() > board.width() * board.height())
            board = area;
    }
    if (board.width() < 200 || qAbs(board.width() - board.height()) > board.width() / 16)
        return QRect();
    return board;
}

QPoint pointOf(const QRect &board, const QPoint &point)
{
    const double scale = double(board.width()) / kBoardUnits;
    return board.topLeft()
        + QPoint(qRound((kMarginUnits + point.x() * kCellUnits) * scale),
                 qRound((kMarginUnits + point.y() * kCellUnits) * scale));
}

// Whether a black stone lies on the point: most of a square inside its disc is black.
bool stoneOn(const QImage &capture, const QRect &board, const QPoint &point)
{
    const int half = qMax(2, int(kCellUnits * 0.25 * board.width() / kBoardUnits));
    const QPoint centre = pointOf(board, point);
    const QRect inner(centre.x() - half, centre.y() - half, 2 * half, 2 * half);
    return ImageProbe::pixelsLike(capture, inner, kBlackStone, 24) * 4
        > inner.width() * inner.height() * 3;
}

bool goBoardShown(const QImage &capture, QRect *board)
{
    *board = boardIn(capture);
    return !board->isNull() && ImageProbe::pixelsLike(capture, capture.rect(), kChessLight, 6) < 50;
}

MemberProcess::Match said(const QString &topic, const QString &type, const QString &sender)
{
    return [topic, type, sender](const QJsonObject &line) {
        return line.value(QStringLiteral("topic")).toString() == topic
            && line.value(QStringLiteral("type")).toString() == type
            && line.value(QStringLiteral("sender")).toString() == sender;
    };
}

} // namespace

class JourneyGo : public JourneyCase
{
    Q_OBJECT
public:
    JourneyGo()
        : JourneyCase(QStringLiteral("go"))
    { }

private slots:
    void initTestCase();
    void bothEnter();
    void theTeacherOpensTheGoBoardFromTheTabs();
    void bothBoardsShowTheGoBoard();
    void theTeacherPutsAStone();
    void theStudentsBoardShowsTheStone();

private:
    QRect m_teacherBoard;
    QRect m_studentBoard;
};

void JourneyGo::initTestCase()
{
    QVERIFY2(startClass(ClientSpec::teacher(kTeacherPlace),
                        ClientSpec::student(kStudent, QStringLiteral("Ada"), kStudentPlace)),
             qPrintable(error()));
}

void JourneyGo::bothEnter()
{
    QVERIFY2(enterClassroom(), qPrintable(error()));
}

void JourneyGo::theTeacherOpensTheGoBoardFromTheTabs()
{
    // Below the seat row, where Chloe's avatar (she sends no picture) is not taken for it.
    const QRect button = settledAddButton(60, kBelowSeatRow);
    QVERIFY2(!button.isNull(), "the teacher's board shows no \"+\" after its tabs that stays put");
    BoardTabMenu menu(m_journey);
    const TopWindow dialog = menu.openBoardPage(*m_teacher, m_teacherRoom, button, BoardTabMenu::Go,
                                                QStringLiteral("Go"));
    QVERIFY2(dialog.isValid(), qPrintable(menu.error()));
    QVERIFY2(menu.send(dialog, QStringLiteral("Go")), qPrintable(menu.error()));

    const QJsonObject line = m_journey.watcher()->waitFor(
        said(QStringLiteral("courseware"), QStringLiteral("web"), kTeacher), 15000);
    QVERIFY2(!line.isEmpty(), "the class heard no board page from the teacher");
    const QString url
        = line.value(QStringLiteral("body")).toObject().value(QStringLiteral("url")).toString();
    QVERIFY2(url.contains(QStringLiteral("/classmaterial/web/go/index.html")),
             qPrintable(
                 QStringLiteral("the class's board page is not the room's Go page: %1").arg(url)));
}

void JourneyGo::bothBoardsShowTheGoBoard()
{
    QVERIFY2(m_journey.waitForPicture(
                 m_teacherRoom, QStringLiteral("teacher, the Go board"),
                 [this](const QImage &seen) { return goBoardShown(seen, &m_teacherBoard); }, 30000,
                 250),
             "the teacher's board does not show the Go board");
    QVERIFY2(m_journey.waitForPicture(
                 m_studentRoom, QStringLiteral("student, the Go board"),
                 [this](const QImage &seen) { return goBoardShown(seen, &m_studentBoard); }, 30000,
                 250),
             "the student's board does not show the Go board");
    // The student's page asked for the board's state once it was ready.
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     return m_student->hasLogged(
                         QRegularExpression(QStringLiteral("onWebWeiqiInited")));
                 },
                 10000, 250),
             "the student's board page never said it was ready");
}

void JourneyGo::theTeacherPutsAStone()
{
    const QPoint origin = m_teacherRoom.geometry.topLeft();
    m_journey.screen().click(origin + pointOf(m_teacherBoard, kMiddle));
    const QJsonObject put = m_journey.watcher()->waitFor(
        [](const QJsonObject &line) {
            const QJsonObject body = line.value(QStringLiteral("body")).toObject();
            return said(QStringLiteral("courseware"), QStringLiteral("data"), kTeacher)(line)
                && body.value(QStringLiteral("key")) == QLatin1String("4,4")
                && body.value(QStringLiteral("value")) == QLatin1String("1");
        },
        10000);
    QVERIFY2(!put.isEmpty(), "the class did not hear the teacher's stone on the middle point");
    QVERIFY2(m_journey.waitForPicture(
                 m_teacherRoom, QStringLiteral("teacher, the stone"),
                 [&](const QImage &seen) { return stoneOn(seen, m_teacherBoard, kMiddle); }, 5000),
             "the teacher's board does not show his stone");
}

void JourneyGo::theStudentsBoardShowsTheStone()
{
    QVERIFY2(m_journey.waitForPicture(
                 m_studentRoom, QStringLiteral("student, the stone"),
                 [&](const QImage &seen) { return stoneOn(seen, m_studentBoard, kMiddle); }, 15000,
                 250),
             "the student's board does not show the teacher's stone");
}

QTEST_MAIN(JourneyGo)
#include "tst_journey_go.moc"
