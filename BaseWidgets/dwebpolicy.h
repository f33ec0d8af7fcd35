#pragma once

#include "BaseWidgets/basewidgets_global.h"
#include "BaseWidgets/dwebnavigationfilter.h"

#include <QStringList>

class QUrl;

// What the program tells every web view of the process before the first one exists:
// the hosts whose pages may use the camera and the microphone, and where pages may go
// unless a view says otherwise.  Kept here, without the web engine, so that start-up sets
// it before the web engine is loaded (DWebEngineLoader).
class BASEWIDGETS_EXPORT DWebPolicy
{
public:
    // Hosts whose pages may capture (each with its subdomains, over https); the client
    // sets its own services' hosts.  The program's own resources (qrc) are always trusted,
    // local files never.
    static void setTrustedHosts(const QStringList &hosts);
    static bool isTrustedOrigin(const QUrl &securityOrigin);

    // The filter every page starts with (the program names its local pages' folders).
    static void setDefaultNavigationFilter(const DWebNavigationFilter &filter);
    static DWebNavigationFilter defaultNavigationFilter();
};
