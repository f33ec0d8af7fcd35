// The slide view's class hosts: the class server and the deck's addresses by their origins.

#include "app/Util/classwebhosts.h"

#include "BaseWidgets/dwebnavigationfilter.h"
#include "roomcore/classroommodel.h"

#include <QTest>
#include <QUrl>

class TstClassWebHosts : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives the class server, the deck's player address and an address to open. An origin
    // is scheme, host and port together, so several rows differ from an accepted address in the
    // port alone.
    void slideViewHoldsTheClassOrigins_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("player");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("accepted");
        const QString local = QStringLiteral("http://127.0.0.1:4321");
        const QString deck = local + QStringLiteral("/classmaterial/deck/player.html");
        QTest::newRow("the embedded room's deck") << local << deck << deck << true;
        QTest::newRow("another local web server")
            << local << deck << "http://127.0.0.1:8000/classmaterial/deck/player.html" << false;
        // Without a port, http means port 80, which is not the 4321 of the embedded room.
        QTest::newRow("the embedded room's address without port")
            << local << deck << "http://127.0.0.1/deck/player.html" << false;
        QTest::newRow("a class server's page")
            << "https://class.example" << QString() << "https://class.example/deck/1" << true;
        // The server's https address implies port 443, so 8443 on the same host is another origin.
        QTest::newRow("a class server at another port")
            << "https://class.example" << QString() << "https://class.example:8443/deck/1" << false;
        QTest::newRow("the deck's own host")
            << "https://class.example"
            << "https://slides.example:8443/player/index.html"
            << "https://slides.example:8443/player/other.html" << true;
        // The reverse of the row before: the deck names port 8443, so the same host at the default
        // port is refused.
        QTest::newRow("the deck's host at another port")
            << "https://class.example"
            << "https://slides.example:8443/player/index.html"
            << "https://slides.example/player/index.html" << false;
        // This host comes from neither the server nor the deck, yet it must be accepted next to
        // the class's own hosts.
        QTest::newRow("our own services")
            << local << deck << "https://cdn.tarvinclass.net/p" << true;
    }
    void slideViewHoldsTheClassOrigins()
    {
        QFETCH(QString, server);
        QFETCH(QString, player);
        QFETCH(QString, address);
        ClassroomModel room;
        // The player address is the only room value the test sets. It is empty in one row, where
        // the server's origin alone has to do.
        room.pptInfo.playerUrl = player;
        DWebNavigationFilter filter;
        filter.setHosts(classWebHosts(server, room));
        // QTEST compares the result with this row's "accepted" column.
        QTEST(filter.accepts(QUrl(address)), "accepted");
    }
};

QTEST_GUILESS_MAIN(TstClassWebHosts)
#include "tst_classwebhosts.moc"
