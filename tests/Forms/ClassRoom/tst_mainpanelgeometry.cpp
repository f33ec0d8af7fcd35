// Where the main panel's layouts put the board, the seats, the chat column, the tool bar
// and the student's buttons, for panel sizes, roles and seat layouts.
#include "Forms/ClassRoom/boardseatllayout.h"
#include "Forms/ClassRoom/mainpanellayout.h"

#include "app/Controls/dpiutil.h"
#include "roomcore/datacenter.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/usermanager.h"

#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace {

// A widget that asks for a fixed size.
class HintWidget : public QWidget
{
public:
    // The hint is copied once and never changes, so a layout that asks the widget for its size
    // gets the same answer each time. The name goes into objectName.
    HintWidget(QWidget *parent, const QSize &hint, const QString &name)
        : QWidget(parent)
        , m_hint(hint)
    {
        setObjectName(name);
    }
    QSize sizeHint() const override { return m_hint; }

private:
    QSize m_hint;
};

// One row's classroom settings. The tests fill it by position, so the order of the fields matters:
// { 0, true, 4, 3 } is role 0, seats beside the board, ratio 4:3.
struct Room
{
    // 1 is the teacher and 0 the student, as the row names below use them.
    int role = 1;
    bool beside = true;
    int ratioW = 16;
    int ratioH = 9;
};

// Publishes the room through the two singletons. It makes a new model on each call, so no model
// field carries over from the row before. The tests that build a panel call this first.
void setRoom(const Room &room)
{
    auto model = std::make_shared<ClassroomModel>();
    model->seatsBesideBoard = room.beside;
    model->boardAspectWidth = room.ratioW;
    model->boardAspectHeight = room.ratioH;
    DataCenter::instance()->setClassroomModel(model);
    UserManager::instance()->setRole(room.role);
}

QRect rect(int x, int y, int w, int h)
{
    return QRect(x, y, w, h);
}

// The panel as the main panel builds it: a container with the board and seats (and the
// extra items) filling the panel, the floating controls over it.
struct Panel
{
    // Owns the whole tree. The raw pointers below are children of this widget, directly or through
    // the container, so they hold only while it lives. Moving a Panel leaves them valid, because
    // the widgets themselves stay where they are.
    std::unique_ptr<QWidget> panel;
    QWidget *container = nullptr;
    BoardSeatlLayout *boardSeats = nullptr;
    MainPanelLayout *layout = nullptr;
    QWidget *board = nullptr;
    QWidget *seats = nullptr;
    // Stays null unless the room has a teacher and seats above the board.
    QWidget *chat = nullptr;
    QWidget *extra = nullptr;
    // The tool bar and its open button are made for the teacher, the three buttons after them for
    // other roles. A test must not touch the set its role does not get, as those pointers are
    // null.
    QWidget *toolBar = nullptr;
    QWidget *openButton = nullptr;
    QWidget *handup = nullptr;
    QWidget *pen = nullptr;
    QWidget *text = nullptr;
};

// The optional further item of the board layout. A panel gets at most one, and each value other
// than NoExtra selects a widget with its own name and size hint in buildPanel().
enum Extra { NoExtra, Thumbnail, PushWebButton, SeatToggle };

// Builds the widgets without placing them; positions come from layOut(). The room passed here only
// decides which widgets exist, so it has to match the one given to setRoom().
Panel buildPanel(const Room &room, int seatHint, int boardMargin, Extra extra)
{
    Panel p;
    p.panel = std::make_unique<QWidget>();
    p.layout = new MainPanelLayout(p.panel.get());
    p.container = new QWidget(p.panel.get());
    p.boardSeats = new BoardSeatlLayout(p.container);
    p.boardSeats->setSpacing(9);
    p.boardSeats->setContentsMargins(9, 9, 9, 9);
    p.board = new QWidget(p.container);
    p.board->setObjectName(QStringLiteral("board"));
    auto *boardLayout = new QVBoxLayout(p.board);
    // This margin makes the board taller for the same width. With 5 on each side, a 942 wide board
    // has 932 inside, which at 16:9 is 524 high.
    boardLayout->setContentsMargins(boardMargin, boardMargin, boardMargin, boardMargin);
    // The hint counts in one direction only: as a width when the seats stand beside the board, as
    // a height when they are above it. The other number is not what the tests expect back: a 200 x
    // 300 hint ends up 200 x 582, and a 600 x 150 hint 1142 x 150.
    const QSize seatSize = room.beside ? QSize(seatHint, 300) : QSize(600, seatHint);
    p.seats = new HintWidget(p.container, seatSize, QStringLiteral("users"));
    p.boardSeats->addWidget(p.board);
    p.boardSeats->addWidget(p.seats);
    // The same condition decides which rows of the table carry a chat rectangle, and
    // boardSeatsAndChat() checks that the two agree.
    if (room.role == 1 && !room.beside) {
        p.chat = new HintWidget(p.container, QSize(300, 400), QStringLiteral("chatTabWidget"));
        p.boardSeats->addWidget(p.chat);
    }
    if (extra == Thumbnail)
        p.extra = new HintWidget(p.container, QSize(120, 50), QStringLiteral("thumbnail"));
    else if (extra == PushWebButton)
        p.extra = new HintWidget(p.container, QSize(72, 64), QStringLiteral("kPushWebButton"));
    else if (extra == SeatToggle)
        p.extra
            = new HintWidget(p.container, QSize(30, 120), QStringLiteral("kShowHideSeatingButton"));
    if (p.extra)
        p.boardSeats->addWidget(p.extra);

    // The panel layout gets the board by pointer, because the board is not one of its own items:
    // it sits inside the container, which is the item added next.
    p.layout->m_board = p.board;
    p.layout->addWidget(p.container);
    if (room.role == 1) {
        p.toolBar = new HintWidget(p.panel.get(), QSize(360, 48), QStringLiteral("kToolbar"));
        p.openButton
            = new HintWidget(p.panel.get(), QSize(80, 32), QStringLiteral("kOpenToolbarButton"));
        p.layout->addWidget(p.toolBar);
        p.layout->addWidget(p.openButton);
    } else {
        p.handup = new HintWidget(p.panel.get(), QSize(56, 56), QStringLiteral("kHandupButton"));
        p.pen = new HintWidget(p.panel.get(), QSize(48, 48), QStringLiteral("kStudentPenButton"));
        p.text = new HintWidget(p.panel.get(), QSize(48, 48), QStringLiteral("kStudentTextButton"));
        p.layout->addWidget(p.handup);
        p.layout->addWidget(p.pen);
        p.layout->addWidget(p.text);
    }
    // Panel can only be moved, since it holds a unique_ptr.
    return p;
}

// Sizes the panel and places its contents at once, without waiting for the event loop. A child
// that a test has hidden beforehand stays hidden, because showing a parent does not show children
// that were hidden explicitly.
void layOut(Panel &p, const QSize &size)
{
    p.panel->resize(size);
    p.panel->show();
    // A direct call, so the geometry can be read as soon as this returns.
    p.layout->setGeometry(QRect(QPoint(0, 0), size));
}

} // namespace

// QTest needs the enum as a metatype to carry it in a data column. The macro specialises a Qt
// template and so has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Extra)

class TestMainPanelGeometry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void boardSeatsAndChat_data();
    void boardSeatsAndChat();
    void toolBarFollowsTheBoard_data();
    void toolBarFollowsTheBoard();
    void studentButtonsStandAtTheBoardsLowerLeft();
    void screenModeWithHiddenSeats();
    void emptyLayoutsPlaceNothing();
};

void TestMainPanelGeometry::initTestCase()
{
    // The expected rectangles are plain pixels and hold only at a factor of 1. If the check after
    // this fails, QTest runs none of the test functions.
    DpiUtil::init();
    QCOMPARE(DpiUtil::factor(), 1.0);
}

void TestMainPanelGeometry::boardSeatsAndChat_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("beside");
    QTest::addColumn<int>("ratioW");
    QTest::addColumn<int>("ratioH");
    QTest::addColumn<QSize>("panelSize");
    QTest::addColumn<int>("seatHint");
    QTest::addColumn<int>("boardMargin");
    QTest::addColumn<Extra>("extra");
    QTest::addColumn<QRect>("board");
    QTest::addColumn<QRect>("seats");
    QTest::addColumn<QRect>("chat"); // null: no chat column
    QTest::addColumn<QRect>("extraRect"); // null: no extra item

    // A default QRect has no width and no height, so isNull() is true for it. That is how the test
    // tells "no such item" from a real rectangle.
    const QRect none;
    // The chat column takes the last 300 pixels, from 860 on, and the board is centred to its left
    // with 86 pixels on each side (860 - 86 - 688 = 86). A 688 wide board at 16:9 is 387 high; the
    // teacher's board is expected 30 higher, so 417.
    QTest::newRow("teacher, seats above, chat column")
        << 1 << false << 16 << 9 << QSize(1160, 600) << 150 << 0 << NoExtra
        << rect(86, 158, 688, 417) << rect(9, 9, 1142, 150) << rect(860, 158, 300, 417) << none;
    // Here the width is the limit. The board runs from 9 to 590 and the chat column starts at 600.
    // 582 at 16:9 is 327, plus 30 gives 357.
    QTest::newRow("teacher, seats above, narrow panel")
        << 1 << false << 16 << 9 << QSize(900, 600) << 150 << 0 << NoExtra << rect(9, 158, 582, 357)
        << rect(9, 9, 882, 150) << rect(600, 158, 300, 357) << none;
    // A fourth item must not let the board grow under the chat column.
    QTest::newRow("teacher, seats above, slide strip too")
        << 1 << false << 16 << 9 << QSize(900, 600) << 150 << 0 << Thumbnail
        << rect(9, 158, 582, 357) << rect(9, 9, 882, 150) << rect(600, 158, 300, 357)
        << rect(0, 158, 120, 432);
    // The button sits at the board's left edge, centred on its height: 158 + (357 - 64) / 2 = 304.
    // The board and the chat column keep the places they have without it.
    QTest::newRow("teacher, seats above, reopen button of a pushed page")
        << 1 << false << 16 << 9 << QSize(900, 600) << 150 << 0 << PushWebButton
        << rect(9, 158, 582, 357) << rect(9, 9, 882, 150) << rect(600, 158, 300, 357)
        << rect(9, 304, 72, 64);
    // 942 at 16:9 is 529, plus 30 gives 559. The board's last column is 945 and the seats begin at
    // 954.
    QTest::newRow("teacher, seats beside")
        << 1 << true << 16 << 9 << QSize(1160, 600) << 200 << 0 << NoExtra << rect(4, 20, 942, 559)
        << rect(954, 9, 200, 582) << none << none;
    // Here the height is the limit: 567 - 30 = 537, and 537 * 4 / 3 = 716. The seats move in with
    // the narrower board and keep the same distance from it as in the 16:9 row.
    QTest::newRow("teacher, seats beside, room ratio 4:3")
        << 1 << true << 4 << 3 << QSize(1160, 600) << 200 << 0 << NoExtra << rect(117, 16, 716, 567)
        << rect(841, 9, 200, 582) << none << none;
    // A zero on either side of the ratio cannot be used to divide, so this row and the two after
    // it expect exactly the rectangles of the 16:9 row.
    QTest::newRow("ratio 0:0 falls back to 16:9")
        << 1 << true << 0 << 0 << QSize(1160, 600) << 200 << 0 << NoExtra << rect(4, 20, 942, 559)
        << rect(954, 9, 200, 582) << none << none;
    QTest::newRow("ratio 16:0 falls back to 16:9")
        << 1 << true << 16 << 0 << QSize(1160, 600) << 200 << 0 << NoExtra << rect(4, 20, 942, 559)
        << rect(954, 9, 200, 582) << none << none;
    QTest::newRow("ratio 0:9 falls back to 16:9")
        << 1 << true << 0 << 9 << QSize(1160, 600) << 200 << 0 << NoExtra << rect(4, 20, 942, 559)
        << rect(954, 9, 200, 582) << none << none;
    // The ratio applies to the area inside the margins: 942 - 10 = 932 gives 524, then 10 for the
    // margins and 30 as in the other teacher rows make 564.
    QTest::newRow("teacher, seats beside, board with margins")
        << 1 << true << 16 << 9 << QSize(1160, 600) << 200 << 5 << NoExtra << rect(4, 18, 942, 564)
        << rect(954, 9, 200, 582) << none << none;
    // The student's board has no extra 30: 942 at 16:9 is 529. The toggle ends at the board's
    // right edge (4 + 942 - 30 = 916) and is centred on its height.
    QTest::newRow("student, seats beside")
        << 0 << true << 16 << 9 << QSize(1160, 600) << 200 << 0 << SeatToggle
        << rect(4, 35, 942, 529) << rect(954, 9, 200, 582) << none
        << rect(916, 35 + (529 - 120) / 2, 30, 120);
    // Without a chat column the board is centred on the whole panel: (1160 - 794) / 2 = 183. The
    // toggle again ends at the board's right edge, 183 + 794 - 30 = 947.
    QTest::newRow("student, seats above: no chat column")
        << 0 << false << 16 << 9 << QSize(1160, 600) << 120 << 0 << SeatToggle
        << rect(183, 128, 794, 447) << rect(9, 9, 1142, 120) << none << rect(947, 291, 30, 120);
}

void TestMainPanelGeometry::boardSeatsAndChat()
{
    QFETCH(int, role);
    QFETCH(bool, beside);
    QFETCH(int, ratioW);
    QFETCH(int, ratioH);
    QFETCH(QSize, panelSize);
    QFETCH(int, seatHint);
    QFETCH(int, boardMargin);
    QFETCH(Extra, extra);
    QFETCH(QRect, board);
    QFETCH(QRect, seats);
    QFETCH(QRect, chat);
    QFETCH(QRect, extraRect);

    setRoom({ role, beside, ratioW, ratioH });
    Panel p = buildPanel({ role, beside, ratioW, ratioH }, seatHint, boardMargin, extra);
    layOut(p, panelSize);

    QCOMPARE(p.container->geometry(), QRect(QPoint(0, 0), panelSize));
    QCOMPARE(p.board->geometry(), board);
    QCOMPARE(p.seats->geometry(), seats);
    // Compares the presence of the column first, so a row that disagrees with buildPanel() fails
    // here and not on a null pointer.
    QCOMPARE(p.chat != nullptr, !chat.isNull());
    if (p.chat) {
        QCOMPARE(p.chat->geometry(), chat);
        // Holds whatever the table says, so a wrongly edited pair of rectangles cannot let an
        // overlap through.
        QVERIFY2(p.board->geometry().right() < p.chat->geometry().left(),
                 "the board overlaps the chat column");
    }
    if (p.extra)
        QCOMPARE(p.extra->geometry(), extraRect);
}

void TestMainPanelGeometry::toolBarFollowsTheBoard_data()
{
    QTest::addColumn<bool>("beside");
    QTest::addColumn<bool>("boardHidden");
    QTest::addColumn<QRect>("toolBar");
    QTest::addColumn<QRect>("openButton");

    // Board (86, 158, 688 x 417): right edge 773, bottom edge 574.
    QTest::newRow("seats above: right-aligned with the board")
        << false << false << rect(413, 521, 360, 48) << rect(693, 532, 80, 32);
    // Board (4, 20, 942 x 559): bottom edge 578.
    QTest::newRow("seats beside: centred under the board")
        << true << false << rect(295, 525, 360, 48) << rect(435, 546, 80, 32);
    // With no visible board the panel's width counts: (1160 - 360) / 2 = 400 and (1160 - 80) / 2 =
    // 540.
    QTest::newRow("board hidden: centred on the panel")
        << false << true << rect(400, 546, 360, 48) << rect(540, 567, 80, 32);
}

void TestMainPanelGeometry::toolBarFollowsTheBoard()
{
    QFETCH(bool, beside);
    QFETCH(bool, boardHidden);
    QFETCH(QRect, toolBar);
    QFETCH(QRect, openButton);

    const Room room { 1, beside, 16, 9 };
    setRoom(room);
    // The same hints and panel size as in boardSeatsAndChat_data(), so the board gets the
    // rectangles checked there.
    Panel p = buildPanel(room, beside ? 200 : 150, 0, NoExtra);
    // Hiding the container hides the board with it. This has to come before layOut(), which places
    // everything only once.
    if (boardHidden)
        p.container->hide();
    layOut(p, QSize(1160, 600));
    QCOMPARE(p.toolBar->geometry(), toolBar);
    QCOMPARE(p.openButton->geometry(), openButton);
}

void TestMainPanelGeometry::studentButtonsStandAtTheBoardsLowerLeft()
{
    const Room room { 0, true, 16, 9 };
    setRoom(room);
    Panel p = buildPanel(room, 200, 0, SeatToggle);
    layOut(p, QSize(1160, 600));
    // Board (4, 35, 942 x 529): left edge 4, bottom edge 563.
    QCOMPARE(p.board->geometry(), rect(4, 35, 942, 529));
    // The buttons share a left edge and their bottoms are 88 apart: 551, 463 and 375. With heights
    // of 56 and 48 their tops are 496, 416 and 328, so none touches the next.
    QCOMPARE(p.handup->geometry().left(), 21);
    QCOMPARE(p.handup->geometry().width(), 56);
    QCOMPARE(p.handup->geometry().bottom(), 563 - 12);
    QCOMPARE(p.pen->geometry().bottom(), 563 - 100);
    QCOMPARE(p.text->geometry().bottom(), 563 - 188);
    QCOMPARE(p.text->geometry().left(), 21);
    QVERIFY(p.text->geometry().bottom() < p.pen->geometry().top());
    QVERIFY(p.pen->geometry().bottom() < p.handup->geometry().top());
}

void TestMainPanelGeometry::screenModeWithHiddenSeats()
{
    const Room room { 0, true, 4, 3 };
    setRoom(room);
    Panel p = buildPanel(room, 200, 0, SeatToggle);
    // Set before layOut(), as is the hiding of the seats, because the geometry is computed there.
    // The room is 4:3 on purpose: a board 567 high would then be 756 wide, not 1008.
    p.boardSeats->m_screenMode = true;
    p.seats->hide();
    layOut(p, QSize(1160, 600));
    // 16:9 whatever the room says, the seats' room given to the board; the toggle hangs
    // at the container's right edge, centred on the board.
    QCOMPARE(p.board->geometry(), rect(71, 16, 1008, 567));
    QCOMPARE(p.extra->geometry(), rect(1130, 16 + (567 - 120) / 2, 30, 120));
}

void TestMainPanelGeometry::emptyLayoutsPlaceNothing()
{
    setRoom({ 1, true, 16, 9 });
    QWidget panel;
    auto *layout = new BoardSeatlLayout(&panel);
    layout->setGeometry(QRect(0, 0, 500, 400));
    // With no items the layout returns before it stores the rectangle, so geometry() is still the
    // null QRect.
    QCOMPARE(layout->geometry(), QRect());

    auto *board = new QWidget(&panel);
    board->setGeometry(1, 2, 3, 4);
    layout->addWidget(board);
    layout->setGeometry(QRect(0, 0, 500, 400));
    // One item is not enough for the board layout to place anything: the board keeps the odd
    // rectangle it was given by hand.
    QCOMPARE(board->geometry(), QRect(1, 2, 3, 4));

    // The same rule for the panel layout, here with neither a parent widget nor items.
    MainPanelLayout panelLayout(nullptr);
    panelLayout.setGeometry(QRect(0, 0, 500, 400));
    QCOMPARE(panelLayout.geometry(), QRect());
}

QTEST_MAIN(TestMainPanelGeometry)
#include "tst_mainpanelgeometry.moc"
