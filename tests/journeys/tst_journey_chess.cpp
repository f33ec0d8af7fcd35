// Journey 16, moves on the chess board: the teacher opens the chess board from the "+" of
// his board's tabs (the room's chess puzzle waits in the dialog that asks for its title
// and address) and sends it; the student's board turns to it.  The teacher moves his rook
// with two clicks on the page; the class hears the squares that changed and the student's
// board shows the rook on its new square.  Driven by X input only; judged by captures,
// by what a watching member hears and by the student's log.

#include "toolboxmenu.h"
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

// The tab menu it opens near the pointer: the page kinds one under the other between
// margins of 10 px, chess the fourth of five (screen share, mirroring, Go, chess, and PDF as
// the room has documents; the cloud disk is off in this room).
const QColor kMenuEntryLit(0x41, 0x38, 0x70);
const int kMenuMargin = 10;
const int kMenuEntries = 5;
const int kChessEntry = 3;
// The menu's face is a little translucent: where it lies over the dark band above the slide
// it is darker, so its top is not found by its face; the entries are counted up from its
// bottom, which lies over the slide, 36 px each.
const int kMenuEntryHeight = 36;

// The dialog that asks for the page's title and address (400 x 335, a shadow around it).
const QSize kDialogSize(400, 335);
const int kShadowMargins = 16;
const QColor kOrange(0xEF, 0x90, 0x35);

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
    ScreenDriver &screen = m_journey.screen();
    const QPoint origin = m_teacherRoom.geometry.topLeft();
    // Below the seat row, where Chloe's avatar (she sends no picture) is not taken for it.
    const QRect button = settledAddButton(60, kBelowSeatRow);
    QVERIFY2(!button.isNull(), "the teacher's board shows no \"+\" after its tabs that stays put");
    screen.click(origin + button.center());

    // The menu opens below the board's tabs; the pointer rests on the chess entry until it
    // lights up.
    QRect menu;
    QPoint entry;
    int nudge = 0;
    QVERIFY2(m_journey.waitForPicture(
                 m_teacherRoom, QStringLiteral("teacher, the tab menu"),
                 [&](const QImage &seen) {
                     // Near the "+" only: the roster column beside the board has
                     // panels of the same face.
                     const QRect below(button.center().x() - 300, button.top(), 600,
                                       seen.height() / 2);
                     // The face shows between and around the entries (a lit one has a
                     // colour of its own, and the face beside it may change too): the menu
                     // is found once, before an entry lights up, and kept.
                     if (menu.height() < kMenuEntries * 25) {
                         menu = QRect();
                         for (const QRect &area :
                              ImageProbe::areasOf(seen, ToolBoxMenu::menuFace(), below, 8)) {
                             if (area.width() >= 80 && area.width() <= 160)
                                 menu |= area;
                         }
                         if (menu.height() < kMenuEntries * 25)
                             return false;
                     }
                     // On the entry's empty right part, clear of its text.
                     entry = QPoint(menu.right() - 12,
                                    menu.bottom() - kMenuMargin
                                        - (kMenuEntries - kChessEntry) * kMenuEntryHeight
                                        + kMenuEntryHeight / 2);
                     if (ImageProbe::isAlike(ImageProbe::colorAt(seen, entry), kMenuEntryLit, 8))
                         return true;
                     nudge = 1 - nudge;
                     screen.moveMouse(origin + entry + QPoint(nudge, 0));
                     return false;
                 },
                 10000, 200),
             "the tab menu does not open under the \"+\", or its chess entry does not light up");
    screen.click(origin + entry);

    m_dialog = m_journey.waitForWindow(
        *m_teacher,
        [](const TopWindow &window) {
            const QSize size = window.geometry.size();
            return size == kDialogSize
                || size == kDialogSize + QSize(kShadowMargins, kShadowMargins - 2);
        },
        10000);
    QVERIFY2(m_dialog.isValid(),
             qPrintable(QStringLiteral("no dialog asks for the chess page: %1")
                            .arg(m_journey.describeWindows())));
}

void JourneyChess::theTeacherSendsThePuzzle()
{
    QRect send;
    QVERIFY2(m_journey.waitForPicture(
                 m_dialog, QStringLiteral("teacher, the chess page's title and address"),
                 [&](const QImage &seen) {
                     const QRect lowerHalf(0, seen.height() / 2, seen.width(), seen.height() / 2);
                     for (const QRect &area : ImageProbe::areasOf(seen, kOrange, lowerHalf)) {
                         if (area.width() >= 60 && area.height() >= 26)
                             send = area;
                     }
                     return !send.isNull();
                 },
                 5000),
             "the dialog shows no send button");
    m_journey.screen().click(m_dialog.geometry.topLeft() + send.center());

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
