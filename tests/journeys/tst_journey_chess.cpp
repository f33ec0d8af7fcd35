// Journey 16, moves on the chess board: the teacher opens the chess board from the "+" of
// his board's tabs (the room's chess puzzle waits in the dialog that asks for its title
// and address) and sends it; the student's board turns to it.  The teacher moves his rook
// with two clicks on the page; the class hears the squares that changed and the student's
// board shows the rook on its new square.  Driven by X input only; judged by captures,
// by what a watching member hears and by the student's log.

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

// The chess page: 8 x 8 squares, light and dark.  The puzzle: the white rook on the
// bottom row's fourth square mates on the top row.
const QColor kLight(0xF0, 0xD9, 0xB5);
const QColor kDark(0xB5, 0x88, 0x63);
const QPoint kRookFrom(3, 7); // column, row
const QPoint kRookTo(3, 0);

// The board in a capture: the squares' bounding box, from the light squares (the top-left
// and bottom-right squares are light).
QRect boardIn(const QImage &capture)
{
    QRect board;
    for (const QRect &area : ImageProbe::areasOf(capture, kLight, QRect(), 12)) {
        if (area.width() >= 24 && area.height() >= 24)
            board |= area;
    }
    if (board.width() < 8 * 24 || qAbs(board.width() - board.height()) > board.width() / 16)
        return QRect();
    return board;
}

QRect squareOf(const QRect &board, const QPoint &square)
{
    const int side = board.width() / 8;
    return QRect(board.left() + square.x() * side, board.top() + square.y() * side, side, side);
}

// Whether a piece stands on the square: enough of its middle is neither square colour.
bool pieceOn(const QImage &capture, const QRect &board, const QPoint &square)
{
    const QRect cell = squareOf(board, square);
    const QRect middle
        = cell.adjusted(cell.width() / 5, cell.height() / 5, -cell.width() / 5, -cell.height() / 5);
    const int all = middle.width() * middle.height();
    const int plain = ImageProbe::pixelsLike(capture, middle, kLight, 20)
        + ImageProbe::pixelsLike(capture, middle, kDark, 20);
    return (all - plain) * 12 > all;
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

class JourneyChess : public JourneyCase
{
    Q_OBJECT
public:
    JourneyChess()
        : JourneyCase(QStringLiteral("chess"))
    { }

private slots:
    void initTestCase();
    void bothEnter();
    void theTeacherOpensTheChessBoardFromTheTabs();
    void theTeacherSendsThePuzzle();
    void bothBoardsShowThePuzzle();
    void theTeacherMovesHisRook();
    void theStudentsBoardShowsTheMove();

private:
    TopWindow m_dialog;
    QRect m_teacherBoard;
    QRect m_studentBoard;
};

void JourneyChess::initTestCase()
{
    QVERIFY2(startClass(ClientSpec::teacher(kTeacherPlace),
                        ClientSpec::student(kStudent, QStringLiteral("Ada"), kStudentPlace)),
             qPrintable(error()));
}

void JourneyChess::bothEnter()
{
    QVERIFY2(enterClassroom(), qPrintable(error()));
}

void JourneyChess::theTeacherOpensTheChessBoardFromTheTabs()
{
    // Below the seat row, where Chloe's avatar (she sends no picture) is not taken for it.
    const QRect button = settledAddButton(60, kBelowSeatRow);
    QVERIFY2(!button.isNull(), "the teacher's board shows no \"+\" after its tabs that stays put");
    BoardTabMenu menu(m_journey);
    m_dialog = menu.openBoardPage(*m_teacher, m_teacherRoom, button, BoardTabMenu::Chess,
                                  QStringLiteral("chess"));
    QVERIFY2(m_dialog.isValid(), qPrintable(menu.error()));
}

void JourneyChess::theTeacherSendsThePuzzle()
{
    BoardTabMenu menu(m_journey);
    QVERIFY2(menu.send(m_dialog, QStringLiteral("chess")), qPrintable(menu.error()));

    const QJsonObject line = m_journey.watcher()->waitFor(
        said(QStringLiteral("courseware"), QStringLiteral("web"), kTeacher), 15000);
    QVERIFY2(!line.isEmpty(), "the class heard no board page from the teacher");
    const QString url
        = line.value(QStringLiteral("body")).toObject().value(QStringLiteral("url")).toString();
    QVERIFY2(
        url.contains(QStringLiteral("/classmaterial/web/chess/index.html?mode=puzzle")),
        qPrintable(QStringLiteral("the class's board page is not the room's puzzle: %1").arg(url)));
}

void JourneyChess::bothBoardsShowThePuzzle()
{
    const auto puzzleShown = [](QRect *board) {
        return [board](const QImage &seen) {
            *board = boardIn(seen);
            return !board->isNull() && pieceOn(seen, *board, kRookFrom)
                && !pieceOn(seen, *board, kRookTo);
        };
    };
    QVERIFY2(m_journey.waitForPicture(m_teacherRoom, QStringLiteral("teacher, the chess board"),
                                      puzzleShown(&m_teacherBoard), 30000, 250),
             "the teacher's board does not show the chess puzzle");
    QVERIFY2(m_journey.waitForPicture(m_studentRoom, QStringLiteral("student, the chess board"),
                                      puzzleShown(&m_studentBoard), 30000, 250),
             "the student's board does not show the chess puzzle");
    // The student's page asked for the board's state once it was ready.
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     return m_student->hasLogged(
                         QRegularExpression(QStringLiteral("onWebWeiqiInited")));
                 },
                 10000, 250),
             "the student's board page never said it was ready");
}

void JourneyChess::theTeacherMovesHisRook()
{
    ScreenDriver &screen = m_journey.screen();
    const QPoint origin = m_teacherRoom.geometry.topLeft();
    screen.click(origin + squareOf(m_teacherBoard, kRookFrom).center());
    const QJsonObject picked = m_journey.watcher()->waitFor(
        [](const QJsonObject &line) {
            return said(QStringLiteral("courseware"), QStringLiteral("data"), kTeacher)(line)
                && line.value(QStringLiteral("body")).toObject().value(QStringLiteral("key"))
                == QLatin1String("picked");
        },
        10000);
    QVERIFY2(!picked.isEmpty(), "the class did not hear the teacher pick up his rook");
    screen.click(origin + squareOf(m_teacherBoard, kRookTo).center());
    const QJsonObject moved = m_journey.watcher()->waitFor(
        [](const QJsonObject &line) {
            const QJsonObject body = line.value(QStringLiteral("body")).toObject();
            return said(QStringLiteral("courseware"), QStringLiteral("data"), kTeacher)(line)
                && body.value(QStringLiteral("key")) == QLatin1String("0,3")
                && body.value(QStringLiteral("value")) == QLatin1String("R");
        },
        10000);
    QVERIFY2(!moved.isEmpty(), "the class did not hear the rook arrive on its new square");
    QVERIFY2(m_journey.waitForPicture(
                 m_teacherRoom, QStringLiteral("teacher, the rook moved"),
                 [&](const QImage &seen) {
                     return pieceOn(seen, m_teacherBoard, kRookTo)
                         && !pieceOn(seen, m_teacherBoard, kRookFrom);
                 },
                 5000),
             "the teacher's board does not show his rook moved");
}

void JourneyChess::theStudentsBoardShowsTheMove()
{
    QVERIFY2(m_journey.waitForPicture(
                 m_studentRoom, QStringLiteral("student, the rook moved"),
                 [&](const QImage &seen) {
                     return pieceOn(seen, m_studentBoard, kRookTo)
                         && !pieceOn(seen, m_studentBoard, kRookFrom);
                 },
                 15000, 250),
             "the student's board does not show the teacher's move");
}

QTEST_MAIN(JourneyChess)
#include "tst_journey_chess.moc"
