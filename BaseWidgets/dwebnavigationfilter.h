#pragma once

#include "BaseWidgets/basewidgets_global.h"

#include <QString>
#include <QStringList>

class QUrl;

// Where a web view of the client may go: web pages over http and https, the program's own
// resources (qrc:), the empty page (about:blank) and local pages (file:) only inside the
// folders named for them.  A view may further be held to some hosts (each with its
// subdomains), such as the class's own for the slides.  Addresses that carry a user name or
// password are refused, as is every other scheme (javascript:, data:, ftp:, ...).
class BASEWIDGETS_EXPORT DWebNavigationFilter
{
public:
    // The hosts a page may come from; none: any host.
    void setHosts(const QStringList &hosts);
    // The folders whose files may be shown as pages; none: no local page.
    void setLocalFolders(const QStringList &folders);

    // Whether a view may show the address; the reason when not.
    bool accepts(const QUrl &url, QString *reason = nullptr) const;

private:
    bool acceptsHost(const QString &host) const;
    bool acceptsLocalFile(const QUrl &url) const;

    QStringList m_hosts; // lower case
    QStringList m_localFolders; // clean, absolute, without a trailing "/"
};
