/*
 * Turns Windows pointer messages into left-button mouse messages. The filter looks each message up
 * in mapPointerMessage, posts the mouse message to the same window and withholds the original from
 * Qt. The posted message comes back through the filter, matches no pointer case and so reaches Qt.
 */
#include "app/Util/nativeeventfilter.h"

#ifdef Q_OS_WIN
#include <windows.h>
#include <windowsx.h>
#endif

namespace {

constexpr quint32 kPointerUpdate = 0x0245;
constexpr quint32 kPointerDown = 0x0246;
constexpr quint32 kPointerUp = 0x0247;
constexpr quint32 kPointerEnter = 0x0249;
constexpr quint32 kPointerLeave = 0x024A;

constexpr quint32 kMouseMove = 0x0200;
constexpr quint32 kLeftButtonDown = 0x0201;
constexpr quint32 kLeftButtonUp = 0x0202;

constexpr quint32 kLeftButtonKey = 0x0001;
// Pointer flag in the high word of wParam: the pen or finger touches the surface.
constexpr quint32 kPointerInContact = 0x0004;

} // namespace

NativeEventFilter::PointerMapping NativeEventFilter::mapPointerMessage(quint32 message,
                                                                       quint64 wParam)
{
    PointerMapping mapping;
    switch (message) {
    case kPointerUpdate: {
        // The low word of wParam holds the pointer id, the high word the flags: 0x00040001 gives
        // flags 0x0004, in contact, so the move counts as a drag; without that bit it is a hover.
        const quint32 flags = static_cast<quint32>((wParam >> 16) & 0xFFFF);
        mapping = { true, kMouseMove, (flags & kPointerInContact) ? kLeftButtonKey : 0 };
        break;
    }
    case kPointerDown:
        mapping = { true, kLeftButtonDown, kLeftButtonKey };
        break;
    case kPointerUp:
        mapping = { true, kLeftButtonUp, 0 };
        break;
    case kPointerEnter:
    case kPointerLeave:
        mapping = { true, 0, 0 };
        break;
    default:
        break;
    }
    return mapping;
}

bool NativeEventFilter::nativeEventFilter(const QByteArray &eventType, void *message, long *result)
{
    Q_UNUSED(result)
#ifdef Q_OS_WIN
    if (eventType != "windows_generic_MSG" || !message)
        return false;
    const MSG *msg = static_cast<const MSG *>(message);
    const PointerMapping mapping = mapPointerMessage(msg->message, msg->wParam);
    if (mapping.handled && mapping.mouseMessage != 0) {
        // Pointer messages carry screen coordinates and mouse messages client ones, hence the
        // conversion. The macros keep the sign, as a monitor left of the primary one has negative
        // x.
        const POINT screen { GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam) };
        POINT client = screen;
        ScreenToClient(msg->hwnd, &client);
        PostMessage(msg->hwnd, mapping.mouseMessage, mapping.keyState,
                    MAKELPARAM(client.x, client.y));
        // Takes the unconverted point, since SetCursorPos expects screen coordinates.
        SetCursorPos(screen.x, screen.y);
    }
    return mapping.handled;
#else
    // On X11 Qt turns pen and touch into mouse events itself: every event goes on to Qt.
    Q_UNUSED(eventType)
    Q_UNUSED(message)
    return false;
#endif
}
