// The seat rows as the teacher sees them: tiles laid out in the column beside the board or
// the row above it as members come and go, the window's size deciding how many show and
// whether the row scrolls; the own tile's place; a stage tile dropped on a row; the
// rotation button; the "+1" of a new trophy.

#include "tests/managers/UserVideoManager/seattesting.h"

#include "Forms/Seat/seatingwidget.h"
#include "Forms/Seat/teacheruserwidget.h"
#include "Forms/Seat/topseatingwidget.h"
#include "Forms/Seat/userplustrophywidget.h"
#include "Forms/Seat/userwidget.h"
#include "app/Controls/dpiutil.h"
#include "app/Global/globalconstants.h"
#include "roomcore/localsetting.h"

#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <memory>

using namespace seattest;

// The tests with a room let the manager fill the row from member messages and wait for the
// outcome. The own tile's place and the trophy are tested on bare widgets without a room. Sizes
// and positions are exact pixels, so a change to tile size or spacing means new numbers in the
// tables.
class TstSeatRows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void rowsReflow_data();
    void rowsReflow();
    void ownTileFollowsTheTeacher_data();
    void ownTileFollowsTheTeacher();
    void stageTileDroppedOnARow_data();
    void stageTileDroppedOnARow();
    void rotationButton_data();
    void rotationButton();
    void trophyPlaysAndEnds();
};

namespace {

// Members are numbered from 0, giving "s-3000" and up. The newcomer uses 99, "s-3099", which
// cannot meet one of the at most 16 members of a row.
QString student(int i)
{
    return QStringLiteral("s-%1").arg(3000 + i);
}

// A window holding the row at a size: the column is as high as the window, the row above
// the board as wide.
struct Window
{
    QWidget window;
    // Owned by the window, which becomes its parent through the layout; it is gone once the Window
    // is.
    SeatingWidget *row = nullptr;
};

// The margins are zero so that the row gets the full height or width of the window, and the
// stretch takes the space left over in the other direction. The last step makes this row the one
// the manager fills, so members must be seated after the call.
std::unique_ptr<Window> showRow(bool column, QSize size)
{
    auto w = std::make_unique<Window>();
    w->row = column ? new SeatingWidget : new TopSeatingWidget;
    w->row->initUi();
    // The two layouts are unrelated pointer types, so one branch is cast to their common base to
    // give the conditional expression a type.
    QBoxLayout *layout = column ? static_cast<QBoxLayout *>(new QHBoxLayout(&w->window))
                                : new QVBoxLayout(&w->window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(w->row);
    layout->addStretch();
    w->window.resize(size);
    w->window.show();
    UserVideoManager::instance()->setSeating(w->row);
    return w;
}

// The video arrives last, after the seat was given. The tiles may take a turn of the event loop to
// appear, so callers wait for them.
void seatStudent(const QString &id)
{
    memberSays(id, QStringLiteral("join"), 0);
    teacherSeats(id, true);
    videoArrives(id);
}

// How many tiles the row shows whole without scrolling.
int wholeTiles(const SeatingWidget &row)
{
    // Positions are taken relative to the viewport, which moves with no scrolling, so tiles
    // scrolled out or cut off at the edge are not counted. In a column 600 high the third tile
    // ends at 466, while the fourth runs from 474 to 624 and is left out.
    const QWidget *viewport
        = row.findChild<QScrollArea *>(QStringLiteral("video_area"))->viewport();
    int whole = 0;
    for (UserWidget *tile : row.tiles()) {
        const QRect onViewport(tile->mapTo(viewport, QPoint(0, 0)), tile->size());
        whole += viewport->rect().contains(onViewport) ? 1 : 0;
    }
    return whole;
}

bool scrolls(const SeatingWidget &row, bool column)
{
    const auto *area = row.findChild<QScrollArea *>(QStringLiteral("video_area"));
    // A scroll bar counts as visible only in a shown window, which showRow provides.
    return (column ? area->verticalScrollBar() : area->horizontalScrollBar())->isVisible();
}

} // namespace

void TstSeatRows::initTestCase()
{
    DpiUtil::init();
}

// The last tile stands at (members - 1) times tile plus gap: 5 x 158 = 790 and 15 x 158 = 2370 in
// the column, 5 x 172 = 860 and 15 x 172 = 2580 in the row. Six tiles need 940 pixels in the
// column, too many for 600 but not for 1000, which decides whether it scrolls.
void TstSeatRows::rowsReflow_data()
{
    QTest::addColumn<bool>("column");
    QTest::addColumn<int>("members");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QPoint>("last");
    QTest::addColumn<bool>("scrolling");
    QTest::addColumn<int>("whole");
    // The column's tiles are 200 x 150, the row's 164 x 123, 8 pixels apart.
    const QSize low(220, 600);
    const QSize high(220, 1000);
    const QSize narrow(900, 148);
    const QSize wide(1700, 148);
    QTest::newRow("column, 1, low") << true << 1 << low << QPoint(0, 0) << false << 1;
    QTest::newRow("column, 1, high") << true << 1 << high << QPoint(0, 0) << false << 1;
    QTest::newRow("column, 6, low") << true << 6 << low << QPoint(0, 790) << true << 3;
    QTest::newRow("column, 6, high") << true << 6 << high << QPoint(0, 790) << false << 6;
    QTest::newRow("column, 16, low") << true << 16 << low << QPoint(0, 2370) << true << 3;
    QTest::newRow("column, 16, high") << true << 16 << high << QPoint(0, 2370) << true << 6;
    QTest::newRow("row, 1, narrow") << false << 1 << narrow << QPoint(0, 0) << false << 1;
    QTest::newRow("row, 1, wide") << false << 1 << wide << QPoint(0, 0) << false << 1;
    QTest::newRow("row, 6, narrow") << false << 6 << narrow << QPoint(860, 0) << true << 5;
    QTest::newRow("row, 6, wide") << false << 6 << wide << QPoint(860, 0) << false << 6;
    QTest::newRow("row, 16, narrow") << false << 16 << narrow << QPoint(2580, 0) << true << 5;
    // Nine tiles end at 8 x 172 + 164 = 1540. The tenth would end at 1712, just past the 1700 of
    // the window.
    QTest::newRow("row, 16, wide") << false << 16 << wide << QPoint(2580, 0) << true << 9;
}

void TstSeatRows::rowsReflow()
{
    QFETCH(bool, column);
    QFETCH(int, members);
    QFETCH(QSize, window);
    QFETCH(QPoint, last);
    QFETCH(bool, scrolling);
    QFETCH(int, whole);
    auto room = enter(1);
    // The largest rows seat 16 students. One leaves before the newcomer is seated, so this number
    // is never passed.
    UserManager::instance()->setMaxGoonCount(16);
    auto w = showRow(column, window);
    QStringList joined;
    for (int i = 0; i < members; ++i) {
        seatStudent(student(i));
        joined << student(i);
    }
    // The waits go from cause to effect: the tiles, then their layout, then the scroll bar. When
    // all three have settled, the whole tiles can be counted without waiting.
    QTRY_COMPARE(rowIds(*w->row), joined);
    QTRY_COMPARE(w->row->tiles().last()->pos(), last);
    QTRY_COMPARE(scrolls(*w->row, column), scrolling);
    QCOMPARE(wholeTiles(*w->row), whole);

    // The second to come leaves (the only one when alone): the ones after it move up.
    const QString leaving = joined.at(qMin(1, members - 1));
    memberSays(leaving, QStringLiteral("leave"), 0);
    joined.removeAll(leaving);
    QTRY_COMPARE(rowIds(*w->row), joined);
    // An empty row has no last tile to ask for, so this check is left out when the only member has
    // gone. With six in the column the last tile moves from 790 to 632.
    if (members > 1) {
        const QPoint step = column ? QPoint(0, 158) : QPoint(172, 0);
        QTRY_COMPARE(w->row->tiles().last()->pos(), last - step);
    }
    // A newcomer goes last.
    seatStudent(student(99));
    joined << student(99);
    QTRY_COMPARE(rowIds(*w->row), joined);
    // The row has its former number of tiles again, so the last one stands where the last one
    // stood at first.
    QTRY_COMPARE(w->row->tiles().last()->pos(), last);
}

// The own tile goes behind the teacher's tile if there is one and otherwise to the front, even
// before a student who was there earlier.
void TstSeatRows::ownTileFollowsTheTeacher_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("empty row") << QString() << QStringList { "me" };
    QTest::newRow("after the teacher's tile") << "teacher" << QStringList { "teacher", "me" };
    QTest::newRow("before a student's tile") << "other" << QStringList { "me", "other" };
}

void TstSeatRows::ownTileFollowsTheTeacher()
{
    QFETCH(QString, first);
    QFETCH(QStringList, order);
    RoomcoreTesting::resetRoom();
    // The own id is set before any tile is added, so that the row can tell the own tile from the
    // others.
    UserManager::instance()->setUserId(QStringLiteral("me"));
    SeatingWidget row;
    row.initUi();
    if (first == QLatin1String("teacher")) {
        auto *teacher = new TeacherUserWidget;
        teacher->setUserId(first);
        row.insertUser(teacher);
    } else if (!first.isEmpty()) {
        auto *other = new UserWidget;
        other->setUserId(first);
        row.addUser(other);
    }
    auto *own = new UserWidget;
    own->setUserId(QStringLiteral("me"));
    // The own tile is added last in all three rows, so its place in the result comes from the
    // row's rule and not from the order of the calls.
    row.addUser(own);
    QCOMPARE(rowIds(row), order);
}

// Whether the drag is accepted depends on its format alone: broken data in the right format is let
// in. What is in the data decides at the drop, where a step down is sent just for a member named
// by a string.
void TstSeatRows::stageTileDroppedOnARow_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("downs");
    const QString stage = dragToSeatOrBoardMimeType;
    QTest::newRow("a stage tile") << stage
                                  << QJsonDocument(QJsonObject { { "userId", "s-3001" },
                                                                 { "x", 4 },
                                                                 { "y", 5 } })
                                         .toJson(QJsonDocument::Compact)
                                  << true << 1;
    QTest::newRow("no member named") << stage << QByteArray(R"({"x":4,"y":5})") << true << 0;
    QTest::newRow("not JSON") << stage << QByteArray("s-3001 at 4,5") << true << 0;
    // JSON gives a number here and not a string; it must not be turned into a member's id.
    QTest::newRow("a member's id as a number")
        << stage << QByteArray(R"({"userId":3001})") << true << 0;
    QTest::newRow("a seat tile") << dragToBoardMimeType << QByteArray("s-3001") << false << 0;
}

void TstSeatRows::stageTileDroppedOnARow()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, data);
    QFETCH(bool, accepted);
    QFETCH(int, downs);
    auto room = enter(1);
    memberSays(QStringLiteral("s-3001"), QStringLiteral("join"), 0);
    teacherStagesUp(QStringLiteral("s-3001"), QRect(0, 0, 400, 300));
    // The messages sent while the student joined and went on stage are dropped, so the count below
    // belongs to the drop.
    RoomcoreTesting::clearSentSyncMessages();
    QSignalSpy dragging(&room->seats, &SeatingWidget::sigDragToBoard);
    QMimeData mime;
    mime.setData(format, data);
    // From here on this variable hides the helper function of the same name, which is why the room
    // is entered further up.
    QDragEnterEvent enter(QPoint(20, 20), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Set to refused first, so an accepted event shows that the row itself took it. The drop below
    // starts out the same way.
    enter.setAccepted(false);
    QCoreApplication::sendEvent(&room->seats, &enter);
    QCOMPARE(enter.isAccepted(), accepted);
    // A drag the row refused never drops on it.
    if (!accepted)
        return;
    QDropEvent drop(QPointF(20, 20), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    QCoreApplication::sendEvent(&room->seats, &drop);
    QVERIFY(drop.isAccepted());
    // The drop is accepted and reported with data that names nobody too; the number of step-down
    // messages is the sole difference between the rows.
    QCOMPARE(RoomcoreTesting::sentOfType(QStringLiteral("stage"), QStringLiteral("down")), downs);
    QCOMPARE(dragging.size(), 1);
    QCOMPARE(dragging.first().first().toBool(), false);
}

// The button needs all three at once: more students online than seats, the mouse over the row, and
// no automatic rotation. Three students for two seats are enough; two for two are not. Each of the
// other rows breaks one condition.
void TstSeatRows::rotationButton_data()
{
    QTest::addColumn<int>("online");
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<bool>("shown");
    // Two seats.
    QTest::newRow("more students than seats, hovered") << 3 << false << true << true;
    QTest::newRow("not hovered") << 3 << false << false << false;
    QTest::newRow("as many students as seats") << 2 << false << true << false;
    QTest::newRow("automatic rotation on") << 3 << true << true << false;
}

void TstSeatRows::rotationButton()
{
    QFETCH(int, online);
    QFETCH(bool, automatic);
    QFETCH(bool, hovered);
    QFETCH(bool, shown);
    auto room = enter(1);
    UserManager::instance()->setMaxGoonCount(2);
    // The setting lives in a shared object, so it is written in every row, also when false, and
    // nothing is left over from the row before.
    LocalSetting::instance()->setAutomaticrotation(automatic);
    auto w = showRow(true, QSize(220, 600));
    // The students join but are not seated, since here it is the number online that is compared
    // with the seats.
    for (int i = 0; i < online; ++i)
        memberSays(student(i), QStringLiteral("join"), 0);
    // The window is 220 wide, so x 100 lies within the column and x 400 outside the window. The
    // mouse is moved before the refresh, so the refresh finds it in place.
    QCursor::setPos(w->row->mapToGlobal(hovered ? QPoint(100, 300) : QPoint(400, 300)));
    auto *button = w->row->findChild<QPushButton *>(QStringLiteral("btn_video_polling"));
    QVERIFY(button);
    w->row->refreshPollingButton();
    QCOMPARE(button->isVisible(), shown);
    if (!shown)
        return;
    // At the foot of the column, in the middle of a seat.
    QCOMPARE(button->geometry().bottom(), w->row->height() - 1);
    // QRect takes the middle of the first and last pixel: in a seat 200 wide these are 0 and 199,
    // which gives 99. The bottom edge is likewise the last pixel row, hence the height less one.
    QCOMPARE(button->geometry().center().x(), 100 - 1);
    RoomcoreTesting::clearEvents();
    button->click();
    // The button is disabled before the click returns, which keeps a second click from asking for
    // another rotation right away.
    QVERIFY(!button->isEnabled());
    QVERIFY(RoomcoreTesting::eventNames().contains(QStringLiteral("Videopolling")));
    // It may be clicked again after its wait.
    QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 7000);
}

// The widget needs no room and no seat tile; a plain widget of a seat's size stands under it. It
// is made before that widget is shown, so it is shown together with it.
void TstSeatRows::trophyPlaysAndEnds()
{
    QWidget tile;
    tile.resize(200, 150);
    auto *trophy = new UserPlusTrophyWidget(&tile);
    trophy->resize(tile.size());
    tile.show();
    auto *veil = trophy->findChild<QWidget *>(QStringLiteral("trophy_bg"));
    QVERIFY(veil);
    QVERIFY(!veil->isVisible());
    QSignalSpy finished(trophy, &UserPlusTrophyWidget::sigTrophyFinished);
    trophy->play();
    QVERIFY(veil->isVisible());
    // The wait sees signals emitted after it began, so the animation must not finish within play
    // itself. By the time the wait returns, the veil has to be hidden again.
    QVERIFY(finished.wait(5000));
    QVERIFY(!veil->isVisible());
}

QTEST_MAIN(TstSeatRows)
#include "tst_seatrows.moc"
