#pragma once

#include "BaseWidgets/basewidgets_global.h"

#include <QString>
#include <QList>
#include <QStringList>

class QUrl;

// Where a web view of the client may go: web pages over http and https, the program's own
// resources (qrc:), the empty page (about:blank) and local pages (file:) only inside the
// folders named for them.  A view may further be held to some hosts, such as the class's own
// for the slides: a name alone ("tarvinclass.net") stands for that host and its subdomains,
// an origin ("http://127.0.0.1:4321") for that scheme, that host (and its subdomains, when
// it is a name) and that port only, so that another server of the same machine is not the
// class's.  Addresses that carry a user name or
// password are refused, as is every other scheme (javascript:, data:, ftp:, ...).
class BASEWIDGETS_EXPORT DWebNavigationFilter
{
public:
    // The hosts (names or origins, see above) a page may come from; none: any host.
    void setHosts(const QStringList &hosts);
    QStringList hosts() const;
    // The folders whose files may be shown as pages; none: no local page.
    void setLocalFolders(const QStringList &folders);

    // Whether a view may show the address; the reason when not.
    bool accepts(const QUrl &url, QString *reason = nullptr) const;

private:
    bool acceptsHost(const QUrl &url) const;
    bool acceptsLocalFile(const QUrl &url) const;

    struct Host
    {
        QString name; // lower case
        QString scheme; // empty: any scheme and port
        int port = -1;
    };
    QList<Host> m_hosts;
    QStringList m_localFolders; // clean, absolute, without a trailing "/"
};
