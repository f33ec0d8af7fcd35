// What a member keeps of another member's state is bounded: a student who leaves states
// under ever new keys (on the server too, for every member joining later) costs the others
// at most a fixed share; the teacher's state is never cut, and a key written again or taken
// back costs nothing more.

#include "roomcore/roomcoretesting.h"
#include "roomcore/syncchannel.h"
#include "roomcore/syncmessage.h"
#include "roomcore/usermanager.h"

#include <QObject>
#include <QTest>

#include <memory>

namespace {

const QString kTopic = QStringLiteral("kept");
const QString kTeacher = QStringLiteral("t1");

// Hands over what the server kept, as on joining.
class KeptTransport : public ISyncTransport
{
public:
    void send(const QByteArray &) override { }
    bool isNetworked() const override { return true; }
    void handOver(const QVector<Incoming> &incoming) { deliverStored(incoming); }
};

// The sender's state under the key, its frame padded to about padBytes.
ISyncTransport::Incoming state(const QString &senderId, const QString &key, int padBytes = 0,
                               qint64 seq = 1)
{
    SyncMessage message;
    message.topic = kTopic;
    message.type = QStringLiteral("state");
    message.senderId = senderId;
    message.timeMs = seq;
    message.session = QStringLiteral("run-") + senderId;
    message.seq = seq;
    message.body = { { QStringLiteral("pad"), QString(padBytes, QLatin1Char('x')) } };
    return { message.toBytes(), { senderId, kTopic, key, false, true } };
}

ISyncTransport::Incoming takenBack(const QString &senderId, const QString &key)
{
    return { QByteArray(), { senderId, kTopic, key, false, true } };
}

// A batch of count states of the sender under keys of their own.
QVector<ISyncTransport::Incoming> newKeys(const QString &senderId, int count, int padBytes,
                                          int firstSeq = 1)
{
    QVector<ISyncTransport::Incoming> batch;
    batch.reserve(count);
    for (int i = 0; i < count; ++i)
        batch.append(
            state(senderId, QStringLiteral("k%1").arg(firstSeq + i), padBytes, firstSeq + i));
    return batch;
}

int s_overLines = 0;

void countOverLines(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtWarningMsg && text.contains(QStringLiteral("keeps more state than")))
        ++s_overLines;
}

enum class Then { Nothing, WriteAKeyAgain, TakeOneBackAndAddOne };

} // namespace

Q_DECLARE_METATYPE(Then)

class TstSyncKeptBound : public QObject
{
    Q_OBJECT
private:
    KeptTransport *m_net = nullptr;
    std::unique_ptr<QObject> m_manager;
    int m_heard = 0;

private slots:
    void init()
    {
        RoomcoreTesting::resetRoom();
        UserManager::instance()->setRole(0);
        UserManager::instance()->setUserId(QStringLiteral("s9"));
        UserManager::instance()->setTeacherId(kTeacher);
        auto transport = std::make_unique<KeptTransport>();
        m_net = transport.get();
        RoomcoreTesting::setSyncTransport(std::move(transport));
        SyncChannel *channel = SyncChannel::instance();
        m_heard = 0;
        m_manager = std::make_unique<QObject>();
        channel->subscribe(kTopic, m_manager.get(), [this](const SyncMessage &) { ++m_heard; });
        channel->setStateKind(kTopic, QStringLiteral("state"));
    }

    void cleanup() { m_manager.reset(); }

    void anotherMembersStateIsBounded_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("padBytes");
        QTest::addColumn<Then>("then");
        QTest::addColumn<int>("fewestKept");
        QTest::addColumn<int>("mostKept");
        const int most = SyncChannel::kMaxKeptStates;
        // Frames of some 200 KiB: the bytes run out before the keys do.
        const int big = 200 * 1024;
        const int bigMost = int(SyncChannel::kMaxKeptBytes / big);

        QTest::newRow("a student's states under new keys")
            << "s1" << most + 500 << 0 << Then::Nothing << most << most;
        QTest::newRow("a student's large states")
            << "s1" << bigMost + 20 << big << Then::Nothing << bigMost - 1 << bigMost;
        QTest::newRow("the teacher's states")
            << kTeacher << most + 500 << 0 << Then::Nothing << most + 500 << most + 500;
        QTest::newRow("within the bound") << "s1" << 1000 << 1000 << Then::Nothing << 1000 << 1000;
        // At the bound, what the member says again under a key it holds still counts.
        QTest::newRow("a key written again at the bound")
            << "s1" << most << 0 << Then::WriteAKeyAgain << most + 1 << most + 1;
        QTest::newRow("a state taken back makes room")
            << "s1" << most << 0 << Then::TakeOneBackAndAddOne << most + 1 << most + 1;
    }

    // Every state taken is heard once by the manager of the topic.
    void anotherMembersStateIsBounded()
    {
        QFETCH(QString, sender);
        QFETCH(int, count);
        QFETCH(int, padBytes);
        QFETCH(Then, then);
        QFETCH(int, fewestKept);
        QFETCH(int, mostKept);

        s_overLines = 0;
        const QtMessageHandler previous = qInstallMessageHandler(countOverLines);
        m_net->handOver(newKeys(sender, count, padBytes));
        if (then == Then::WriteAKeyAgain)
            m_net->handOver({ state(sender, QStringLiteral("k5"), padBytes, count + 1) });
        if (then == Then::TakeOneBackAndAddOne)
            m_net->handOver({ takenBack(sender, QStringLiteral("k5")),
                              state(sender, QStringLiteral("new"), padBytes, count + 1) });
        qInstallMessageHandler(previous);

        QVERIFY2(m_heard >= fewestKept && m_heard <= mostKept,
                 qPrintable(QStringLiteral("%1 heard").arg(m_heard)));
        // Dropped with a line, not one for each.
        QCOMPARE(s_overLines, mostKept < count ? 1 : 0);
    }

    // A manager that comes later finds only what was kept.
    void aLaterManagerFindsNoMoreThanTheBound()
    {
        m_net->handOver(newKeys(QStringLiteral("s1"), SyncChannel::kMaxKeptStates + 100, 0));
        int found = 0;
        QObject later;
        SyncChannel::instance()->subscribe(kTopic, &later,
                                           [&found](const SyncMessage &) { ++found; });
        QTRY_COMPARE(found, SyncChannel::kMaxKeptStates);
    }

    // The share is each member's: one student at the bound leaves the others theirs.
    void eachMemberHasItsOwnShare()
    {
        m_net->handOver(newKeys(QStringLiteral("s1"), SyncChannel::kMaxKeptStates + 100, 0));
        const int before = m_heard;
        m_net->handOver(newKeys(QStringLiteral("s2"), 10, 0));
        QCOMPARE(m_heard - before, 10);
    }
};

QTEST_GUILESS_MAIN(TstSyncKeptBound)
#include "tst_synckeptbound.moc"
