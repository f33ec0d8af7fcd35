// What a member's receiver may do with a frame, on a real broker: the transport reads on the
// thread the receiver runs on, so a receiver that runs an event loop of its own (a dialog)
// or leaves the class is called back from within the transport's own reading.  The frames
// still come in the order they were sent, none twice, and a member who leaves from its
// receiver leaves for the broker too (the others hear its last word).
#include "brokertestcase.h"
#include "classbroker.h"

#include "roomcore/mqtttransport.h"
#include "roomcore/syncaddress.h"

#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const QString kTeacher = ClassBroker::teacherId();
const QString kAda = QStringLiteral("s-2001");
const QString kBench = QStringLiteral("bench");

std::unique_ptr<MqttTransport> transportOf(const ClassBroker &broker, const QString &userId)
{
    MqttTransport::Settings settings;
    QString error;
    if (!SyncAddress::parse(broker.url(), &settings.address, &error))
        return nullptr;
    settings.liveId = QLatin1String(ClassBroker::liveId());
    settings.userId = userId;
    settings.password = ClassBroker::credentialOf(userId);
    return std::make_unique<MqttTransport>(settings);
}

bool joins(MqttTransport *transport)
{
    bool joined = false;
    transport->setLinkReceiver([&joined](ISyncTransport::LinkEvent event, int) {
        if (event == ISyncTransport::LinkEvent::Joined)
            joined = true;
    });
    transport->open();
    return QTest::qWaitFor([&joined]() { return joined; }, 10000);
}

// Runs an event loop of its own for a while, as a dialog would.
void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

class TstBrokerDelivery : public BrokerTestCase
{
    Q_OBJECT
private slots:
    void framesKeepTheirOrderThroughAReceiversEventLoop_data()
    {
        // Which frames' receiving runs an event loop: every so many, or (0) the first alone.
        QTest::addColumn<int>("spinEvery");
        QTest::addColumn<int>("spinMs");
        QTest::newRow("the first frame, long") << 0 << 500;
        QTest::newRow("every tenth frame, briefly") << 10 << 20;
    }

    void framesKeepTheirOrderThroughAReceiversEventLoop()
    {
        QFETCH(int, spinEvery);
        QFETCH(int, spinMs);
        const int frames = 400;
        auto ada = transportOf(*m_broker, kAda);
        QVERIFY(ada);
        QVector<int> heard;
        ada->setReceiver([&](const ISyncTransport::Incoming &incoming) {
            if (incoming.origin.senderId != kTeacher || incoming.origin.topic != kBench)
                return;
            heard.append(incoming.frame.toInt());
            if ((spinEvery == 0 && heard.size() == 1)
                || (spinEvery > 0 && heard.size() % spinEvery == 0))
                spin(spinMs);
        });
        QVERIFY(joins(ada.get()));
        auto teacher = transportOf(*m_broker, kTeacher);
        QVERIFY(teacher);
        QVERIFY(joins(teacher.get()));

        for (int i = 0; i < frames; ++i)
            teacher->send(QByteArray::number(i), { kBench });

        QTRY_COMPARE_WITH_TIMEOUT(heard.size(), frames, 20000);
        for (int i = 0; i < frames; ++i)
            QCOMPARE(heard.at(i), i);
    }

    void aMemberLeavingFromItsReceiverLeaves()
    {
        auto teacher = transportOf(*m_broker, kTeacher);
        QVERIFY(teacher);
        bool adaLeft = false;
        teacher->setReceiver([&](const ISyncTransport::Incoming &incoming) {
            if (incoming.origin.senderId == kAda && incoming.frame.contains("\"left\""))
                adaLeft = true;
        });
        QVERIFY(joins(teacher.get()));
        auto ada = transportOf(*m_broker, kAda);
        QVERIFY(ada);
        ada->setLastWill(R"({"topic":"member","type":"left"})", { QStringLiteral("member") });
        int heard = 0;
        ada->setReceiver([&](const ISyncTransport::Incoming &incoming) {
            if (incoming.origin.topic != kBench)
                return;
            // Leaves at the tenth, with frames still coming in.
            if (++heard == 10)
                ada->close();
        });
        QVERIFY(joins(ada.get()));

        for (int i = 0; i < 200; ++i)
            teacher->send(QByteArray::number(i), { kBench });

        QTRY_VERIFY_WITH_TIMEOUT(heard >= 10, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(adaLeft, 5000);
        // Gone for good: the transport does not join again by itself.
        QTest::qWait(1500);
        const int heardAfterLeaving = heard;
        for (int i = 0; i < 20; ++i)
            teacher->send(QByteArray::number(i), { kBench });
        QTest::qWait(500);
        QCOMPARE(heard, heardAfterLeaving);
    }
};

QTEST_GUILESS_MAIN(TstBrokerDelivery)
#include "tst_brokerdelivery.moc"
