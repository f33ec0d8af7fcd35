#include "roomcore/roomcoretesting.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/stagemanager.h"
#include "roomcore/syncchannel.h"
#include "roomcore/syncmanager.h"
#include "roomcore/syncrepeatfilter.h"
#include "roomcore/uploadlogmanager.h"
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

// Plays a broker: frames arrive with what it vouches for.
class NetTransport : public ISyncTransport
{
public:
    void send(const QByteArray &frame) override { sent.append(frame); }
    void send(const QByteArray &frame, const Route &route) override
    {
        sent.append(frame);
        routes.append(route);
    }
    bool isNetworked() const override { return true; }
    void arrive(const QByteArray &frame, const QString &sender, bool teacherWay = false,
                const QString &stateKey = QString())
    {
        deliver(Incoming { frame, Origin { sender, topicOf(frame), stateKey, teacherWay } });
    }
    void arriveStored(const QVector<Incoming> &incoming) { deliverStored(incoming); }
    void link(LinkEvent event, int code = 0) { reportLink(event, code); }
    void arriveAs(const QByteArray &frame, const Origin &origin)
    {
        deliver(Incoming { frame, origin });
    }
    static QString topicOf(const QByteArray &frame)
    {
        SyncMessage message;
        return SyncMessage::fromBytes(frame, &message, nullptr) ? message.topic : QString();
    }
    QList<QByteArray> sent;
    QList<Route> routes;
};

QByteArray frame(const QString &topic, const QString &type, const QString &sender,
                 const QJsonObject &body = {}, qint64 timeMs = 1, const QString &session = {},
                 qint64 seq = 0)
{
    SyncMessage message;
    message.topic = topic;
    message.type = type;
    message.senderId = sender;
    message.timeMs = timeMs;
    message.body = body;
    message.session = session;
    message.seq = seq;
    return message.toBytes();
}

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
        QTest::newRow("session not string")
            << QByteArray("{\"topic\":\"t\",\"type\":\"a\",\"session\":1,\"seq\":1}");
        QTest::newRow("empty session")
            << QByteArray("{\"topic\":\"t\",\"type\":\"a\",\"session\":\"\",\"seq\":1}");
        QTest::newRow("session without seq")
            << QByteArray("{\"topic\":\"t\",\"type\":\"a\",\"session\":\"r\"}");
        QTest::newRow("seq zero") << QByteArray(
            "{\"topic\":\"t\",\"type\":\"a\",\"session\":\"r\",\"seq\":0}");
        QTest::newRow("seq fraction")
            << QByteArray("{\"topic\":\"t\",\"type\":\"a\",\"session\":\"r\",\"seq\":1.5}");
        QTest::newRow("seq without session")
            << QByteArray("{\"topic\":\"t\",\"type\":\"a\",\"seq\":3}");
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

    // What the receivers would drop is not sent at all, and the caller hears it.
    void senderKeepsAMessageOverTheLimit_data()
    {
        QTest::addColumn<int>("frameBytes");
        QTest::addColumn<bool>("asState");
        QTest::addColumn<bool>("sent");
        QTest::newRow("at the limit") << SyncChannel::kMaxFrameBytes << false << true;
        QTest::newRow("one byte over") << SyncChannel::kMaxFrameBytes + 1 << false << false;
        QTest::newRow("state at the limit") << SyncChannel::kMaxFrameBytes << true << true;
        QTest::newRow("state one byte over") << SyncChannel::kMaxFrameBytes + 1 << true << false;
    }

    void senderKeepsAMessageOverTheLimit()
    {
        QFETCH(int, frameBytes);
        QFETCH(bool, asState);
        QFETCH(bool, sent);
        RoomcoreTesting::setServerTime(1700000000000);
        auto transport = std::make_unique<NetTransport>();
        NetTransport *net = transport.get();
        RoomcoreTesting::setSyncTransport(std::move(transport));
        SyncChannel *channel = SyncChannel::instance();
        const QString key = asState ? QStringLiteral("k") : QString();
        const auto publish = [&](const QString &pad) {
            const QJsonObject body { { QStringLiteral("pad"), pad } };
            if (asState)
                return channel->publishState(QStringLiteral("t"), key, QStringLiteral("a"), body)
                    ? qint64(1)
                    : qint64(0);
            return channel->publish(QStringLiteral("t"), QStringLiteral("a"), body);
        };
        // The frame around an empty pad; the next message's number has as many digits.
        QVERIFY(publish(QString()) != 0);
        const int around = net->sent.last().size();
        net->sent.clear();

        QCOMPARE(publish(QString(frameBytes - around, QLatin1Char('x'))) != 0, sent);
        QCOMPARE(net->sent.size(), sent ? 1 : 0);
        if (sent)
            QCOMPARE(net->sent.first().size(), frameBytes);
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
        out.session = QStringLiteral("run-1");
        out.seq = 42;
        SyncMessage in;
        QString error;
        QVERIFY2(SyncMessage::fromBytes(out.toBytes(), &in, &error), qPrintable(error));
        QCOMPARE(in.topic, out.topic);
        QCOMPARE(in.type, out.type);
        QCOMPARE(in.senderId, out.senderId);
        QCOMPARE(in.timeMs, out.timeMs);
        QCOMPARE(in.body, out.body);
        QCOMPARE(in.session, out.session);
        QCOMPARE(in.seq, out.seq);
    }

    void everyMessageSentIsNamedAnew()
    {
        auto transport = std::make_unique<NetTransport>();
        NetTransport *net = transport.get();
        RoomcoreTesting::setSyncTransport(std::move(transport));
        SyncChannel::instance()->publish(QStringLiteral("t"), QStringLiteral("a"));
        SyncChannel::instance()->publishState(QStringLiteral("t"), QStringLiteral("k"),
                                              QStringLiteral("b"));
        QCOMPARE(net->sent.size(), 2);
        SyncMessage first;
        SyncMessage second;
        QVERIFY(SyncMessage::fromBytes(net->sent.at(0), &first, nullptr));
        QVERIFY(SyncMessage::fromBytes(net->sent.at(1), &second, nullptr));
        QCOMPARE(first.session, SyncChannel::instance()->session());
        QCOMPARE(second.session, first.session);
        QCOMPARE(second.seq, first.seq + 1);
        QCOMPARE(net->routes.at(0).stateKey, QString());
        QCOMPARE(net->routes.at(1).stateKey, QStringLiteral("k"));
    }

    void senderIsWhoTheTransportVouchesFor()
    {
        auto transport = std::make_unique<NetTransport>();
        NetTransport *net = transport.get();
        RoomcoreTesting::setSyncTransport(std::move(transport));
        QStringList senders;
        QObject context;
        SyncChannel::instance()->subscribe(QStringLiteral("chat"), &context,
                                           [&](const SyncMessage &m) { senders << m.senderId; });
        net->arrive(frame("chat", "text", "teacher"), QStringLiteral("s1"));
        net->arrive(frame("chat", "text", ""), QStringLiteral("s2"));
        QCOMPARE(senders, (QStringList { "s1", "s2" }));
    }

    void teacherOnlyMessagesNeedTheTeachersWay_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<bool>("teacherWay");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("teacher's request the teacher's way") << "uploadlog"
                                                             << "request"
                                                             << "t1" << true << true;
        QTest::newRow("teacher's request the members' way") << "uploadlog"
                                                            << "request"
                                                            << "t1" << false << false;
        QTest::newRow("student's request the members' way") << "uploadlog"
                                                            << "request"
                                                            << "s1" << false << false;
        QTest::newRow("student the teacher's way") << "uploadlog"
                                                   << "request"
                                                   << "s1" << true << false;
        QTest::newRow("student's answer") << "uploadlog"
                                          << "result"
                                          << "s1" << false << true;
        QTest::newRow("class over from a student") << "roomstatus"
                                                   << "over"
                                                   << "s1" << false << false;
        QTest::newRow("stage from a student") << "stage"
                                              << "up"
                                              << "s1" << false << false;
        QTest::newRow("stage from the teacher") << "stage"
                                                << "up"
                                                << "t1" << true << true;
    }

    void teacherOnlyMessagesNeedTheTeachersWay()
    {
        QFETCH(QString, topic);
        QFETCH(QString, type);
        QFETCH(QString, sender);
        QFETCH(bool, teacherWay);
        QFETCH(bool, accepted);
        UserManager::instance()->setTeacherId(QStringLiteral("t1"));
        // The managers that mark their teacher-only messages.
        UploadLogManager::instance();
        RoomStatusManager::instance();
        StageManager::instance();
        auto transport = std::make_unique<NetTransport>();
        NetTransport *net = transport.get();
        RoomcoreTesting::setSyncTransport(std::move(transport));
        int heard = 0;
        QObject context;
        SyncChannel::instance()->subscribe(topic, &context, [&](const SyncMessage &) { ++heard; });
        QSignalSpy dropped(SyncChannel::instance(), &SyncChannel::sigBadFrame);
        net->arrive(frame(topic, type, sender, { { "userId", "s1" } }), sender, teacherWay);
        QCOMPARE(heard, accepted ? 1 : 0);
        QCOMPARE(dropped.size(), accepted ? 0 : 1);
    }

    void whatATeacherOnlyMessageTakesIsTheTeachersWay()
    {
        UploadLogManager::instance();
        auto transport = std::make_unique<NetTransport>();
        NetTransport *net = transport.get();
        RoomcoreTesting::setSyncTransport(std::move(transport));
        UploadLogManager::instance()->requestUploadLog(QStringLiteral("s1"));
        UploadLogManager::instance()->uplaodLog(QString(), true);
        QCOMPARE(net->routes.size(), 2);
        QVERIFY(net->routes.at(0).teacherOnly);
        QVERIFY(!net->routes.at(1).teacherOnly);
    }

    void frameUnderAnotherTopicIsDropped()
    {
        auto transport = std::make_unique<NetTransport>();
        NetTransport *net = transport.get();
        RoomcoreTesting::setSyncTransport(std::move(transport));
        int heard = 0;
        QObject context;
        SyncChannel::instance()->subscribe(QString(), &context,
                                           [&](const SyncMessage &) { ++heard; });
        net->arriveAs(frame("roomstatus", "over", "s1"), { "s1", "chat", QString(), false });
        QCOMPARE(heard, 0);
    }

    void aRepeatIsAppliedOnce()
    {
        auto transport = std::make_unique<NetTransport>();
        NetTransport *net = transport.get();
        RoomcoreTesting::setSyncTransport(std::move(transport));
        QStringList heard;
        QObject context;
        SyncChannel::instance()->subscribe(
            QStringLiteral("chat"), &context,
            [&](const SyncMessage &m) { heard << m.body.value("n").toString(); });
        const QString run = QStringLiteral("run-a");
        net->arrive(frame("chat", "text", "s1", { { "n", "1" } }, 1, run, 1), QStringLiteral("s1"));
        net->arrive(frame("chat", "text", "s1", { { "n", "1" } }, 1, run, 1), QStringLiteral("s1"));
        net->arrive(frame("chat", "text", "s1", { { "n", "3" } }, 1, run, 3), QStringLiteral("s1"));
        // Late, but not seen before.
        net->arrive(frame("chat", "text", "s1", { { "n", "2" } }, 1, run, 2), QStringLiteral("s1"));
        net->arrive(frame("chat", "text", "s1", { { "n", "2" } }, 1, run, 2), QStringLiteral("s1"));
        // The same number from another sender, or another run, is another message.
        net->arrive(frame("chat", "text", "s2", { { "n", "s2" } }, 1, run, 1),
                    QStringLiteral("s2"));
        net->arrive(frame("chat", "text", "s1", { { "n", "b1" } }, 1, "run-b", 1),
                    QStringLiteral("s1"));
        // A message without a name always counts.
        net->arrive(frame("chat", "text", "s1", { { "n", "x" } }), QStringLiteral("s1"));
        net->arrive(frame("chat", "text", "s1", { { "n", "x" } }), QStringLiteral("s1"));
        QCOMPARE(heard, (QStringList { "1", "3", "2", "s2", "b1", "x", "x" }));
    }

    void repeatFilterForgetsOnlyBeyondItsWindow()
    {
        SyncRepeatFilter filter;
        const qint64 top = 3 * SyncRepeatFilter::kWindow;
        for (qint64 seq = 1; seq <= top; ++seq)
            QVERIFY(filter.isNew("s1", "r", seq));
        QVERIFY(!filter.isNew("s1", "r", top));
        QVERIFY(!filter.isNew("s1", "r", top - SyncRepeatFilter::kWindow + 1));
        QVERIFY(!filter.isNew("s1", "r", 1)); // too old to tell: taken for a repeat
        QVERIFY(filter.isNew("s1", "r", top + 2));
        QVERIFY(filter.isNew("s1", "r", top + 1));
        QVERIFY(!filter.isNew("s1", "r", top + 1));
    }

    void linkEventsBecomeTheSyncManagersSignals()
    {
        auto transport = std::make_unique<NetTransport>();
        NetTransport *net = transport.get();
        RoomcoreTesting::setSyncTransport(std::move(transport));
        SyncManager *sync = SyncManager::instance();
        QSignalSpy joined(sync, &SyncManager::joinedFenzChannel);
        QSignalSpy inactive(sync, &SyncManager::fenzChannelInactive);
        QSignalSpy active(sync, &SyncManager::fenzChannelActive);
        QSignalSpy serverError(sync, &SyncManager::fenzServerError);
        QSignalSpy channelError(sync, &SyncManager::fenzChannelError);

        net->link(ISyncTransport::LinkEvent::Joined);
        QCOMPARE(joined.size(), 1);
        QVERIFY(sync->isJoined());
        net->link(ISyncTransport::LinkEvent::Lost, 7);
        QCOMPARE(inactive.size(), 1);
        QCOMPARE(inactive.first().at(0).toInt(), 7);
        net->link(ISyncTransport::LinkEvent::Rejoined);
        QCOMPARE(active.size(), 1);
        QCOMPARE(joined.size(), 1); // joined once; back again is "active"
        net->link(ISyncTransport::LinkEvent::Refused, 134);
        QCOMPARE(serverError.size(), 1);
        QCOMPARE(serverError.first().at(0).toInt(), -1004); // authentication failed
        net->link(ISyncTransport::LinkEvent::TakenOver, 142);
        QCOMPARE(channelError.size(), 1);
        QCOMPARE(channelError.first().at(0).toInt(), -617); // logged in elsewhere
    }

    // What the server kept (retained) is taken only when it is a kind of state, under a key;
    // what it passes on as it was sent is taken as before.  The manager of the topic may
    // come after the frame: its kinds are known once it has subscribed.
    void keptFramesAreTakenOnlyWhenState_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("stateKey");
        QTest::addColumn<bool>("retained");
        QTest::addColumn<bool>("joining"); // in the batch handed over on joining
        QTest::addColumn<bool>("managerLater");
        QTest::addColumn<bool>("taken");
        for (const bool joining : { true, false }) {
            const char *road = joining ? "joining" : "live";
            auto row = [road](const char *name) -> QTestData & {
                return QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(name, road)));
            };
            row("kept state") << "state"
                              << "k" << true << joining << false << true;
            row("kept message") << "message"
                                << "k" << true << joining << false << false;
            row("kept state without a key") << "state"
                                            << "" << true << joining << false << false;
            row("passed-on message under a key") << "message"
                                                 << "k" << false << joining << false << true;
            row("passed-on message") << "message"
                                     << "" << false << joining << false << true;
            row("kept state, manager later") << "state"
                                             << "k" << true << joining << true << true;
            row("kept message, manager later") << "message"
                                               << "k" << true << joining << true << false;
        }
    }

    void keptFramesAreTakenOnlyWhenState()
    {
        QFETCH(QString, type);
        QFETCH(QString, stateKey);
        QFETCH(bool, retained);
        QFETCH(bool, joining);
        QFETCH(bool, managerLater);
        QFETCH(bool, taken);
        auto transport = std::make_unique<NetTransport>();
        NetTransport *net = transport.get();
        RoomcoreTesting::setSyncTransport(std::move(transport));
        SyncChannel *channel = SyncChannel::instance();
        QSignalSpy dropped(channel, &SyncChannel::sigBadFrame);
        QStringList heard;
        QObject manager;
        // As a manager does: subscribes (in its base), then marks its kinds of state.
        auto managerComes = [&]() {
            channel->subscribe(QStringLiteral("kept"), &manager,
                               [&](const SyncMessage &m) { heard << m.type; });
            channel->setStateKind(QStringLiteral("kept"), QStringLiteral("state"));
        };
        if (!managerLater)
            managerComes();
        const ISyncTransport::Incoming incoming { frame("kept", type, "s1", {}, 10, "r", 1),
                                                  { QStringLiteral("s1"), QStringLiteral("kept"),
                                                    stateKey, false, retained } };
        if (joining)
            net->arriveStored({ incoming });
        else
            net->arriveAs(incoming.frame, incoming.origin);
        if (managerLater)
            managerComes();
        if (taken) {
            QTRY_COMPARE(heard, QStringList { type });
            QCOMPARE(dropped.size(), 0);
        } else {
            QTRY_COMPARE(dropped.size(), 1);
            QVERIFY(heard.isEmpty());
        }
    }

    // A thousand frames planted on the server cost one log line as a member joins, and the
    // state among them still stands.
    void plantedFramesAreDroppedWithOneLine()
    {
        auto transport = std::make_unique<NetTransport>();
        NetTransport *net = transport.get();
        RoomcoreTesting::setSyncTransport(std::move(transport));
        SyncChannel *channel = SyncChannel::instance();
        channel->setStateKind(QStringLiteral("kept"), QStringLiteral("state"));
        QStringList heard;
        QObject manager;
        channel->subscribe(QStringLiteral("kept"), &manager,
                           [&](const SyncMessage &m) { heard << m.type; });
        QSignalSpy dropped(channel, &SyncChannel::sigBadFrame);
        QVector<ISyncTransport::Incoming> batch;
        for (int i = 0; i < 1000; ++i) {
            const QString key = QString::number(i);
            batch.append({ frame("kept", "message", "s1", {}, 10 + i, "r", i + 1),
                           { QStringLiteral("s1"), QStringLiteral("kept"), key, false, true } });
        }
        batch.append({ frame("kept", "state", "s1", {}, 5, "r", 2000),
                       { QStringLiteral("s1"), QStringLiteral("kept"), "state", false, true } });
        net->arriveStored(batch);
        QCOMPARE(heard, QStringList { "state" });
        QCOMPARE(dropped.size(), 1);
        QVERIFY(dropped.first().first().toString().startsWith(QStringLiteral("1000 ")));
    }

    void storedStateForALateSubscriberStillNeedsTheTeachersWay()
    {
        UserManager::instance()->setTeacherId(QStringLiteral("t1"));
        auto transport = std::make_unique<NetTransport>();
        NetTransport *net = transport.get();
        RoomcoreTesting::setSyncTransport(std::move(transport));
        // Stored before the manager that marks "over" as the teacher's exists.
        net->arrive(frame("lateover", "over", "s1", {}, 10, "r", 1), QStringLiteral("s1"), false,
                    QStringLiteral("over"));
        net->arrive(frame("lateover", "over", "t1", {}, 20, "q", 1), QStringLiteral("t1"), true,
                    QStringLiteral("over"));
        QStringList heard;
        QObject context;
        SyncChannel::instance()->subscribe(QStringLiteral("lateover"), &context,
                                           [&](const SyncMessage &m) { heard << m.senderId; });
        SyncChannel::instance()->setTeacherOnly(QStringLiteral("lateover"), QStringLiteral("over"));
        QTRY_COMPARE(heard, QStringList { "t1" });
    }

    void storedStateIsAppliedOldestFirst()
    {
        auto transport = std::make_unique<NetTransport>();
        NetTransport *net = transport.get();
        RoomcoreTesting::setSyncTransport(std::move(transport));
        UserManager::instance()->setTeacherId(QStringLiteral("t1"));
        StageManager *stage = StageManager::instance();
        using Incoming = ISyncTransport::Incoming;
        auto stored = [](const QByteArray &bytes, const QString &key) {
            return Incoming { bytes,
                              { QStringLiteral("t1"), QStringLiteral("roomstatus"), key, true } };
        };
        // The broker hands stored state over in an order of its own.
        net->arriveStored({
            stored(frame("roomstatus", "share", "t1", { { "on", false } }, 300, "r", 3), "share"),
            stored(frame("roomstatus", "chess", "t1", { { "on", true } }, 200, "r", 2), "chess"),
            stored(frame("roomstatus", "share", "t1", { { "on", true } }, 100, "q", 9), "share"),
        });
        QVERIFY(!RoomStatusManager::instance()->isScreenShareMode());
        QVERIFY(RoomStatusManager::instance()->isChessMode());
        Q_UNUSED(stage)
    }

    void aLateSubscriberFindsTheStoredState()
    {
        auto transport = std::make_unique<NetTransport>();
        NetTransport *net = transport.get();
        RoomcoreTesting::setSyncTransport(std::move(transport));
        net->arrive(frame("late", "a", "t1", { { "n", 1 } }, 10, "r", 1), QStringLiteral("t1"),
                    false, QStringLiteral("k1"));
        net->arrive(frame("late", "a", "t1", { { "n", 2 } }, 5, "r", 2), QStringLiteral("t1"),
                    false, QStringLiteral("k2"));
        net->arrive(frame("late", "b", "t1", { { "n", 3 } }, 20, "r", 3), QStringLiteral("t1"),
                    false, QStringLiteral("k3"));
        // k3 is taken back; an event is not state.
        net->arriveAs(QByteArray(), { "t1", "late", "k3", false });
        net->arrive(frame("late", "c", "t1", {}, 30, "r", 4), QStringLiteral("t1"));

        QList<int> heard;
        QObject context;
        SyncChannel::instance()->subscribe(
            QStringLiteral("late"), &context,
            [&](const SyncMessage &m) { heard << m.body.value("n").toInt(); });
        QVERIFY(heard.isEmpty()); // from the event loop
        QTRY_COMPARE(heard, (QList<int> { 2, 1 }));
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
