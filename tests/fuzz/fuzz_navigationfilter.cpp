// Where a web view may go (DWebNavigationFilter), as the slide view and the local pages use
// it: any host, or the class's hosts alone (a name with its subdomains, the class server by
// its origin), and local pages in their folder only.  An address let through is one of the
// kinds allowed and carries no user name, also when written out and read again (as the web
// engine receives it); a class host is one by its labels, the class server by its scheme,
// its address and its port (another server of the machine is not the class's); a local file
// let through lies inside the pages' folder however its path is written.
#include "fuzzquiet.h"

#include "BaseWidgets/dwebnavigationfilter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const QString kClassName = QStringLiteral("slides.class.example");
const QString kClassServer = QStringLiteral("http://127.0.0.1:4242");
const QStringList kClassHosts { kClassName, kClassServer };
const QStringList kPagesFolder { QStringLiteral("data"), QStringLiteral("pages") };

// Whether the address is on the class's named host or below it, label by label, or at the
// class server's origin exactly.
bool isClassHost(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    const QString host = url.host(QUrl::FullyEncoded).toLower();
    const int port = url.port(scheme == QLatin1String("https") ? 443 : 80);
    const QUrl server(kClassServer);
    if (scheme == server.scheme() && host == server.host() && port == server.port())
        return true;
    const QStringList labels = host.split(QLatin1Char('.'));
    const QStringList wanted = kClassName.split(QLatin1Char('.'));
    return labels.size() >= wanted.size() && labels.mid(labels.size() - wanted.size()) == wanted;
}

// Whether an absolute path names something inside /data/pages, its "." and ".." taken as a
// file system takes them.
bool isInsidePages(const QString &path)
{
    if (!path.startsWith(QLatin1Char('/')))
        return false;
    QStringList parts;
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    return parts.size() > kPagesFolder.size() && parts.mid(0, kPagesFolder.size()) == kPagesFolder;
}

void checkAccepted(const QUrl &url, bool classHostsOnly)
{
    const QString scheme = url.scheme().toLower();
    FUZZ_CHECK(url.userInfo().isEmpty());
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        FUZZ_CHECK(!url.host().isEmpty());
        if (classHostsOnly)
            FUZZ_CHECK(isClassHost(url));
    } else if (scheme == QLatin1String("file")) {
        FUZZ_CHECK(url.host().isEmpty() || url.host().toLower() == QLatin1String("localhost"));
        FUZZ_CHECK(isInsidePages(url.toLocalFile()));
    } else if (scheme == QLatin1String("about")) {
        FUZZ_CHECK(url.path() == QLatin1String("blank"));
    } else {
        FUZZ_CHECK(scheme == QLatin1String("qrc"));
    }
}

void check(const DWebNavigationFilter &filter, const QUrl &url, bool classHostsOnly)
{
    QString reason;
    if (!filter.accepts(url, &reason)) {
        FUZZ_CHECK(!reason.isEmpty());
        return;
    }
    checkAccepted(url, classHostsOnly);
    // What the web engine is handed is the address written out, which it reads again: that
    // must not lead anywhere else.
    // Qt does not always read back what it wrote: "xn---a.example" comes back as
    // "xn--a.example", harmless while the view may go there too, and a few hosts it let
    // through ("[::%25]:80]") are no address at all then, which leads nowhere.
    const QUrl again = QUrl::fromEncoded(url.toEncoded());
    if (again.isValid())
        checkAccepted(again, classHostsOnly);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    quietQtMessages();
    static const DWebNavigationFilter anyHost = [] {
        DWebNavigationFilter filter;
        filter.setLocalFolders({ QStringLiteral("/data/pages/") });
        return filter;
    }();
    static const DWebNavigationFilter classHosts = [] {
        DWebNavigationFilter filter = anyHost;
        filter.setHosts(kClassHosts);
        return filter;
    }();
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    // The address as a page or the program writes it, and as encoded bytes.
    for (const QUrl &url : { QUrl(QString::fromUtf8(bytes)), QUrl::fromEncoded(bytes) }) {
        check(anyHost, url, false);
        check(classHosts, url, true);
    }
    return 0;
}
