/*
 * Judges whether a page may go to an address. The setters bring hosts and folders into one normal
 * form, and accepts() relies on it: it checks the address as a whole, then by scheme, and hands
 * web addresses to acceptsHost() and local ones to acceptsLocalFile(). The two lists differ when
 * empty: no hosts means every host is accepted, no folders means no local file is.
 */
#include "BaseWidgets/dwebnavigationfilter.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace {

// Returns false so that a check can refuse and give its reason in one statement; callers that do
// not want the reason pass null.
bool refuse(QString *reason, const QString &why)
{
    if (reason)
        *reason = why;
    return false;
}

int defaultPort(const QString &scheme)
{
    return scheme == QLatin1String("https") ? 443 : 80;
}

} // namespace

void DWebNavigationFilter::setHosts(const QStringList &hosts)
{
    m_hosts.clear();
    for (const QString &entry : hosts) {
        const QString text = entry.trimmed().toLower();
        Host host;
        if (text.contains(QLatin1String("://"))) {
            const QUrl origin(text, QUrl::StrictMode);
            host.scheme = origin.scheme();
            if (!origin.isValid() || origin.host().isEmpty()
                || (host.scheme != QLatin1String("http") && host.scheme != QLatin1String("https")))
                continue; // names nothing a page comes from
            host.name = origin.host();
            host.port = origin.port(defaultPort(host.scheme));
        } else {
            host.name = text;
        }
        if (host.name.isEmpty())
            continue;
        const bool known = std::any_of(m_hosts.cbegin(), m_hosts.cend(), [&host](const Host &h) {
            return h.name == host.name && h.scheme == host.scheme && h.port == host.port;
        });
        if (!known)
            m_hosts.append(host);
    }
}

QStringList DWebNavigationFilter::hosts() const
{
    QStringList list;
    for (const Host &host : m_hosts) {
        list.append(host.scheme.isEmpty()
                        ? host.name
                        : QStringLiteral("%1://%2:%3").arg(host.scheme, host.name).arg(host.port));
    }
    return list;
}

void DWebNavigationFilter::setLocalFolders(const QStringList &folders)
{
    m_localFolders.clear();
    for (const QString &folder : folders) {
        // A relative folder would depend on the working directory, so it is skipped.
        if (folder.trimmed().isEmpty() || !QDir::isAbsolutePath(folder))
            continue;
        QString clean = QDir::cleanPath(folder);
        // acceptsLocalFile() adds the slash itself, so none may be left at the end. The root
        // folder "/" is kept by the size check.
        while (clean.size() > 1 && clean.endsWith(QLatin1Char('/')))
            clean.chop(1);
        if (!m_localFolders.contains(clean))
            m_localFolders.append(clean);
    }
}

bool DWebNavigationFilter::accepts(const QUrl &url, QString *reason) const
{
    if (url.isEmpty() || !url.isValid())
        return refuse(reason, QStringLiteral("no valid address"));
    if (url.isRelative())
        return refuse(reason, QStringLiteral("no scheme"));
    const QString scheme = url.scheme().toLower();
    // Comes before the scheme branches, so it holds for qrc, about and file addresses as well.
    if (!url.userInfo().isEmpty())
        return refuse(reason, QStringLiteral("a user name in the address"));
    if (scheme == QLatin1String("qrc"))
        return true;
    if (scheme == QLatin1String("about")) {
        if (url.path() == QLatin1String("blank"))
            return true;
        return refuse(reason, QStringLiteral("an about: page other than the empty one"));
    }
    if (scheme == QLatin1String("file")) {
        if (acceptsLocalFile(url))
            return true;
        return refuse(reason, QStringLiteral("a local file outside the pages' folders"));
    }
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return refuse(reason, QStringLiteral("the scheme \"%1\"").arg(scheme));
    const QString host = url.host().toLower();
    if (host.isEmpty())
        return refuse(reason, QStringLiteral("no host"));
    // What the web engine is handed is the address written out: a host whose written form is
    // empty ("x\uFE0E.\uFE0E.a.example" is "x..a.example", no name) leaves "http:///y/...",
    // which reads as the host "y".
    if (url.host(QUrl::FullyEncoded).isEmpty())
        return refuse(reason, QStringLiteral("the host \"%1\" has no written form").arg(host));
    // The reason names the port only when the address spells one out, as port() without a default
    // gives -1 otherwise.
    if (!acceptsHost(url))
        return refuse(
            reason,
            QStringLiteral("the host \"%1\" is not the class's")
                .arg(url.host().toLower()
                     + (url.port() < 0 ? QString() : QStringLiteral(":%1").arg(url.port()))));
    return true;
}

bool DWebNavigationFilter::acceptsHost(const QUrl &url) const
{
    if (m_hosts.isEmpty())
        return true;
    const QString scheme = url.scheme().toLower();
    const QString host = url.host().toLower();
    // Uses the same default as setHosts(), so an address without a port compares equal to an
    // origin entry without one: both give 443 for https.
    const int port = url.port(defaultPort(scheme));
    for (const Host &allowed : m_hosts) {
        if (!allowed.scheme.isEmpty() && (scheme != allowed.scheme || port != allowed.port))
            continue;
        // An address has no subdomains: "evil.127.0.0.1" is a name of its own.
        const bool address = allowed.name.contains(QLatin1Char(':'))
            || allowed.name.indexOf(QRegularExpression(QStringLiteral("[^0-9.]"))) < 0;
        // The leading dot keeps the match to whole labels: the entry "a.example" accepts
        // "b.a.example" but not "ba.example".
        if (host == allowed.name || (!address && host.endsWith(QLatin1Char('.') + allowed.name)))
            return true;
    }
    return false;
}

bool DWebNavigationFilter::acceptsLocalFile(const QUrl &url) const
{
    const QString host = url.host().toLower();
    if (!host.isEmpty() && host != QLatin1String("localhost"))
        return false; // a share on another machine
    const QString path = url.toLocalFile();
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return false;
    // Resolves ".." before the comparison: "/opt/pages/../x.html" becomes "/opt/x.html", which is
    // not inside "/opt/pages".
    const QString clean = QDir::cleanPath(path);
    for (const QString &folder : m_localFolders) {
        // With the slash added, "/opt/pages" does not match "/opt/pages2/a.html", nor the folder
        // itself. The root already ends in a slash, and a second one would match nothing.
        const QString inside = folder == QLatin1String("/") ? folder : folder + QLatin1Char('/');
        if (clean.startsWith(inside))
            return true;
    }
    return false;
}
