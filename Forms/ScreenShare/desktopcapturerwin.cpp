/*
 * Copies the target into a frame whenever capture() is called; the caller sets the pace.
 * selectTarget() readies the copier, checks the target through refresh() and sets the watch, and
 * capture() then works out the target's place anew on each call. Screen signals lead back to
 * refresh(), while window signals only tell the listener the new area. A lost target goes through
 * fail(), and capturing stays blocked until start() or selectTarget() clears m_failed. The object
 * outlives single shares: stop() resets the target but keeps the frames, the listener and the
 * excluded windows.
 */
#include "Forms/ScreenShare/desktopcapturerwin.h"

#include "Forms/ScreenShare/basicdesktopframe.h"
#include "Forms/ScreenShare/capturegeometry.h"
#include "Forms/ScreenShare/desktoplistener.h"
#include "Forms/ScreenShare/x11regioncapture.h"
#include "Forms/ScreenShare/x11windows.h"
#include "Forms/ScreenShare/x11windowwatch.h"
#include "app/Util/systeminfo.h"
#include "roomcore/localsetting.h"

#include <QGuiApplication>
#include <QMetaObject>

#include <glog/logging.h>

namespace {

int primaryScreenWidth()
{
    QScreen *primary = QGuiApplication::primaryScreen();
    return primary ? primary->geometry().width() : 0;
}

// A window 2500 wide on a primary screen 1920 wide is captured for its left 1920 pixels. Without a
// primary screen the limit is 0, which cutToWidth() takes as no limit.
QRect windowTarget(WId window)
{
    return CaptureGeometry::cutToWidth(X11Windows::windowRect(window), primaryScreenWidth());
}

} // namespace

DesktopCapturerWin *DesktopCapturerWin::instance()
{
    static DesktopCapturerWin capturer;
    return &capturer;
}

DesktopCapturerWin::DesktopCapturerWin()
    : m_copier(new X11RegionCapture)
    , m_watch(new X11WindowWatch)
{
    // This class is no QObject, so the watch serves as context for the connections; deleting it
    // cuts them all.
    QObject::connect(m_watch.data(), &X11WindowWatch::sigChanged, m_watch.data(),
                     [this](WId window) { onWindowChanged(window); });
    // Without a QGuiApplication at this point no screen is followed and the watch gets no parent.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QObject::connect(app, &QGuiApplication::screenAdded, m_watch.data(),
                         [this](QScreen *screen) {
                             followScreen(screen);
                             onDisplayChanged();
                         });
        QObject::connect(app, &QGuiApplication::screenRemoved, m_watch.data(),
                         [this] { onDisplayChanged(); });
        for (QScreen *screen : QGuiApplication::screens())
            followScreen(screen);
        // The watch goes with the application, whose connection it uses.
        m_watch->setParent(app);
    }
}

DesktopCapturerWin::~DesktopCapturerWin()
{
    // Already null if the application has deleted the watch as its child, so it is not deleted
    // twice.
    delete m_watch.data();
}

void DesktopCapturerWin::start(DesktopListener *listener)
{
    if (!m_targetScreen)
        m_targetScreen = QGuiApplication::primaryScreen();
    m_listener = listener;
    m_failed = false;
}

void DesktopCapturerWin::stop()
{
    // The idle state is a screen target without a screen: onDisplayChanged() ignores it, while
    // capture() takes it for a lost screen and fails with 0.
    m_isScreen = true;
    m_targetWindow = 0;
    m_targetScreen = nullptr;
    if (m_watch)
        m_watch->watch(0);
    m_copier->end();
}

void DesktopCapturerWin::selectTarget(bool isScreen, WId window, QScreen *screen)
{
    m_isScreen = isScreen;
    m_targetWindow = isScreen ? 0 : window;
    m_targetScreen = screen ? screen : QGuiApplication::primaryScreen();
    m_failed = false;
    // Begun before refresh(), whose failure runs stop() and so ends the copier again.
    m_copier->begin(LocalSetting::instance()->isGdiScreenShare());
    if (!isScreen)
        X11Windows::raise(window);
    refresh();
    if (m_watch)
        m_watch->watch(isScreen ? 0 : window);
}

void DesktopCapturerWin::refresh()
{
    LOG(INFO) << "DesktopCapturerWin refresh";
    QRect target;
    if (m_isScreen) {
        if (!m_targetScreen)
            return;
        bool known = QGuiApplication::screens().contains(m_targetScreen.data());
        bool monitored = false;
        // The screen must be in Qt's list and its name among the monitors; if either is missing it
        // counts as gone. The loop runs on after a match so that each monitor is logged.
        for (const MonitorInfo &monitor : getMonitorList()) {
            LOG(INFO) << "DesktopCapturerWin Desktop name:" << monitor.name.toStdString();
            monitored = monitored || monitor.name == m_targetScreen->name();
        }
        if (!known || !monitored) {
            LOG(WARNING) << "DesktopCapturerWin Desktop is not existed";
            m_targetScreen = nullptr;
            fail(0);
            return;
        }
        target = m_targetScreen->availableGeometry();
    } else {
        target = windowTarget(m_targetWindow);
    }
    LOG(INFO) << "DesktopCapturerWin m_frame.reset m_listener:" << m_listener.data();
    // Blank and as large as the whole target. The first capture() usually wants a smaller size,
    // the margin being off, and then saves this frame as the previous one, so a failed first copy
    // gives a blank picture.
    m_currentFrame.reset(new BasicDesktopFrame(target.width(), target.height()));
    if (m_listener)
        m_listener->onCapturerTargetChanged(target);
}

void DesktopCapturerWin::onDisplayChanged()
{
    LOG(INFO) << "DesktopCapturerWin display change";
    // After a failure or without a target there is nothing to refresh, and fail() must not run for
    // a share that is over.
    if (m_failed || (m_isScreen && !m_targetScreen) || (!m_isScreen && !m_targetWindow))
        return;
    refresh();
}

void DesktopCapturerWin::followScreen(QScreen *screen)
{
    // A new resolution or a moved task bar changes the shared area as much as a screen
    // coming or going does.
    QObject::connect(screen, &QScreen::geometryChanged, m_watch.data(),
                     [this] { onDisplayChanged(); });
    QObject::connect(screen, &QScreen::availableGeometryChanged, m_watch.data(),
                     [this] { onDisplayChanged(); });
}

void DesktopCapturerWin::onWindowChanged(WId window)
{
    if (m_isScreen || window != m_targetWindow || m_failed)
        return;
    // Only the listener is told; capture() fits the frame to a new size and notices a hidden
    // window by itself.
    const QRect rect = windowTarget(window);
    if (rect.isNull())
        return;
    if (m_listener)
        m_listener->onCapturerTargetChanged(rect);
}

void DesktopCapturerWin::setExcludeWindows(const std::vector<WId> &windows)
{
    if (windows.empty())
        return;
    // Of 12 windows the last 2 are dropped, so the caller's order decides which are left out.
    const size_t count = std::min(windows.size(), size_t(maxExcludedWindows));
    m_filterList.assign(windows.begin(), windows.begin() + std::ptrdiff_t(count));
}

DesktopFrame *DesktopCapturerWin::capture()
{
    if (m_failed)
        return nullptr;
    QRect target;
    if (m_isScreen) {
        if (!m_targetScreen) {
            LOG(WARNING) << "DesktopCapturerWin currentScreen is null , finish share";
            fail(0);
            return nullptr;
        }
        target = m_targetScreen->geometry();
    } else {
        if (!X11Windows::isShown(m_targetWindow)) {
            fail(1);
            return nullptr;
        }
        target = windowTarget(m_targetWindow);
    }
    // With the margin of 5 an 800 x 600 target gives a 790 x 590 region. One 10 pixels wide or
    // less gives null without a failure, and is captured again once it grows.
    const QRect region = CaptureGeometry::shrunkRegion(target, frameMargin);
    if (region.isEmpty())
        return nullptr; // nothing of the target lies inside its frame
    // On a change of size the last picture is saved before its buffer is replaced, to be shown if
    // the copy at the new size fails.
    if (m_currentFrame && QSize(m_currentFrame->width(), m_currentFrame->height()) != region.size())
        m_previousFrame.reset(BasicDesktopFrame::copyOf(*m_currentFrame));
    if (!m_currentFrame
        || QSize(m_currentFrame->width(), m_currentFrame->height()) != region.size())
        m_currentFrame.reset(new BasicDesktopFrame(region.width(), region.height()));
    if (m_copier->copy(region, m_filterList, m_currentFrame.get()))
        return m_currentFrame.get();
    // A failed copy does not end the share. This picture dates from the last change of size and
    // may differ in size from the region, so readers take the size from the frame; it is null when
    // none was saved.
    return m_previousFrame.get();
}

void DesktopCapturerWin::fail(int code)
{
    if (m_failed)
        return;
    // Set before stop(), which also clears the target; further calls to capture() then return null
    // and report nothing more.
    m_failed = true;
    QPointer<DesktopListener> listener = m_listener;
    stop();
    if (listener) {
        QMetaObject::invokeMethod(
            listener.data(), [listener, code] { listener->onCapturerError(code); },
            Qt::QueuedConnection);
    }
}
