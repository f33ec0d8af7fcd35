// The floating seat windows of a screen share: the seat manager fills their rows and gives
// the students back to the main row when they go, the flexible rows take no drops, the
// record and settings buttons and the expand switch.

#include "tests/managers/UserVideoManager/seattesting.h"

#include "Dialogs/SettingDialog/devicesetting.h"
#include "Forms/Seat/flexseatingwidget.h"
#include "Forms/Seat/floatseatingwidget.h"
#include "Forms/Seat/topflexseatingwidget.h"
#include "Forms/Seat/topfloatseatingwidget.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/ttoolbutton.h"
#include "managers/RecordManager/classrecording.h"
#include "roomcore/classroommodel.h"
#include "roomcore/datacenter.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QJsonDocument>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>

#include <functional>
#include <memory>

using namespace seattest;

namespace {

// The first two students are seated before a window opens, kLate while it is open. kFirst also
// serves as the member named in the drag data.
const QString kFirst = QStringLiteral("s-3001");
const QString kSecond = QStringLiteral("s-3002");
const QString kLate = QStringLiteral("s-3003");

// The data tables carry a kind as int, which QTest can store without a metatype declaration, and
// each test casts it back with Kind(kind).
enum class Kind { Top, Side };

// The caller owns the window through its base class. Resetting the pointer is how the tests end a
// screen share, as deleting the window is what gives the seats back.
std::unique_ptr<FloatSeatingWindow> makeWindow(Kind kind)
{
    if (kind == Kind::Top)
        return std::make_unique<TopFloatSeatingWidget>();
    return std::make_unique<FloatSeatingWidget>();
}

// The window's seat row, found as a user of the window sees it.
SeatingWidget *seatRow(const FloatSeatingWindow &window)
{
    return window.findChild<SeatingWidget *>(QStringLiteral("seating"));
}

// Shared by the tests that need no column but the kind; their _data slots just forward to it.
void addKinds()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("seats above the board") << int(Kind::Top);
    QTest::newRow("seats beside the board") << int(Kind::Side);
}

// A student who joins with video and is seated by the teacher.
void seatStudent(const QString &id)
{
    memberSays(id, QStringLiteral("join"), 0);
    videoArrives(id);
    teacherSeats(id, true);
}

// Puts a whole new model in place, so the other fields are back at their defaults. It runs from
// init before every data row, which keeps a preview row from leaking into the next one.
void usePreview(bool preview)
{
    auto model = std::make_shared<ClassroomModel>();
    model->preview = preview;
    DataCenter::instance()->setClassroomModel(model);
}

// The drop handlers, reachable from the test.
template<class Row>
class OpenRow : public Row
{
public:
    using Row::dragEnterEvent;
    using Row::dropEvent;
};

} // namespace

// Most checks run against both windows through their common base class. Children are looked up by
// object name, so renaming a widget in either window breaks these tests. Where a signal exists on
// the top window alone, the test casts to that type and skips the signal check for the other.
class TstFloatSeatingWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Qt can carry the types in queued signals and variants only once they are registered, so
        // this comes before any test makes a room.
        Roomcore::registerRtcMetaTypes();
        DpiUtil::init();
    }
    void init() { usePreview(false); }

    void seatsMoveToTheWindowAndBack_data() { addKinds(); }
    void seatsMoveToTheWindowAndBack();
    void flexibleRowsRefuseDrops_data();
    void flexibleRowsRefuseDrops();
    void recordButtonFollowsTheRecording_data();
    void recordButtonFollowsTheRecording();
    void recordButtonStartsTheRecording();
    void settingsMinimiseThePlayerOfTheTopWindow_data();
    void settingsMinimiseThePlayerOfTheTopWindow();
    void windowGoingWhileTheSettingsRun_data() { addKinds(); }
    void windowGoingWhileTheSettingsRun();
    void expandSwitchFoldsTheSeats_data() { addKinds(); }
    void expandSwitchFoldsTheSeats();
    void topStripMovesTheWindow_data();
    void topStripMovesTheWindow();
};

void TstFloatSeatingWindow::seatsMoveToTheWindowAndBack()
{
    QFETCH(int, kind);
    // The room is declared before the window and is therefore destroyed after it, so the main row
    // still exists when a closing window hands its students back. Keep this order in new tests.
    auto room = enter(1);
    UserVideoManager *seats = UserVideoManager::instance();
    const QString teacher = QString::fromLatin1(kTeacher);
    memberSays(teacher, QStringLiteral("join"), 1);
    videoArrives(teacher);
    seatStudent(kFirst);
    seatStudent(kSecond);
    // Three tiles are the teacher and the two students. The count must be reached before the
    // window opens, because the window's row is compared without waiting.
    QTRY_COMPARE(rowIds(room->seats).size(), 3);

    auto window = makeWindow(Kind(kind));
    // Nothing here hands the row to the manager: making the window is enough to register it as the
    // flexible seating.
    QCOMPARE(seats->flexSeating(), seatRow(*window));
    // The own tile first, then the seated students; the main row keeps its tiles.
    QCOMPARE(rowIds(*seatRow(*window)), (QStringList { teacher, kFirst, kSecond }));
    QCOMPARE(rowIds(room->seats).size(), 3);

    // A student seated while the window is open gets a seat in the window only ...
    seatStudent(kLate);
    // Once the late student is in the window's row, the main row is checked at once, so a tile
    // that went to both would be caught.
    QTRY_VERIFY(rowIds(*seatRow(*window)).contains(kLate));
    QVERIFY(!rowIds(room->seats).contains(kLate));

    // ... and in the main row once the window is gone.
    window.reset();
    // None of the checks after the reset wait for events: the manager must forget the row and seat
    // the late student in the main row while the window is being destroyed.
    QVERIFY(!seats->flexSeating());
    QVERIFY(rowIds(room->seats).contains(kLate));
    QVERIFY(seatTile(*room, kLate));
    // Three tiles from before plus the late student make four; a student seated twice or lost on
    // the way back would change the count.
    QCOMPARE(rowIds(room->seats).size(), 4);
}

void TstFloatSeatingWindow::flexibleRowsRefuseDrops_data()
{
    QTest::addColumn<bool>("top");
    QTest::newRow("column") << false;
    QTest::newRow("row above") << true;
}

void TstFloatSeatingWindow::flexibleRowsRefuseDrops()
{
    QFETCH(bool, top);
    auto room = enter(1);
    // The row is owned through its base class, but the drop handlers are public on OpenRow alone.
    // The two functions therefore keep the concrete pointer, which stays valid as long as row
    // lives.
    std::unique_ptr<SeatingWidget> row;
    std::function<void(QDragEnterEvent *)> dragEnter;
    std::function<void(QDropEvent *)> drop;
    if (top) {
        auto *open = new OpenRow<TopFlexSeatingWidget>;
        dragEnter = [open](QDragEnterEvent *e) {
            open->dragEnterEvent(e);
        };
        drop = [open](QDropEvent *e) {
            open->dropEvent(e);
        };
        row.reset(open);
    } else {
        auto *open = new OpenRow<FlexSeatingWidget>;
        dragEnter = [open](QDragEnterEvent *e) {
            open->dragEnterEvent(e);
        };
        drop = [open](QDropEvent *e) {
            open->dropEvent(e);
        };
        row.reset(open);
    }
    row->initUi();
    QSignalSpy dragged(row.get(), &SeatingWidget::sigDragToBoard);

    // A stage tile dragged from the board, as the board writes it.
    QMimeData mime;
    mime.setData(QStringLiteral("text/drag_to_seat_or_board"),
                 QJsonDocument(QJsonObject { { "userId", kFirst }, { "x", 10 }, { "y", 20 } })
                     .toJson(QJsonDocument::Compact));
    QDragEnterEvent entering(QPoint(20, 20), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The event is accepted beforehand so that the check proves a refusal by the handler itself. A
    // handler that did nothing would leave it accepted and fail the test. The drop below is
    // prepared in the same way.
    entering.acceptProposedAction();
    dragEnter(&entering);
    QVERIFY(!entering.isAccepted());
    QDropEvent dropping(QPointF(20, 20), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    dropping.acceptProposedAction();
    drop(&dropping);
    QVERIFY(!dropping.isAccepted());

    // The data names a student in the form a row could act on, so an empty list shows that the
    // refused drop asked for no step down from the stage.
    QVERIFY(RoomcoreTesting::calls(QStringLiteral("StageManager"), QStringLiteral("userStageDown"))
                .isEmpty());
    QCOMPARE(dragged.count(), 0);
}

// The button is enabled when a recording was handed down and has not started. A preview class
// hides the button but leaves it enabled, which is why enabled and shown are separate columns.
void TstFloatSeatingWindow::recordButtonFollowsTheRecording_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("handedDown");
    QTest::addColumn<bool>("started");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("shown");
    for (Kind kind : { Kind::Top, Kind::Side }) {
        const char *name = kind == Kind::Top ? "top" : "side";
        // addRow formats its name like printf, so one loop gives both windows their own set of row
        // names; newRow would take the text as it stands.
        QTest::addRow("%s, not recording yet", name)
            << int(kind) << true << false << false << true << true;
        QTest::addRow("%s, recording", name) << int(kind) << true << true << false << false << true;
        QTest::addRow("%s, no recording to start", name)
            << int(kind) << false << false << false << false << true;
        QTest::addRow("%s, preview class", name)
            << int(kind) << true << false << true << true << false;
    }
}

void TstFloatSeatingWindow::recordButtonFollowsTheRecording()
{
    QFETCH(int, kind);
    QFETCH(bool, handedDown);
    QFETCH(bool, started);
    QFETCH(bool, preview);
    QFETCH(bool, enabled);
    QFETCH(bool, shown);
    auto room = enter(1);
    // The model is replaced before the window is made, so the window finds the preview flag from
    // its start.
    usePreview(preview);
    // Declared before the window, so the window that was given its address is destroyed first.
    ClassRecording recording;
    recording.setStartedQuery([started] { return started; });
    auto window = makeWindow(Kind(kind));
    if (handedDown)
        window->setClassRecording(&recording);
    QCOMPARE(window->findChild<TToolButton *>(QStringLiteral("btn_record"))->isEnabled(), enabled);
    // The window is never shown in this test, so isVisible would be false in all rows. isHidden
    // tells whether the button itself was hidden.
    QCOMPARE(!window->findChild<TToolButton *>(QStringLiteral("btn_record"))->isHidden(), shown);
}

void TstFloatSeatingWindow::recordButtonStartsTheRecording()
{
    auto room = enter(1);
    ClassRecording recording;
    bool started = false;
    // The query goes on answering false to the end of the test, so the buttons found disabled
    // below were disabled by the notice and not by a new answer.
    recording.setStartedQuery([&started] { return started; });
    QSignalSpy requests(&recording, &ClassRecording::sigStartRequested);
    TopFloatSeatingWidget top;
    FloatSeatingWidget side;
    top.setClassRecording(&recording);
    side.setClassRecording(&recording);
    top.findChild<TToolButton *>(QStringLiteral("btn_record"))->click();
    // The click asks for the recording once; the notice that it runs is sent separately by the
    // test.
    QCOMPARE(requests.count(), 1);
    // The session's notice disables every record button.
    emit recording.sigRecord();
    QVERIFY(!top.findChild<TToolButton *>(QStringLiteral("btn_record"))->isEnabled());
    QVERIFY(!side.findChild<TToolButton *>(QStringLiteral("btn_record"))->isEnabled());
}

// The player is minimised just when the window is the top one and the player is shown. The side
// window leaves a shown player alone, and a hidden player stays as it is.
void TstFloatSeatingWindow::settingsMinimiseThePlayerOfTheTopWindow_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("playerShown");
    QTest::addColumn<bool>("minimised");
    QTest::newRow("top window, player shown") << int(Kind::Top) << true << true;
    QTest::newRow("top window, player hidden") << int(Kind::Top) << false << false;
    QTest::newRow("side window") << int(Kind::Side) << true << false;
}

void TstFloatSeatingWindow::settingsMinimiseThePlayerOfTheTopWindow()
{
    QFETCH(int, kind);
    QFETCH(bool, playerShown);
    QFETCH(bool, minimised);
    auto room = enter(1);
    QWidget player;
    // The window is never handed the player. The object name is the one link between them here, so
    // it must stay the name the window's code looks for.
    player.setObjectName(QStringLiteral("AudioPlayerDialog"));
    player.resize(200, 100);
    if (playerShown)
        player.show();
    auto window = makeWindow(Kind(kind));

    bool dialogOpen = false;
    bool minimisedFirst = false;
    // The click below does not return while the dialog is open. The timer is started first and
    // fires inside the dialog's own event loop, where it notes the state and rejects the dialog;
    // without that the test would hang in the click.
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<DeviceSetting *>(QApplication::activeModalWidget());
        dialogOpen = dialog && dialog->parentWidget() == window.get();
        // Read while the dialog is still open, so a player minimised only after the dialog closed
        // would not count.
        minimisedFirst = player.isMinimized();
        if (dialog)
            dialog->reject();
    });
    window->findChild<TToolButton *>(QStringLiteral("btn_setting"))->click();
    QVERIFY(dialogOpen);
    QCOMPARE(minimisedFirst, minimised);
    QVERIFY(!QApplication::activeModalWidget());
    // The dialog must be deleted when the click returns; one that was merely hidden would still be
    // found among the window's children and pile up with each use.
    QVERIFY(window->findChildren<DeviceSetting *>().isEmpty());
}

void TstFloatSeatingWindow::windowGoingWhileTheSettingsRun()
{
    QFETCH(int, kind);
    auto room = enter(1);
    auto window = makeWindow(Kind(kind));
    QPointer<QWidget> dialog;
    // The window is deleted from within the dialog's event loop, while the click that opened the
    // dialog is still on the call stack. Code that follows the dialog in the click handler must
    // not touch the window's members without checking that it still exists.
    QTimer::singleShot(0, this, [&] {
        dialog = QApplication::activeModalWidget();
        // The share ends while the dialog is open.
        window.reset();
    });
    // Fetched before the click, as the window is gone afterwards. QPointer lets the test see that
    // the button went with its window.
    QPointer<TToolButton> settings
        = window->findChild<TToolButton *>(QStringLiteral("btn_setting"));
    settings->click();
    QVERIFY(!window);
    QVERIFY(!settings);
    QVERIFY(!dialog);
}

// Two clicks fold the seats and unfold them again. The height is compared with the one measured at
// the start, so folding must not lose the open size.
void TstFloatSeatingWindow::expandSwitchFoldsTheSeats()
{
    QFETCH(int, kind);
    auto room = enter(1);
    auto window = makeWindow(Kind(kind));
    auto *top = qobject_cast<TopFloatSeatingWidget *>(window.get());
    // Stays null for the side window, which is not a TopFloatSeatingWidget, and the signal checks
    // at the end are then skipped.
    std::unique_ptr<QSignalSpy> expanded;
    if (top)
        expanded = std::make_unique<QSignalSpy>(top, &TopFloatSeatingWidget::sigUpdateExpendState);
    QVERIFY(window->findChild<QCheckBox *>(QStringLiteral("btn_expand"))->isChecked());
    const int openHeight = window->height();

    window->findChild<QCheckBox *>(QStringLiteral("btn_expand"))->click();
    QVERIFY(seatRow(*window)->isHidden());
    QVERIFY(window->height() < openHeight);
    window->findChild<QCheckBox *>(QStringLiteral("btn_expand"))->click();
    QVERIFY(!seatRow(*window)->isHidden());
    QCOMPARE(window->height(), openHeight);
    if (expanded) {
        // One signal for each click, carrying the new state: false for folding, then true for
        // unfolding.
        QCOMPARE(expanded->count(), 2);
        QCOMPARE(expanded->at(0).at(0).toBool(), false);
        QCOMPARE(expanded->at(1).at(0).toBool(), true);
    }
}

// In the top window the strip covers the rows 0 to 29: a press at 29 moves the window and one at
// 30 does not. For the side window the rows tell less, just that 5 lies in the strip and 40 below
// it.
void TstFloatSeatingWindow::topStripMovesTheWindow_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("pressY");
    QTest::addColumn<bool>("moves");
    QTest::newRow("top: strip") << int(Kind::Top) << 5 << true;
    QTest::newRow("top: last row of the strip") << int(Kind::Top) << 29 << true;
    QTest::newRow("top: below the strip") << int(Kind::Top) << 30 << false;
    QTest::newRow("side: strip") << int(Kind::Side) << 5 << true;
    QTest::newRow("side: below the strip") << int(Kind::Side) << 40 << false;
}

void TstFloatSeatingWindow::topStripMovesTheWindow()
{
    QFETCH(int, kind);
    QFETCH(int, pressY);
    QFETCH(bool, moves);
    auto room = enter(1);
    auto window = makeWindow(Kind(kind));
    // The window is made large enough for every point used: the lowest press is at y 40, and the
    // move adds 21 to reach 61, which still lies within a height of 80.
    window->resize(qMax(window->width(), 200), qMax(window->height(), 80));
    window->move(100, 100);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    std::unique_ptr<QSignalSpy> moved;
    if (auto *top = qobject_cast<TopFloatSeatingWidget *>(window.get()))
        moved = std::make_unique<QSignalSpy>(top, &TopFloatSeatingWidget::sigMoved);
    // The start is read back and not taken as (100, 100), since the window system may have placed
    // the window elsewhere. From (100, 100) a drag by (37, 21) would end at (137, 121).
    const QPoint start = window->pos();
    const QPoint press(10, pressY);
    const QPoint offset(37, 21);
    // The events go to the native window, so Qt picks the widget under the point as it does for a
    // real mouse. The handle exists once the window has been shown.
    QWindow *handle = window->windowHandle();
    QTest::mousePress(handle, Qt::LeftButton, {}, press);
    QTest::mouseMove(handle, press + offset);
    // A window that followed the mouse has it at the same point of its own again.
    QTest::mouseRelease(handle, Qt::LeftButton, {}, moves ? press : press + offset);
    QCOMPARE(window->pos(), moves ? start + offset : start);
    // The top window must also tell about its move, and must stay silent when the press was below
    // the strip.
    if (moved)
        QCOMPARE(moved->isEmpty(), !moves);
}

QTEST_MAIN(TstFloatSeatingWindow)
#include "tst_floatseatingwindow.moc"
