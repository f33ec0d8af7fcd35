#include "app/Util/nativeeventfilter.h"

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
    // Only Windows messages ("windows_generic_MSG") carry pointer input that Qt does not turn
    // into mouse events itself; posting the mapped mouse message needs the Windows API, so on
    // this platform nothing is rewritten and every event goes on to Qt.
    Q_UNUSED(eventType)
    Q_UNUSED(message)
    Q_UNUSED(result)
    return false;
}
