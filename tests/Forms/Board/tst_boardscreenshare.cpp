// The teacher starts a screen share from the board: the add button of the tab bar opens the
// tab menu, its share entry opens the share's source picker, and starting the share puts
// the room into screen-share mode with the classroom window out of the way.  What would
// be hidden by the share refuses it.

#include "Forms/Board/board.h"

#include "Canvas/canvasconfig.h"
#include "Canvas/tabmenu.h"
#include "Canvas/toolbar.h"
#include "Forms/Board/CenterLayer/boardtabwidget.h"
#include "Forms/Board/CenterLayer/timerwidget.h"
#include "Forms/Board/pagewidget.h"
#include "Forms/ScreenShare/screenlayer.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/ttoast.h"
#include "app/Util/windowsmanager.h"
#include "managers/RecordManager/classrecording.h"
#include "managers/RecordManager/recordmanager.h"
#include "roomcore/datacenter.h"
#include "roomcore/eventtracting.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/stagemanager.h"
#include "roomcore/timermanager.h"
#include "roomcore/usermanager.h"
#include "stavelog/stavelog.h"
#include "support/screenshare/shareoverlay.h"
#include "widgets/toasts.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Used as both the user's id and the teacher's id, which makes the local user the teacher of the
// class.
const QString kTeacher = QStringLiteral("t1");

} // namespace

// Both tests go through clickShareEntry() on a classroom window built afresh by init(). One
// follows the share from picker to close button; the other sets up an obstacle and checks that
// nothing starts.
class TestBoardScreenShare : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void shareEntryOfTheTabMenuStartsTheShare();
    void shareIsRefusedWhile_data();
    void shareIsRefusedWhile();

private:
    // The "+" of the board's tab bar, then the entry of the tab menu it opens.
    void clickShareEntry();

    std::unique_ptr<QWidget> m_classroom;
    ToolBar *m_toolBar = nullptr;
    Board *m_board = nullptr;
    // Filled only by the rows whose obstacle is a window. The camera, timer and tab rows leave it
    // empty.
    std::unique_ptr<QWidget> m_otherWindow;
};

void TestBoardScreenShare::initTestCase()
{
    DpiUtil::init();
    CanvasConfig::instance()->setLayoutReady(true);
    // The class is being recorded, as the session would answer.
    static ClassRecording recording;
    // The recording is static because the factory below hands its address to each layer long after
    // this function has returned.
    recording.setStartedQuery([] { return true; });
    // The layer is made without a parent, so it is a window of its own and not part of the
    // classroom widget, which is hidden during the share.
    WindowsManager::instance()->setScreenLayerFactory([]() -> IScreenLayer * {
        auto *layer = new ScreenLayer(nullptr);
        layer->setClassRecording(&recording);
        return layer;
    });
}

void TestBoardScreenShare::init()
{
    RoomcoreTesting::resetRoom();
    QVERIFY(RtcEngineManager::instance()->initEngine(0));
    UserManager::instance()->setRole(1);
    UserManager::instance()->setUserId(kTeacher);
    UserManager::instance()->setTeacherId(kTeacher);
    auto model = std::make_shared<ClassroomModel>();
    model->shapeIdBlockSize = 100;
    model->seatsBesideBoard = true;
    DataCenter::instance()->setClassroomModel(model);
    // Runs for the whole process and not per window, so cleanup() has to stop it again.
    RecordManager::instance()->startLocalRecord();

    // The classroom window: the board and its tool bar.
    m_classroom = std::make_unique<QWidget>();
    m_classroom->setObjectName(QStringLiteral("ClassRoomWidget"));
    m_classroom->resize(800, 520);
    m_toolBar = new ToolBar(m_classroom.get());
    m_toolBar->setupMenus(m_classroom.get(), 0);
    m_board = new Board(m_classroom.get(), m_toolBar);
    m_board->setGeometry(0, 0, 800, 440);
    m_toolBar->move(20, 450);
    m_classroom->show();
    // The tests send real mouse clicks, so the window must be on screen before they begin.
    QVERIFY(QTest::qWaitForWindowExposed(m_classroom.get()));
}

void TestBoardScreenShare::cleanup()
{
    // Also ends a share that a failed test left running, and does so while the classroom window
    // still exists.
    WindowsManager::instance()->onStopShareScreen();
    RecordManager::instance()->stopRecord();
    // The record manager outlives the test, so its source is put back for the next one.
    RecordManager::instance()->setRecordSource(RecordManager::Board);
    m_otherWindow.reset();
    m_classroom.reset();
}

void TestBoardScreenShare::clickShareEntry()
{
    auto *add = m_board->findChild<QPushButton *>(QStringLiteral("btn_add"));
    QVERIFY(add);
    QTest::mouseClick(add, Qt::LeftButton);
    // The menu is looked up under the classroom window, because that is the parent setupMenus()
    // was given.
    TabMenu *menu = m_classroom->findChild<TabMenu *>();
    QVERIFY(menu);
    QVERIFY(menu->isVisible());
    auto *entry = menu->findChild<QWidget *>(QStringLiteral("tab_menu_share"));
    QVERIFY(entry);
    QVERIFY(entry->isVisible());
    QCOMPARE(entry->findChild<QLabel *>()->text(), QStringLiteral("屏幕分享"));
    QTest::mouseClick(entry, Qt::LeftButton);
    // Choosing an entry must close the menu. A failed check in this helper only returns from the
    // helper, so callers ask currentTestFailed() before going on.
    QVERIFY(!menu->isVisible());
}

void TestBoardScreenShare::shareEntryOfTheTabMenuStartsTheShare()
{
    // The picker opens from the event loop and runs its own: look at it from inside,
    // then start the share with its button.
    bool picked = false;
    bool classroomHiddenWhileChoosing = false;
    QTimer answer;
    // Polls every 20 ms until the picker shows. It has to be a timer, since the test's own code
    // can't go on while the picker runs its event loop.
    connect(&answer, &QTimer::timeout, this, [&] {
        QWidget *picker = WindowsManager::findWidget(QStringLiteral("ScreenSelectDialog"));
        if (!picker || !picker->isVisible())
            return;
        // Stopped before the click, so that the timer can't fire again if the click runs events.
        answer.stop();
        // Noted before the share is started, since the classroom must already be out of the way
        // while the teacher is choosing.
        classroomHiddenWhileChoosing = m_classroom->isHidden();
        picker->findChild<QPushButton *>(QStringLiteral("btn_start_share"))->click();
        picked = true;
    });
    answer.start(20);
    clickShareEntry();
    if (QTest::currentTestFailed())
        return;
    // Runs the event loop until the timer has done its work, for up to 20 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(picked, 20000);
    QVERIFY(classroomHiddenWhileChoosing);

    // The manager returns the interface, and the cast gives null both when there is no layer and
    // when it is of another type.
    auto *layer = dynamic_cast<ScreenLayer *>(WindowsManager::instance()->screenLayer());
    QVERIFY(layer);
    QTRY_VERIFY(ShareOverlay::isSharing(layer));
    QCOMPARE(RoomcoreTesting::eventNames().count(QStringLiteral("ScreenSharing")), 1);
    QVERIFY(RoomcoreTesting::wasCalled(QStringLiteral("TeacherBoardManager"),
                                       QStringLiteral("clearPPTAuth")));
    // The students' boards follow the room into screen-share mode.
    QTRY_VERIFY(RoomStatusManager::instance()->isScreenShareMode());
    // Other reports may have been made as well, so it is enough that one of them names the button.
    bool reported = false;
    for (const auto &report : RoomcoreTesting::reports())
        reported = reported || report.json.contains(QStringLiteral("新建课件按钮"));
    QVERIFY(reported);

    // The share bar's close button ends it and brings the classroom back.
    ShareOverlay::topBar(layer)->findChild<QPushButton *>(QStringLiteral("btn_close"))->click();
    // The layer must be gone as soon as the click returns, while the room's status may follow
    // later and is waited for. The local layer pointer must not be used from here on.
    QVERIFY(!WindowsManager::instance()->screenLayer());
    QVERIFY(m_classroom->isVisible());
    QTRY_VERIFY(!RoomStatusManager::instance()->isScreenShareMode());
}

// The first column is a keyword for the camera, the timer and the two tabs. Any other value is the
// object name of a window to open. The toast is spelled out per row because it doesn't always
// repeat that name: InteractiveResultDialog gives "please close interact".
void TestBoardScreenShare::shareIsRefusedWhile_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("toast");
    QTest::newRow("second camera on stage") << "camera"
                                            << "please close minor camera";
    QTest::newRow("class timer on show") << "timer"
                                         << "please close timer";
    QTest::newRow("answer-sheet results open") << "AnswerSheetResultDialog"
                                               << "please close AnswerSheetResultDialog";
    QTest::newRow("interactive results open") << "InteractiveResultDialog"
                                              << "please close interact";
    QTest::newRow("local video tab") << "video"
                                     << "please close video";
    QTest::newRow("mirroring tab") << "airplay"
                                   << "please close airplay";
}

void TestBoardScreenShare::shareIsRefusedWhile()
{
    QFETCH(QString, what);
    QFETCH(QString, toast);
    if (what == QLatin1String("camera")) {
        const QString secondCamera = QStringLiteral("1daa55f0-96db-2375-f01f-d96e11fb8959");
        StageManager::instance()->userStageUp(secondCamera, QRect(0, 0, 320, 180), 0);
        // Going on stage may take a turn of the event loop, and clicking earlier would test a
        // class without the obstacle.
        QTRY_VERIFY(StageManager::instance()->isUserStageUp(secondCamera));
    } else if (what == QLatin1String("timer")) {
        TimerManager::instance()->addTimer(60000, TimerProtocol::CountDown);
        // The timer's widget may not exist yet, so each try checks for null before asking whether
        // it shows.
        QTRY_VERIFY(m_board->findChild<TimerWidget *>()
                    && m_board->findChild<TimerWidget *>()->isVisible());
    } else if (what == QLatin1String("video") || what == QLatin1String("airplay")) {
        const int id
            = what == QLatin1String("video") ? PageWidget::kLocalVideo : PageWidget::kAirplay;
        // An empty widget under the page's id is enough: the refusal has to come from the tab
        // being there, with no video or mirroring running.
        m_board->findChild<PageWidget *>()->tabWidget()->addPage(id, new QWidget, what);
    } else {
        m_otherWindow = std::make_unique<QWidget>();
        // The window is a plain widget, recognised by its name alone.
        m_otherWindow->setObjectName(what);
        m_otherWindow->show();
    }
    // Setting up the obstacle may leave calls and events of its own, which would spoil the checks
    // below that there are none.
    RoomcoreTesting::clearJournal();
    RoomcoreTesting::clearEvents();
    clickShareEntry();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(Toasts::shown(toast));
    QVERIFY(!WindowsManager::instance()->screenLayer());
    QVERIFY(m_classroom->isVisible());
    // A refused share must leave no trace: no usage event, and the students keep their pen
    // authorisations.
    QVERIFY(RoomcoreTesting::eventNames().isEmpty());
    QVERIFY(!RoomcoreTesting::wasCalled(QStringLiteral("TeacherBoardManager"),
                                        QStringLiteral("clearPPTAuth")));
}

QTEST_MAIN(TestBoardScreenShare)
#include "tst_boardscreenshare.moc"
