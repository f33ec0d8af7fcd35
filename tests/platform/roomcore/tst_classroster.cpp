// Who a member is comes from the room information's roster, never from the member's own
// word: the role and nickname a "join" or a chat message carries are not believed.
#include "roomcore/chatmanager.h"
#include "roomcore/classroommodel.h"
#include "roomcore/datacenter.h"
#include "roomcore/membermanager.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/studentmembermanager.h"
#include "roomcore/usermanager.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

const QString kTeacher = QStringLiteral("t-1001");
const QString kAda = QStringLiteral("s-2001");
const QString kBen = QStringLiteral("s-2002");
const QString kNameless = QStringLiteral("s-2009"); // listed without a name
const QString kStranger = QStringLiteral("x-9"); // not listed

// The role uses the roster's numbers: 1 for the teacher, 0 for a student.
User listed(const QString &userId, const QString &nickname, int role)
{
    User user;
    user.userId = userId;
    user.nickname = nickname;
    user.role = role;
    return user;
}

// The room as the room information describes it; the teacher's id as start-up takes it
// from there, unless the case leaves it unknown.
void enterRoom(int localRole, bool teacherIdKnown)
{
    auto model = std::make_shared<ClassroomModel>();
    // The stranger is left out on purpose, and the nameless member has an empty nickname; both
    // cases must fall back to showing the id.
    model->roster = { listed(kTeacher, QStringLiteral("Teacher Lin"), 1),
                      listed(kAda, QStringLiteral("Ada"), 0),
                      listed(kBen, QStringLiteral("Ben"), 0), listed(kNameless, QString(), 0) };
    DataCenter::instance()->setClassroomModel(model);
    UserManager *users = UserManager::instance();
    users->setRole(localRole);
    // The local user is the teacher or Ada, so Ben, the nameless member and the stranger are
    // remote on either client.
    users->setUserId(localRole == 1 ? kTeacher : kAda);
    // When this is skipped, the roster entry with role 1 is all that tells who the teacher is.
    if (teacherIdKnown)
        users->setTeacherId(kTeacher);
}

} // namespace

// Each case enters a room with a known roster, hands in one message whose body may lie about its
// sender, and compares what is announced and what is stored with the roster. The room depends on
// the row's columns, so the test bodies call enterRoom themselves and init only clears what the
// previous row left.
class TstClassRoster : public QObject
{
    Q_OBJECT
private slots:
    void init() { RoomcoreTesting::resetRoom(); }

    void joinTakesRoleAndNameFromTheRoster_data();
    void joinTakesRoleAndNameFromTheRoster();
    void chatNamesTheSenderByTheRoster_data();
    void chatNamesTheSenderByTheRoster();
};

void TstClassRoster::joinTakesRoleAndNameFromTheRoster_data()
{
    QTest::addColumn<int>("localRole");
    QTest::addColumn<bool>("teacherIdKnown");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("nickname");

    // Builds the body of a join. An undefined nickname or role is left out altogether, which is a
    // different case from a field with a wrong value.
    const auto join
        = [](const QString &userId, const QJsonValue &nickname, const QJsonValue &role) {
              QJsonObject body { { "userId", userId } };
              if (!nickname.isUndefined())
                  body.insert(QStringLiteral("nickname"), nickname);
              if (!role.isUndefined())
                  body.insert(QStringLiteral("role"), role);
              return body;
          };
    const QJsonValue none(QJsonValue::Undefined);
    // The ten rows run once on the teacher's client and once on a student's, twenty in all, with
    // the same result expected on both.
    for (int localRole : { 1, 0 }) {
        const char *at = localRole == 1 ? "teacher's client: " : "student's client: ";
        // The return type is spelled out because a lambda would otherwise deduce a plain QTestData
        // and try to copy the row instead of returning the one to fill.
        const auto row = [at](const char *name) -> QTestData & {
            return QTest::newRow(qPrintable(QLatin1String(at) + QLatin1String(name)));
        };
        row("a student saying role 1 and the teacher's name")
            << localRole << true << kBen << join(kBen, "Teacher Lin", 1) << 0 << QString("Ben");
        row("a student taking another student's name")
            << localRole << true << kBen << join(kBen, "Ada", 0) << 0 << QString("Ben");
        row("a student saying neither role nor name")
            << localRole << true << kBen << join(kBen, none, none) << 0 << QString("Ben");
        // A number as the name and text as the role do not get the join refused. The fields are
        // ignored and Ben still joins as the roster has him.
        row("role and name of the wrong kinds")
            << localRole << true << kBen << join(kBen, 7, "1") << 0 << QString("Ben");
        row("the teacher's own join")
            << localRole << true << kTeacher << join(kTeacher, "Teacher Lin", 1) << 1
            << QString("Teacher Lin");
        // The rule holds in the other direction too: the teacher cannot lose the role or name by
        // what the body says.
        row("the teacher saying role 0 and another name")
            << localRole << true << kTeacher << join(kTeacher, "Ben", 0) << 1
            << QString("Teacher Lin");
        // Someone not listed may still join, but as a student with the id as the name; the claimed
        // name is not used even when there is no better one.
        row("a member the roster does not list saying role 1")
            << localRole << true << kStranger << join(kStranger, "Teacher Lin", 1) << 0
            << kStranger;
        row("a member listed without a name")
            << localRole << true << kNameless << join(kNameless, "Teacher Lin", 1) << 0
            << kNameless;
        // The body names no role and the teacher id is not set, so role 1 can only come from the
        // roster entry.
        row("teacher id unknown: the roster's teacher")
            << localRole << false << kTeacher << join(kTeacher, none, none) << 1
            << QString("Teacher Lin");
        row("teacher id unknown: a student saying role 1")
            << localRole << false << kBen << join(kBen, "Teacher Lin", 1) << 0 << QString("Ben");
    }
}

void TstClassRoster::joinTakesRoleAndNameFromTheRoster()
{
    QFETCH(int, localRole);
    QFETCH(bool, teacherIdKnown);
    QFETCH(QString, sender);
    QFETCH(QJsonObject, body);
    QFETCH(int, role);
    QFETCH(QString, nickname);
    // Has to run before the member manager is fetched and synced, so that both see this row's role
    // and roster.
    enterRoom(localRole, teacherIdKnown);
    MemberManagerBase *members = MemberManagerBase::current();
    // Done before the spies are created, so that anything announced while the list is filled is
    // not counted as the join below.
    members->syncMembers();
    QSignalSpy added(members, &MemberManagerBase::memberAdd);
    QSignalSpy studentAdded(members, &MemberManagerBase::sigStudentAdd);

    RoomcoreTesting::receiveFromMember(sender, QStringLiteral("member"), QStringLiteral("join"),
                                       body);

    QCOMPARE(added.size(), 1);
    const User announced = added.first().first().value<User>();
    QCOMPARE(announced.userId, sender);
    QCOMPARE(announced.role, role);
    QCOMPARE(announced.nickname, nickname);
    // The teacher's join raises only the general signal; any other member raises the student
    // signal as well.
    QCOMPARE(studentAdded.size(), role == 1 ? 0 : 1);
    // The stored member is checked apart from the announced one, since a later lookup must not
    // bring back what the body claimed.
    const User kept = members->getUser(sender);
    QCOMPARE(kept.role, role);
    QCOMPARE(kept.nickname, nickname);
    QVERIFY(kept.online);
    bool countedAsStudent = false;
    for (const User &student : members->getSortedOnlineStudent())
        countedAsStudent = countedAsStudent || student.userId == sender;
    // Role 1 also decides who is left out of the student list, so a student who claims it must
    // still be found there.
    QCOMPARE(countedAsStudent, role != 1);
}

// The roles expected here are chat roles: 2 for a student or an unlisted member, 1 for the
// teacher.
void TstClassRoster::chatNamesTheSenderByTheRoster_data()
{
    QTest::addColumn<int>("localRole");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("bodyName");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("shownName");
    for (int localRole : { 1, 0 }) {
        const char *at = localRole == 1 ? "teacher's client: " : "student's client: ";
        const auto row = [at](const char *name) -> QTestData & {
            return QTest::newRow(qPrintable(QLatin1String(at) + QLatin1String(name)));
        };
        row("a student signing as the teacher")
            << localRole << kBen << QString("Teacher Lin") << 2 << QString("Ben");
        row("the teacher under another name")
            << localRole << kTeacher << QString("Ada") << 1 << QString("Teacher Lin");
        // The name in the body belongs to Ada, a listed student, yet the stranger is shown under
        // the bare id.
        row("a member the roster does not list")
            << localRole << kStranger << QString("Ada") << 2 << kStranger;
    }
}

void TstClassRoster::chatNamesTheSenderByTheRoster()
{
    QFETCH(int, localRole);
    QFETCH(QString, sender);
    QFETCH(QString, bodyName);
    QFETCH(int, role);
    QFETCH(QString, shownName);
    enterRoom(localRole, true);
    ChatManager *chat = ChatManager::instance();
    QSignalSpy messages(chat, &ChatManager::messagesReceived);

    // A valid text body, so the name is the only thing in doubt: the message must be taken and its
    // name replaced, not refused.
    RoomcoreTesting::receiveFromMember(
        sender, QStringLiteral("chat"), QStringLiteral("message"),
        { { "nickName", bodyName }, { "type", 0 }, { "content", "hello" } });

    QCOMPARE(messages.size(), 1);
    const ZRChatMsg message = messages.first().first().value<QVector<ZRChatMsg>>().first();
    QCOMPARE(message.userId, sender);
    QCOMPARE(message.role, role);
    QCOMPARE(message.nickName, shownName);
    // The list a chat page copies when it is built says the same.
    QCOMPARE(chat->chatMessages.last().nickName, shownName);
}

QTEST_GUILESS_MAIN(TstClassRoster)
#include "tst_classroster.moc"
