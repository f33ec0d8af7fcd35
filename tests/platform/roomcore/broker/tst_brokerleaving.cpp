// A member who leaves right after sending, on a real broker: what it sent before leaving
// reaches the others whole, also when the broker had not yet acknowledged most of it (it
// takes only so many unacknowledged frames of one member at a time), and the others still
// hear the member's leaving.
#include "classbroker.h"

#include "roomcore/mqtttransport.h"
#include "roomcore/syncaddress.h"

#include <QSet>
#include <QTest>

#include <memory>

namespace {

const QString kTeacher = ClassBroker::teacherId();
const QString kAda = QStringLiteral("s-2001");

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

} // namespace

class TstBrokerLeaving : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<ClassBroker> m_broker;

private slots:
    void init()
    {
        SKIP_WITHOUT_MOSQUITTO();
        m_broker = std::make_unique<ClassBroker>();
        QString error;
        QVERIFY2(m_broker->start(&error), qPrintable(error));
    }

    void cleanup() { m_broker.reset(); }

    void whatWasSentBeforeLeavingArrives_data()
    {
        QTest::addColumn<int>("frames");
        QTest::newRow("one frame") << 1;
        // mosquitto takes 20 unacknowledged frames of one member at a time.
        QTest::newRow("more than the broker takes unacknowledged") << 200;
    }

    void whatWasSentBeforeLeavingArrives()
    {
        QFETCH(int, frames);
        auto ada = transportOf(*m_broker, kAda);
        QVERIFY(ada);
        QSet<QByteArray> heard;
        bool left = false;
        ada->setReceiver([&](const ISyncTransport::Incoming &incoming) {
            if (incoming.origin.senderId != kTeacher)
                return;
            if (incoming.origin.topic == QLatin1String("bench"))
                heard.insert(incoming.frame);
            else if (incoming.frame.contains("\"left\""))
                left = true;
        });
        QVERIFY(joins(ada.get()));
        auto teacher = transportOf(*m_broker, kTeacher);
        QVERIFY(teacher);
        teacher->setLastWill(R"({"topic":"member","type":"left"})", { QStringLiteral("member") });
        QVERIFY(joins(teacher.get()));

        for (int i = 0; i < frames; ++i)
            teacher->send(QByteArray::number(i), { QStringLiteral("bench") });
        teacher->close();

        QTRY_COMPARE_WITH_TIMEOUT(heard.size(), frames, 10000);
        for (int i = 0; i < frames; ++i)
            QVERIFY2(heard.contains(QByteArray::number(i)), qPrintable(QString::number(i)));
        // The broker sends the leaving member's last word after what it sent.
        QTRY_VERIFY_WITH_TIMEOUT(left, 5000);
    }
};

QTEST_GUILESS_MAIN(TstBrokerLeaving)
#include "tst_brokerleaving.moc"
