// What the class's broker keeps (retained frames), attacked and lost: a student who plants
// frames for every later joiner with his real credential, and a broker killed and started
// again.  Members are roomcore-member processes (Roomcore's own sync channel, managers and
// MQTT transport); each case has a broker of its own.
#include "brokertestcase.h"
#include "classbroker.h"
#include "memberprocess.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTest>

#include <memory>

namespace {

const QString kTeacher = QStringLiteral("t-1001");
const QString kAda = QStringLiteral("s-2001");
const QString kBen = QStringLiteral("s-2002");
const QString kCara = QStringLiteral("s-2003");

// A short pen stroke, in page units.
const QJsonArray kStroke { QJsonArray { 10, 20 }, QJsonArray { 40, 60 } };

const QJsonObject kRoundTrip { { "send",
                                 QJsonObject {
                                     { "topic", "chat" },
                                     { "type", "text" },
                                     { "body", QJsonObject { { "text", "round trip" } } } } } };

using MemberCommand::call;

// A frame as Ben's own program would write it.
QByteArray planted(const QString &topic, const QString &type, const QJsonObject &body, int n)
{
    const QJsonObject frame { { "topic", topic },   { "type", type }, { "sender", kBen },
                              { "time", 1000 + n }, { "body", body }, { "session", "planted" },
                              { "seq", n + 1 } };
    return QJsonDocument(frame).toJson(QJsonDocument::Compact);
}

// The teacher's word that a student may chat again.
MemberProcess::Match allowedToChat(const QString &userId)
{
    return [userId](const QJsonObject &line) {
        const QJsonObject body = line.value("body").toObject();
        return line.value("type").toString() == QLatin1String("muteUser")
            && body.value("userId").toString() == userId && !body.value("muted").toBool(true);
    };
}

// The ids of the board strokes a member has heard (the latest word per id).
QSet<int> strokesHeard(const MemberProcess &member)
{
    QSet<int> ids;
    for (const QJsonObject &line : member.lines()) {
        if (line.value("topic").toString() != QLatin1String("board")
            || line.value("type").toString() != QLatin1String("shape"))
            continue;
        const QJsonObject record
            = QJsonDocument::fromJson(
                  line.value("body").toObject().value("record").toString().toUtf8())
                  .object();
        ids.insert(record.value("id").toInt());
    }
    return ids;
}

// The class as a member sees it, without who is online.
QString classOf(const QJsonObject &dump)
{
    QJsonObject seen = dump;
    seen.remove(QStringLiteral("members"));
    seen.remove(QStringLiteral("event"));
    return QString::fromUtf8(QJsonDocument(seen).toJson(QJsonDocument::Compact));
}

} // namespace

class TstBrokerKeptState : public BrokerTestCase
{
    Q_OBJECT
private:
    QByteArray ownTopic(const QString &userId, const QString &rest) const
    {
        return QStringLiteral("class/%1/from/%2/%3")
            .arg(QLatin1String(ClassBroker::liveId()), userId, rest)
            .toUtf8();
    }

private slots:
    // Ben publishes retained frames below his own id, which the broker's access list lets
    // him; a student who joins later takes only what is state.  %1 in the topic counts the
    // frames.
    void plantedFramesReachNoLaterJoiner_data()
    {
        QTest::addColumn<QString>("topic"); // below class/<id>/from/s-2002/
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("brokerRestarted");
        QTest::addColumn<bool>("taken");
        QTest::newRow("1,000 chat messages, each under a key")
            << "chat/%1"
            << "message" << 1000 << false << false;
        QTest::newRow("1,000 chat messages, broker restarted")
            << "chat/%1"
            << "message" << 1000 << true << false;
        QTest::newRow("a chat message on the chat topic") << "chat"
                                                          << "message" << 1 << false << false;
        QTest::newRow("a chat message under his presence key") << "member/s-2002"
                                                               << "message" << 1 << false << false;
        QTest::newRow("a stage of his own, under his key") << "stage/s-2002"
                                                           << "up" << 1 << false << false;
        // His own device state is his to keep: the filter goes by kind.
        QTest::newRow("his camera's state") << "member/s-2002/camera"
                                            << "device" << 1 << false << true;
    }

    void plantedFramesReachNoLaterJoiner()
    {
        QFETCH(QString, topic);
        QFETCH(QString, type);
        QFETCH(int, count);
        QFETCH(bool, brokerRestarted);
        QFETCH(bool, taken);
        auto teacher = m_broker->join(kTeacher);
        QVERIFY(teacher);
        const QString managerTopic = topic.section(QLatin1Char('/'), 0, 0);
        for (int n = 0; n < count; ++n) {
            const QJsonObject body { { "content", QStringLiteral("planted %1").arg(n) },
                                     { "userId", kBen },
                                     { "camera", -1 },
                                     { "microphone", 0 } };
            QCOMPARE(m_broker->publishAs(
                         kBen,
                         ownTopic(kBen, topic.contains(QLatin1String("%1")) ? topic.arg(n) : topic),
                         planted(managerTopic, type, body, n), QByteArray(),
                         ClassBroker::Retain::Yes),
                     0);
        }
        if (brokerRestarted) {
            QString error;
            QVERIFY2(m_broker->stop(&error), qPrintable(error));
            QVERIFY2(m_broker->restart(&error), qPrintable(error));
        }

        // Everything kept comes before the member says it has joined.
        auto ada = m_broker->join(kAda);
        QVERIFY(ada);
        QCOMPARE(ada->count(MemberProcess::message(managerTopic, type)), taken ? 1 : 0);
        if (!taken) {
            // One line however many.
            QCOMPARE(ada->count(MemberProcess::event("dropped")), 1);
        }
        // The teacher, coming back to the class, takes nothing planted either.
        // Not before he has had them all as they came: a program ended with some still on
        // the way has them again as the member comes back, as every message it missed.
        QVERIFY(teacher->run(kRoundTrip));
        QVERIFY(!teacher->waitFor(MemberProcess::chatLine(QStringLiteral("round trip"))).isEmpty());
        teacher.reset();
        teacher = m_broker->join(kTeacher);
        QVERIFY(teacher);
        QCOMPARE(teacher->count(MemberProcess::message(managerTopic, type)), taken ? 1 : 0);
    }

    // The broker killed (SIGKILL) and started again: a student who joins afterwards finds
    // the class as it was: its status, the deck and its page, the board's strokes, who may
    // not chat and who is on the stage.
    //   teacher stays: the teacher's program gives the broker the class again;
    //   teacher gone: he left before; the broker had saved the class;
    //   older save: the broker comes back from a save before the teacher took Ada off the
    //   stage, cleared a page, turned the page and let Ada chat again; the teacher's
    //   program puts that right.
    void killedBrokerKeepsTheClass_data()
    {
        QTest::addColumn<bool>("teacherGone");
        QTest::addColumn<bool>("olderSave");
        QTest::newRow("teacher stays") << false << false;
        QTest::newRow("teacher gone") << true << false;
        QTest::newRow("older save") << false << true;
    }

    void killedBrokerKeepsTheClass()
    {
        QFETCH(bool, teacherGone);
        QFETCH(bool, olderSave);
        auto teacher = m_broker->join(kTeacher);
        QVERIFY(teacher);
        auto ada = m_broker->join(kAda);
        QVERIFY(ada);
        QVERIFY(!teacher->waitFor(MemberProcess::event("online", kAda)).isEmpty());
        for (const QJsonObject &command :
             { call("classStart"), call("startTime", { { "time", 1700000000000.0 } }),
               call("chess", { { "on", true } }),
               call("deck", { { "url", "https://slides.example/deck/7" }, { "resourceId", 7 } }),
               call("slide", { { "page", 3 } }),
               call("stroke", { { "id", 1 }, { "page", 0 }, { "points", kStroke } }),
               call("stroke", { { "id", 2 }, { "page", 0 }, { "points", kStroke } }),
               call("stroke", { { "id", 3 }, { "page", 1 }, { "points", kStroke } }),
               call("mute", { { "userId", kAda }, { "on", true } }),
               call("stageUp", { { "userId", kAda }, { "x", 20 }, { "w", 640 }, { "h", 480 } }) })
            QVERIFY(teacher->run(command));
        // Both have heard the last: the broker has them all.
        for (MemberProcess *member : { teacher.get(), ada.get() })
            QVERIFY(!member->waitFor(MemberProcess::message("stage", "up")).isEmpty());
        QSet<int> strokes { 1, 2, 3 };
        QString error;
        if (teacherGone || olderSave) {
            const int saves = m_broker->saves();
            const QDateTime before = QFileInfo(m_broker->savedStateFile()).lastModified();
            QTRY_VERIFY_WITH_TIMEOUT(m_broker->saves() > saves, 10000);
            // The broker tells of a save as it starts one: it writes "<file>.new" and puts
            // it in place at the end.
            const QString file = m_broker->savedStateFile();
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(file).lastModified() != before
                                         && !QFileInfo::exists(file + QStringLiteral(".new")),
                                     10000);
        }
        QByteArray saved;
        if (olderSave) {
            QFile file(m_broker->savedStateFile());
            QVERIFY(file.open(QIODevice::ReadOnly));
            saved = file.readAll();
            for (const QJsonObject &command :
                 { call("stageDown", { { "userId", kAda } }), call("clearPage", { { "page", 1 } }),
                   call("slide", { { "page", 4 } }),
                   call("mute", { { "userId", kAda }, { "on", false } }) })
                QVERIFY(teacher->run(command));
            // Both have heard the last.
            for (MemberProcess *member : { teacher.get(), ada.get() })
                QVERIFY(!member->waitFor(allowedToChat(kAda)).isEmpty());
            strokes = { 1, 2 };
        }
        const QString before = classOf(teacher->dump());
        if (teacherGone) {
            QVERIFY(teacher->run({ { "quit", true } }));
            QVERIFY(teacher->waitForExit());
            QVERIFY(!ada->waitFor(MemberProcess::event("offline", kTeacher)).isEmpty());
        }

        QVERIFY2(m_broker->kill(&error), qPrintable(error));
        if (olderSave) {
            QFile file(m_broker->savedStateFile());
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(file.write(saved), saved.size());
        }
        QVERIFY2(m_broker->restart(&error), qPrintable(error));
        if (!teacherGone)
            QVERIFY(teacher->waitForEvent("joined again", 15000));
        QVERIFY(ada->waitForEvent("joined again", 15000));
        if (!teacherGone) {
            // What the teacher's program gave the broker as it came back went before this.
            QVERIFY(teacher->run(kRoundTrip));
            QVERIFY(!ada->waitFor(MemberProcess::chatLine(QStringLiteral("round trip"))).isEmpty());
        }

        auto cara = m_broker->join(kCara);
        QVERIFY(cara);
        QVERIFY(!cara->waitFor(MemberProcess::event("online", kCara)).isEmpty());
        const QJsonObject atCara = cara->dump();
        QCOMPARE(classOf(atCara), before);
        QCOMPARE(strokesHeard(*cara), strokes);
        // What the dump says, spelled out.
        const QJsonObject room = atCara.value("room").toObject();
        QVERIFY(room.value("chess").toBool());
        QCOMPARE(room.value("startTime").toDouble(), 1700000000000.0);
        const QJsonObject deck = atCara.value("slides").toObject().value("ppt").toObject();
        QCOMPARE(deck.value("resourceId").toInt(), 7);
        QCOMPARE(deck.value("page").toInt(), olderSave ? 4 : 3);
        QCOMPARE(atCara.value("chat").toObject().value("muted").toArray().size(),
                 olderSave ? 0 : 1);
        QCOMPARE(atCara.value("stage").toObject().keys(),
                 olderSave ? QStringList() : QStringList { kAda });
    }
};

QTEST_GUILESS_MAIN(TstBrokerKeptState)
#include "tst_brokerkeptstate.moc"
