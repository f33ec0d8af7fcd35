/*
 * Checks the capturer that leaves the picture taking to the engine, by comparing the engine calls
 * written to a journal with what a RecordingListener hears. A test selects a screen or window,
 * changes it, and then looks at both sides: the arguments the engine got, and the targets, errors
 * and end told to the listener. Window changes and errors arrive through the event loop, so they
 * are waited for with QTRY macros. The set-up before each test needs the engine to exist before
 * the capturer starts.
 */
#include "Forms/ScreenShare/desktopcapturerqv.h"

#include "capturetestsupport.h"
#include "roomcore/enginescreencapture.h"
#include "roomcore/roomcoretesting.h"
#include "Forms/ScreenShare/x11screensource.h"
#include "Forms/ScreenShare/x11windows.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtcengineqv.h"
#include "roomcore/rtcscreensource.h"
#include "app/Util/systeminfo.h"
#include "paths/testpaths.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>

#include <memory>

// Runs on an X server with two screens (both heads start at the origin, so a window's
// centre always lies on the first; crossing screens is covered by the geometry test).
class TestDesktopCapturerQv : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void screenShareSendsTheScreensRectangles_data();
    void screenShareSendsTheScreensRectangles();
    void movingTheWindowUpdatesTheRegion();
    void anotherProgramsWindowIsFollowed();
    void hiddenWindowEndsTheCaptureOnce();
    void everyExcludedWindowGoesToTheEngine();
    void captureTheEngineCannotMakeEndsTheShareOnce_data();
    void captureTheEngineCannotMakeEndsTheShareOnce();

private:
    RtcEngineQv *engine() const
    {
        return qobject_cast<RtcEngineQv *>(RtcEngineManager::instance()->engine());
    }
    // The recorded engine calls of one operation since init() cleared the journal, so their number
    // shows whether a call was repeated.
    QVector<RoomJournal::Entry> calls(const char *operation) const
    {
        return RoomcoreTesting::calls(QStringLiteral("RtcEngineBase"),
                                      QString::fromLatin1(operation));
    }

    // Declared before the capturer that reports to it, so that it is also destroyed after it.
    std::unique_ptr<RecordingListener> m_listener;
    std::unique_ptr<DesktopCapturerQv> m_capturer;
    std::unique_ptr<QWidget> m_window;
};

namespace {

// A screen that shows, but whose pictures cannot be read.
class UnreadableScreen : public RtcScreenSource
{
public:
    // With false the capture fails at begin(); with true it begins, and the failure comes from the
    // null image that grab() returns.
    explicit UnreadableScreen(bool begins)
        : m_begins(begins)
    { }
    QVector<QRect> screens() const override { return { QRect(0, 0, 800, 600) }; }
    bool begin() override { return m_begins; }
    void end() override { }
    QImage grab(const QRect &, const std::vector<WId> &) override { return QImage(); }

private:
    bool m_begins;
};

} // namespace

void TestDesktopCapturerQv::init()
{
    // The program hands the engine its screen reader at start-up.
    RtcEngineManager::instance()->setScreenSource(std::make_shared<X11ScreenSource>());
    QVERIFY(RtcEngineManager::instance()->initEngine(1));
    QVERIFY(engine());
    RoomcoreTesting::setRecording(true);
    // Cleared after the engine is set up, so that the tests count the calls of the capturer alone.
    RoomcoreTesting::clearJournal();
    m_listener.reset(new RecordingListener);
    m_capturer.reset(new DesktopCapturerQv);
    m_capturer->start(m_listener.get());
}

// The capturer goes first because it was started with a raw pointer to the listener and may still
// be following the window. The engine is released last, and the next init() sets one up again.
void TestDesktopCapturerQv::cleanup()
{
    m_capturer.reset();
    m_listener.reset();
    m_window.reset();
    RtcEngineManager::instance()->releaseEngine();
}

void TestDesktopCapturerQv::screenShareSendsTheScreensRectangles_data()
{
    QTest::addColumn<int>("screenIndex");
    QTest::newRow("primary") << 0;
    QTest::newRow("secondary") << 1;
}

void TestDesktopCapturerQv::screenShareSendsTheScreensRectangles()
{
    QFETCH(int, screenIndex);
    QScreen *screen = QGuiApplication::screens().at(screenIndex);
    m_capturer->selectTarget(true, 0, screen);
    const QRect geometry = screen->geometry();
    const auto started = calls("startScreenCapture");
    QCOMPARE(started.size(), 1);
    // The arguments are whether a window is shared, the rectangle of the screen, and the region to
    // send. For a whole screen the last two are equal; for a window the region is the window's own
    // rectangle.
    QCOMPARE(started.first().args, QVariantList({ false, geometry, geometry }));
    QCOMPARE(m_listener->targets, QVector<QRect>({ geometry }));
    QCOMPARE(m_listener->started, 1);
    // The pictures go through the engine, so the capturer itself has none to hand out, even while
    // the share runs.
    QVERIFY(m_capturer->capture() == nullptr);

    m_capturer->stop();
    QCOMPARE(calls("stopScreenCapture").size(), 1);
    QCOMPARE(m_listener->ended, 1);
}

void TestDesktopCapturerQv::movingTheWindowUpdatesTheRegion()
{
    m_window.reset(colourWindow(Qt::blue, QRect(100, 120, 320, 240)));
    m_capturer->selectTarget(false, m_window->winId(), nullptr);
    const QRect primary = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(calls("startScreenCapture").first().args,
             QVariantList({ true, primary, QRect(100, 120, 320, 240) }));

    m_window->move(300, 200);
    // The move is noticed through the event loop, hence the wait. Waiting for the first update
    // before moving again keeps the two moves from being merged into one.
    QTRY_COMPARE(calls("updateScreenCaptureRegion").size(), 1);
    QCOMPARE(calls("updateScreenCaptureRegion").first().args,
             QVariantList({ QRect(300, 200, 320, 240) }));
    QCOMPARE(m_listener->targets.last(), QRect(300, 200, 320, 240));
    m_window->move(500, 260);
    QTRY_COMPARE(calls("updateScreenCaptureRegion").size(), 2);
    QCOMPARE(EngineScreenCapture::fromJournal().windowRect, QRect(500, 260, 320, 240));
    // Both places lie on the first screen, so new regions are enough and the engine is not told to
    // change screens.
    QVERIFY(calls("switchScreenCaptureScreen").isEmpty());
}

void TestDesktopCapturerQv::anotherProgramsWindowIsFollowed()
{
    QProcess helper;
    // The last part of the argument is x, y, width and height: 60,80,300,200 is the rectangle
    // expected as the target below.
    helper.start(TestPaths::builtPath("SHARE_WINDOW_HELPER_PATH"),
                 { QStringLiteral("Foreign:#ff0000:60,80,300,200") });
    QVERIFY(helper.waitForStarted(10000));
    QByteArray output;
    // The output is gathered over several reads, since the word may arrive in pieces.
    QTRY_VERIFY_WITH_TIMEOUT((output += helper.readAllStandardOutput()).contains("ready"), 20000);
    const QVector<CaptureSourceInfo> windows = getCaptureWindowList();
    QCOMPARE(windows.size(), 1);

    m_capturer->selectTarget(false, windows.first().window, nullptr);
    QCOMPARE(m_listener->targets, QVector<QRect>({ QRect(60, 80, 300, 200) }));
    // The other program is slow to answer on a loaded machine: its move is waited for as
    // long as its start.
    helper.write("move 250 150 Foreign\n");
    // The emptiness test comes first because last() must not be called on an empty list. The last
    // update is compared, not the number of them, as another program's move may be reported in
    // steps.
    QTRY_VERIFY_WITH_TIMEOUT(!calls("updateScreenCaptureRegion").isEmpty()
                                 && calls("updateScreenCaptureRegion").last().args
                                     == QVariantList({ QRect(250, 150, 300, 200) }),
                             20000);

    helper.write("hide Foreign\n");
    // Hiding a window gives error 1, for another program's window as for one of our own.
    QTRY_COMPARE_WITH_TIMEOUT(m_listener->errors, QVector<int>({ 1 }), 20000);
    QVERIFY(!EngineScreenCapture::fromJournal().running);
    helper.closeWriteChannel();
    QVERIFY(helper.waitForFinished(10000));
}

void TestDesktopCapturerQv::hiddenWindowEndsTheCaptureOnce()
{
    m_window.reset(colourWindow(Qt::blue, QRect(100, 120, 320, 240)));
    m_capturer->selectTarget(false, m_window->winId(), nullptr);
    QVERIFY(EngineScreenCapture::fromJournal().running);

    m_window->hide();
    QTRY_COMPARE(m_listener->errors, QVector<int>({ 1 }));
    QVERIFY(!EngineScreenCapture::fromJournal().running);
    // The capturer has already stopped the engine by itself, before anyone calls stop().
    QCOMPARE(calls("stopScreenCapture").size(), 1);
    // The capturer has ended: the window coming back, moving and going again is not heard.
    m_window->show();
    // Waiting for the X server to show the window makes sure that the move and the hiding that
    // follow are real changes the capturer could have heard.
    QTRY_VERIFY(X11Windows::isShown(m_window->winId()));
    m_window->move(50, 50);
    m_window->hide();
    QTRY_VERIFY(!X11Windows::isShown(m_window->winId()));
    // Delivers whatever is still queued, so that a second error would be seen by the check below.
    QCoreApplication::processEvents();
    QCOMPARE(m_listener->errors, QVector<int>({ 1 }));
    QVERIFY(calls("updateScreenCaptureRegion").isEmpty());

    // The overlay ends the share: the engine is not stopped twice, the end is told once.
    m_capturer->stop();
    m_capturer->stop();
    QCOMPARE(calls("stopScreenCapture").size(), 1);
    QCOMPARE(m_listener->ended, 1);
}

void TestDesktopCapturerQv::everyExcludedWindowGoesToTheEngine()
{
    std::vector<WId> windows;
    // Fourteen made-up ids, 1001 to 1014, which is more than the ten that DesktopCapturerWin
    // leaves out. The engine must get the whole list in the same order.
    for (int i = 1; i <= 14; ++i)
        windows.push_back(WId(1000 + i));
    m_capturer->setExcludeWindows(windows);
    QCOMPARE(EngineScreenCapture::fromJournal().excludedWindows, windows);
}

void TestDesktopCapturerQv::captureTheEngineCannotMakeEndsTheShareOnce_data()
{
    QTest::addColumn<bool>("begins");
    QTest::newRow("screen cannot be opened") << false;
    QTest::newRow("first picture cannot be read") << true;
}

void TestDesktopCapturerQv::captureTheEngineCannotMakeEndsTheShareOnce()
{
    QFETCH(bool, begins);
    // Replaces the reader set in init(), and has to do so before the target is selected, since
    // that starts the capture.
    RtcEngineManager::instance()->setScreenSource(std::make_shared<UnreadableScreen>(begins));
    m_capturer->selectTarget(true, 0, nullptr);
    // The start is told even though the capture is going to fail; error 2 follows later, from the
    // event loop.
    QCOMPARE(m_listener->started, 1);
    // The teacher is told and his share ends, rather than sharing nothing unawares.
    QTRY_COMPARE(m_listener->errors, QVector<int>({ 2 }));
    QVERIFY(!EngineScreenCapture::fromJournal().running);

    // After the failure the share is still closed with stop(), and that must tell the end once
    // without bringing the error again.
    m_capturer->stop();
    QCOMPARE(m_listener->ended, 1);
    QCoreApplication::processEvents();
    QCOMPARE(m_listener->errors, QVector<int>({ 2 }));
}

QTEST_MAIN(TestDesktopCapturerQv)
#include "tst_desktopcapturerqv.moc"
