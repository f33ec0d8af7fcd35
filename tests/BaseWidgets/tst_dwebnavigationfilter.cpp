// Where a web view may go: web pages, our resources, the empty page, local pages only in
// their folders, and a view held to the class's hosts only there.

#include "BaseWidgets/dwebnavigationfilter.h"

#include <QTest>
#include <QUrl>

// Feeds tables of addresses to DWebNavigationFilter and compares its verdicts with the expected
// ones. Each _data() slot fills the rows that QTest hands one at a time to the slot named without
// that suffix, and each run builds its own filter, so no setting carries over. The first table is
// judged twice, before and after hosts are set; the second holds the hosts to whole origins.
class TstDWebNavigationFilter : public QObject
{
    Q_OBJECT
private slots:
    void addresses_data();
    void addresses();
    void foldersAndHostsAreCleaned();
    void originsHoldSchemeHostAndPort_data();
    void originsHoldSchemeHostAndPort();
};

// No row has classHosts true where anyHost is false: setting hosts only narrows what a view may
// open.
void TstDWebNavigationFilter::addresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("anyHost"); // a view of any host
    QTest::addColumn<bool>("classHosts"); // the slide view, held to the class's hosts

    QTest::newRow("deck on the class's host")
        << "https://slides.class.example/deck/7/index.html" << true << true;
    QTest::newRow("a subdomain of a class host") << "https://cdn.tarvin.example/p" << true << true;
    QTest::newRow("clear text, a port") << "http://slides.class.example:8080/x" << true << true;
    QTest::newRow("upper-case scheme and host")
        << "HTTPS://SLIDES.CLASS.EXAMPLE/deck" << true << true;
    // This address and about:blank have no host to compare, yet both stay accepted once hosts are
    // set.
    QTest::newRow("our resource") << "qrc:/slides/demodeck/index.html" << true << true;
    QTest::newRow("the empty page") << "about:blank" << true << true;
    QTest::newRow("a foreign host") << "https://evil.example/deck" << true << false;
    // The text ends in tarvin.example but with no dot before it, so a bare comparison of endings
    // would let it in.
    QTest::newRow("a look-alike suffix") << "https://eviltarvin.example/x" << true << false;
    QTest::newRow("a class host as a subdomain")
        << "https://slides.class.example.evil.example/x" << true << false;
    // What stands before the @ is a user name; the host is evil.example. The next row has the
    // right host and is refused too, so user info alone is enough to refuse, whether or not hosts
    // are set.
    QTest::newRow("the class host as a user name")
        << "http://slides.class.example@evil.example/x" << false << false;
    QTest::newRow("a user and password") << "https://u:p@slides.class.example/x" << false << false;
    QTest::newRow("script") << "javascript:alert(bridge)" << false << false;
    QTest::newRow("upper-case script") << "JAVASCRIPT:alert(1)" << false << false;
    QTest::newRow("inline data") << "data:text/html,<script>alert(1)</script>" << false << false;
    QTest::newRow("ftp") << "ftp://slides.class.example/deck" << false << false;
    QTest::newRow("web socket") << "wss://slides.class.example/" << false << false;
    QTest::newRow("another about page") << "about:config" << false << false;
    QTest::newRow("source view") << "view-source:https://slides.class.example/" << false << false;
    QTest::newRow("a system file") << "file:///etc/passwd" << false << false;
    QTest::newRow("upper-case file scheme") << "FILE:///etc/passwd" << false << false;
    // Accepted in both columns: a local page is judged by its folder, not by the class's hosts.
    QTest::newRow("a page in the pages' folder")
        << "file:///data/pages/chess/index.html" << true << true;
    // Resolves to /data/secret.html, though its text begins with the allowed folder; the path has
    // to be resolved before it is compared.
    QTest::newRow("out of the folder by ..")
        << "file:///data/pages/chess/../../secret.html" << false << false;
    // Shares the prefix /data/pages, so the match must end at a slash.
    QTest::newRow("a folder named like it")
        << "file:///data/pages-old/index.html" << false << false;
    QTest::newRow("the folder itself") << "file:///data/pages" << false << false;
    // The path alone would pass; the host "server" is what rules it out.
    QTest::newRow("a file on another machine")
        << "file://server/data/pages/index.html" << false << false;
    QTest::newRow("relative") << "deck/index.html" << false << false;
    QTest::newRow("only a path") << "/data/pages/index.html" << false << false;
    QTest::newRow("empty") << "" << false << false;
    QTest::newRow("http without a host") << "http:///x" << false << false;
    // Written out as "http:///evil.example/p": the web engine would read the host evil.example.
    QTest::newRow("a class host's subdomain with no written form") << QString::fromUtf8(
        "http://x\xef\xb8\x8e.\xef\xb8\x8e.slides.class.example/evil.example/p")
                                                                   << false << false;
    QTest::newRow("an address with no written form")
        << QString::fromUtf8("http://127.\xef\xb8\x8e.1/classmaterial/x") << false << false;
}

void TstDWebNavigationFilter::addresses()
{
    QFETCH(QString, address);
    QFETCH(bool, anyHost);
    QFETCH(bool, classHosts);

    DWebNavigationFilter filter;
    // Given with a closing slash, which must not matter to the folder match.
    filter.setLocalFolders({ QStringLiteral("/data/pages/") });
    QString reason;
    QCOMPARE(filter.accepts(QUrl(address), &reason), anyHost);
    // A reason is given exactly when the address is refused. The call further down passes none, so
    // the argument is optional.
    QCOMPARE(reason.isEmpty(), anyHost);

    // Set on the same filter, after the first verdict, so the local folder still holds for the
    // second.
    filter.setHosts({ QStringLiteral("slides.class.example"), QStringLiteral("tarvin.example") });
    QCOMPARE(filter.accepts(QUrl(address)), classHosts);
}

void TstDWebNavigationFilter::foldersAndHostsAreCleaned()
{
    DWebNavigationFilter filter;
    filter.setHosts({ QStringLiteral(" Slides.Class.Example "), QString() });
    QVERIFY(filter.accepts(QUrl(QStringLiteral("https://slides.class.example/x"))));
    // The empty entry in the list must neither match every host nor lift the restriction.
    QVERIFY(!filter.accepts(QUrl(QStringLiteral("https://evil.example/x"))));
    // A relative or empty folder names no place: it takes no file.
    filter.setLocalFolders({ QStringLiteral("pages"), QString(), QStringLiteral("/a/b/../c//") });
    QVERIFY(!filter.accepts(QUrl(QStringLiteral("file:///pages/x.html"))));
    // "/a/b/../c//" comes out as /a/c, so /a/b lies outside it and /a/c/x.html inside.
    QVERIFY(!filter.accepts(QUrl(QStringLiteral("file:///a/b/x.html"))));
    QVERIFY(filter.accepts(QUrl(QStringLiteral("file:///a/c/x.html"))));
    // Without folders no local page at all.
    QVERIFY(!DWebNavigationFilter().accepts(QUrl(QStringLiteral("file:///a/c/x.html"))));
}

// The embedded room's class server is an origin: any other local web server, at another
// port of 127.0.0.1, is not the class's, nor is the same port in another scheme.
void TstDWebNavigationFilter::originsHoldSchemeHostAndPort_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("the class server") << "http://127.0.0.1:4321/classmaterial/deck.html" << true;
    QTest::newRow("another local port") << "http://127.0.0.1:8000/classmaterial/deck.html" << false;
    // With no port written, http means port 80, not 4321.
    QTest::newRow("the default port") << "http://127.0.0.1/classmaterial/deck.html" << false;
    QTest::newRow("another scheme, same port") << "https://127.0.0.1:4321/deck.html" << false;
    // Hosts are compared as written, not looked up, so localhost does not stand for 127.0.0.1.
    QTest::newRow("another name for it") << "http://localhost:4321/deck.html" << false;
    // A numeric address has no subdomains, unlike the named deck host below.
    QTest::newRow("a name ending in the address") << "http://evil.127.0.0.1:4321/x" << false;
    // 443 is the default port of https, so this row and the next name the same origin.
    QTest::newRow("a deck host, its default port written") << "https://decks.example:443/p" << true;
    QTest::newRow("a deck host, its default port") << "https://decks.example/p" << true;
    QTest::newRow("a subdomain of the deck host") << "https://cdn.decks.example/p" << true;
    QTest::newRow("the deck host in clear text") << "http://decks.example/p" << false;
    QTest::newRow("the deck host at another port") << "https://decks.example:8443/p" << false;
    // The entry tarvin.example has no scheme or port, so it leaves both open.
    QTest::newRow("a named service, any port") << "http://tarvin.example:8080/p" << true;
}

void TstDWebNavigationFilter::originsHoldSchemeHostAndPort()
{
    QFETCH(QString, address);
    DWebNavigationFilter filter;
    filter.setHosts({ QStringLiteral("http://127.0.0.1:4321"),
                      QStringLiteral("HTTPS://Decks.Example"), QStringLiteral("tarvin.example"),
                      QStringLiteral("ftp://files.example:21") });
    // Three of the four entries remain, in their order: scheme and host in lower case, the default
    // port written out, the ftp origin dropped.
    QCOMPARE(filter.hosts(),
             (QStringList { QStringLiteral("http://127.0.0.1:4321"),
                            QStringLiteral("https://decks.example:443"),
                            QStringLiteral("tarvin.example") }));
    // QTEST compares with the current row's "accepted" column, so that column needs no QFETCH.
    QTEST(filter.accepts(QUrl(address)), "accepted");
}

// A QCoreApplication is enough here, so the test runs without a display.
QTEST_GUILESS_MAIN(TstDWebNavigationFilter)
#include "tst_dwebnavigationfilter.moc"
