#include "Forms/ScreenShare/x11windowwatch.h"

#include "Forms/ScreenShare/x11windows.h"

#include <QCoreApplication>
#include <QX11Info>

#include <cstdlib>
#include <xcb/xcb.h>

namespace {

// The events a window gets about itself: configure, map, unmap, destroy.
constexpr uint32_t structureMask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;

} // namespace

X11WindowWatch::X11WindowWatch(QObject *parent)
    : QObject(parent)
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installNativeEventFilter(this);
}

X11WindowWatch::~X11WindowWatch()
{
    if (QCoreApplication::instance())
        watch(0);
}

void X11WindowWatch::watch(WId window)
{
    if (m_window) {
        select(m_window, false);
        if (m_frame && m_frame != m_window)
            select(m_frame, false);
    }
    m_window = window;
    m_frame = window ? X11Windows::topLevelOf(window) : 0;
    if (m_window) {
        select(m_window, true);
        if (m_frame && m_frame != m_window)
            select(m_frame, true);
    }
}

void X11WindowWatch::select(WId window, bool on)
{
    if (!X11Windows::available())
        return;
    xcb_connection_t *connection = QX11Info::connection();
    // The mask is this client's own for that window: keep what is there (the window may
    // be one of ours), add or take away only the structure events.
    xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, xcb_window_t(window)), nullptr);
    if (!attributes)
        return;
    uint32_t mask = attributes->your_event_mask;
    std::free(attributes);
    const uint32_t wanted = on ? (mask | structureMask) : (mask & ~structureMask);
    if (wanted == mask)
        return;
    // Waited for: once watch() returns, the server sends every later change of the window
    // (a move made by its program right after, on a connection of its own, is not lost
    // because the server read that one first).
    std::free(xcb_request_check(connection,
                                xcb_change_window_attributes_checked(
                                    connection, xcb_window_t(window), XCB_CW_EVENT_MASK, &wanted)));
}

bool X11WindowWatch::nativeEventFilter(const QByteArray &eventType, void *message, long *result)
{
    Q_UNUSED(result)
    if (!m_window || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    xcb_window_t window = XCB_WINDOW_NONE;
    switch (event->response_type & ~0x80) {
    case XCB_CONFIGURE_NOTIFY:
        window = reinterpret_cast<const xcb_configure_notify_event_t *>(event)->window;
        break;
    case XCB_MAP_NOTIFY:
        window = reinterpret_cast<const xcb_map_notify_event_t *>(event)->window;
        break;
    case XCB_UNMAP_NOTIFY:
        window = reinterpret_cast<const xcb_unmap_notify_event_t *>(event)->window;
        break;
    case XCB_DESTROY_NOTIFY:
        window = reinterpret_cast<const xcb_destroy_notify_event_t *>(event)->window;
        break;
    default:
        return false;
    }
    if (window == xcb_window_t(m_window) || (m_frame && window == xcb_window_t(m_frame)))
        emit sigChanged(m_window);
    return false;
}
