/*
 * Reads a screen or a window's region from a source on a timer and delivers the pictures to a
 * video processor. Three flags carry the state: m_begun means the source is owed an end, m_running
 * that the timer's grabs count, and m_started that listeners were told of the start and are owed a
 * stop. start takes the first picture itself, and the status signals follow from how that goes.
 */
#include "rtcscreencapture.h"

#include "rtcscreensource.h"
#include "rtcvideoprocessor.h"

#include <QDebug>

RtcScreenCapture::RtcScreenCapture(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &RtcScreenCapture::grab);
}

RtcScreenCapture::~RtcScreenCapture()
{
    // stop is not called here, so no status signal leaves an object being destroyed.
    m_timer.stop();
    if (m_begun && m_source)
        m_source->end();
}

void RtcScreenCapture::setSource(std::shared_ptr<RtcScreenSource> source)
{
    if (source == m_source)
        return;
    // Stopped before the exchange, so that end goes to the source that was begun. The capture does
    // not start again by itself.
    if (m_running)
        stop();
    m_source = std::move(source);
}

void RtcScreenCapture::setOutput(std::shared_ptr<RtcVideoProcessor> output)
{
    m_output = std::move(output);
}

void RtcScreenCapture::start(bool isWindow, const QRect &screenRect, const QRect &windowRect)
{
    if (m_running)
        stop();
    if (!m_source) {
        fail("no screen to read here");
        return;
    }
    const QVector<QRect> screens = m_source->screens();
    m_isWindow = isWindow;
    m_screen = screenRect;
    if (m_screen.isEmpty() && !screens.isEmpty())
        m_screen = screens.first();
    // A window's rectangle counts from its screen's corner: on a screen at (1920, 0), a window at
    // (100, 50) is read at (2020, 50).
    m_region = isWindow ? windowRect.translated(m_screen.topLeft()) : m_screen;
    if (m_region.isEmpty()) {
        fail("nothing to capture");
        return;
    }
    if (!m_source->begin()) {
        fail("the screen cannot be read");
        return;
    }
    m_begun = true;
    m_running = true;
    qInfo().noquote() << QStringLiteral("rtc: screen capture of %1,%2 %3x%4")
                             .arg(m_region.x())
                             .arg(m_region.y())
                             .arg(m_region.width())
                             .arg(m_region.height());
    grab();
    // The first grab may have failed and stopped the capture, and the timer must then stay off.
    if (m_running)
        m_timer.start();
}

void RtcScreenCapture::stop()
{
    m_timer.stop();
    m_running = false;
    if (m_begun) {
        m_begun = false;
        if (m_source)
            m_source->end();
    }
    if (m_started) {
        // Flags are cleared before the signal, so a listener that calls stop again causes no
        // second one.
        m_started = false;
        qInfo() << "rtc: screen capture stopped";
        emit statusChanged(rtc::ScreenCaptureStopped);
    }
}

void RtcScreenCapture::fail(const char *reason)
{
    qWarning().noquote() << "rtc: screen capture failed:" << reason;
    // Stopping comes first, so listeners find the capture ended. No stopped status precedes the
    // failure, as fail is reached only while m_started is false.
    stop();
    emit statusChanged(rtc::ScreenCaptureFailed);
}

void RtcScreenCapture::setExcludedWindows(const std::vector<WId> &windows)
{
    m_excluded = windows;
}

void RtcScreenCapture::updateRegion(const QRect &windowRect)
{
    if (!m_isWindow)
        return;
    m_region = windowRect.translated(m_screen.topLeft());
}

void RtcScreenCapture::switchScreen(bool secondary, const QRect &windowRect)
{
    if (!m_isWindow)
        return;
    const QVector<QRect> screens = m_source ? m_source->screens() : QVector<QRect>();
    if (!secondary && !screens.isEmpty())
        m_screen = screens.first();
    else if (secondary && screens.size() > 1)
        m_screen = screens.at(1);
    else
        qWarning() << "rtc: screen capture: no" << (secondary ? "secondary" : "primary")
                   << "screen, the window stays placed on the screen it was on";
    m_region = windowRect.translated(m_screen.topLeft());
}

QRect RtcScreenCapture::visibleRegion() const
{
    QRect shown;
    // This is the rectangle around all screens. With two of 1920 x 1080 side by side, a window 800
    // wide at x = 3800 keeps its left 40 pixels. The source must not be null; grab checks it.
    for (const QRect &screen : m_source->screens())
        shown |= screen;
    return m_region.intersected(shown);
}

void RtcScreenCapture::grab()
{
    if (!m_running || !m_source)
        return;
    const QRect region = visibleRegion();
    // A window wholly off the screens gives no picture; the last one stays.
    const QImage picture = region.isEmpty() ? QImage() : m_source->grab(region, m_excluded);
    if (picture.isNull()) {
        // Only the first picture is required. Later a null one just skips this turn and the timer
        // goes on.
        if (!m_started)
            fail("the first picture cannot be read");
        return;
    }
    if (m_output)
        m_output->deliverFrame(picture);
    if (!m_started) {
        m_started = true;
        qInfo() << "rtc: screen capture started";
        emit statusChanged(rtc::ScreenCaptureStarted);
    }
}
