#pragma once

#include "BaseWidgets/basewidgets_global.h"
#include "BaseWidgets/dwebnavigationfilter.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QStringList>

#include <functional>

class QUrl;

// What every web page of the process may do, set by the program before any page exists
// (the web engine is loaded only with the first view) and read by each page as it is
// made: the origins that may use the camera and the microphone, the navigation filter
// a page starts with, the headers the program's own requests to its own servers carry, and
// the hosts a local page may reach.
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

    // The headers a request to `url` carries when the program itself or a page of the
    // same origin (never another page) makes it: the embedded room's key for its server.
    // The source is asked for each request; none: no header.
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    static void setOwnServerHeaders(std::function<Headers(const QUrl &url)> source);
    static Headers ownServerHeaders(const QUrl &url);

    // The hosts (DWebNavigationFilter's entries) a local page (file:) may load from and
    // send to, in a view that holds its pages to no hosts of its own: the class's.  Asked
    // for each request (the class's hosts are known once its room is); none: no host.
    static void setLocalPageHosts(std::function<QStringList()> source);
    static QStringList localPageHosts();
};
