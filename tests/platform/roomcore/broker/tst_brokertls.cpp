// A class on a broker that speaks only TLS (mqtts://), its certificate signed by a CA made
// for the test: members who check it against that CA are in the class; a member who
// cannot trust the broker is refused at once, never left trying.  ctest runs each case
// as a test of its own, with a broker of its own on a free port.
#include "brokertestcase.h"
#include "classbroker.h"
#include "memberprocess.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString kTeacher = QStringLiteral("t-1001");
const QString kAda = QStringLiteral("s-2001");

// The client's "network exception".
const int kNetworkError = -614;

using MemberCommand::chat;

} // namespace

class TstBrokerTls : public BrokerTestCase
{
    Q_OBJECT
public:
    TstBrokerTls()
        : BrokerTestCase(ClassBroker::Link::Tls)
    { }

private:
    QTemporaryDir m_otherCa;

private slots:
    void membersExchangeOverTls()
    {
        QVERIFY(m_broker->url().startsWith(QLatin1String("mqtts://")));
        MemberProcess teacher(m_broker->url(), kTeacher, 1);
        QVERIFY(teacher.start());
        MemberProcess ada(m_broker->url(), kAda, 0);
        QVERIFY(ada.start());
        QVERIFY(!teacher.waitFor(MemberProcess::event("online", kAda)).isEmpty());

        QVERIFY(ada.run(chat(QStringLiteral("hello teacher"))));
        const QJsonObject atTeacher
            = teacher.waitFor(MemberProcess::chatLine(QStringLiteral("hello teacher")));
        QCOMPARE(atTeacher.value(QStringLiteral("sender")).toString(), kAda);
        QVERIFY(teacher.run(chat(QStringLiteral("hello ada"))));
        QVERIFY(!ada.waitFor(MemberProcess::chatLine(QStringLiteral("hello ada"))).isEmpty());
    }

    void untrustedBrokerIsRefused_data()
    {
        QTest::addColumn<QString>("caFile");
        QTest::addColumn<QString>("logged");
        QString error;
        QVERIFY2(ClassBroker::makeCertificates(m_otherCa.path(), &error), qPrintable(error));
        QTest::newRow("system CA folder") << QString() << "certificate verify failed";
        QTest::newRow("another CA")
            << m_otherCa.filePath(QStringLiteral("ca.pem")) << "certificate verify failed";
        // Never signs in in the clear instead.
        QTest::newRow("CA file missing")
            << m_otherCa.filePath(QStringLiteral("missing.pem")) << "the CA file cannot be read";
    }

    void untrustedBrokerIsRefused()
    {
        QFETCH(QString, caFile);
        QFETCH(QString, logged);
        MemberProcess ada(m_broker->urlWithCa(caFile), kAda, 0);
        QVERIFY(ada.launch());
        const QJsonObject refused = ada.waitFor(MemberProcess::event("channel error"));
        QCOMPARE(refused.value(QStringLiteral("code")).toInt(), kNetworkError);
        QCOMPARE(ada.count(MemberProcess::event("joined")), 0);
        QVERIFY(ada.waitForExit());
        const QString log = ada.log();
        QVERIFY2(log.contains(QStringLiteral("sync: no secure link to")), qPrintable(log));
        QVERIFY2(log.contains(logged), qPrintable(log));
        // Refused once, not tried again and again.
        QCOMPARE(log.count(QStringLiteral("no secure link")), 1);
        QVERIFY2(!log.contains(QStringLiteral("cannot reach")), qPrintable(log));
    }
};

QTEST_GUILESS_MAIN(TstBrokerTls)
#include "tst_brokertls.moc"
