// What a member flooding the class may cost the others: its frames over its limit, and a
// muted student's chat, are dropped before they are read; the teacher's never are; the
// teacher is told once per member.

#include "roomcore/chatmanager.h"
#include "roomcore/chatwire.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/syncchannel.h"
#include "roomcore/teachernotifymanager.h"
#include "roomcore/usermanager.h"
#include "roomcore/vouchedtransport.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

namespace {

// The data rows below spell this id and the chat topic out as "t1" and "chat", so a change here
// must be made there too.
const QString kTeacher = QStringLiteral("t1");
const QString kChat = QStringLiteral("chat");

// Built through ChatWire so that the chat accepts it as a real message. The number makes each
// content differ. The same body also goes out on "board", where only the arrival of the frame is
// counted.
QJsonObject chatBody(int i)
{
    ChatWire::Message message;
    message.nickName = QStringLiteral("someone");
    message.content = QStringLiteral("message %1").arg(i);
    return ChatWire::messageBody(message);
}

} // namespace

// Each test plays a member's client and pushes frames in through the transport as if others had
// sent them, then counts what comes out: calls of a topic's subscriber, or signals of the channel
// and the managers. The spies and subscribers have to be in place before the frames arrive, since
// nothing is replayed to them.
class TstSyncFlood : public QObject
{
    Q_OBJECT
private:
    // Not owned: init() moves the transport itself into RoomcoreTesting and points this at the new
    // one each time.
    VouchedTransport *m_net = nullptr;

    // Role 1 is the teacher and 0 a student. The room's teacher stays kTeacher whoever enters, so
    // a caller entering as the teacher must pass that id along with role 1.
    void enterAs(const QString &userId, int role)
    {
        UserManager::instance()->setRole(role);
        UserManager::instance()->setUserId(userId);
        UserManager::instance()->setTeacherId(kTeacher);
    }

    // Muting goes in as the teacher's own frame on the chat topic, so the state under test is
    // reached the way a class reaches it.
    void mute(const QString &userId)
    {
        m_net->arrive(kTeacher, kChat, QStringLiteral("muteUser"),
                      ChatWire::muteUserBody(userId, true), true);
    }

private slots:
    // Qt Test runs this before each data row, so every row floods a freshly reset room. The raw
    // pointer is taken before the move, which leaves the unique_ptr null.
    void init()
    {
        RoomcoreTesting::resetRoom();
        ChatManager::instance();
        auto transport = std::make_unique<VouchedTransport>();
        m_net = transport.get();
        RoomcoreTesting::setSyncTransport(std::move(transport));
        // The row for this member's own frames relies on this id, "s9".
        enterAs(QStringLiteral("s9"), 0);
    }

    void floodIsCutAtTheSender_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("topic");
        QTest::addColumn<int>("frames");
        // Limited: the burst at once, then at most the rate for as long as the flood took.
        QTest::addColumn<double>("burst"); // 0: every frame is delivered
        QTest::addColumn<double>("perSecond");
        const double chatBurst = ChatManager::kBurst;
        const double chatRate = ChatManager::kPerSecond;
        const SyncRateLimit::Limit other = SyncRateLimit::kDefaultFrames;
        QTest::newRow("a student's chat flood") << "s1"
                                                << "chat" << 10000 << chatBurst << chatRate;
        // Exactly as many frames as the burst holds, so all of them pass even if no time goes by;
        // burst 0 then stands for "nothing cut, nobody reported".
        QTest::newRow("a student typing") << "s1"
                                          << "chat" << int(chatBurst) << 0.0 << 0.0;
        QTest::newRow("a student's flood on another topic")
            << "s1"
            << "board" << 20000 << other.burst << other.perSecond;
        QTest::newRow("the teacher is never cut") << "t1"
                                                  << "chat" << 1000 << 0.0 << 0.0;
        QTest::newRow("this member's own frames") << "s9"
                                                  << "chat" << 1000 << 0.0 << 0.0;
    }

    // The number delivered depends on how long the loop takes, so a limited row is checked against
    // a range: never fewer than the burst, never more than the burst plus what the elapsed time
    // could refill.
    void floodIsCutAtTheSender()
    {
        QFETCH(QString, sender);
        QFETCH(QString, topic);
        QFETCH(int, frames);
        QFETCH(double, burst);
        QFETCH(double, perSecond);
        QSignalSpy limitedSpy(SyncChannel::instance(), &SyncChannel::sigSenderLimited);
        int delivered = 0;
        QObject context;
        SyncChannel::instance()->subscribe(topic, &context,
                                           [&](const SyncMessage &) { ++delivered; });
        // Started before the first frame, so the measured time covers the whole flood and the
        // upper bound cannot come out too low.
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < frames; ++i)
            m_net->arrive(sender, topic, QStringLiteral("message"), chatBody(i));
        // One millisecond is added because elapsed() cuts off the fraction. With a burst of 20, a
        // rate of 5 and 2999 ms elapsed, this gives 20 + 5 * 3000 / 1000 = 35.
        const int most
            = burst == 0 ? frames : int(burst + perSecond * (clock.elapsed() + 1) / 1000);
        const int fewest = burst == 0 ? frames : int(burst);
        QVERIFY2(delivered >= fewest && delivered <= most,
                 qPrintable(QStringLiteral("%1, at most %2").arg(delivered).arg(most)));
        // The limit refills as the flood goes: on a machine slow enough (a sanitizer under
        // load) the whole flood is within it and there is nothing to tell.
        if (burst != 0 && most >= frames)
            QSKIP("the flood took too long to show the limit on this machine");
        // One signal for the whole flood, however many frames were dropped.
        QCOMPARE(limitedSpy.size(), burst == 0 ? 0 : 1);
        if (burst != 0)
            QCOMPARE(limitedSpy.first().at(0).toString(), sender);
    }

    // A muted student's frames on the chat are not even read: one that is no JSON at all
    // goes unnoticed, while the same from a student who may speak is refused as bad.
    void mutedStudentsChatIsDroppedUnread_data()
    {
        QTest::addColumn<bool>("muteAll");
        QTest::addColumn<QString>("muted");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("topic");
        // Whether the frame gets as far as being parsed, which shows in the bad frame being
        // noticed.
        QTest::addColumn<bool>("read");
        QTest::newRow("muted student") << false << "s1"
                                       << "s1"
                                       << "chat" << false;
        QTest::newRow("another student") << false << "s1"
                                         << "s2"
                                         << "chat" << true;
        QTest::newRow("muted student, another topic") << false << "s1"
                                                      << "s1"
                                                      << "board" << true;
        // No single student is named here, so the test skips mute() and only the class-wide mute
        // applies.
        QTest::newRow("everyone muted") << true << ""
                                        << "s2"
                                        << "chat" << false;
        QTest::newRow("everyone muted, the teacher") << true << ""
                                                     << "t1"
                                                     << "chat" << true;
    }

    void mutedStudentsChatIsDroppedUnread()
    {
        QFETCH(bool, muteAll);
        QFETCH(QString, muted);
        QFETCH(QString, sender);
        QFETCH(QString, topic);
        QFETCH(bool, read);
        if (muteAll)
            m_net->arrive(kTeacher, kChat, QStringLiteral("muteAll"), ChatWire::muteAllBody(true),
                          true);
        if (!muted.isEmpty())
            mute(muted);
        // The spies start after the muting frames, so they count only the two frames sent below.
        QSignalSpy bad(SyncChannel::instance(), &SyncChannel::sigBadFrame);
        QSignalSpy received(ChatManager::instance(), &ChatManager::messagesReceived);
        // Raw bytes in place of a message: sigBadFrame can fire only if somebody tried to read
        // them.
        m_net->arriveFrame(sender, topic, "not a frame at all");
        QCOMPARE(bad.size(), read ? 1 : 0);
        m_net->arrive(sender, topic, QStringLiteral("message"), chatBody(1));
        // On "board" the frame is read, yet the chat has nothing to receive, hence the topic in
        // the condition.
        QCOMPARE(received.size(), read && topic == kChat ? 1 : 0);
    }

    // The teacher's client tells him of a member it cuts, once, by name.
    void teacherIsToldOncePerMember_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("syncing");
        QTest::addColumn<int>("told");
        // Two, one for each flooding student, although each sends 300 frames.
        QTest::newRow("teacher") << 1 << true << 2;
        QTest::newRow("teacher before the class") << 1 << false << 0;
        QTest::newRow("student") << 0 << true << 0;
    }

    void teacherIsToldOncePerMember()
    {
        QFETCH(int, role);
        QFETCH(bool, syncing);
        QFETCH(int, told);
        enterAs(role == 1 ? kTeacher : QStringLiteral("s9"), role);
        TeacherNotifyManager *notify = TeacherNotifyManager::instance();
        if (syncing)
            notify->syncInfo();
        QSignalSpy notices(notify, &TeacherNotifyManager::notifyRestored);
        // The senders alternate over three rounds, so s1 floods again after s2 has been reported.
        // Remembering only the latest offender would tell the teacher more than twice.
        for (int round = 0; round < 3; ++round) {
            for (const QString &sender : { QStringLiteral("s1"), QStringLiteral("s2") }) {
                for (int i = 0; i < 100; ++i)
                    m_net->arrive(sender, kChat, QStringLiteral("message"), chatBody(i));
            }
        }
        QCOMPARE(notices.size(), told);
        if (told) {
            // The notice id carries the sender's id, which keeps the two members' notices apart;
            // s1 comes first because its frames lead each round.
            QCOMPARE(notices.at(0).at(0).toString(), QStringLiteral("flood|s1"));
            QVERIFY(notices.at(0).at(2).toString().contains(QStringLiteral("s1")));
            QCOMPARE(notices.at(1).at(0).toString(), QStringLiteral("flood|s2"));
        }
    }
};

QTEST_GUILESS_MAIN(TstSyncFlood)
#include "tst_syncflood.moc"
