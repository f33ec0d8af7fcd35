#include "roomcore/roomcoretesting.h"
#include "roomcore/stagemanager.h"
#include "roomcore/syncchannel.h"
#include "roomcore/usermanager.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Keeps every frame until the test lets it through, like a slow server.
class HeldTransport : public ISyncTransport
{
public:
    void send(const QByteArray &frame) override { held.append(frame); }
    void releaseAll()
    {
        const QList<QByteArray> frames = held;
        held.clear();
        for (const QByteArray &frame : frames)
            deliver(frame);
    }
    QList<QByteArray> held;
};

int s_floodLines = 0;

void countFloodLines(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtWarningMsg && text.contains(QStringLiteral("flooder"))
        && text.contains(QStringLiteral("messages a second")))
        ++s_floodLines;
}

} // namespace

class TstSyncChannel : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        RoomcoreTesting::resetRoom();
        UserManager::instance()->setUserId(QStringLiteral("me"));
    }

    void loopbackEchoesToEverySubscriberAfterPublishReturns()
    {
        QObject first;
        QObject second;
        QStringList got;
        SyncChannel *channel = SyncChannel::instance();
        channel->subscribe(QStringLiteral("t"), &first, [&](const SyncMessage &m) {
            got << QStringLiteral("first:%1:%2:%3")
                       .arg(m.type, m.senderId, m.body.value("n").toString());
        });
        channel->subscribe(QStringLiteral("t"), &second, [&](const SyncMessage &m) {
            got << QStringLiteral("second:%1").arg(m.type);
        });
        channel->subscribe(QStringLiteral("other"), &second,
                           [&](const SyncMessage &) { got << "other"; });

        channel->publish(QStringLiteral("t"), QStringLiteral("a"), { { "n", "1" } });
        channel->publish(QStringLiteral("t"), QStringLiteral("b"), { { "n", "2" } });
        QVERIFY2(got.isEmpty(), "the echo must come from the event loop, not inside publish");

        QTRY_COMPARE(got.size(), 4);
        QCOMPARE(got, (QStringList { "first:a:me:1", "second:a", "first:b:me:2", "second:b" }));
        QCOMPARE(RoomcoreTesting::sentSyncMessages(QStringLiteral("t")).size(), 2);
    }

    void destroyedSubscriberIsNotCalled()
    {
        int calls = 0;
        auto context = std::make_unique<QObject>();
        SyncChannel::instance()->subscribe(QStringLiteral("t"), context.get(),
                                           [&](const SyncMessage &) { ++calls; });
        SyncChannel::instance()->publish(QStringLiteral("t"), QStringLiteral("x"));
        context.reset();
        RoomcoreTesting::receiveFromMember(QStringLiteral("peer"), QStringLiteral("t"),
                                           QStringLiteral("y"));
        QTest::qWait(20);
        QCOMPARE(calls, 0);
    }

    void badFramesAreRefusedWithReason_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("not json") << QByteArray("{topic");
        QTest::newRow("array") << QByteArray("[1,2]");
        QTest::newRow("no topic") << QByteArray("{\"type\":\"a\"}");
        QTest::newRow("empty type") << QByteArray("{\"topic\":\"t\",\"type\":\"\"}");
        QTest::newRow("body not object")
            << QByteArray("{\"topic\":\"t\",\"type\":\"a\",\"body\":[1]}");
        QTest::newRow("sender not string")
            << QByteArray("{\"topic\":\"t\",\"type\":\"a\",\"sender\":5}");
        QTest::newRow("time not number")
            << QByteArray("{\"topic\":\"t\",\"type\":\"a\",\"time\":\"x\"}");
        QTest::newRow("time 1e300")
            << QByteArray("{\"topic\":\"t\",\"type\":\"a\",\"time\":1e300}");
        QTest::newRow("time -1e300")
            << QByteArray("{\"topic\":\"t\",\"type\":\"a\",\"time\":-1e300}");
        QTest::newRow("time beyond 2^53")
            << QByteArray("{\"topic\":\"t\",\"type\":\"a\",\"time\":1e17}");
        QTest::newRow("negative time")
            << QByteArray("{\"topic\":\"t\",\"type\":\"a\",\"time\":-1}");
        QTest::newRow("fractional time")
            << QByteArray("{\"topic\":\"t\",\"type\":\"a\",\"time\":1.5}");
    }

    void badFramesAreRefusedWithReason()
    {
        QFETCH(QByteArray, frame);
        SyncMessage message;
        QString error;
        QVERIFY(!SyncMessage::fromBytes(frame, &message, &error));
        QVERIFY(!error.isEmpty());

        // Through a transport the frame is dropped and nobody hears it.
        auto transport = std::make_unique<HeldTransport>();
        HeldTransport *held = transport.get();
        RoomcoreTesting::setSyncTransport(std::move(transport));
        int calls = 0;
        QObject context;
        SyncChannel::instance()->subscribe(QStringLiteral("t"), &context,
                                           [&](const SyncMessage &) { ++calls; });
        QSignalSpy bad(SyncChannel::instance(), &SyncChannel::sigBadFrame);
        held->held.append(frame);
        held->releaseAll();
        QCOMPARE(bad.size(), 1);
        QCOMPARE(calls, 0);
    }

    void framesAreRefusedOverTheSizeLimit_data()
    {
        QTest::addColumn<int>("frameBytes");
        QTest::addColumn<bool>("delivered");
        QTest::newRow("at the limit") << SyncChannel::kMaxFrameBytes << true;
        QTest::newRow("one byte over") << SyncChannel::kMaxFrameBytes + 1 << false;
        QTest::newRow("far over") << 4 * SyncChannel::kMaxFrameBytes << false;
    }

    void framesAreRefusedOverTheSizeLimit()
    {
        QFETCH(int, frameBytes);
        QFETCH(bool, delivered);
        QByteArray frame = R"({"topic":"t","type":"a","sender":"peer","body":{"pad":""}})";
        frame.insert(frame.size() - 3, QByteArray(frameBytes - frame.size(), 'x'));
        QCOMPARE(frame.size(), frameBytes);

        auto transport = std::make_unique<HeldTransport>();
        HeldTransport *held = transport.get();
        RoomcoreTesting::setSyncTransport(std::move(transport));
        int calls = 0;
        QObject context;
        SyncChannel::instance()->subscribe(QStringLiteral("t"), &context,
                                           [&](const SyncMessage &) { ++calls; });
        QSignalSpy bad(SyncChannel::instance(), &SyncChannel::sigBadFrame);
        held->held.append(frame);
        held->releaseAll();
        QCOMPARE(calls, delivered ? 1 : 0);
        QCOMPARE(bad.size(), delivered ? 0 : 1);
        if (!delivered)
            QVERIFY(bad.first().at(0).toString().contains(
                QString::number(SyncChannel::kMaxFrameBytes)));
    }

    // A member far over the rate is named in the log once a second; every message of it
    // still reaches the subscribers.
    void floodIsLoggedOnceASecondAndDelivered()
    {
        auto transport = std::make_unique<HeldTransport>();
        HeldTransport *held = transport.get();
        RoomcoreTesting::setSyncTransport(std::move(transport));
        int calls = 0;
        QObject context;
        SyncChannel::instance()->subscribe(QStringLiteral("t"), &context,
                                           [&](const SyncMessage &) { ++calls; });
        // Enough that some second of it is over the limit however slowly it runs, below
        // two seconds.
        const int messages = 2 * SyncFloodWatch::kDefaultMaxPerSecond + 2;
        const QByteArray frame = R"({"topic":"t","type":"a","sender":"flooder"})";
        for (int i = 0; i < messages; ++i)
            held->held.append(frame);
        s_floodLines = 0;
        const QtMessageHandler previous = qInstallMessageHandler(countFloodLines);
        QElapsedTimer clock;
        clock.start();
        held->releaseAll();
        const qint64 elapsedMs = clock.elapsed();
        qInstallMessageHandler(previous);
        QCOMPARE(calls, messages);
        QVERIFY(elapsedMs < 2000);
        QVERIFY2(s_floodLines >= 1 && s_floodLines <= 1 + elapsedMs / 1000,
                 qPrintable(QString::number(s_floodLines)));
    }

    void messageRoundTrips()
    {
        SyncMessage out;
        out.topic = QStringLiteral("stage");
        out.type = QStringLiteral("up");
        out.senderId = QStringLiteral("u1");
        out.timeMs = 1700000000123;
        out.body = { { "userId", "u2" } };
        SyncMessage in;
        QString error;
        QVERIFY2(SyncMessage::fromBytes(out.toBytes(), &in, &error), qPrintable(error));
        QCOMPARE(in.topic, out.topic);
        QCOMPARE(in.type, out.type);
        QCOMPARE(in.senderId, out.senderId);
        QCOMPARE(in.timeMs, out.timeMs);
        QCOMPARE(in.body, out.body);
    }

    void stageUpComesBackAsStageUpOnTheSender()
    {
        StageManager *stage = StageManager::instance();
        QSignalSpy up(stage, &StageManager::stageUp);
        QSignalSpy down(stage, &StageManager::stageDown);
        stage->userStageUp(QStringLiteral("s1"), QRect(10, 20, 400, 300), 0);
        QVERIFY(!stage->isUserStageUp(QStringLiteral("s1"))); // only asked so far

        QVERIFY(up.wait(1000));
        QCOMPARE(up.first().at(0).toString(), QStringLiteral("s1"));
        QCOMPARE(up.first().at(1).toRect(), QRect(10, 20, 400, 300));
        QRect rect;
        QVERIFY(stage->getUserRect(QStringLiteral("s1"), rect));
        QCOMPARE(rect, QRect(10, 20, 400, 300));

        stage->userStageDown(QStringLiteral("s1"));
        QVERIFY(down.wait(1000));
        QCOMPARE(down.first().at(0).toStringList(), QStringList { "s1" });
        QVERIFY(!stage->hasUserStageUp());
    }

    void anotherMemberCanPutSomeoneOnStage()
    {
        QSignalSpy up(StageManager::instance(), &StageManager::stageUp);
        RoomcoreTesting::receiveFromMember(
            QStringLiteral("teacher"), QStringLiteral("stage"), QStringLiteral("up"),
            { { "userId", "s2" }, { "x", 1 }, { "y", 2 }, { "w", 3 }, { "h", 4 } });
        QCOMPARE(up.size(), 1);
        QVERIFY(StageManager::instance()->isUserStageUp(QStringLiteral("s2")));
        QVERIFY(RoomcoreTesting::sentSyncMessages().isEmpty());
    }

    void heldTransportDelaysTheEcho()
    {
        auto transport = std::make_unique<HeldTransport>();
        HeldTransport *held = transport.get();
        RoomcoreTesting::setSyncTransport(std::move(transport));
        QSignalSpy up(StageManager::instance(), &StageManager::stageUp);
        StageManager::instance()->userStageUp(QStringLiteral("s3"), QRect(), 0);
        QTest::qWait(20);
        QCOMPARE(up.size(), 0);
        held->releaseAll();
        QCOMPARE(up.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TstSyncChannel)
#include "tst_syncchannel.moc"
