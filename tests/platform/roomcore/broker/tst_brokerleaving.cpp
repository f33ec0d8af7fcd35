// A member who leaves right after sending, on a real broker: what it sent before leaving
// reaches the others whole, also when the broker had not yet acknowledged most of it (it
// takes only so many unacknowledged frames of one member at a time), and the others still
// hear the member's leaving.  A member who leaves while frames still come in leaves for the
// broker too: the member's next program does not hear again what this one heard.
#include "brokertestcase.h"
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

class TstBrokerLeaving : public BrokerTestCase
{
    Q_OBJECT
private slots:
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

    void nextProgramDoesNotHearAgainWhatTheLastOneHeard()
    {
        auto teacher = transportOf(*m_broker, kTeacher);
        QVERIFY(teacher);
        QVERIFY(joins(teacher.get()));
        // The teacher keeps talking (the broker takes 20 of its frames at a time) while Ada's
        // programs come and go, one after the other: frames are on their way to her as each
        // says goodbye, some read by the program before it goes, others not.
        const int frames = 20000;
        for (int i = 0; i < frames; ++i)
            teacher->send(QByteArray::number(i), { QStringLiteral("bench") });

        // The broker keeps her session between programs (a program that vanished gets what
        // it missed), but nothing an earlier program heard is missed.
        QSet<QByteArray> heardBefore;
        for (int program = 1; program <= 8; ++program) {
            auto ada = transportOf(*m_broker, kAda);
            QVERIFY(ada);
            QSet<QByteArray> heard;
            auto take = [&heard](const ISyncTransport::Incoming &incoming) {
                if (incoming.origin.topic == QLatin1String("bench"))
                    heard.insert(incoming.frame);
            };
            ada->setReceiver(take);
            ada->setStoredReceiver([&take](const QVector<ISyncTransport::Incoming> &stored) {
                for (const ISyncTransport::Incoming &incoming : stored)
                    take(incoming);
            });
            QVERIFY(joins(ada.get()));
            QTRY_VERIFY_WITH_TIMEOUT(heard.size() >= 100, 10000);
            QVERIFY2(!heard.contains(QByteArray::number(frames - 1)), "the teacher stopped");
            ada->close();
            ada.reset(); // what it had not handed over yet goes with it, as at quitting

            QStringList again;
            for (const QByteArray &frame : qAsConst(heard)) {
                if (heardBefore.contains(frame))
                    again << QString::fromUtf8(frame);
            }
            QVERIFY2(again.isEmpty(),
                     qPrintable(QStringLiteral("program %1 heard again %2 of the %3 frames the "
                                               "earlier ones heard, e.g. %4")
                                    .arg(program)
                                    .arg(again.size())
                                    .arg(heardBefore.size())
                                    .arg(again.mid(0, 5).join(QLatin1String(", ")))));
            heardBefore.unite(heard);
        }
    }
};

QTEST_GUILESS_MAIN(TstBrokerLeaving)
#include "tst_brokerleaving.moc"
