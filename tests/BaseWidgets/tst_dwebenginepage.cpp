// Which pages may use the camera and the microphone: our resources and our own hosts over
// https, nothing else (no local file); no page gets any other feature.

#include "BaseWidgets/web/dwebenginepage.h"

#include "BaseWidgets/dwebpagepolicy.h"

#include <QTest>
#include <QUrl>

// Lets the enum be stored in a QVariant, which addColumn() and QFETCH need for the feature column.
Q_DECLARE_METATYPE(QWebEnginePage::Feature)

class TstDWebEnginePage : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init() before each test function, so the list emptied by
    // noHostsTrustsOurResourcesOnly() does not reach another test.
    void init()
    {
        // The spaces and capitals are deliberate: the rows use the plain lower-case name and
        // expect it to match.
        DWebPagePolicy::setTrustedHosts({ QStringLiteral(" Class.Example.NET "),
                                          QStringLiteral("tarvinclass.net"), QString() });
    }
    void captureOnlyForTrustedOrigins_data();
    void captureOnlyForTrustedOrigins();
    void otherFeaturesNever_data();
    void otherFeaturesNever();
    void noHostsTrustsOurResourcesOnly();
};

void TstDWebEnginePage::captureOnlyForTrustedOrigins_data()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<bool>("granted");
    QTest::newRow("class server") << "https://class.example.net" << true;
    // A listed domain covers its subdomains: this host ends in ".tarvinclass.net".
    QTest::newRow("our service") << "https://chess-h5.tarvinclass.net" << true;
    // The port plays no part in the comparison.
    QTest::newRow("our domain itself") << "https://tarvinclass.net:8443" << true;
    QTest::newRow("local file") << "file:///opt/pages/index.html" << false;
    // Granted by its scheme, as a qrc address has no host to look up in the list.
    QTest::newRow("resource") << "qrc:/slides/index.html" << true;
    // The host alone is not enough, the scheme must be https as well.
    QTest::newRow("our host in clear text") << "http://chess-h5.tarvinclass.net" << false;
    QTest::newRow("a typed page") << "https://www.example.com" << false;
    // Ends in the listed name but without a dot before it, so a bare comparison of endings would
    // wrongly let it in.
    QTest::newRow("look-alike suffix") << "https://eviltarvinclass.net" << false;
    // Contains the listed name at the front; what counts is how the host ends.
    QTest::newRow("our name as a subdomain") << "https://tarvinclass.net.evil.com" << false;
    QTest::newRow("no origin") << "" << false;
    // The empty name given with the hosts trusts nothing, not every name ending in a dot.
    QTest::newRow("a name ending in a dot") << "https://www.example.com." << false;
    QTest::newRow("data") << "data:text/html,hi" << false;
}

void TstDWebEnginePage::captureOnlyForTrustedOrigins()
{
    QFETCH(QString, origin);
    QFETCH(bool, granted);
    // The three capture features must get the same answer for an origin.
    for (auto feature : { QWebEnginePage::MediaAudioCapture, QWebEnginePage::MediaVideoCapture,
                          QWebEnginePage::MediaAudioVideoCapture })
        QCOMPARE(DWebEnginePage::isFeatureGranted(QUrl(origin), feature), granted);
}

void TstDWebEnginePage::otherFeaturesNever_data()
{
    QTest::addColumn<QWebEnginePage::Feature>("feature");
    // None of these depends on the origin: even a host that may use the camera is refused them.
    QTest::newRow("location") << QWebEnginePage::Geolocation;
    QTest::newRow("notifications") << QWebEnginePage::Notifications;
    QTest::newRow("mouse lock") << QWebEnginePage::MouseLock;
    QTest::newRow("desktop video") << QWebEnginePage::DesktopVideoCapture;
    QTest::newRow("desktop audio and video") << QWebEnginePage::DesktopAudioVideoCapture;
}

void TstDWebEnginePage::otherFeaturesNever()
{
    QFETCH(QWebEnginePage::Feature, feature);
    // Asked for a listed host, where capture would be granted, so the refusal comes from the
    // feature and not from the origin.
    QVERIFY(!DWebEnginePage::isFeatureGranted(QUrl(QStringLiteral("https://class.example.net")),
                                              feature));
    QVERIFY(!DWebEnginePage::isFeatureGranted(QUrl(QStringLiteral("file:///a.html")), feature));
}

void TstDWebEnginePage::noHostsTrustsOurResourcesOnly()
{
    // An empty list takes the web hosts away and leaves the rule for qrc addresses, which does not
    // rest on the list.
    DWebPagePolicy::setTrustedHosts({});
    QVERIFY(!DWebEnginePage::isFeatureGranted(QUrl(QStringLiteral("https://class.example.net")),
                                              QWebEnginePage::MediaVideoCapture));
    QVERIFY(DWebEnginePage::isFeatureGranted(QUrl(QStringLiteral("qrc:/a.html")),
                                             QWebEnginePage::MediaVideoCapture));
    QVERIFY(!DWebEnginePage::isFeatureGranted(QUrl(QStringLiteral("file:///a.html")),
                                              QWebEnginePage::MediaVideoCapture));
}

// isFeatureGranted() is static, so the test makes no page and needs no GUI application.
QTEST_GUILESS_MAIN(TstDWebEnginePage)
#include "tst_dwebenginepage.moc"
