// A class on a real broker: members in processes of their own (roomcore-member), each
// through Roomcore's sync channel, managers and MQTT transport.  ctest runs each case as
// a test of its own, with a broker of its own on a free port.
#include "brokertestcase.h"
#include "classbroker.h"
#include "memberprocess.h"
#include "paths/testpaths.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <memory>

namespace {

const QString kTeacher = QStringLiteral("t-1001");
const QString kAda = QStringLiteral("s-2001");
const QString kBen = QStringLiteral("s-2002");

using MemberCommand::call;

using MemberCommand::chat;

// The n-th line of an event (1 the first).
MemberProcess::Match nthEvent(const QString &name, int n)
{
    return [seen = 0, name, n](const QJsonObject &line) mutable {
        seen += line.value(QStringLiteral("event")).toString() == name ? 1 : 0;
        return seen == n;
    };
}

// The id of the stroke a practice "shape" line carries.
int strokeId(const QJsonObject &line)
{
    return line.value("body")
        .toObject()
        .value("record")
        .toObject()
        .value("record")
        .toObject()
        .value("id")
        .toInt();
}

// Compared as text, so that a difference shows.
QString text(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

class TstBrokerClass : public BrokerTestCase
{
    Q_OBJECT
private slots:
    void twoMembersExchangeBothWays()
    {
        auto teacher = m_broker->join(kTeacher);
        QVERIFY(teacher);
        auto ada = m_broker->join(kAda);
        QVERIFY(ada);
        QVERIFY(!teacher->waitFor(MemberProcess::event("online", kAda)).isEmpty());

        // The sender is whoever the broker signed in: a sender written in the frame
        // counts for nothing.
        QVERIFY(ada->run(chat(QStringLiteral("hello teacher"),
                              { { QStringLiteral("note"), QStringLiteral("from ada") } })));
        const QJsonObject atTeacher
            = teacher->waitFor(MemberProcess::chatLine(QStringLiteral("hello teacher")));
        QCOMPARE(atTeacher.value(QStringLiteral("sender")).toString(), kAda);
        QCOMPARE(atTeacher.value(QStringLiteral("body")).toObject().value("note").toString(),
                 QStringLiteral("from ada"));

        // A frame written by hand that names the teacher as its sender (Ben signs in
        // himself: a second sign-in as Ada would put her own program out).
        const QByteArray forged
            = R"({"topic":"chat","type":"text","sender":"t-1001","time":1,"body":{"text":"forged"}})";
        QCOMPARE(
            m_broker->publishAs(
                kBen, QByteArray("class/") + ClassBroker::liveId() + "/from/s-2002/chat", forged),
            0);
        QCOMPARE(teacher->waitFor(MemberProcess::chatLine(QStringLiteral("forged")))
                     .value("sender")
                     .toString(),
                 kBen);

        QVERIFY(teacher->run(chat(QStringLiteral("hello ada"))));
        const QJsonObject atAda
            = ada->waitFor(MemberProcess::chatLine(QStringLiteral("hello ada")));
        QCOMPARE(atAda.value(QStringLiteral("sender")).toString(), kTeacher);

        // The teacher's stage reaches the student as state.
        QVERIFY(teacher->run(
            call(QStringLiteral("stageUp"), { { "userId", kAda }, { "w", 320 }, { "h", 240 } })));
        QVERIFY(!ada->waitFor(MemberProcess::message("stage", "up")).isEmpty());
        QCOMPARE(ada->dump().value(QStringLiteral("stage")).toObject().keys(),
                 QStringList { kAda });
    }

    void lateJoinerBuildsTheSameState()
    {
        auto teacher = m_broker->join(kTeacher);
        QVERIFY(teacher);
        const QVector<QJsonObject> changes {
            call("stageUp", { { "userId", kAda }, { "x", 10 }, { "w", 320 }, { "h", 240 } }),
            call("stageUp", { { "userId", kBen }, { "x", 400 }, { "w", 320 }, { "h", 240 } }),
            call("share", { { "on", true } }),
            call("chess", { { "on", true } }),
            call("startTime", { { "time", 1700000000000.0 } }),
            call("camera", { { "userId", kAda }, { "state", -1 } }),
            call("microphone", { { "userId", kAda }, { "state", 0 } }),
            call("stageDown", { { "userId", kBen } }),
            call("share", { { "on", false } }),
            call("stageUp", { { "userId", kAda }, { "x", 20 }, { "w", 640 }, { "h", 480 } }),
        };
        for (const QJsonObject &change : changes)
            QVERIFY(teacher->run(change));
        // The teacher's own echo of the last change: the broker has them all.
        QVERIFY(!teacher
                     ->waitFor([](const QJsonObject &line) {
                         return line.value("topic").toString() == "stage"
                             && line.value("body").toObject().value("w").toInt() == 640;
                     })
                     .isEmpty());

        auto ada = m_broker->join(kAda);
        QVERIFY(ada);
        // Both have heard Ada's "join" (she hears her own as an echo).
        QVERIFY(!teacher->waitFor(MemberProcess::event("online", kAda)).isEmpty());
        QVERIFY(!ada->waitFor(MemberProcess::event("online", kAda)).isEmpty());
        const QJsonObject atTeacher = teacher->dump();
        const QJsonObject atAda = ada->dump();
        QVERIFY(!atTeacher.isEmpty());
        QCOMPARE(text(atAda), text(atTeacher));
        // And that state is the one the changes made.
        QCOMPARE(atAda.value("stage").toObject().keys(), QStringList { kAda });
        QCOMPARE(atAda.value("stage").toObject().value(kAda).toArray().at(0).toInt(), 20);
        const QJsonObject room = atAda.value("room").toObject();
        QCOMPARE(room.value("share").toBool(), false);
        QCOMPARE(room.value("chess").toBool(), true);
        QCOMPARE(room.value("startTime").toDouble(), 1700000000000.0);
        const QJsonObject adaDevices = atAda.value("members").toObject().value(kAda).toObject();
        QCOMPARE(adaDevices.value("camera").toInt(), -1);
        QCOMPARE(adaDevices.value("microphone").toInt(), 0);
        QVERIFY(adaDevices.value("online").toBool());
    }

    void killedMemberShowsOffline()
    {
        auto teacher = m_broker->join(kTeacher);
        QVERIFY(teacher);
        auto ada = m_broker->join(kAda);
        QVERIFY(ada);
        QVERIFY(!teacher->waitFor(MemberProcess::event("online", kAda)).isEmpty());

        ada->kill(); // no goodbye: the broker sends its last will
        const QJsonObject leave = teacher->waitFor(MemberProcess::message("member", "leave"));
        QCOMPARE(leave.value("sender").toString(), kAda);
        // A lost link counts once the member has had its time to come back.
        QVERIFY(!teacher->waitFor(MemberProcess::event("offline", kAda), 20000).isEmpty());
        QVERIFY(!teacher->dump()
                     .value("members")
                     .toObject()
                     .value(kAda)
                     .toObject()
                     .value("online")
                     .toBool());

        // Whoever joins later finds the member offline too.
        auto ben = m_broker->join(kBen);
        QVERIFY(ben);
        const QJsonObject members = ben->dump().value("members").toObject();
        QVERIFY(members.value(kTeacher).toObject().value("online").toBool());
        QVERIFY(!members.value(kAda).toObject().value("online").toBool());
    }

    void brokerOutageLosesNothingAndRepeatsNothing()
    {
        auto teacher = m_broker->join(kTeacher);
        QVERIFY(teacher);
        auto ada = m_broker->join(kAda);
        QVERIFY(ada);
        QVERIFY(!teacher->waitFor(MemberProcess::event("online", kAda)).isEmpty());
        QVERIFY(teacher->run(call("chess", { { "on", true } })));
        QVERIFY(!ada->waitFor(MemberProcess::message("roomstatus", "chess")).isEmpty());

        QString error;
        QVERIFY2(m_broker->stop(&error), qPrintable(error));
        QElapsedTimer outage;
        outage.start();
        QVERIFY(teacher->waitForEvent("reconnecting"));
        QVERIFY(ada->waitForEvent("reconnecting"));
        // Said while the broker is away: sent once it is back.
        QVERIFY(teacher->run(chat(QStringLiteral("during the outage"))));
        QVERIFY(teacher->run(call("stageUp", { { "userId", kAda }, { "w", 320 }, { "h", 240 } })));
        QVERIFY(ada->run(chat(QStringLiteral("ada was here"))));
        QTest::qWait(int(qMax<qint64>(0, 5000 - outage.elapsed())));
        QVERIFY2(m_broker->restart(&error), qPrintable(error));

        QVERIFY(teacher->waitForEvent("joined again", 15000));
        QVERIFY(ada->waitForEvent("joined again", 15000));
        QVERIFY(
            !ada->waitFor(MemberProcess::chatLine(QStringLiteral("during the outage"))).isEmpty());
        QVERIFY(
            !teacher->waitFor(MemberProcess::chatLine(QStringLiteral("ada was here"))).isEmpty());
        QVERIFY(!ada->waitFor(MemberProcess::message("stage", "up")).isEmpty());

        // A round trip after everything: what came twice has come by now.
        QVERIFY(teacher->run(chat(QStringLiteral("last"))));
        QVERIFY(!ada->waitFor(MemberProcess::chatLine(QStringLiteral("last"))).isEmpty());
        QVERIFY(!teacher->waitFor(MemberProcess::chatLine(QStringLiteral("last"))).isEmpty());
        for (MemberProcess *member : { teacher.get(), ada.get() }) {
            QCOMPARE(member->count(MemberProcess::chatLine(QStringLiteral("during the outage"))),
                     1);
            QCOMPARE(member->count(MemberProcess::chatLine(QStringLiteral("ada was here"))), 1);
            QCOMPARE(member->count(MemberProcess::message("roomstatus", "chess")), 1);
            QCOMPARE(member->count(MemberProcess::message("stage", "up")), 1);
        }
        const QJsonObject atTeacher = teacher->dump();
        const QJsonObject atAda = ada->dump();
        QCOMPARE(text(atAda), text(atTeacher));
        QVERIFY(atAda.value("room").toObject().value("chess").toBool());
        QCOMPARE(atAda.value("stage").toObject().keys(), QStringList { kAda });
        QVERIFY(atAda.value("members").toObject().value(kAda).toObject().value("online").toBool());
        QVERIFY(
            atAda.value("members").toObject().value(kTeacher).toObject().value("online").toBool());
    }

    // The broker goes away for 5 s, stopped (it sends every member's last will as it
    // stops and keeps them) or killed (it sends nothing, and comes back with the wills it
    // had kept at its last stop): the members come back, and no one has seen anyone leave.
    void brokerOutageKeepsEveryoneInTheClass_data()
    {
        QTest::addColumn<bool>("killed");
        QTest::newRow("stopped") << false;
        QTest::newRow("killed") << true;
    }

    void brokerOutageKeepsEveryoneInTheClass()
    {
        QFETCH(bool, killed);
        auto teacher = m_broker->join(kTeacher);
        QVERIFY(teacher);
        auto ada = m_broker->join(kAda);
        QVERIFY(ada);
        QVERIFY(!teacher->waitFor(MemberProcess::event("online", kAda)).isEmpty());
        QString error;
        if (killed) {
            // An earlier outage left the broker's saved state holding the wills.
            QVERIFY2(m_broker->stop(&error), qPrintable(error));
            QVERIFY2(m_broker->restart(&error), qPrintable(error));
            QVERIFY(teacher->waitForEvent("joined again", 15000));
            QVERIFY(ada->waitForEvent("joined again", 15000));
        }
        const QString back = QStringLiteral("joined again");
        const int teacherBack = teacher->count(MemberProcess::event(back)) + 1;
        const int adaBack = ada->count(MemberProcess::event(back)) + 1;

        QVERIFY2(killed ? m_broker->kill(&error) : m_broker->stop(&error), qPrintable(error));
        QTest::qWait(5000);
        QVERIFY2(m_broker->restart(&error), qPrintable(error));
        QVERIFY(!teacher->waitFor(nthEvent(back, teacherBack), 15000).isEmpty());
        QVERIFY(!ada->waitFor(nthEvent(back, adaBack), 15000).isEmpty());
        // A round trip each way, then longer than a member whose link was lost has to
        // come back.
        QVERIFY(teacher->run(chat(QStringLiteral("back"))));
        QVERIFY(!ada->waitFor(MemberProcess::chatLine(QStringLiteral("back"))).isEmpty());
        QVERIFY(ada->run(chat(QStringLiteral("me too"))));
        QVERIFY(!teacher->waitFor(MemberProcess::chatLine(QStringLiteral("me too"))).isEmpty());
        QTest::qWait(8000);
        for (MemberProcess *member : { teacher.get(), ada.get() }) {
            QCOMPARE(member->count(MemberProcess::event("offline")), 0);
            const QJsonObject members = member->dump().value("members").toObject();
            QVERIFY(members.value(kTeacher).toObject().value("online").toBool());
            QVERIFY(members.value(kAda).toObject().value("online").toBool());
        }
    }

    // A killed broker saves nothing: it comes back without the class's stored state.  The
    // members in the class give it theirs again, so that a member who joins later finds
    // the class as it was, and those in the class get nothing twice.
    void killedBrokerGetsTheClassBackFromItsMembers()
    {
        auto teacher = m_broker->join(kTeacher);
        QVERIFY(teacher);
        auto ada = m_broker->join(kAda);
        QVERIFY(ada);
        QVERIFY(!teacher->waitFor(MemberProcess::event("online", kAda)).isEmpty());
        QVERIFY(teacher->run(call("classStart")));
        QVERIFY(teacher->run(call("chess", { { "on", true } })));
        QVERIFY(teacher->run(call("startTime", { { "time", 1700000000000.0 } })));
        QVERIFY(teacher->run(
            call("stageUp", { { "userId", kAda }, { "x", 20 }, { "w", 640 }, { "h", 480 } })));
        QVERIFY(ada->run(call("camera", { { "userId", kAda }, { "state", -1 } })));
        // Each has heard the other's last change, and its own: the broker has them all.
        for (MemberProcess *member : { teacher.get(), ada.get() }) {
            QVERIFY(!member->waitFor(MemberProcess::message("member", "device")).isEmpty());
            QVERIFY(!member->waitFor(MemberProcess::message("stage", "up")).isEmpty());
        }
        const QString before = text(teacher->dump());

        QString error;
        QVERIFY2(m_broker->kill(&error), qPrintable(error));
        QVERIFY(teacher->waitForEvent("reconnecting"));
        QVERIFY(ada->waitForEvent("reconnecting"));
        QVERIFY2(m_broker->restart(&error), qPrintable(error));
        QVERIFY(teacher->waitForEvent("joined again", 15000));
        QVERIFY(ada->waitForEvent("joined again", 15000));
        QCOMPARE(text(teacher->dump()), before);
        // A message each way: the broker has what each sent before it.
        QVERIFY(teacher->run(chat(QStringLiteral("back"))));
        QVERIFY(!ada->waitFor(MemberProcess::chatLine(QStringLiteral("back"))).isEmpty());
        QVERIFY(ada->run(chat(QStringLiteral("me too"))));
        QVERIFY(!teacher->waitFor(MemberProcess::chatLine(QStringLiteral("me too"))).isEmpty());

        auto ben = m_broker->join(kBen);
        QVERIFY(ben);
        // Both have heard Ben's "join" (he hears his own as an echo).
        QVERIFY(!teacher->waitFor(MemberProcess::event("online", kBen)).isEmpty());
        QVERIFY(!ben->waitFor(MemberProcess::event("online", kBen)).isEmpty());
        QVERIFY(!ben->waitFor(MemberProcess::message("roomstatus", "start")).isEmpty());
        const QJsonObject atBen = ben->dump();
        QCOMPARE(text(atBen), text(teacher->dump()));
        QCOMPARE(atBen.value("stage").toObject().keys(), QStringList { kAda });
        QCOMPARE(atBen.value("stage").toObject().value(kAda).toArray().at(0).toInt(), 20);
        const QJsonObject room = atBen.value("room").toObject();
        QVERIFY(room.value("chess").toBool());
        QCOMPARE(room.value("startTime").toDouble(), 1700000000000.0);
        const QJsonObject adaDevices = atBen.value("members").toObject().value(kAda).toObject();
        QVERIFY(adaDevices.value("online").toBool());
        QCOMPARE(adaDevices.value("camera").toInt(), -1);

        // A round trip after everything: what came twice has come by now.
        QVERIFY(teacher->run(chat(QStringLiteral("last"))));
        QVERIFY(!ada->waitFor(MemberProcess::chatLine(QStringLiteral("last"))).isEmpty());
        QVERIFY(!teacher->waitFor(MemberProcess::chatLine(QStringLiteral("last"))).isEmpty());
        for (MemberProcess *member : { teacher.get(), ada.get() }) {
            QCOMPARE(member->count(MemberProcess::message("roomstatus", "start")), 1);
            QCOMPARE(member->count(MemberProcess::message("roomstatus", "chess")), 1);
            QCOMPARE(member->count(MemberProcess::message("stage", "up")), 1);
            QCOMPARE(member->count(MemberProcess::message("member", "device")), 1);
        }
    }

    // A killed broker comes back with the state it saved at its last stop, which may hold
    // what a member has taken back since (a stage-down clears the stage-up): the member
    // takes it back again, so that a member who joins later does not find it.
    void killedBrokerKeepsWhatMembersTookBack()
    {
        auto teacher = m_broker->join(kTeacher);
        QVERIFY(teacher);
        auto ada = m_broker->join(kAda);
        QVERIFY(ada);
        QVERIFY(!teacher->waitFor(MemberProcess::event("online", kAda)).isEmpty());
        QVERIFY(teacher->run(call("stageUp", { { "userId", kAda }, { "w", 320 }, { "h", 240 } })));
        QVERIFY(!ada->waitFor(MemberProcess::message("stage", "up")).isEmpty());
        QString error;
        // A clean stop: the broker saves the stage-up.
        QVERIFY2(m_broker->stop(&error), qPrintable(error));
        QVERIFY2(m_broker->restart(&error), qPrintable(error));
        QVERIFY(teacher->waitForEvent("joined again", 15000));
        QVERIFY(ada->waitForEvent("joined again", 15000));
        QVERIFY(teacher->run(call("stageDown", { { "userId", kAda } })));
        QVERIFY(!ada->waitFor(MemberProcess::message("stage", "down")).isEmpty());
        QVERIFY(ada->dump().value("stage").toObject().isEmpty());

        QVERIFY2(m_broker->kill(&error), qPrintable(error));
        QVERIFY2(m_broker->restart(&error), qPrintable(error));
        QVERIFY(!teacher->waitFor(nthEvent(QStringLiteral("joined again"), 2), 15000).isEmpty());
        QVERIFY(!ada->waitFor(nthEvent(QStringLiteral("joined again"), 2), 15000).isEmpty());
        // A round trip: the teacher's word since rejoining has reached the broker.
        QVERIFY(teacher->run(chat(QStringLiteral("back"))));
        QVERIFY(!ada->waitFor(MemberProcess::chatLine(QStringLiteral("back"))).isEmpty());

        auto ben = m_broker->join(kBen);
        QVERIFY(ben);
        QVERIFY(!ben->waitFor(MemberProcess::event("online", kBen)).isEmpty());
        // A line from the teacher after Ben's join: he has had the stored state by then.
        QVERIFY(teacher->run(chat(QStringLiteral("welcome"))));
        QVERIFY(!ben->waitFor(MemberProcess::chatLine(QStringLiteral("welcome"))).isEmpty());
        QVERIFY(ben->dump().value("stage").toObject().isEmpty());
        for (MemberProcess *member : { teacher.get(), ada.get() })
            QVERIFY(member->dump().value("stage").toObject().isEmpty());
    }

    void memberBackFromAwayGetsWhatWasMissed()
    {
        auto teacher = m_broker->join(kTeacher);
        QVERIFY(teacher);
        auto ada = m_broker->join(kAda);
        QVERIFY(ada);
        QVERIFY(!teacher->waitFor(MemberProcess::event("online", kAda)).isEmpty());

        ada->kill();
        QVERIFY(!teacher->waitFor(MemberProcess::event("offline", kAda)).isEmpty());
        QVERIFY(teacher->run(chat(QStringLiteral("while ada was away"))));
        // Its echo: the broker has it, for Ada too.
        QVERIFY(!teacher->waitFor(MemberProcess::chatLine(QStringLiteral("while ada was away")))
                     .isEmpty());

        // The broker kept her session: she gets it when she is back.
        ada = m_broker->join(kAda);
        QVERIFY(ada);
        QVERIFY(
            !ada->waitFor(MemberProcess::chatLine(QStringLiteral("while ada was away"))).isEmpty());
    }

    void credentialStaysOffTheCommandLine()
    {
        auto ada = m_broker->join(kAda); // signed in with her credential
        QVERIFY(ada);
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(ada->processId()));
        QVERIFY(commandLine.open(QIODevice::ReadOnly));
        const QByteArray arguments = commandLine.readAll();
        QVERIFY(arguments.contains(kAda.toUtf8()));
        QVERIFY(!arguments.contains(ClassBroker::credentialOf(kAda).toUtf8()));
    }

    void wrongCredentialIsRefused()
    {
        MemberProcess intruder(m_broker->url(), kAda, 0, QStringLiteral("guessed-cookie"));
        QVERIFY(intruder.launch());
        // Roomcore's "Authentication failed".
        const QJsonObject refused = intruder.waitFor(MemberProcess::event("refused"));
        QCOMPARE(refused.value("code").toInt(), -1004);
        QCOMPARE(intruder.count(MemberProcess::event("joined")), 0);
    }

    void memberCannotTakeAnothersPlace()
    {
        auto teacher = m_broker->join(kTeacher);
        QVERIFY(teacher);
        auto ada = m_broker->join(kAda);
        QVERIFY(ada);
        // Ben signs in with his own credential but under the connection name of the
        // teacher's program.
        const QByteArray frame
            = R"({"topic":"chat","type":"text","sender":"s-2002","time":1,"body":{"text":"ben"}})";
        QCOMPARE(m_broker->publishAs(
                     kBen, QByteArray("class/") + ClassBroker::liveId() + "/from/s-2002/chat",
                     frame, QByteArray("tarvin-10001-t-1001")),
                 0);
        QVERIFY(!teacher->waitFor(MemberProcess::chatLine(QStringLiteral("ben"))).isEmpty());
        // The teacher is still in the class.
        QVERIFY(teacher->run(chat(QStringLiteral("still teaching"))));
        QVERIFY(!ada->waitFor(MemberProcess::chatLine(QStringLiteral("still teaching"))).isEmpty());
        QCOMPARE(teacher->count(MemberProcess::event("channel error")), 0);
    }

    void secondProgramOfTheSameMemberPutsTheFirstOut()
    {
        auto teacher = m_broker->join(kTeacher);
        QVERIFY(teacher);
        auto first = m_broker->join(kAda);
        QVERIFY(first);
        QVERIFY(!teacher->waitFor(MemberProcess::event("online", kAda)).isEmpty());

        // Ada opens the class in a second program.
        auto second = m_broker->join(kAda);
        QVERIFY(second);
        // The first learns it was put out ("logged in elsewhere"), and goes.
        const QJsonObject out = first->waitFor(MemberProcess::event("channel error"));
        QCOMPARE(out.value("code").toInt(), -617);
        QVERIFY(first->waitForExit());
        QCOMPARE(first->count(MemberProcess::event("joined again")), 0);

        // The second stays: at most once put out by the first coming back to find it had
        // lost its place, never again (no fight over the place).
        QTest::qWait(9000); // longer than two rounds of the longest wait between tries
        QVERIFY(second->count(MemberProcess::event("reconnecting")) <= 1);
        if (second->count(MemberProcess::event("reconnecting")) == 1)
            QVERIFY(second->waitForEvent("joined again"));
        QCOMPARE(second->count(MemberProcess::event("channel error")), 0);
        QVERIFY(second->run(chat(QStringLiteral("from the second program"))));
        QVERIFY(
            !teacher->waitFor(MemberProcess::chatLine(QStringLiteral("from the second program")))
                 .isEmpty());
        QVERIFY(teacher->run(chat(QStringLiteral("to ada"))));
        QVERIFY(!second->waitFor(MemberProcess::chatLine(QStringLiteral("to ada"))).isEmpty());
        // Ada is in the class for everyone.
        QVERIFY(teacher->dump()
                    .value("members")
                    .toObject()
                    .value(kAda)
                    .toObject()
                    .value("online")
                    .toBool());
    }

    void memberCannotSpeakForAnother()
    {
        auto teacher = m_broker->join(kTeacher);
        QVERIFY(teacher);
        auto ada = m_broker->join(kAda);
        QVERIFY(ada);
        const QByteArray prefix = QByteArray("class/") + ClassBroker::liveId();
        const QByteArray overFrame
            = R"({"topic":"roomstatus","type":"over","sender":"t-1001","time":1,"body":{}})";
        const QByteArray requestFrame
            = R"({"topic":"uploadlog","type":"request","sender":"t-1001","time":1,"body":{"userId":""}})";

        // Under another member's id, or the teacher's way: the broker refuses.
        QCOMPARE(m_broker->publishAs(kBen, prefix + "/from/t-1001/roomstatus", overFrame), 135);
        QCOMPARE(m_broker->publishAs(kBen, prefix + "/teacher/s-2002/uploadlog", requestFrame),
                 135);
        QCOMPARE(m_broker->publishAs(kBen, prefix + "/teacher/t-1001/uploadlog", requestFrame),
                 135);
        // Under its own id the broker lets it through, but a teacher's request from a
        // student is refused by every member.
        QCOMPARE(m_broker->publishAs(kBen, prefix + "/from/s-2002/uploadlog", requestFrame), 0);
        QVERIFY(!teacher
                     ->waitFor([](const QJsonObject &line) {
                         return line.value("event").toString() == "dropped"
                             && line.value("reason").toString().contains("only the teacher");
                     })
                     .isEmpty());
        // A student asking through Roomcore goes the teacher's way and is refused there.
        QVERIFY(ada->run(call("requestLogs", { { "userId", kBen } })));

        // The teacher's own request does reach the student.
        QVERIFY(teacher->run(call("requestLogs", { { "userId", kAda } })));
        QVERIFY(ada->waitForEvent("log request"));
        QVERIFY(!teacher->waitFor(MemberProcess::message("uploadlog", "request")).isEmpty());
        // Every frame of this case has come by now (the teacher's own came last).
        QCOMPARE(ada->count(MemberProcess::event("log request")), 1);
        QCOMPARE(teacher->count(MemberProcess::message("roomstatus", "over")), 0);
        QCOMPARE(ada->count(MemberProcess::message("roomstatus", "over")), 0);
        QCOMPARE(teacher->count(MemberProcess::message("uploadlog", "request")), 1);
    }

    // A student writes his practice book with a dot pen before the teacher is in the class:
    // the teacher who comes later is handed the pages the pen was on and every finished
    // stroke, as the student's.
    void penWritingWaitsForALateTeacher()
    {
        auto ben = m_broker->join(kBen);
        QVERIFY(ben);
        const QString recording
            = TestPaths::sourceDir() + QStringLiteral("/platform/roomcore/tools/pen/writing.jsonl");
        QVERIFY(ben->run(call("pen", { { "file", recording } })));
        const QJsonObject done = ben->waitFor(MemberProcess::event("pen"), 30000);
        QVERIFY(!done.isEmpty());
        QCOMPARE(done.value("sent").toBool(), true);
        // Ben's own echo of his last stroke: the broker has them all.
        QVERIFY(!ben->waitFor([](const QJsonObject &line) {
                        return line.value("type").toString() == "shape" && strokeId(line) == 6;
                    })
                     .isEmpty());

        auto teacher = m_broker->join(kTeacher);
        QVERIFY(teacher);
        QSet<QString> pages;
        QSet<int> strokes;
        const auto kept = [&](const QJsonObject &line) {
            if (line.value("topic").toString() != "practice"
                || line.value("sender").toString() != kBen)
                return false;
            const QJsonObject body = line.value("body").toObject();
            if (line.value("type").toString() == "status")
                pages.insert(body.value("dot").toString());
            else if (line.value("type").toString() == "shape")
                strokes.insert(strokeId(line));
            // "3/4" and "12" on page 1, "7" on page 2: six strokes.
            return pages.size() == 2 && strokes.size() == 6;
        };
        QVERIFY2(!teacher->waitFor(kept).isEmpty(),
                 qPrintable(QStringLiteral("%1 pages and %2 strokes found")
                                .arg(pages.size())
                                .arg(strokes.size())));
        QCOMPARE(pages, (QSet<QString> { "2002.1.1", "2002.1.2" }));
    }
};

QTEST_GUILESS_MAIN(TstBrokerClass)
#include "tst_brokerclass.moc"
