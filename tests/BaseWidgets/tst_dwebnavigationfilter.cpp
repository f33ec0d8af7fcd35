// Where a web view may go: web pages, our resources, the empty page, local pages only in
// their folders, and a view held to the class's hosts only there.

#include "BaseWidgets/dwebnavigationfilter.h"

#include <QTest>
#include <QUrl>

class TstDWebNavigationFilter : public QObject
{
    Q_OBJECT
private slots:
    void addresses_data();
    void addresses();
    void foldersAndHostsAreCleaned();
};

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
    QTest::newRow("our resource") << "qrc:/slides/demodeck/index.html" << true << true;
    QTest::newRow("the empty page") << "about:blank" << true << true;
    QTest::newRow("a foreign host") << "https://evil.example/deck" << true << false;
    QTest::newRow("a look-alike suffix") << "https://eviltarvin.example/x" << true << false;
    QTest::newRow("a class host as a subdomain")
        << "https://slides.class.example.evil.example/x" << true << false;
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
    QTest::newRow("a page in the pages' folder")
        << "file:///data/pages/chess/index.html" << true << true;
    QTest::newRow("out of the folder by ..")
        << "file:///data/pages/chess/../../secret.html" << false << false;
    QTest::newRow("a folder named like it")
        << "file:///data/pages-old/index.html" << false << false;
    QTest::newRow("the folder itself") << "file:///data/pages" << false << false;
    QTest::newRow("a file on another machine")
        << "file://server/data/pages/index.html" << false << false;
    QTest::newRow("relative") << "deck/index.html" << false << false;
    QTest::newRow("only a path") << "/data/pages/index.html" << false << false;
    QTest::newRow("empty") << "" << false << false;
    QTest::newRow("http without a host") << "http:///x" << false << false;
}

void TstDWebNavigationFilter::addresses()
{
    QFETCH(QString, address);
    QFETCH(bool, anyHost);
    QFETCH(bool, classHosts);

    DWebNavigationFilter filter;
    filter.setLocalFolders({ QStringLiteral("/data/pages/") });
    QString reason;
    QCOMPARE(filter.accepts(QUrl(address), &reason), anyHost);
    QCOMPARE(reason.isEmpty(), anyHost);

    filter.setHosts({ QStringLiteral("slides.class.example"), QStringLiteral("tarvin.example") });
    QCOMPARE(filter.accepts(QUrl(address)), classHosts);
}

void TstDWebNavigationFilter::foldersAndHostsAreCleaned()
{
    DWebNavigationFilter filter;
    filter.setHosts({ QStringLiteral(" Slides.Class.Example "), QString() });
    QVERIFY(filter.accepts(QUrl(QStringLiteral("https://slides.class.example/x"))));
    QVERIFY(!filter.accepts(QUrl(QStringLiteral("https://evil.example/x"))));
    // A relative or empty folder names no place: it takes no file.
    filter.setLocalFolders({ QStringLiteral("pages"), QString(), QStringLiteral("/a/b/../c//") });
    QVERIFY(!filter.accepts(QUrl(QStringLiteral("file:///pages/x.html"))));
    QVERIFY(!filter.accepts(QUrl(QStringLiteral("file:///a/b/x.html"))));
    QVERIFY(filter.accepts(QUrl(QStringLiteral("file:///a/c/x.html"))));
    // Without folders no local page at all.
    QVERIFY(!DWebNavigationFilter().accepts(QUrl(QStringLiteral("file:///a/c/x.html"))));
}

QTEST_GUILESS_MAIN(TstDWebNavigationFilter)
#include "tst_dwebnavigationfilter.moc"
