// The display stays awake while the teacher shares his screen: on a private X server whose
// screen saver comes on after 1 s without input, the saver stays off through a share and
// comes on again after it.  Watched from a link of its own to the server, as another
// program (the desktop's) sees it.

#include "app/Util/windowsmanager.h"

#include "app/Util/fakescreenlayer.h"

#include <QTest>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace {

// Past the saver's 1 s with some to spare: the server's timer runs on its own clock.
const int kPastTheSaverMs = 2500;

class ScreenSaverWatch
{
public:
    ScreenSaverWatch()
        : m_display(XOpenDisplay(nullptr))
    { }
    ~ScreenSaverWatch()
    {
        if (m_display) {
            XSetScreenSaver(m_display, 0, 0, DontPreferBlanking, AllowExposures);
            XCloseDisplay(m_display);
        }
    }
    ScreenSaverWatch(const ScreenSaverWatch &) = delete;
    ScreenSaverWatch &operator=(const ScreenSaverWatch &) = delete;

    bool isOpen() const { return m_display; }
    // The saver comes on after a second without input; it is off now.
    void startShortSaver()
    {
        XSetScreenSaver(m_display, 1, 0, DontPreferBlanking, AllowExposures);
        XForceScreenSaver(m_display, ScreenSaverReset);
        XSync(m_display, False);
    }
    bool isSaverOn() const
    {
        XScreenSaverInfo *info = XScreenSaverAllocInfo();
        XScreenSaverQueryInfo(m_display, DefaultRootWindow(m_display), info);
        const bool on = info->state == ScreenSaverOn;
        XFree(info);
        return on;
    }

private:
    Display *m_display = nullptr;
};

} // namespace

class TstScreenKeepAwake : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void theSaverStaysOffWhileSharing_data();
    void theSaverStaysOffWhileSharing();

private:
    QStringList m_layerCalls;
};

void TstScreenKeepAwake::initTestCase()
{
    WindowsManager::instance()->setScreenLayerFactory(
        [this]() -> IScreenLayer * { return new FakeScreenLayer(&m_layerCalls); });
}

void TstScreenKeepAwake::cleanup()
{
    WindowsManager::instance()->onStopShareScreen();
}

void TstScreenKeepAwake::theSaverStaysOffWhileSharing_data()
{
    QTest::addColumn<int>("end"); // 0: the share stops, 1: the class ends
    QTest::newRow("the share stops") << 0;
    QTest::newRow("the class ends during the share") << 1;
}

void TstScreenKeepAwake::theSaverStaysOffWhileSharing()
{
    QFETCH(int, end);
    ScreenSaverWatch watch;
    QVERIFY(watch.isOpen());
    // The server's saver works here: without a share it comes on.
    watch.startShortSaver();
    QTRY_VERIFY_WITH_TIMEOUT(watch.isSaverOn(), 10000);

    watch.startShortSaver();
    WindowsManager::instance()->onShareScreen();
    QTest::qWait(kPastTheSaverMs);
    QVERIFY2(!watch.isSaverOn(), "the screen saver came on during the share");

    // Held twice (a share started again) is released at once all the same.
    WindowsManager::instance()->onShareScreen();
    if (end == 0)
        WindowsManager::instance()->onStopShareScreen();
    else
        WindowsManager::instance()->closeClassWindows();
    QTRY_VERIFY_WITH_TIMEOUT(watch.isSaverOn(), 10000);
}

QTEST_MAIN(TstScreenKeepAwake)
#include "tst_screenkeepawake.moc"
