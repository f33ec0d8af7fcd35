// A student floods the class with his real credential; another student's program (a
// roomcore-member, through Roomcore's sync channel and MQTT transport as the client) must
// stay small and keep answering, and apply at most what its limits let through.  Each row
// is a hostile flood and what the receiving member may (not) do.
#include "brokertestcase.h"
#include "classbroker.h"
#include "memberprocess.h"

#include <QFile>
#include <QJsonDocument>
#include <QTest>

#include <atomic>
#include <memory>
#include <thread>

namespace {

const QString kTeacher = QStringLiteral("t-1001");
const QString kAda = QStringLiteral("s-2001"); // receives
const QString kBen = QStringLiteral("s-2002"); // floods

// VmRSS of a process in KiB, 0 when unknown.
qint64 residentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

QByteArray benTopic(const QString &topic)
{
    return QByteArray("class/") + ClassBroker::liveId() + "/from/" + kBen.toUtf8() + '/'
        + topic.toUtf8();
}

// Ben's i-th frame: a chat message, or any message in a session named anew each time.
QByteArray benFrame(const QString &topic, const QString &type, bool newSessions, int i)
{
    QJsonObject body;
    if (topic == QLatin1String("chat"))
        body = { { "nickName", "Ben" },
                 { "type", 0 },
                 { "content", QStringLiteral("flood %1").arg(i) } };
    const QJsonObject frame {
        { "topic", topic },
        { "type", type },
        { "sender", kBen },
        { "time", 1700000000000.0 + i },
        { "session", newSessions ? QStringLiteral("run-%1").arg(i) : QStringLiteral("flood") },
        { "seq", newSessions ? 1 : i + 1 },
        { "body", body }
    };
    return QJsonDocument(frame).toJson(QJsonDocument::Compact);
}

MemberProcess::Match fromBen(const QString &topic)
{
    return [topic](const QJsonObject &line) {
        return line.value(QStringLiteral("sender")).toString() == kBen
            && line.value(QStringLiteral("topic")).toString() == topic;
    };
}

QJsonObject muteBen()
{
    return { { QStringLiteral("send"),
               QJsonObject { { QStringLiteral("topic"), QStringLiteral("chat") },
                             { QStringLiteral("type"), QStringLiteral("muteUser") },
                             { QStringLiteral("body"),
                               QJsonObject { { QStringLiteral("userId"), kBen },
                                             { QStringLiteral("muted"), true } } } } } };
}

// AddressSanitizer keeps what is freed in quarantine (256 MiB): the memory a program
// holds says nothing of what it keeps alive.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryTells = false;
#else
constexpr bool kMemoryTells = true;
#endif

// Under AddressSanitizer the session-name flood is a tenth as long: its memory is not judged
// there, and the member answering throughout a long flood is judged as well by a shorter one
// (400,000 frames took some four minutes there).
constexpr int kSessionNames = kMemoryTells ? 400000 : 40000;

} // namespace

class TstBrokerFlood : public BrokerTestCase
{
    Q_OBJECT
private slots:
    void floodCostsTheOthersLittle_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("qos");
        QTest::addColumn<bool>("newSessions");
        QTest::addColumn<bool>("muted"); // the teacher mutes Ben first
        QTest::addColumn<int>("mostApplied"); // of Ben's frames, by Ada
        QTest::addColumn<int>("mostGrownMiB"); // Ada's memory over its size before
        // Chat: 20 at once, 5 a second after; the flood lasts seconds, not minutes.
        QTest::newRow("chat flood of 10,000")
            << "chat"
            << "message" << 10000 << 1 << false << false << 500 << 32;
        QTest::newRow("chat flood of a muted student")
            << "chat"
            << "message" << 10000 << 1 << false << true << 0 << 32;
        // The repeat filter would keep one entry per session without its bound.
        QTest::newRow("400,000 session names")
            << "board"
            << "pen" << kSessionNames << 0 << true << false << kSessionNames << 32;
    }

    void floodCostsTheOthersLittle()
    {
        QFETCH(QString, topic);
        QFETCH(QString, type);
        QFETCH(int, frames);
        QFETCH(int, qos);
        QFETCH(bool, newSessions);
        QFETCH(bool, muted);
        QFETCH(int, mostApplied);
        QFETCH(int, mostGrownMiB);

        MemberProcess teacher(m_broker->url(), kTeacher, 1);
        QVERIFY(teacher.start());
        MemberProcess ada(m_broker->url(), kAda, 0);
        QVERIFY(ada.start());
        if (muted) {
            QVERIFY(teacher.run(muteBen()));
            QVERIFY(!ada.waitFor(MemberProcess::message("chat", "muteUser")).isEmpty());
        }
        QVERIFY(!ada.dump().isEmpty());
        const qint64 before = residentKiB(ada.processId());
        QVERIFY(before > 0);

        std::atomic<int> published { -2 };
        ClassBroker *broker = m_broker.get();
        std::thread flood([&] {
            published = broker->publishManyAs(
                kBen, frames,
                [&](int i) {
                    return qMakePair(benTopic(topic), benFrame(topic, type, newSessions, i));
                },
                qos);
        });
        // Ada answers throughout, and her memory stays small.
        qint64 peak = before;
        int answers = 0;
        bool answering = true;
        while (published == -2 && answering) {
            answering = !ada.dump().isEmpty();
            answers += answering ? 1 : 0;
            peak = qMax(peak, residentKiB(ada.processId()));
        }
        flood.join();
        QVERIFY2(answering, "the member stopped answering during the flood");
        QVERIFY(answers > 0);
        QVERIFY2(published == frames,
                 qPrintable(QStringLiteral("%1 of %2 published").arg(published).arg(frames)));
        // Everything Ben sent has reached Ada once a message sent after it has.
        QVERIFY(
            teacher.run({ { QStringLiteral("send"),
                            QJsonObject { { QStringLiteral("topic"), QStringLiteral("chat") },
                                          { QStringLiteral("type"), QStringLiteral("text") },
                                          { QStringLiteral("body"),
                                            QJsonObject { { "text", "after the flood" } } } } } }));
        QVERIFY(!ada.waitFor(MemberProcess::chatLine(QStringLiteral("after the flood")), 60000)
                     .isEmpty());
        QVERIFY(!ada.dump().isEmpty());
        peak = qMax(peak, residentKiB(ada.processId()));

        const int applied = ada.count(fromBen(topic));
        QVERIFY2(applied <= mostApplied,
                 qPrintable(QStringLiteral("%1 of Ben's frames applied").arg(applied)));
        const qint64 grownKiB = peak - before;
        QVERIFY2(!kMemoryTells || grownKiB <= mostGrownMiB * 1024,
                 qPrintable(QStringLiteral("grew by %1 KiB").arg(grownKiB)));
        qInfo().noquote() << applied << "of Ben's frames applied; grew by" << grownKiB << "KiB;"
                          << answers << "answers during the flood";
    }
};

QTEST_GUILESS_MAIN(TstBrokerFlood)
#include "tst_brokerflood.moc"
