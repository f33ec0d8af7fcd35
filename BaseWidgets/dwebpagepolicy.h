#pragma once

#include "BaseWidgets/basewidgets_global.h"
#include "BaseWidgets/dwebnavigationfilter.h"

#include <QStringList>

class QUrl;

// What every web page of the process may do, set by the program before any page exists
// (the web engine is loaded only with the first view) and read by each page as it is
// made: the origins that may use the camera and the microphone, and the navigation filter
// a page starts with.
class BASEWIDGETS_EXPORT DWebPagePolicy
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
