#include "app/Util/nativeeventfilter.h"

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
