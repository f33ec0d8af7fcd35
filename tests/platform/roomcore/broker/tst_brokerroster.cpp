// A member who lies about who it is, on a real broker: a student's program signs in with
// its own credential (the broker's access list lets it write below its own id) and
// publishes frames that name another role or name.  Every other member knows who it is
// from the class's roster (the embedded room's description) and shows it as that.
#include "brokertestcase.h"
#include "classbroker.h"
#include "memberprocess.h"
#include "paths/testpaths.h"

#include <QJsonDocument>
#include <QTest>

#include <memory>

namespace {

// Publishes joins and a chat message whose bodies claim a role or nickname, then compares what two
// watching processes report with the values each data row expects. The watchers start once and
// stay for all rows, so their lines pile up from row to row; the joins counted before each publish
// tell a new join from an older one. A join is checked in the watcher's member dump, a chat in the
// line that shows it.
const QString kTeacher = QStringLiteral("t-1001");
const QString kAda = QStringLiteral("s-2001");
const QString kBen = QStringLiteral("s-2002");

// Both watchers get this file, so the names and roles expected in the data rows have to agree with
// it.
QString roomFile()
{
    return TestPaths::sourceDir() + QStringLiteral("/resources/room/localroom.json");
}

// The sender goes into the frame as given, and the test passes the publishing id; the false claims
// sit in the body alone.
QByteArray frame(const QString &sender, const QString &topic, const QString &type,
                 const QJsonObject &body)
{
    return QJsonDocument(QJsonObject { { "topic", topic },
                                       { "type", type },
                                       { "sender", sender },
                                       { "time", 1 },
                                       { "body", body } })
        .toJson(QJsonDocument::Compact);
}

// The n-th line that matches (1 the first).
MemberProcess::Match nth(const MemberProcess::Match &match, int n)
{
    // The count lives in the predicate, hence mutable, and starts at 0 for each call of nth().
    // With n = 3 it is false through two matches and turns true on the third. It stays true on
    // other lines until a fourth match, so use it to find a first hit, not to count.
    return [seen = 0, match, n](const QJsonObject &line) mutable {
        seen += match(line) ? 1 : 0;
        return seen == n;
    };
}

MemberProcess::Match joinFrom(const QString &userId)
{
    return [userId](const QJsonObject &line) {
        return MemberProcess::message(QStringLiteral("member"), QStringLiteral("join"))(line)
            && line.value(QStringLiteral("sender")).toString() == userId;
    };
}

// Looks for the "chat" event by content alone, so a further chat row needs a content of its own;
// otherwise an earlier row's line would satisfy the wait.
MemberProcess::Match chatShown(const QString &content)
{
    return [content](const QJsonObject &line) {
        return line.value(QStringLiteral("event")).toString() == QLatin1String("chat")
            && line.value(QStringLiteral("content")).toString() == content;
    };
}

} // namespace

class TstBrokerRoster : public BrokerTestCase
{
    Q_OBJECT
public:
    TstBrokerRoster()
        : BrokerTestCase(ClassBroker::Link::Plain, BrokerFor::AllFunctions)
    { }

private:
    // The members who watch: the teacher's and a student's program, each with the roster.
    std::vector<std::unique_ptr<MemberProcess>> m_watchers;

private slots:
    void initTestCase()
    {
        startBroker();
        // The loop below dereferences m_broker, so setup ends here when startBroker() has left it
        // empty.
        if (!m_broker)
            return;
        for (const QString &userId : { kTeacher, kAda }) {
            auto watcher = std::make_unique<MemberProcess>(m_broker->url(), userId,
                                                           userId == kTeacher ? 1 : 0);
            watcher->setRoomFile(roomFile());
            // On failure the macro returns at once: the watcher is destroyed with its unique_ptr,
            // and m_watchers holds started processes only.
            QVERIFY2(watcher->start(), qPrintable(watcher->log()));
            m_watchers.push_back(std::move(watcher));
        }
    }

    // Ends the watchers explicitly after the last row, while the broker object in the base class
    // still exists.
    void cleanupTestCase() { m_watchers.clear(); }

    void othersSeeTheRostersRoleAndName_data();
    void othersSeeTheRostersRoleAndName();
};

void TstBrokerRoster::othersSeeTheRostersRoleAndName_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");

    QTest::newRow("a student's join naming role 1 and the teacher's name")
        << kBen << "member"
        << "join"
        << QJsonObject { { "userId", kBen }, { "nickname", "Teacher Lin" }, { "role", 1 } } << 0
        << QString("Ben");
    QTest::newRow("a student's join naming another student")
        << kBen << "member"
        << "join" << QJsonObject { { "userId", kBen }, { "nickname", "Ada" }, { "role", 0 } } << 0
        << QString("Ben");
    // The opposite direction: a claim that would lower the teacher to role 0 is overridden as
    // well, and role 1 is expected.
    QTest::newRow("the teacher's join under a student's role and name")
        << kTeacher << "member"
        << "join" << QJsonObject { { "userId", kTeacher }, { "nickname", "Ben" }, { "role", 0 } }
        << 1 << QString("Teacher Lin");
    // The expected role is 2 here, while Ben's join rows expect 0: the chat line and the member
    // record number a student's role differently.
    QTest::newRow("a student's chat signed by the teacher")
        << kBen << "chat"
        << "message"
        << QJsonObject { { "nickName", "Teacher Lin" }, { "type", 0 }, { "content", "row 4" } } << 2
        << QString("Ben");
}

void TstBrokerRoster::othersSeeTheRostersRoleAndName()
{
    QFETCH(QString, sender);
    QFETCH(QString, topic);
    QFETCH(QString, type);
    QFETCH(QJsonObject, body);
    QFETCH(int, role);
    QFETCH(QString, name);
    const bool chat = topic == QLatin1String("chat");
    QVector<int> joinsBefore;
    // One count per watcher, in the order of m_watchers, since the loop below pairs them by index.
    // If a watcher has seen one join from Ben in an earlier row, its count is 1 and the test waits
    // for the second.
    for (const auto &watcher : m_watchers)
        joinsBefore.append(watcher->count(joinFrom(sender)));

    const QByteArray prefix = QByteArray("class/") + ClassBroker::liveId() + "/from/";
    // A join ends in the sender's id again, as in class/<liveId>/from/s-2002/member/s-2002; a chat
    // stops after the topic, as in class/<liveId>/from/s-2002/chat.
    const QByteArray mqttTopic = prefix + sender.toUtf8() + '/' + topic.toUtf8()
        + (chat ? QByteArray() : '/' + sender.toUtf8());
    QCOMPARE(m_broker->publishAs(sender, mqttTopic, frame(sender, topic, type, body)), 0);

    for (int i = 0; i < int(m_watchers.size()); ++i) {
        MemberProcess *watcher = m_watchers.at(size_t(i)).get();
        const QString who = QStringLiteral("at %1").arg(watcher->userId());
        if (chat) {
            const QJsonObject shown
                = watcher->waitFor(chatShown(body.value(QStringLiteral("content")).toString()));
            QVERIFY2(!shown.isEmpty(), qPrintable(who + QStringLiteral(": the chat never came")));
            QCOMPARE(shown.value(QStringLiteral("userId")).toString(), sender);
            QCOMPARE(shown.value(QStringLiteral("role")).toInt(), role);
            QCOMPARE(shown.value(QStringLiteral("nickName")).toString(), name);
            continue;
        }
        QVERIFY2(!watcher->waitFor(nth(joinFrom(sender), joinsBefore.at(i) + 1)).isEmpty(),
                 qPrintable(who + QStringLiteral(": the join never came")));
        const QJsonObject member
            = watcher->dump().value(QStringLiteral("members")).toObject().value(sender).toObject();
        // Checked before the role because a missing member gives an empty object, whose role reads
        // as 0 and would pass for a student. Its "online" reads false, so the row fails here
        // instead.
        QVERIFY2(member.value(QStringLiteral("online")).toBool(), qPrintable(who));
        QCOMPARE(member.value(QStringLiteral("role")).toInt(), role);
        QCOMPARE(member.value(QStringLiteral("nickname")).toString(), name);
    }
}

QTEST_GUILESS_MAIN(TstBrokerRoster)
#include "tst_brokerroster.moc"
