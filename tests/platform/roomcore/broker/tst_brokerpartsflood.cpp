// A student holding the pen (a normal right in class) sends first parts of strokes that
// never get their second part, with his real credential, as fast as the channel lets a
// member draw; meanwhile the teacher chats.  Every other member keeps up: each chat line
// reaches Ada within a deadline that does not grow with the flood, however long it lasts.
#include "brokertestcase.h"
#include "classbroker.h"
#include "memberprocess.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

const QString kTeacher = QStringLiteral("t-1001");
const QString kAda = QStringLiteral("s-2001"); // receives
const QString kBen = QStringLiteral("s-2002"); // holds the pen and floods

// Below the channel's budget of a member's board frames (500 a second).
constexpr int kPartsPerSecond = 450;
// Long enough for tens of thousands of unfinished sendings to wait at a receiver that
// forgets none of them.
constexpr int kFloodSeconds = 90;
constexpr int kChatEveryMs = 5000;
// A chat line reaches Ada within this while she keeps up (it takes milliseconds then).
constexpr int kChatDeadlineMs = 15000;

// Part 0 of 2 of Ben's i-th stroke: a sending of its own that never completes.  The part's
// text is not read before the last part comes.
QPair<QByteArray, QByteArray> firstPartOnly(int i)
{
    const QJsonObject body { { QStringLiteral("record"), QStringLiteral("x") },
                             { QStringLiteral("sent"), QString::number(i + 1) },
                             { QStringLiteral("part"), 0 },
                             { QStringLiteral("parts"), 2 } };
    const QJsonObject frame { { QStringLiteral("topic"), QStringLiteral("board") },
                              { QStringLiteral("type"), QStringLiteral("shape") },
                              { QStringLiteral("sender"), kBen },
                              { QStringLiteral("time"), 1700000000000.0 + i },
                              { QStringLiteral("session"), QStringLiteral("ben-flood") },
                              { QStringLiteral("seq"), i + 1 },
                              { QStringLiteral("body"), body } };
    return qMakePair(QByteArray("class/") + ClassBroker::liveId() + "/from/" + kBen.toUtf8()
                         + "/board",
                     QJsonDocument(frame).toJson(QJsonDocument::Compact));
}

using MemberCommand::chat;

} // namespace

class TstBrokerPartsFlood : public BrokerTestCase
{
    Q_OBJECT
private slots:
    void unfinishedStrokesDoNotHoldTheClassUp()
    {
        auto teacher = m_broker->join(kTeacher);
        QVERIFY(teacher);
        auto ada = m_broker->join(kAda);
        QVERIFY(ada);
        QVERIFY(givePen(*teacher, kBen, *ada));

        const int frames = kPartsPerSecond * kFloodSeconds;
        std::atomic<int> published { -2 };
        std::atomic<bool> hurry { false }; // the test has failed: end the flood at once
        ClassBroker *broker = m_broker.get();
        std::thread flood([&] {
            const auto start = std::chrono::steady_clock::now();
            published = broker->publishManyAs(
                kBen, frames,
                [start, &hurry](int i) {
                    if (!hurry)
                        std::this_thread::sleep_until(
                            start
                            + std::chrono::microseconds(qint64(i) * 1000000 / kPartsPerSecond));
                    return firstPartOnly(i);
                },
                0);
        });
        // The teacher chats throughout; each line must reach Ada in time.
        QElapsedTimer since;
        int line = 0;
        bool kept = true;
        while (published == -2 && kept) {
            QTest::qWait(kChatEveryMs);
            const QString text = QStringLiteral("during the flood %1").arg(++line);
            kept = teacher->run(chat(text));
            since.start();
            kept = kept && !ada->waitFor(MemberProcess::chatLine(text), kChatDeadlineMs).isEmpty();
            qInfo().noquote() << text << "reached Ada after" << since.elapsed() << "ms";
        }
        hurry = !kept;
        flood.join();
        QVERIFY2(kept,
                 qPrintable(QStringLiteral("chat line %1 did not reach Ada in time; %2")
                                .arg(line)
                                .arg(ada->log().right(1500))));
        QCOMPARE(published.load(), frames);
        QVERIFY(line >= kFloodSeconds * 1000 / kChatEveryMs - 2);
        // None of Ben's parts reached the board.
        QVERIFY(!ada->dump().isEmpty());
        QCOMPARE(ada->count(MemberProcess::event(QStringLiteral("shape"))), 0);
    }
};

QTEST_GUILESS_MAIN(TstBrokerPartsFlood)
#include "tst_brokerpartsflood.moc"
