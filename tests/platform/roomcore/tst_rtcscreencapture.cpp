// The screen capture of the engine of type 1: what its calls ask for is read from the
// screen source the program hands down, and reaches the engine's second stream (which the
// teacher's recording composes and the share line sends) until the capture stops.

#include "roomcore/roomcoretesting.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtcengineqv.h"
#include "roomcore/rtceventlistener.h"
#include "roomcore/rtcscreencapture.h"
#include "roomcore/rtcscreensource.h"
#include "roomcore/rtctypes.h"
#include "roomcore/rtcvideoprocessor.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Drives a type 1 engine with a fake screen source and checks both ends: the regions and windows
// the source is asked for, and the pictures and statuses that come out. A start makes the engine
// grab from the fake, whose flat picture arrives at the minor camera processor, while the outcome
// is signalled by the listener. Fixture and engine share the fake, so a test sets its flags before
// a start and reads its notes afterwards. Source and engine are made anew before each test, and
// the engine is released after it.
constexpr QRgb kScreenColour = 0xFF2468AC;

// Two screens side by side, the primary on the left; each grab answers a flat picture of
// the region's size and notes what it was asked.
class FakeScreens : public RtcScreenSource
{
public:
    QVector<QRect> screens() const override { return screenList; }
    bool begin() override
    {
        // Counted before the answer, so a begin that is refused is counted too; failureIsSaid()
        // allows for that.
        ++begun;
        return canBegin;
    }
    void end() override { ++ended; }
    QImage grab(const QRect &region, const std::vector<WId> &windows) override
    {
        // Noted before the readable check, so a grab that fails still leaves its region here.
        regions.append(region);
        // Holds the list of the latest grab only, which lets leavesTheNamedWindowsOut() see a
        // change made while the capture runs.
        excluded = windows;
        if (!readable)
            return QImage();
        QImage picture(region.size(), QImage::Format_RGB32);
        // The colour has full alpha because pixel() of an RGB32 image reports alpha 255; with
        // another alpha the comparisons would never match.
        picture.fill(kScreenColour);
        return picture;
    }

    // The second screen starts at x = 1920, so a rectangle relative to it and the same one in
    // desktop coordinates differ, and a forgotten offset shows.
    QVector<QRect> screenList { QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024) };
    bool canBegin = true;
    bool readable = true;
    int begun = 0;
    int ended = 0;
    QVector<QRect> regions;
    std::vector<WId> excluded;
};

// Gives the first argument of each emission in order. Tests compare the whole list, so a repeated
// or additional status counts as a difference.
QList<int> statuses(const QSignalSpy &spy)
{
    QList<int> result;
    for (const QList<QVariant> &args : spy)
        result.append(args.at(0).toInt());
    return result;
}

QImage latest(const std::shared_ptr<RtcVideoProcessor> &processor)
{
    // The buffer object stays alive until the returned image has been built from it. Before the
    // first picture the result is a null image.
    RtcVideoProcessor::AutoLockBuffer buffer = processor->getAutoLockBuffer();
    return buffer.image ? *buffer.image : QImage();
}

} // namespace

class TstRtcScreenCapture : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Roomcore::registerRtcMetaTypes(); }
    void init()
    {
        RoomcoreTesting::resetRoom();
        RoomcoreTesting::setRtcStateDelayMs(5);
        m_screens = std::make_shared<FakeScreens>();
        // The source is in place before the engine is made, so each test can start a capture
        // straight away.
        RtcEngineManager::instance()->setScreenSource(m_screens);
        QVERIFY(RtcEngineManager::instance()->initEngine(1));
        m_engine = qobject_cast<RtcEngineQv *>(RtcEngineManager::instance()->engine());
        // The cast gives null if type 1 produced another engine class; a failure here keeps the
        // test function from running.
        QVERIFY(m_engine);
    }
    void cleanup()
    {
        RtcEngineManager::instance()->releaseEngine();
        m_engine = nullptr;
    }

    void capturesWhatTheCallNames_data()
    {
        QTest::addColumn<bool>("isWindow");
        QTest::addColumn<QRect>("screenRect");
        QTest::addColumn<QRect>("windowRect");
        QTest::addColumn<QRect>("region");
        const QRect primary(0, 0, 1920, 1080);
        const QRect secondary(1920, 0, 1280, 1024);
        QTest::newRow("the primary screen") << false << primary << primary << primary;
        QTest::newRow("the secondary screen") << false << secondary << secondary << secondary;
        // A null screen rectangle falls back to the first screen of the list, the one at 0,0.
        QTest::newRow("no screen named: the primary") << false << QRect() << QRect() << primary;
        QTest::newRow("a window on the primary screen")
            << true << primary << QRect(100, 50, 400, 300) << QRect(100, 50, 400, 300);
        // The window is given relative to its screen: x = 10 on a screen starting at 1920 becomes
        // 1930, and y stays 20 because both screens start at the top.
        QTest::newRow("a window on the secondary screen")
            << true << secondary << QRect(10, 20, 300, 200) << QRect(1930, 20, 300, 200);
        // Rows 900 to 1199 are asked for but the screen ends after row 1079, so 1080 - 900 = 180
        // rows remain; the width is untouched.
        QTest::newRow("a window partly below the screens")
            << true << primary << QRect(100, 900, 400, 300) << QRect(100, 900, 400, 180);
    }

    void capturesWhatTheCallNames()
    {
        QFETCH(bool, isWindow);
        QFETCH(QRect, screenRect);
        QFETCH(QRect, windowRect);
        QFETCH(QRect, region);
        QSignalSpy status(RtcEngineManager::instance()->listener(),
                          &RtcEventListener::sigScreenCaptureStatus);
        const auto stream = m_engine->getMinorCameraProcessor();
        m_engine->startScreenCapture(isWindow, screenRect, windowRect);
        QTRY_COMPARE(statuses(status), QList<int>({ rtc::ScreenCaptureStarted }));
        QVERIFY(!m_screens->regions.isEmpty());
        // The first region is the one the start call asked for; the timer may have added more by
        // now.
        QCOMPARE(m_screens->regions.first(), region);
        const QImage picture = latest(stream);
        QCOMPARE(picture.size(), region.size());
        // The picture is flat, so its centre pixel is enough to tell that it came from the fake
        // source.
        QCOMPARE(picture.pixel(region.width() / 2, region.height() / 2), kScreenColour);
        // It goes on capturing.
        const quint64 frames = stream->frameCount();
        QTRY_VERIFY(stream->frameCount() >= frames + 2);
    }

    void followsTheWindowAndItsScreen()
    {
        m_engine->startScreenCapture(true, QRect(0, 0, 1920, 1080), QRect(100, 50, 400, 300));
        // Clears the notes first, so the region returned was grabbed after the call under test.
        // After two seconds without a grab it gives a null rectangle, which equals none of the
        // expected ones.
        const auto nextRegion = [this] {
            m_screens->regions.clear();
            return QTest::qWaitFor([this] { return !m_screens->regions.isEmpty(); }, 2000)
                ? m_screens->regions.first()
                : QRect();
        };
        m_engine->updateScreenCaptureRegion(QRect(300, 200, 640, 360));
        QCOMPARE(nextRegion(), QRect(300, 200, 640, 360));
        // To the other screen: the rectangle is relative to that screen.
        m_engine->switchScreenCaptureScreen(true, QRect(40, 30, 640, 360));
        QCOMPARE(nextRegion(), QRect(1960, 30, 640, 360));
        // An update after the switch is still relative to the second screen: 50 + 1920 = 1970.
        m_engine->updateScreenCaptureRegion(QRect(50, 60, 640, 360));
        QCOMPARE(nextRegion(), QRect(1970, 60, 640, 360));
        // With false the capture is back on the primary screen, whose origin is 0,0, so the
        // rectangle is used as given.
        m_engine->switchScreenCaptureScreen(false, QRect(5, 6, 640, 360));
        QCOMPARE(nextRegion(), QRect(5, 6, 640, 360));
    }

    void leavesTheNamedWindowsOut()
    {
        m_engine->setScreenCaptureExcludeWindows({ WId(0x400001), WId(0x400007) });
        m_engine->startScreenCapture(false, QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080));
        // Compared without waiting: the first grab has to happen inside the start call and already
        // carry the list set before it.
        QCOMPARE(m_screens->excluded, std::vector<WId>({ WId(0x400001), WId(0x400007) }));
        m_engine->setScreenCaptureExcludeWindows({ WId(0x500002) });
        // A list changed during the capture must reach a later grab without a restart, hence the
        // wait.
        QTRY_COMPARE(m_screens->excluded, std::vector<WId>({ WId(0x500002) }));
    }

    void endsWithItsStop()
    {
        QSignalSpy status(RtcEngineManager::instance()->listener(),
                          &RtcEventListener::sigScreenCaptureStatus);
        const auto stream = m_engine->getMinorCameraProcessor();
        m_engine->startScreenCapture(false, QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080));
        // Two frames prove that the capture was repeating, so the standstill checked below means
        // something.
        QTRY_VERIFY(stream->frameCount() >= 2);
        m_engine->stopScreenCapture();
        m_engine->stopScreenCapture(); // a second stop says nothing more
        QTRY_COMPARE(statuses(status),
                     QList<int>({ rtc::ScreenCaptureStarted, rtc::ScreenCaptureStopped }));
        // Two stops were called, yet begin and end must stay paired one to one.
        QCOMPARE(m_screens->begun, 1);
        QCOMPARE(m_screens->ended, 1);
        const quint64 frames = stream->frameCount();
        // Five intervals leave time for a grab that was wrongly left scheduled to show up as a new
        // frame.
        QTest::qWait(5 * RtcScreenCapture::kIntervalMs);
        QCOMPARE(stream->frameCount(), frames);
    }

    void failureIsSaid_data()
    {
        QTest::addColumn<bool>("haveSource");
        QTest::addColumn<bool>("canBegin");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QRect>("windowRect");
        QTest::newRow("no screen source") << false << true << true << QRect(10, 10, 200, 100);
        QTest::newRow("the source cannot begin")
            << true << false << true << QRect(10, 10, 200, 100);
        QTest::newRow("nothing can be read") << true << true << false << QRect(10, 10, 200, 100);
        // The source is willing and readable here, so the failure can come only from the rectangle
        // having no area.
        QTest::newRow("an empty window") << true << true << true << QRect(10, 10, 0, 0);
        // The point 5000,3000 lies beyond both screens, so cutting the window to them leaves
        // nothing.
        QTest::newRow("a window off every screen")
            << true << true << true << QRect(5000, 3000, 200, 100);
    }

    void failureIsSaid()
    {
        QFETCH(bool, haveSource);
        QFETCH(bool, canBegin);
        QFETCH(bool, readable);
        QFETCH(QRect, windowRect);
        // Takes back the source that init() set; the fixture's own pointer keeps the fake alive,
        // so its counters can still be read.
        if (!haveSource)
            RtcEngineManager::instance()->setScreenSource(nullptr);
        m_screens->canBegin = canBegin;
        m_screens->readable = readable;
        QSignalSpy status(RtcEngineManager::instance()->listener(),
                          &RtcEventListener::sigScreenCaptureStatus);
        const auto stream = m_engine->getMinorCameraProcessor();
        m_engine->startScreenCapture(true, QRect(0, 0, 1920, 1080), windowRect);
        QTRY_COMPARE(statuses(status), QList<int>({ rtc::ScreenCaptureFailed }));
        // A refused begin must not be followed by an end, so 0 is expected although begun is 1.
        // Otherwise the counts must match, whether or not the engine began the source before it
        // found the rectangle unusable.
        QCOMPARE(stream->frameCount(), quint64(0));
        // Whatever the source began is ended, once; the stop that follows says nothing.
        QCOMPARE(m_screens->ended, canBegin && haveSource ? m_screens->begun : 0);
        m_engine->stopScreenCapture();
        QTest::qWait(5 * RtcScreenCapture::kIntervalMs);
        QCOMPARE(statuses(status), QList<int>({ rtc::ScreenCaptureFailed }));
        QCOMPARE(stream->frameCount(), quint64(0));
    }

    void theScreenTakesTheSecondCamerasPlace()
    {
        // The second camera's pattern is on; while the capture runs the stream carries
        // the screen alone, and the pattern comes back after it.
        const auto stream = m_engine->getMinorCameraProcessor();
        m_engine->enableMinorVideo(true);
        QTRY_VERIFY(stream->frameCount() >= 1);
        int screenFrames = 0;
        int otherFrames = 0;
        // Sorts each frame by its centre pixel. With the test object as context the lambda runs on
        // the test's thread, while QTest::qWait() processes events.
        connect(stream.get(), &RtcVideoProcessor::sigVideoFrame, this, [&] {
            const QImage picture = latest(stream);
            if (picture.pixel(picture.width() / 2, picture.height() / 2) == kScreenColour)
                ++screenFrames;
            else
                ++otherFrames;
        });
        m_engine->startScreenCapture(false, QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080));
        // A pattern frame already on its way may still land.
        QTest::qWait(200);
        // Counting starts afresh once the changeover has settled, so earlier pattern frames do not
        // spoil the zero expected below.
        otherFrames = 0;
        screenFrames = 0;
        QTest::qWait(1000);
        QVERIFY(screenFrames >= 5);
        QCOMPARE(otherFrames, 0);
        m_engine->stopScreenCapture();
        // The second camera was never switched off, so its pattern must return without another
        // enable call.
        QTRY_VERIFY(otherFrames >= 2);
    }

private:
    std::shared_ptr<FakeScreens> m_screens;
    // Borrowed from the engine manager, not owned; cleanup() clears it when the engine is
    // released.
    RtcEngineQv *m_engine = nullptr;
};

// Runs without a GUI application, which is enough because the screens are faked and QImage needs
// none.
QTEST_GUILESS_MAIN(TstRtcScreenCapture)
#include "tst_rtcscreencapture.moc"
