// The key to the teacher's class server, on a real broker: the teacher's program hands it to
// the class and every member's program takes it, also one that joins later and after the
// teacher's program came back with a new server; a student with his real credential, or one
// of the staff who is no member of the class, cannot hand out a key (for the teacher's
// server, to put his own in its place, or for a server of his own).  One broker and one class
// for the whole program: the teacher and Ada (roomcore-member); Ben and the staff publish raw
// frames with their real credentials.
#include "brokertestcase.h"
#include "classbroker.h"
#include "memberprocess.h"

#include <QJsonDocument>
#include <QTest>

#include <memory>

namespace {

const QString kTeacher = QStringLiteral("t-1001");
const QString kAda = QStringLiteral("s-2001");
const QString kBen = QStringLiteral("s-2002");
const QString kTopic = QStringLiteral("classserver");
const QString kAccess = QStringLiteral("access");
const QString kOrigin = QStringLiteral("http://127.0.0.1:4242");
const QString kKey = QString(64, QLatin1Char('e'));
const QString kForeignKey = QString(64, QLatin1Char('0'));

QJsonObject access(const QString &origin, const QString &key)
{
    return { { QStringLiteral("origin"), origin }, { QStringLiteral("key"), key } };
}

QByteArray frame(const QString &sender, const QJsonObject &body)
{
    const QJsonObject object { { QStringLiteral("topic"), kTopic },
                               { QStringLiteral("type"), kAccess },
                               { QStringLiteral("sender"), sender },
                               { QStringLiteral("time"), 1 },
                               { QStringLiteral("body"), body } };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The broker topic of a raw frame of the sender: below its own id, or the teacher's way.
QByteArray topicOf(const QString &way, const QString &sender)
{
    return QByteArray("class/") + ClassBroker::liveId() + '/' + way.toUtf8() + '/' + sender.toUtf8()
        + '/' + kTopic.toUtf8() + "/access";
}

MemberProcess::Match refusedFrom(const QString &sender)
{
    const QString said = QStringLiteral("\"%1/%2\" from %3 refused: only the teacher may send it")
                             .arg(kTopic, kAccess, sender);
    return [said](const QJsonObject &line) {
        return line.value(QStringLiteral("event")).toString() == QLatin1String("dropped")
            && line.value(QStringLiteral("reason")).toString() == said;
    };
}

QJsonObject call(const QString &name, const QJsonObject &arguments)
{
    QJsonObject command = arguments;
    command.insert(QStringLiteral("call"), name);
    return command;
}

// The teacher's server whose key the member holds, and the key.
QJsonObject heldBy(MemberProcess &member)
{
    return member.dump().value(QStringLiteral("classServer")).toObject();
}

} // namespace

class TstBrokerClassAccess : public BrokerTestCase
{
    Q_OBJECT
public:
    TstBrokerClassAccess()
        : BrokerTestCase(ClassBroker::Link::Plain, BrokerFor::AllFunctions)
    { }

private:
    std::unique_ptr<MemberProcess> m_teacher;
    std::unique_ptr<MemberProcess> m_ada;

private slots:
    void initTestCase()
    {
        startBroker();
        if (!m_broker)
            return;
        m_teacher = m_broker->join(kTeacher);
        QVERIFY(m_teacher);
        m_ada = m_broker->join(kAda);
        QVERIFY(m_ada);
    }

    void cleanupTestCase()
    {
        m_ada.reset();
        m_teacher.reset();
        m_broker.reset();
    }

    void theMembersTakeTheTeachersKey()
    {
        QVERIFY(m_teacher->run(call(QStringLiteral("shareAccess"), access(kOrigin, kKey))));
        QVERIFY(!m_ada->waitFor(MemberProcess::message(kTopic, kAccess)).isEmpty());
        QCOMPARE(heldBy(*m_ada), access(kOrigin, kKey));
    }

    void noOneElseHandsOutAKey_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("origin");
        QTest::newRow("a student, his key for the teacher's server") << kBen << kOrigin;
        QTest::newRow("a student, a server of his own")
            << kBen << QStringLiteral("http://127.0.0.1:4999");
        QTest::newRow("the staff, no member, a key for the teacher's server")
            << ClassBroker::staffId() << kOrigin;
    }

    void noOneElseHandsOutAKey()
    {
        QFETCH(QString, sender);
        QFETCH(QString, origin);
        // The broker takes it below the sender's own id and keeps it, as state would be
        // kept; the members refuse it.
        QCOMPARE(m_broker->publishAs(sender, topicOf(QStringLiteral("from"), sender),
                                     frame(sender, access(origin, kForeignKey)), QByteArray(),
                                     ClassBroker::Retain::Yes),
                 0);
        QVERIFY(!m_ada->waitFor(refusedFrom(sender)).isEmpty());
        QCOMPARE(heldBy(*m_ada), access(kOrigin, kKey));
        // The teacher's way stays shut.
        QCOMPARE(m_broker->publishAs(sender, topicOf(QStringLiteral("teacher"), sender),
                                     frame(sender, access(origin, kForeignKey))),
                 135);
    }

    // A member who joins later finds the teacher's key, not what a student planted.
    void aLaterJoinerFindsTheTeachersKey()
    {
        auto late = std::make_unique<MemberProcess>(m_broker->url(), QStringLiteral("s-2003"), 0);
        QVERIFY(late->start());
        QVERIFY(!late->waitFor(refusedFrom(kBen)).isEmpty());
        QCOMPARE(heldBy(*late), access(kOrigin, kKey));
    }

    // The teacher's program started again runs a new server with a new key: the members
    // present and those who come take it, and the old one is dropped.
    void aTeacherWhoComesBackHandsHisNewKey()
    {
        m_teacher.reset();
        m_teacher = m_broker->join(kTeacher);
        QVERIFY(m_teacher);
        const QString origin = QStringLiteral("http://127.0.0.1:4300");
        const QString key = QString(64, QLatin1Char('5'));
        QVERIFY(m_teacher->run(call(QStringLiteral("shareAccess"), access(origin, key))));
        QTRY_COMPARE_WITH_TIMEOUT(heldBy(*m_ada), access(origin, key), 10000);
        auto late = std::make_unique<MemberProcess>(m_broker->url(), QStringLiteral("s-2003"), 0);
        QVERIFY(late->start());
        QCOMPARE(heldBy(*late), access(origin, key));
    }
};

QTEST_GUILESS_MAIN(TstBrokerClassAccess)
#include "tst_brokerclassaccess.moc"
