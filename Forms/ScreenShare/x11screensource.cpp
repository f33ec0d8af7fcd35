/*
 * Serves screen pictures as images by joining the region copier to a frame that is reused between
 * grabs. A successful begin creates the copier, and until then grab returns a null image and end
 * does nothing. The copier outlives end, so its memory of a failed composition carries over to the
 * next capture.
 */
#include "Forms/ScreenShare/x11screensource.h"

#include "Forms/ScreenShare/basicdesktopframe.h"
#include "Forms/ScreenShare/capturedimage.h"
#include "Forms/ScreenShare/x11regioncapture.h"
#include "Forms/ScreenShare/x11windows.h"
#include "roomcore/localsetting.h"

#include <QGuiApplication>
#include <QScreen>

X11ScreenSource::X11ScreenSource() = default;

X11ScreenSource::~X11ScreenSource() = default;

QVector<QRect> X11ScreenSource::screens() const
{
    QVector<QRect> result;
    if (!X11Windows::available())
        return result;
    // The primary screen comes first whatever Qt's order, and the loop leaves it out so that it is
    // not listed twice.
    QScreen *primary = QGuiApplication::primaryScreen();
    if (primary)
        result.append(primary->geometry());
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen != primary)
            result.append(screen->geometry());
    }
    return result;
}

bool X11ScreenSource::begin()
{
    if (!X11Windows::available())
        return false;
    // Made on first use, on the X connection the application has by then.
    if (!m_copier)
        m_copier = std::make_unique<X11RegionCapture>();
    // The setting is read at each begin, so a change takes effect with the next capture and not
    // during a running one.
    m_copier->begin(LocalSetting::instance()->isGdiScreenShare());
    return true;
}

void X11ScreenSource::end()
{
    if (m_copier)
        m_copier->end();
}

QImage X11ScreenSource::grab(const QRect &region, const std::vector<WId> &excluded)
{
    if (!m_copier || region.isEmpty())
        return QImage();
    // A new frame is made only when the size differs; moving the region alone keeps the old one.
    if (!m_frame || m_frame->width() != region.width() || m_frame->height() != region.height())
        m_frame = std::make_unique<BasicDesktopFrame>(region.width(), region.height());
    if (!m_copier->copy(region, excluded, m_frame.get()))
        return QImage();
    return capturedImage(m_frame.get());
}
