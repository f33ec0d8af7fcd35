#include "app/Util/screenkeepawake.h"

#include <QX11Info>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <glog/logging.h>

namespace {

// Asks the X server to suspend (or resume) its screen saver for us; false where there is
// no X server or it lacks the extension.
bool suspendScreenSaver(bool suspend)
{
    if (!QX11Info::isPlatformX11())
        return false;
    Display *display = QX11Info::display();
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!display || !XScreenSaverQueryExtension(display, &eventBase, &errorBase)
        || !XScreenSaverQueryVersion(display, &major, &minor)
        || (major < 1 || (major == 1 && minor < 1))) {
        LOG(WARNING) << "the X server cannot suspend its screen saver";
        return false;
    }
    XScreenSaverSuspend(display, suspend ? True : False);
    XFlush(display);
    return true;
}

} // namespace

void ScreenKeepAwake::hold()
{
    if (m_held)
        return;
    m_held = suspendScreenSaver(true);
    if (m_held)
        LOG(INFO) << "the screen saver is suspended while the screen is shared";
}

void ScreenKeepAwake::release()
{
    if (!m_held)
        return;
    m_held = false;
    suspendScreenSaver(false);
    LOG(INFO) << "the screen saver is back";
}
