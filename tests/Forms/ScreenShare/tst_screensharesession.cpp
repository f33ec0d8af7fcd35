/*
 * Runs whole screen shares through the window manager and checks what the overlay, the room, the
 * recording and the students' view make of them. share() opens the share and answers the modal
 * picker from a timer; the tests then look into the overlay through ShareOverlay and read the
 * journal of calls kept by RoomcoreTesting. The room, the recording and the window manager are
 * singletons shared by the tests, so init() sets them up anew and cleanup() ends the share and the
 * recording. The journal must be cleared, or the engine changed, before share() is called, because
 * the checks read what the share itself caused.
 */
#include "Canvas/canvasconfig.h"
#include "Canvas/canvasview.h"
#include "Canvas/toolbar.h"
#include "Dialogs/ChatDialog/chatentry.h"
#include "Forms/ScreenShare/screenlayer.h"
#include "Forms/ScreenShare/screensharelistener.h"
#include "Forms/ScreenShare/screensharewidget.h"
#include "Forms/ScreenShare/screentopbar.h"
#include "Forms/Seat/topflexseatingwidget.h"
#include "Forms/Seat/topfloatseatingwidget.h"
#include "Forms/Seat/topseatingwidget.h"

#include "app/Controls/dpiutil.h"
#include "app/Controls/toastplacement.h"
#include "app/Controls/ttoast.h"
#include "app/Util/windowsmanager.h"
#include "managers/RecordManager/classrecording.h"
#include "managers/RecordManager/recordmanager.h"
#include "roomcore/classroommodel.h"
#include "roomcore/datacenter.h"
#include "roomcore/delivertask.h"
#include "roomcore/eventtracting.h"
#include "roomcore/enginescreencapture.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/roomstatusprotocolparser.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtcengineqv.h"
#include "roomcore/stagemanager.h"
#include "roomcore/rtcvideoprocessor.h"
#include "roomcore/usermanager.h"
#include "sharecanvastestsupport.h"
#include "support/recording/screenlayertesting.h"
#include "Forms/ScreenShare/desktopcapturerqv.h"
#include "Forms/ScreenShare/x11screensource.h"
#include "support/screenshare/shareoverlay.h"
#include "recording/recordmanagertesting.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QCheckBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

namespace {

const QString kTeacher = QStringLiteral("t1");
// In QRgb order this is alpha 255, red 253, green 87, blue 34: the colour the tests look for as
// the drawing.
const QRgb kPen = 0xFFFD5722;

// Pixels close to the colour (scaled pictures blend their edges).
int pixelsNear(const QImage &image, QRgb colour)
{
    int count = 0;
    // A null image is 0 by 0 and gives a count of 0, so a check for "no pen colour" would pass on
    // it; the stroke test waits for a real picture first.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Each channel may be off by at most 23. For kPen that admits red from 230 to 255,
            // green from 64 to 110 and blue from 11 to 57; alpha is not compared.
            if (qAbs(qRed(p) - qRed(colour)) < 24 && qAbs(qGreen(p) - qGreen(colour)) < 24
                && qAbs(qBlue(p) - qBlue(colour)) < 24)
                ++count;
        }
    }
    return count;
}

// Counts the journalled sendTeacherAction calls whose first argument is the given action. The
// tests expect action 4 once when a share starts and action 5 once when it ends.
int teacherActions(int action)
{
    int count = 0;
    for (const auto &call : RoomcoreTesting::calls(QStringLiteral("ActionTracting"),
                                                   QStringLiteral("sendTeacherAction"))) {
        // first() needs a list with something in it, so the emptiness check has to come before it.
        if (!call.args.isEmpty() && call.args.first().toInt() == action)
            ++count;
    }
    return count;
}

} // namespace

// The teacher's share from the overlay's side: the picker, the bar, the canvas over the
// shared screen, what the room learns, and the students' view of it.
class TestScreenShareSession : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once, and init() and cleanup() around each test function and each row of a
    // _data table, in the order of declaration.
    void initTestCase();
    void init();
    void cleanup();
    void shareStartsAndStopsWithOverlayAndBar();
    void cancellingTheFirstChoiceTellsNobody();
    void recordingBegunWhileChoosingReturnsToTheBoardOnCancel();
    void newChoiceWhileSharingStartsNothingTwice();
    void untouchedMouseModeLeavesTheCanvasClearAndClickThrough();
    void barFollowsTheTopSeatsUntilTheUserMovesIt_data();
    void barFollowsTheTopSeatsUntilTheUserMovesIt();
    void ownWindowsAndNewToastsStayOutOfTheCapture();
    void musicPlayerOpenedFromTheBarStaysOutOfTheCapture();
    void openWindowsStayOutOfTheCaptureByName_data();
    void openWindowsStayOutOfTheCaptureByName();
    void capturerErrorEndsTheShareBeforeItsMessage();
    void engineCapturerIsTheSharesOwn();
    void stageToastsComeBeforeTheStageIsCleared();
    void strokeOnTheShareReachesTheStudentsView();

private:
    // Opens the share and answers the picker: start (true) or close it.
    ScreenLayer *share(bool start);
    // The name must be the object name of a push button under the bar: findChild gives null for an
    // unknown name, and the tests click the result directly.
    QPushButton *barButton(ScreenLayer *layer, const char *name)
    {
        return ShareOverlay::topBar(layer)->findChild<QPushButton *>(QLatin1String(name));
    }
    void useModel(bool seatsBeside);
    // What the overlay showed while the picker was open.
    bool m_maskShownWhileChoosing = false;
    // Starts at the opposite of what the first test expects, as the mask flag above does, so that
    // test passes only if the picker's callback has really written both.
    bool m_toolsShownWhileChoosing = true;
    // False when the picker was not answered and gone within 20 seconds. The cancel tests need it,
    // since a null layer alone would not show that the picker ever came up.
    bool m_answered = false;
    // Run while the picker is open, before it is answered.
    std::function<void()> m_whileChoosing;
};

void TestScreenShareSession::initTestCase()
{
    DpiUtil::init();
    // A share runs in an open class, whose window marked its layout ready long since.
    CanvasConfig::instance()->setLayoutReady(true);
    // The program hands the engine of type 1 its screen reader at start-up.
    RtcEngineManager::instance()->setScreenSource(std::make_shared<X11ScreenSource>());
    // The class is being recorded, as the session would answer.
    static ClassRecording recording;
    recording.setStartedQuery([] { return true; });
    // The factory stays registered after this function returns, so the recording whose address it
    // hands to each layer has to be static; that is also why the lambda can name it without a
    // capture.
    WindowsManager::instance()->setScreenLayerFactory([]() -> IScreenLayer * {
        auto *layer = new ScreenLayer(nullptr);
        layer->setClassRecording(&recording);
        return layer;
    });
}

void TestScreenShareSession::init()
{
    RoomcoreTesting::resetRoom();
    // Most tests run on engine type 0; those that read the engine's list of excluded windows
    // switch to type 1 before they open the share.
    QVERIFY(RtcEngineManager::instance()->initEngine(0));
    UserManager::instance()->setRole(1);
    UserManager::instance()->setUserId(kTeacher);
    // Own id and teacher id are the same, which makes the user under test the teacher of the
    // class.
    UserManager::instance()->setTeacherId(kTeacher);
    useModel(true);
    // A recording already runs when a test opens its share, so the tests can watch its source go
    // from Board to ScreenShare and back.
    RecordManager::instance()->startLocalRecord();
}

void TestScreenShareSession::cleanup()
{
    // The callback may refer to locals of the test that has just ended, so it must be gone before
    // another share() could run it.
    m_whileChoosing = nullptr;
    // Qt Test calls cleanup() after a failed check too, so a share left open by an early return
    // ends here; after tests that closed their share themselves there is no layer left at this
    // point.
    WindowsManager::instance()->onStopShareScreen();
    RecordManager::instance()->stopRecord();
    RecordManager::instance()->setRecordSource(RecordManager::Board);
}

// Puts a new model into the data centre. It has to be called before the layer is built: the bar
// test passes false first and then expects the layer's seats to be a TopFloatSeatingWidget.
void TestScreenShareSession::useModel(bool seatsBeside)
{
    auto model = std::make_shared<ClassroomModel>();
    model->seatsBesideBoard = seatsBeside;
    model->fullFrameScreenShare = true;
    DataCenter::instance()->setClassroomModel(model);
}

// The picker blocks in its own modal loop, so it can't be answered by code that follows the call
// which opens it. A timer that keeps firing inside that loop looks for the picker every 20 ms,
// notes what the overlay shows, runs m_whileChoosing and presses the button. The timer is local,
// so no tick can come after the function has returned.
ScreenLayer *TestScreenShareSession::share(bool start)
{
    bool answered = false;
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&answer, &answered, start, this] {
        QWidget *picker
            = WindowsManager::instance()->findWidget(QStringLiteral("ScreenSelectDialog"));
        // Ticks that come before the picker is up do nothing, and the next one looks again.
        if (!picker || !picker->isVisible())
            return;
        // Stopped before the callback and the click, since either may let events run and a further
        // tick would then answer the picker a second time.
        answer.stop();
        auto *layer = dynamic_cast<ScreenLayer *>(WindowsManager::instance()->screenLayer());
        // Without a layer both flags become false. The tools flag alone could then pass by
        // accident, while the mask is expected to be true and shows that there was a layer.
        m_maskShownWhileChoosing = layer && ShareOverlay::mask(layer)->isVisible();
        m_toolsShownWhileChoosing
            = layer && ShareOverlay::topBar(layer)->findChild<ToolBar *>()->isVisible();
        if (m_whileChoosing)
            m_whileChoosing();
        const char *name = start ? "btn_start_share" : "btn_close";
        picker->findChild<QPushButton *>(QLatin1String(name))->click();
        answered = true;
    });
    answer.start(20);
    WindowsManager::instance()->onShareScreen();
    // The picker opens from the event loop and runs its own; wait until it is answered
    // and gone.
    m_answered = QTest::qWaitFor(
        [&] {
            return answered
                && !WindowsManager::instance()->findWidget(QStringLiteral("ScreenSelectDialog"));
        },
        20000);
    // Null after a first choice was cancelled, and the layer of the running share after a new
    // choice was cancelled.
    return dynamic_cast<ScreenLayer *>(WindowsManager::instance()->screenLayer());
}

void TestScreenShareSession::shareStartsAndStopsWithOverlayAndBar()
{
    ScreenLayer *layer = share(true);
    QVERIFY(layer);
    QVERIFY(ShareOverlay::isSharing(layer));
    // While choosing: the dark mask and a bar without tools.
    QVERIFY(m_maskShownWhileChoosing);
    QVERIFY(!m_toolsShownWhileChoosing);
    // Sharing: the canvas in its frame, the bar with its tools, no mask.
    QVERIFY(layer->isVisible());
    QVERIFY(ShareOverlay::canvas(layer)->isVisible());
    QVERIFY(ShareOverlay::mask(layer)->isHidden());
    QVERIFY(ShareOverlay::topBar(layer)->isVisible());
    QVERIFY(ShareOverlay::topBar(layer)->findChild<ToolBar *>()->isVisible());
    QVERIFY(ShareOverlay::seats(layer)->isVisible());
    QVERIFY(ShareOverlay::chatEntry()->isVisible());
    QVERIFY(RoomcoreTesting::wasCalled(QStringLiteral("RoomStatusManager"),
                                       QStringLiteral("setScreenShareMode")));
    QCOMPARE(teacherActions(4), 1);
    QCOMPARE(RoomcoreTesting::eventNames().count(QStringLiteral("ScreenSharingOn")), 1);
    QCOMPARE(RecordManagerTesting::source(), RecordManager::ScreenShare);
    // The calls and the recording source above are in place when share() returns, but the room's
    // mode arrives later through the event loop and has to be waited for.
    QTRY_VERIFY(RoomStatusManager::instance()->isScreenShareMode());

    // The click ends the share and the window manager lets go of the layer, so the layer pointer
    // must not be used from here on.
    barButton(layer, "btn_close")->click();
    QVERIFY(!WindowsManager::instance()->screenLayer());
    QVERIFY(RoomcoreTesting::wasCalled(QStringLiteral("RoomStatusManager"),
                                       QStringLiteral("stopScreenShareMode")));
    QCOMPARE(teacherActions(5), 1);
    QCOMPARE(RoomcoreTesting::eventNames().count(QStringLiteral("ScreenSharingOff")), 1);
    QCOMPARE(RecordManagerTesting::source(), RecordManager::Board);
    QTRY_VERIFY(!RoomStatusManager::instance()->isScreenShareMode());
    // The bar and the chat button went with the overlay.
    QTRY_VERIFY(!WindowsManager::instance()->findWidget(QStringLiteral("ScreenTopBar")));
}

void TestScreenShareSession::cancellingTheFirstChoiceTellsNobody()
{
    QVERIFY(!share(false));
    QVERIFY(m_answered);
    QCOMPARE(teacherActions(4), 0);
    QCOMPARE(teacherActions(5), 0);
    // Filtering by the common beginning of the names catches ScreenSharingOn and ScreenSharingOff
    // in one check.
    QVERIFY(RoomcoreTesting::eventNames().filter(QStringLiteral("ScreenSharing")).isEmpty());
    QVERIFY(!RoomcoreTesting::wasCalled(QStringLiteral("RoomStatusManager"),
                                        QStringLiteral("setScreenShareMode")));
    QVERIFY(!RoomcoreTesting::wasCalled(QStringLiteral("RoomStatusManager"),
                                        QStringLiteral("stopScreenShareMode")));
    QCOMPARE(RecordManagerTesting::source(), RecordManager::Board);
}

void TestScreenShareSession::recordingBegunWhileChoosingReturnsToTheBoardOnCancel()
{
    // The class recording begins while the teacher is still choosing: it composes the
    // overlay's picture, which stays empty while nothing is captured.
    RecordManager::instance()->stopRecord();
    // Starts as Board, which is not the value expected below, so the check fails if the callback
    // never ran.
    RecordManager::RecordSource sourceWhileChoosing = RecordManager::Board;
    m_whileChoosing = [&sourceWhileChoosing] {
        RecordManager::instance()->startLocalRecord();
        sourceWhileChoosing = RecordManagerTesting::source();
    };
    QVERIFY(!share(false));
    QVERIFY(m_answered);
    QCOMPARE(sourceWhileChoosing, RecordManager::ScreenShare);
    // Giving up the choice puts the board back into the recording, and still tells nobody.
    QCOMPARE(RecordManagerTesting::source(), RecordManager::Board);
    QCOMPARE(teacherActions(5), 0);
    QVERIFY(RoomcoreTesting::eventNames().filter(QStringLiteral("ScreenSharing")).isEmpty());
    QVERIFY(!RoomcoreTesting::wasCalled(QStringLiteral("RoomStatusManager"),
                                        QStringLiteral("stopScreenShareMode")));
}

// Answers the picker three times over one share: start, start again, cancel. The counts after the
// second start must still be 1, where a restart of the share would have made them 2.
void TestScreenShareSession::newChoiceWhileSharingStartsNothingTwice()
{
    ScreenLayer *first = share(true);
    QVERIFY(first);
    ScreenLayer *second = share(true);
    QCOMPARE(second, first);
    QVERIFY(ShareOverlay::isSharing(second));
    QVERIFY(ShareOverlay::mask(second)->isHidden());
    QCOMPARE(teacherActions(4), 1);
    QCOMPARE(RoomcoreTesting::eventNames().count(QStringLiteral("ScreenSharingOn")), 1);
    QCOMPARE(RoomcoreTesting::calls(QStringLiteral("RoomStatusManager"),
                                    QStringLiteral("setScreenShareMode"))
                 .size(),
             1);
    // A new choice given up keeps the running share.
    QCOMPARE(share(false), first);
    QVERIFY(m_answered);
    QVERIFY(ShareOverlay::isSharing(first));
    QVERIFY(ShareOverlay::canvas(first)->isVisible());
    QVERIFY(ShareOverlay::mask(first)->isHidden());
}

// The first checks come before any button is pressed, so starting the share must itself put the
// overlay into mouse mode; the test then goes to the pen and back.
void TestScreenShareSession::untouchedMouseModeLeavesTheCanvasClearAndClickThrough()
{
    ScreenLayer *layer = share(true);
    QVERIFY(layer);
    // The closing bracket and semicolon matter: without them the text would also match the pen's
    // background, whose alpha of 0.01 begins with the same 0.
    QVERIFY(
        ShareOverlay::canvas(layer)->styleSheet().contains(QStringLiteral("rgba(0, 0, 0, 0);")));
    QVERIFY(
        ShareOverlay::canvas(layer)->styleSheet().contains(QStringLiteral("5px solid #00aa00")));
    QVERIFY(layer->windowHandle()->flags().testFlag(Qt::WindowTransparentForInput));

    barButton(layer, "radio_pen")->click();
    QVERIFY(
        ShareOverlay::canvas(layer)->styleSheet().contains(QStringLiteral("rgba(0, 0, 0, 0.01);")));
    // Drawing needs both switches off: the attribute keeps the mouse from the canvas widget, the
    // window flag keeps it from the whole overlay.
    QVERIFY(!ShareOverlay::canvas(layer)->testAttribute(Qt::WA_TransparentForMouseEvents));
    QVERIFY(!layer->windowHandle()->flags().testFlag(Qt::WindowTransparentForInput));

    barButton(layer, "radio_mouse")->click();
    QVERIFY(
        ShareOverlay::canvas(layer)->styleSheet().contains(QStringLiteral("rgba(0, 0, 0, 0);")));
    QVERIFY(ShareOverlay::canvas(layer)->testAttribute(Qt::WA_TransparentForMouseEvents));
    QVERIFY(layer->windowHandle()->flags().testFlag(Qt::WindowTransparentForInput));
}

void TestScreenShareSession::barFollowsTheTopSeatsUntilTheUserMovesIt_data()
{
    QTest::addColumn<bool>("dragSeats");
    QTest::newRow("bar dragged") << false;
    QTest::newRow("seats dragged") << true;
}

void TestScreenShareSession::barFollowsTheTopSeatsUntilTheUserMovesIt()
{
    QFETCH(bool, dragSeats);
    useModel(false);
    // Built directly instead of through the window manager, so no picker opens and the layer goes
    // at the end of the function.
    ScreenLayer layer;
    auto *seats = qobject_cast<TopFloatSeatingWidget *>(ShareOverlay::seats(&layer));
    QVERIFY(seats);
    const double s = DpiUtil::factor();
    const int left = int(20 * s);
    // The bar's place is scaled and cut to whole pixels. At factor 1 it starts at (20, 225) and
    // moves up to (20, 75) when the seats are folded away.
    QCOMPARE(ShareOverlay::topBar(&layer)->pos(), QPoint(left, int(225 * s)));
    // The seat window's expand switch moves the bar.
    seats->findChild<QCheckBox *>(QStringLiteral("btn_expand"))->click();
    QVERIFY(seats->seating()->isHidden());
    QCOMPARE(ShareOverlay::topBar(&layer)->pos(), QPoint(left, int(75 * s)));
    seats->findChild<QCheckBox *>(QStringLiteral("btn_expand"))->click();
    // The height is cut in two parts, which can differ from cutting the sum. At factor 1.25 the
    // parts give 187 + 93 = 280, while int(225 * s) gives 281.
    QCOMPARE(ShareOverlay::topBar(&layer)->pos(), QPoint(left, int(150 * s) + int(75 * s)));

    // Once the user drags the bar or the seats, the bar stays where it is.
    QWidget *dragged = dragSeats ? static_cast<QWidget *>(seats) : ShareOverlay::topBar(&layer);
    dragged->show();
    QVERIFY(QTest::qWaitForWindowExposed(dragged));
    const QPoint grip(40, 10);
    const QPoint start = dragged->mapToGlobal(grip);
    // The drag is made of events sent straight to the widget, so it does not depend on the real
    // cursor. Local and global positions shift by the same (30, 20), and the move names no button
    // of its own but carries the left one as held.
    QMouseEvent press(QEvent::MouseButtonPress, grip, start, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(dragged, &press);
    QMouseEvent move(QEvent::MouseMove, grip + QPoint(30, 20), start + QPoint(30, 20), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dragged, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, grip + QPoint(30, 20), start + QPoint(30, 20),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(dragged, &release);
    // Read after the drag, so that a bar which was itself dragged is compared with its new place
    // and only the effect of the expand switch is tested.
    const QPoint barBefore = ShareOverlay::topBar(&layer)->pos();
    seats->findChild<QCheckBox *>(QStringLiteral("btn_expand"))->click();
    QVERIFY(seats->seating()->isHidden());
    QCOMPARE(ShareOverlay::topBar(&layer)->pos(), barBefore);
}

void TestScreenShareSession::ownWindowsAndNewToastsStayOutOfTheCapture()
{
    // The engine's capturer hands every list it gets to the engine, where it can be read.
    QVERIFY(RtcEngineManager::instance()->initEngine(1));
    auto *engine = qobject_cast<RtcEngineQv *>(RtcEngineManager::instance()->engine());
    QVERIFY(engine);
    ScreenLayer *layer = share(true);
    QVERIFY(layer);
    std::vector<WId> windows = EngineScreenCapture::fromJournal().excludedWindows;
    // Guards the three indexed reads below; toasts or other windows may follow them in the list.
    QVERIFY(windows.size() >= 3);
    QCOMPARE(windows[0], ShareOverlay::seats(layer)->winId());
    QCOMPARE(windows[1], ShareOverlay::topBar(layer)->winId());
    QCOMPARE(windows[2], ShareOverlay::chatEntry()->winId());
    QVERIFY(std::find(windows.begin(), windows.end(), layer->winId()) == windows.end());

    // A toast shown while sharing leaves the capture by itself.
    QWidget *toast = showToast(QStringLiteral("a notice"));
    QVERIFY(toast);
    // The earlier list is a copy taken from the journal, so it must be read again to see the
    // toast.
    windows = EngineScreenCapture::fromJournal().excludedWindows;
    QVERIFY(std::find(windows.begin(), windows.end(), toast->winId()) != windows.end());
}

void TestScreenShareSession::musicPlayerOpenedFromTheBarStaysOutOfTheCapture()
{
    QVERIFY(RtcEngineManager::instance()->initEngine(1));
    auto *engine = qobject_cast<RtcEngineQv *>(RtcEngineManager::instance()->engine());
    QVERIFY(engine);
    ScreenLayer *layer = share(true);
    QVERIFY(layer);
    // A player left from before would be found below and prove nothing about the bar.
    QVERIFY(!WindowsManager::findWidget(QStringLiteral("AudioPlayerDialog")));
    // Stands in for a click on the audio tab of the tool bar.
    emit layer->findChild<ScreenTopBar *>()->findChild<ToolBar *>()->sigTabClicked(TabAudio);
    // The test takes ownership and deletes the player at its end, so no later test finds it by
    // name.
    const std::unique_ptr<QWidget> player(
        WindowsManager::findWidget(QStringLiteral("AudioPlayerDialog")));
    QVERIFY(player);
    QVERIFY(player->isVisible());
    // The file names in the player are the teacher's: the students never see them.
    const std::vector<WId> windows = EngineScreenCapture::fromJournal().excludedWindows;
    QVERIFY(std::find(windows.begin(), windows.end(), player->winId()) != windows.end());
}

void TestScreenShareSession::openWindowsStayOutOfTheCaptureByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("leftOut");
    // The windows that may show what the students must not see, or stand over the share.
    for (const char *name : { "ChatDialog", "RosterDialog", "PushWebDialog", "ConfirmDialog",
                              "TeacherNotifyDialog", "TToast", "QToast", "ScreenSelectDialog",
                              "ChatTabWidget", "AudioPlayerDialog", "HandUpMenu" })
        QTest::newRow(name) << QString::fromLatin1(name) << true;
    // Everything else is shared as it shows; names are matched exactly.
    QTest::newRow("classroom window") << QStringLiteral("ClassRoomWidget") << false;
    QTest::newRow("speaker notes") << QStringLiteral("PPTNoteDialog") << false;
    QTest::newRow("chat in other case") << QStringLiteral("chatdialog") << false;
}

void TestScreenShareSession::openWindowsStayOutOfTheCaptureByName()
{
    QFETCH(QString, name);
    QFETCH(bool, leftOut);
    QVERIFY(RtcEngineManager::instance()->initEngine(1));
    auto *engine = qobject_cast<RtcEngineQv *>(RtcEngineManager::instance()->engine());
    QVERIFY(engine);
    ScreenLayer *layer = share(true);
    QVERIFY(layer);
    // The share's bar and chat entry hold their own hand-up menu and chat panel: those are
    // the ones shown.  Any other name gets a window of its own.
    std::unique_ptr<QWidget> made;
    QWidget *window = WindowsManager::findWidget(name);
    // Only a window made here is owned by the test; one that was found still belongs to the share
    // and must not be deleted.
    if (!window) {
        made = std::make_unique<QWidget>();
        made->setObjectName(name);
        made->setGeometry(40, 40, 120, 80);
        window = made.get();
    }
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Called once the window is exposed, so that the renewed list is built with it open.
    layer->updateExcludeWindows();
    const std::vector<WId> windows = EngineScreenCapture::fromJournal().excludedWindows;
    const bool excluded
        = std::find(windows.begin(), windows.end(), window->winId()) != windows.end();
    // Hidden before the check because a failing QCOMPARE returns at once, which would leave a
    // window of the share standing open.
    window->hide();
    QCOMPARE(excluded, leftOut);
}

namespace {

// Notes, for each toast shown, whether the share overlay still existed.
class ToastWatch : public QObject
{
public:
    // Both lists grow together, so a text's index also finds the matching entry in layerAlive.
    QStringList texts;
    QList<bool> layerAlive;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Installed on the application, the filter sees the events of every object, so it picks
        // out the show events of toasts. The layer is looked up at that very moment, as a later
        // look could not tell which came first.
        if (event->type() == QEvent::Show) {
            if (auto *toast = qobject_cast<TToast *>(watched)) {
                texts << toast->text();
                layerAlive << (WindowsManager::instance()->screenLayer() != nullptr);
            }
        }
        // Lets the event go on to the toast, which is shown as usual.
        return false;
    }
};

} // namespace

void TestScreenShareSession::capturerErrorEndsTheShareBeforeItsMessage()
{
    ScreenLayer *layer = share(true);
    QVERIFY(layer);
    auto *listener = layer->findChild<ScreenShareListener *>();
    QVERIFY(listener);
    ToastWatch watch;
    qApp->installEventFilter(&watch);
    // The error is reported directly to the share's listener, without making a capturer fail.
    listener->onCapturerError(1);
    QTRY_VERIFY(!WindowsManager::instance()->screenLayer());
    QTRY_VERIFY(watch.texts.contains(ScreenShareListener::errorText(1)));
    qApp->removeEventFilter(&watch);
    // Other toasts may have been noted as well, so the entry is found through the position of the
    // error's text.
    QCOMPARE(watch.layerAlive.at(watch.texts.indexOf(ScreenShareListener::errorText(1))), false);
    QCOMPARE(RoomcoreTesting::eventNames().count(QStringLiteral("ScreenSharingOff")), 1);
}

void TestScreenShareSession::engineCapturerIsTheSharesOwn()
{
    // On the parent company's engine, the engine captures the screen itself.
    QVERIFY(RtcEngineManager::instance()->initEngine(1));
    auto *engine = qobject_cast<RtcEngineQv *>(RtcEngineManager::instance()->engine());
    QVERIFY(engine);
    ScreenLayer *layer = share(true);
    QVERIFY(layer);
    // A QPointer turns null when its object is deleted, which lets the test see the capturer's end
    // below without touching freed memory.
    QPointer<DesktopCapturerQv> capturer
        = dynamic_cast<DesktopCapturerQv *>(ScreenLayerTesting::capturer(*layer));
    QVERIFY(capturer);
    QTRY_VERIFY(EngineScreenCapture::fromJournal().running);
    QCOMPARE(EngineScreenCapture::fromJournal().screenRect,
             QGuiApplication::primaryScreen()->geometry());
    // The overlay's bar stays out of the engine's picture; the overlay itself gets none.
    const std::vector<WId> excluded = EngineScreenCapture::fromJournal().excludedWindows;
    const WId bar = layer->findChild<ScreenTopBar *>()->winId();
    QVERIFY(std::find(excluded.begin(), excluded.end(), bar) != excluded.end());
    QVERIFY(!layer->captureFrame());
    // Named before the capture starts: its first picture already leaves them out.
    QStringList operations;
    for (const RoomJournal::Entry &entry : RoomcoreTesting::calls(QStringLiteral("RtcEngineBase")))
        operations << entry.operation;
    // indexOf gives the first occurrence, or -1 when there is none. The check for 0 or more is
    // needed because -1 would count as "before the start"; if the start itself is absent, the
    // comparison below fails.
    const int named = operations.indexOf(QStringLiteral("setScreenCaptureExcludeWindows"));
    QVERIFY(named >= 0);
    QVERIFY(named < operations.indexOf(QStringLiteral("startScreenCapture")));

    // The capturer ends with its share, and the next share gets one that works.
    WindowsManager::instance()->onStopShareScreen();
    // The capture must have stopped as soon as the call returns, while the capturer object may be
    // deleted a little later.
    QVERIFY(!EngineScreenCapture::fromJournal().running);
    QTRY_VERIFY(!capturer);
    layer = share(true);
    QVERIFY(layer);
    QVERIFY(dynamic_cast<DesktopCapturerQv *>(ScreenLayerTesting::capturer(*layer)));
    QTRY_VERIFY(EngineScreenCapture::fromJournal().running);
}

namespace {

// Notes each toast shown and whether the stage had been cleared by then.
class StageToastWatch : public QObject
{
public:
    // Entries with the same index in the two lists belong to the same toast.
    QStringList texts;
    QList<bool> stageClearedBefore;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *toast = qobject_cast<TToast *>(watched)) {
                texts << toast->text();
                // The journal is asked while the toast is being shown, so the answer tells the
                // order of the two; the test must clear the journal beforehand.
                stageClearedBefore << RoomcoreTesting::wasCalled(
                    QStringLiteral("StageManager"), QStringLiteral("allUserStageDown"));
            }
        }
        return false;
    }
};

} // namespace

void TestScreenShareSession::stageToastsComeBeforeTheStageIsCleared()
{
    const QString secondCamera = QStringLiteral("1daa55f0-96db-2375-f01f-d96e11fb8959");
    StageManager *stage = StageManager::instance();
    stage->userStageUp(secondCamera, QRect(0, 0, 320, 180), 0);
    stage->userStageUp(QStringLiteral("s1"), QRect(320, 0, 320, 180), 0);
    // Both users must really be up before the share opens, since the notices are about clearing a
    // stage that has someone on it.
    QTRY_VERIFY(stage->isUserStageUp(secondCamera) && stage->isUserStageUp(QStringLiteral("s1")));
    // Drops the calls made while filling the stage, so that an allUserStageDown found later comes
    // from the share.
    RoomcoreTesting::clearJournal();

    StageToastWatch watch;
    qApp->installEventFilter(&watch);
    ScreenLayer *layer = share(true);
    // Removed before the checks, which may leave the function early.
    qApp->removeEventFilter(&watch);
    QVERIFY(layer);
    // Both notices first, the second camera's before the stage's; the share goes on.
    QCOMPARE(watch.texts,
             (QStringList { QStringLiteral("start screen share and close second camera"),
                            QStringLiteral("start screen share and all user stage down") }));
    QCOMPARE(watch.stageClearedBefore, (QList<bool> { false, false }));
    QVERIFY(RoomcoreTesting::wasCalled(QStringLiteral("StageManager"),
                                       QStringLiteral("allUserStageDown")));
    QTRY_VERIFY(!stage->hasUserStageUp());
}

void TestScreenShareSession::strokeOnTheShareReachesTheStudentsView()
{
    // The student's board: it shows the shared screen while the room says so.
    ScreenShareWidget studentView;
    // A quarter of the recording's 1920 x 1080 in each direction, so 16 pixels of the picture
    // share one here. That is why a count of 20 is enough in this view, against 200 in the
    // overlay's own picture.
    studentView.resize(480, 270);
    bool sharing = false;
    // Connected before the share opens, so the change of mode can't be missed. With the view as
    // context, the connection ends when the view does.
    connect(RoomStatusManager::instance(), &RoomStatusManager::onStatusChanged, &studentView,
            [&studentView, &sharing](const RoomStatusProtocolParser &status) {
                sharing = status.mode() == 1;
                if (sharing)
                    studentView.startRender();
                else
                    studentView.stopRender();
            });
    studentView.show();
    QVERIFY(QTest::qWaitForWindowExposed(&studentView));

    ScreenLayer *layer = share(true);
    QVERIFY(layer);
    // The room's screen-share mode came back through the channel.
    QTRY_VERIFY_WITH_TIMEOUT(sharing, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!ShareOverlay::captureImage(layer).isNull(), 20000);
    // No pen colour before the strokes, so what is counted afterwards comes from the drawing and
    // not from the desktop behind it.
    QCOMPARE(pixelsNear(ShareOverlay::captureImage(layer), kPen), 0);

    // The share starts in mouse mode, where the canvas lets the mouse through, so the pen has to
    // be chosen before drawing.
    barButton(layer, "radio_pen")->click();
    ShareCanvasTest::drawStroke(ShareOverlay::canvas(layer)->viewport(), QPoint(200, 200));
    ShareCanvasTest::drawStroke(ShareOverlay::canvas(layer)->viewport(), QPoint(220, 260));
    QTRY_VERIFY_WITH_TIMEOUT(pixelsNear(ShareOverlay::captureImage(layer), kPen) > 200, 20000);

    // The class recording composes the shared screen with the drawing and hands it to
    // the engine's recording stream, which the students receive as the teacher's video.
    QTRY_VERIFY_WITH_TIMEOUT(pixelsNear(studentView.grab().toImage(), kPen) > 20, 20000);
    const auto delivered = DeliverTask::instance()->latestFrame(rtc::FenzChannelRecord);
    QVERIFY(delivered);
    QCOMPARE(QSize(delivered->width, delivered->height), QSize(1920, 1080));

    barButton(layer, "btn_close")->click();
    QTRY_VERIFY(!sharing);
    // Can be checked without waiting: the slot that sets sharing to false also calls stopRender()
    // before it returns.
    QVERIFY(
        studentView.findChild<QWidget *>(QStringLiteral("screenshare_placeholder"))->isVisible());
}

// The test class is declared in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TestScreenShareSession)
#include "tst_screensharesession.moc"
