// The seat manager asks the class server for the student total and the teacher after
// members join, and keeps what the class had when the answer is not one.

#include "managers/UserVideoManager/uservideomanager.h"

#include "http/localhttpserver.h"
#include "roomcore/classroommodel.h"
#include "roomcore/configmodel.h"
#include "roomcore/datacenter.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/usermanager.h"
#include "roomcore/zrnetworkmanager.h"

#include <QSignalSpy>
#include <QStringList>
#include <QTest>

namespace {

// Runs the seat manager against a local HTTP server and checks what a member's join makes it ask
// and what it does with the reply. Each test starts from a reset room with known class values,
// joins as teacher or student, serves a reply and sends a join message. A message handler collects
// the manager's reply log lines, which tells the test when a reply has been read even if it
// changes nothing. Results are read from the shared ClassroomModel, from signal spies and from the
// server's request count.
const char kTeacher[] = "t-1001";
const char kStudent[] = "s-2001";
// The liveId here has to match the 4321 that init() puts into the class model, because replies are
// served and requests counted under this exact path and query.
const char kPath[] = "/pc/getCurrentStudent?liveId=4321&zolpApiVersion=2.15.1";

// A well-formed success reply. The teacher id goes in without the leading # that the class model
// keeps.
QByteArray answer(int total, const QString &teacher)
{
    return QStringLiteral(R"({"code":200,"data":{"studentsTotalNumber":%1,"teacherUserId":"%2"}})")
        .arg(total)
        .arg(teacher)
        .toUtf8();
}

void memberJoins(const QString &userId, int role = 0)
{
    // Sent as the joining member's own message; role 0 is a student and 1 the teacher.
    RoomcoreTesting::receiveFromMember(
        userId, QStringLiteral("member"), QStringLiteral("join"),
        { { "userId", userId }, { "nickname", userId }, { "role", role } });
}

// The seat manager's log line of each class-server reply it reads, which it writes before
// anything else it does with the reply.
QStringList &replyLines()
{
    static QStringList lines;
    return lines;
}

QtMessageHandler previousHandler = nullptr;

// Keeps the reply lines and passes every message on to the handler that was there before, so the
// normal test log stays complete.
void noteReplyLine(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("update student info: ")))
        replyLines() << message;
    previousHandler(type, context, message);
}

} // namespace

class TstClassInfo : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once before the first init(), so the types are registered before any test
    // enters a room.
    void initTestCase() { Roomcore::registerRtcMetaTypes(); }
    void init();
    void cleanup();

    void replyUpdatesTheClass_data();
    void replyUpdatesTheClass();
    void burstOfJoinsAsksOnce();
    void noRequest_data();
    void noRequest();
    void embeddedRoomKeepsTheCount();

private:
    void joinAs(int role);
    // Until the class server's reply has been handled.
    void waitForReply();

    // Made anew by init() and dropped by cleanup() around each test and data row, so served
    // replies and request counts do not carry over.
    std::unique_ptr<LocalHttpServer> m_server;
};

void TstClassInfo::init()
{
    RoomcoreTesting::resetRoom();
    m_server = std::make_unique<LocalHttpServer>();
    QVERIFY(m_server->start());
    replyLines().clear();
    previousHandler = qInstallMessageHandler(noteReplyLine);
    DataCenter::instance()->getConfigModel()->host = m_server->url(QString());
    const std::shared_ptr<ClassroomModel> model = DataCenter::instance()->getClassroomModel();
    model->liveId = 4321;
    // Starting values the rows compare against. A reply that must be ignored leaves 3 and #t-1001
    // in place, so replies meant to change the class carry other values, such as 7 and t-9999.
    model->studentTotal = 3;
    model->teacherId = QStringLiteral("#t-1001");
}

void TstClassInfo::cleanup()
{
    // Requests still open are ended first, while the server and the message handler they may
    // involve are still there.
    ZRNetworkManager::instance()->abortAll();
    qInstallMessageHandler(previousHandler);
    m_server.reset();
}

// Gives the local user the teacher's id for role 1 and the student's id otherwise. The connections
// come last, after the identity and the engine are set up.
void TstClassInfo::joinAs(int role)
{
    UserManager::instance()->setRole(role);
    UserManager::instance()->setTeacherId(QString::fromLatin1(kTeacher));
    UserManager::instance()->setUserId(QString::fromLatin1(role == 1 ? kTeacher : kStudent));
    QVERIFY(RtcEngineManager::instance()->initEngine(0));
    UserVideoManager::instance()->initConnections();
}

void TstClassInfo::waitForReply()
{
    // Waits for the log line and not for a signal, because a refused or unreadable reply emits
    // none. init() empties the list, so a size of 1 means this test's own reply; the limit is 10
    // seconds.
    QTRY_COMPARE_WITH_TIMEOUT(replyLines().size(), 1, 10000);
}

void TstClassInfo::replyUpdatesTheClass_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("teacherId");
    // The last two columns are signal counts: announced for sigStudentTotalNumber and replaced for
    // sigNoLongerTeacher.
    QTest::addColumn<int>("announced");
    QTest::addColumn<int>("replaced");
    const QString same = QStringLiteral("#t-1001");
    QTest::newRow("teacher, the same teacher")
        << 1 << answer(7, "t-1001") << 200 << 7 << same << 1 << 0;
    QTest::newRow("teacher, another teacher")
        << 1 << answer(7, "t-9999") << 200 << 7 << "#t-9999" << 1 << 1;
    // The model takes the new teacher here too, but a student loses no role, so sigNoLongerTeacher
    // stays silent.
    QTest::newRow("student, another teacher")
        << 0 << answer(8, "t-9999") << 200 << 8 << "#t-9999" << 1 << 0;
    // An empty teacher id still lets the total through: 3 becomes 9, while the teacher stays
    // #t-1001.
    QTest::newRow("no teacher named") << 1 << answer(9, "") << 200 << 9 << same << 1 << 0;
    QTest::newRow("refused") << 1 << QByteArray(R"({"code":401,"message":"not logged in"})") << 200
                             << 3 << same << 0 << 0;
    QTest::newRow("not JSON") << 1 << QByteArray("<html></html>") << 200 << 3 << same << 0 << 0;
    QTest::newRow("wrong types") << 1
                                 << QByteArray(R"({"code":200,"data":{"studentsTotalNumber":"7"}})")
                                 << 200 << 3 << same << 0 << 0;
    // The body alone would be a good answer; the HTTP status 500 is enough to have it ignored.
    QTest::newRow("server error") << 1 << answer(7, "t-9999") << 500 << 3 << same << 0 << 0;
}

void TstClassInfo::replyUpdatesTheClass()
{
    QFETCH(int, role);
    QFETCH(QByteArray, body);
    QFETCH(int, httpStatus);
    QFETCH(int, total);
    QFETCH(QString, teacherId);
    QFETCH(int, announced);
    QFETCH(int, replaced);
    joinAs(role);
    m_server->serve(QString::fromLatin1(kPath), body, httpStatus);
    // The spies start after joining the room and before the join message, so they count only what
    // this reply causes.
    QSignalSpy count(UserVideoManager::instance(), &UserVideoManager::sigStudentTotalNumber);
    QSignalSpy noLonger(UserVideoManager::instance(), &UserVideoManager::sigNoLongerTeacher);
    memberJoins(QStringLiteral("s-3001"));
    waitForReply();
    QCOMPARE(m_server->requests(QString::fromLatin1(kPath)), 1);
    const std::shared_ptr<ClassroomModel> model = DataCenter::instance()->getClassroomModel();
    QCOMPARE(model->studentTotal, total);
    QCOMPARE(model->teacherId, teacherId);
    QCOMPARE(count.size(), announced);
    QCOMPARE(noLonger.size(), replaced);
}

void TstClassInfo::burstOfJoinsAsksOnce()
{
    joinAs(1);
    const QString path = QString::fromLatin1(kPath);
    // The total equals the 3 already in the class, yet the signal is still expected once: an
    // answer is announced even when the number is unchanged.
    m_server->serve(path, answer(3, "t-1001"));
    QSignalSpy count(UserVideoManager::instance(), &UserVideoManager::sigStudentTotalNumber);
    memberJoins(QStringLiteral("s-3001"));
    // The joins come about 200 ms apart. Each pause has to stay shorter than the manager's delay,
    // or the first join would already have sent a request by the check below.
    QTest::qWait(200);
    memberJoins(QStringLiteral("s-3002"));
    QTest::qWait(200);
    memberJoins(QStringLiteral("s-3003"));
    QTest::qWait(200);
    // Each join put the question off again.
    QCOMPARE(m_server->requests(path), 0);
    QTRY_COMPARE(count.size(), 1);
    // Leaves time for a second, unwanted request to show up before the counts are checked again.
    QTest::qWait(600);
    QCOMPARE(m_server->requests(path), 1);
    QCOMPARE(count.size(), 1);
}

void TstClassInfo::noRequest_data()
{
    QTest::addColumn<bool>("preview");
    QTest::addColumn<QString>("member");
    QTest::newRow("own join") << false << QString::fromLatin1(kTeacher);
    QTest::newRow("preview class") << true << QStringLiteral("s-3001");
}

void TstClassInfo::noRequest()
{
    QFETCH(bool, preview);
    QFETCH(QString, member);
    joinAs(1);
    // Set after joining the room and before the member's join, which is the event that would start
    // a request.
    DataCenter::instance()->getClassroomModel()->preview = preview;
    const QString path = QString::fromLatin1(kPath);
    // A reply with 7 is ready, so a request sent by mistake would show in the total as well as in
    // the request count.
    m_server->serve(path, answer(7, "t-1001"));
    memberJoins(member, member == QLatin1String(kTeacher) ? 1 : 0);
    QTest::qWait(1000);
    QCOMPARE(m_server->requests(path), 0);
    QCOMPARE(DataCenter::instance()->getClassroomModel()->studentTotal, 3);
}

void TstClassInfo::embeddedRoomKeepsTheCount()
{
    // The embedded room has no class server: nothing answers, the class keeps its count.
    DataCenter::instance()->getConfigModel()->host = QStringLiteral("local");
    joinAs(1);
    QSignalSpy count(UserVideoManager::instance(), &UserVideoManager::sigStudentTotalNumber);
    memberJoins(QStringLiteral("s-3001"));
    // The manager logs its reply line even though no server answers, so the same wait works here.
    waitForReply();
    QCOMPARE(DataCenter::instance()->getClassroomModel()->studentTotal, 3);
    QCOMPARE(count.size(), 0);
}

QTEST_MAIN(TstClassInfo)
#include "tst_classinfo.moc"
