// What the roster reads of the room besides the members: how often each student went on
// the stage, and the teacher's word to one student that its microphone or camera was switched,
// which only that student hears and only the teacher may send.

#include "roomcore/membermanager.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/stagemanager.h"
#include "roomcore/studentmembermanager.h"
#include "roomcore/usermanager.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

// Plays the teacher's stage and member messages into the room's managers and checks the stage
// turns counted and the toasts raised, then the opposite way, what the teacher's own calls send.
// Incoming messages act before receiveFromMember returns, so no test waits. Signals that carry a
// set of user ids can be recorded and unpacked because that type is declared here and registered
// in initTestCase(), before the first spy is made.
Q_DECLARE_METATYPE(std::set<QString>)

namespace {

const QString kTeacher = QStringLiteral("t1");

// Delivers one stage message from the teacher. "up" names a single user with a place and size,
// while "down" carries a list, so its body is replaced as a whole.
void stageSays(const QString &type, const QString &userId)
{
    QJsonObject body { { "userId", userId }, { "x", 10 }, { "y", 10 }, { "w", 100 }, { "h", 80 } };
    if (type == QLatin1String("down"))
        body = { { "userIds", QJsonArray { userId } } };
    RoomcoreTesting::receiveFromMember(kTeacher, QStringLiteral("stage"), type, body);
}

} // namespace

class TstRosterCounts : public QObject
{
    Q_OBJECT
private slots:
    // Runs once, ahead of all the tests: QSignalSpy must know the argument type when it is built,
    // or it cannot record the set.
    void initTestCase() { qRegisterMetaType<std::set<QString>>(); }

    void init()
    {
        RoomcoreTesting::resetRoom();
        UserManager::instance()->setTeacherId(kTeacher);
    }

    void stageTurnsCount_data()
    {
        QTest::addColumn<QStringList>("steps"); // "+id" up, "-id" down, "~id" moved on stage
        QTest::addColumn<int>("s1Turns");
        QTest::addColumn<int>("s2Turns");
        QTest::newRow("never") << QStringList() << 0 << 0;
        QTest::newRow("once") << QStringList { "+s1" } << 1 << 0;
        QTest::newRow("a move is no new turn") << QStringList { "+s1", "~s1" } << 1 << 0;
        // s1 goes up, leaves and goes up again, which makes two turns; s2 goes up once.
        QTest::newRow("down and up again") << QStringList { "+s1", "-s1", "+s1", "+s2" } << 2 << 1;
        QTest::newRow("down while off counts nothing") << QStringList { "-s2" } << 0 << 0;
    }

    void stageTurnsCount()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, s1Turns);
        QFETCH(int, s2Turns);
        StageManager *stage = StageManager::instance();
        QSignalSpy counted(stage, &StageManager::sigStageNumChanged);
        // Both "+" and "~" are sent as "up", since a move is another "up" for somebody already on
        // the stage. The manager has to tell them apart by who is there, not by the message.
        for (const QString &step : steps)
            stageSays(step.startsWith('-') ? QStringLiteral("down") : QStringLiteral("up"),
                      step.mid(1));
        QCOMPARE(stage->userStageNum(QStringLiteral("s1")), s1Turns);
        QCOMPARE(stage->userStageNum(QStringLiteral("s2")), s2Turns);
        // The empty test comes first because last() must not be called on an empty list. After a
        // final "up" the latest signal must name that user; rows that end in "down" are not
        // checked for this.
        if (!steps.isEmpty() && !steps.last().startsWith('-'))
            QVERIFY(counted.last().first().value<std::set<QString>>().count(steps.last().mid(1)));
    }

    void toastReachesTheNamedStudentOnly_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("named");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("toasts");
        // Runs the same six cases for both devices, with the type put before each row name so that
        // the names stay distinct.
        for (const char *type : { "micToast", "cameraToast" }) {
            // Starts a row and fills its first column; the caller streams in the other four, which
            // is why the row is returned by reference.
            const auto row = [type](const char *name) -> QTestData & {
                return QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(type, name)))
                    << QString::fromLatin1(type);
            };
            row("the teacher to us") << kTeacher << "s1" << 0 << 1;
            row("the teacher to us, on") << kTeacher << "s1" << 1 << 1;
            row("the teacher to another") << kTeacher << "s2" << 0 << 0;
            // The user named is right but s2 is not the teacher, so the message must be dropped.
            row("a student to us") << "s2"
                                   << "s1" << 0 << 0;
            // The teacher clicked our failed device: it stays failed, nothing to tell.
            row("the teacher asks a failed device again") << kTeacher << "s1" << -1 << 0;
            // Only 0 and 1 are shown; another number must not reach the signal as a state.
            row("a state of no meaning") << kTeacher << "s1" << 7 << 0;
        }
    }

    // Each kind reaches its own signal only, with the state its own field says.
    void toastReachesTheNamedStudentOnly()
    {
        QFETCH(QString, type);
        QFETCH(QString, sender);
        QFETCH(QString, named);
        QFETCH(int, state);
        QFETCH(int, toasts);
        UserManager::instance()->setUserId(QStringLiteral("s1"));
        UserManager::instance()->setRole(0);
        StudentMemberManager *members = StudentMemberManager::instance();
        QSignalSpy mic(members, &MemberManagerBase::sigShowMicToast);
        QSignalSpy camera(members, &MemberManagerBase::sigShowCameraToast);
        const bool aboutCamera = type == QLatin1String("cameraToast");
        const QString field = aboutCamera ? QStringLiteral("camera") : QStringLiteral("microphone");
        RoomcoreTesting::receiveFromMember(sender, QStringLiteral("member"), type,
                                           { { "userId", named }, { field, state } });
        // The spy of the kind under test must match the row, and the other must stay empty even
        // when a toast is shown.
        QSignalSpy &spy = aboutCamera ? camera : mic;
        QCOMPARE(spy.count(), toasts);
        QCOMPARE((aboutCamera ? mic : camera).count(), 0);
        // Rows without a toast have no first signal to read.
        if (toasts)
            QCOMPARE(spy.first().first().toInt(), state);
    }

    void teacherSendsTheToastOverTheRoom_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("field");
        QTest::newRow("microphone") << "micToast"
                                    << "microphone";
        QTest::newRow("camera") << "cameraToast"
                                << "camera";
    }

    void teacherSendsTheToastOverTheRoom()
    {
        QFETCH(QString, type);
        QFETCH(QString, field);
        UserManager::instance()->setUserId(kTeacher);
        UserManager::instance()->setRole(1);
        MemberManager *members = MemberManager::instance();
        // The name under which the call is expected in the journal, checked at the end.
        const QString call = field == QLatin1String("camera")
            ? QStringLiteral("notifyStuShowCameraToast")
            : QStringLiteral("notifyStuShowMicToast");
        if (field == QLatin1String("camera"))
            members->notifyStuShowCameraToast(QStringLiteral("s1"), 1);
        else
            members->notifyStuShowMicToast(QStringLiteral("s1"), 1);
        const auto sent = RoomcoreTesting::sentSyncMessages(QStringLiteral("member"));
        // Must pass before first() is used: a failing QCOMPARE leaves the function, so an empty
        // list is not read.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().type, type);
        QCOMPARE(sent.first().body.value("userId").toString(), QStringLiteral("s1"));
        QCOMPARE(sent.first().body.value(field).toInt(), 1);
        // The call has to be recorded once in the journal as well as sent to the room.
        QCOMPARE(RoomcoreTesting::calls(QStringLiteral("MemberManager"), call).size(), 1);
    }
};

QTEST_MAIN(TstRosterCounts)
#include "tst_rostercounts.moc"
