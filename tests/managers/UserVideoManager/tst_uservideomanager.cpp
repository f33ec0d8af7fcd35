// The seat manager's least form: the online student count, the device states it
// passes between the engine and the room, the teacher check and the board zoom.

#include "managers/UserVideoManager/uservideomanager.h"

#include "roomcore/membermanagerbase.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtceventlistener.h"
#include "roomcore/rtcvideoprocessor.h"
#include "roomcore/usermanager.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace {

// The ids used by joinAs(). kTeacher is the room's teacher in both roles, so a test that wants
// another teacher has to bring an id of its own, such as t-9999.
const char kTeacher[] = "t-1001";
const char kStudent[] = "s-2001";

// Sets up the shared singletons as the teacher (role 1, user id t-1001) or as a student (any other
// role, user id s-2001). The teacher id is set the same way for both, and the connections are made
// once the engine is up.
void joinAs(int role)
{
    UserManager::instance()->setRole(role);
    UserManager::instance()->setTeacherId(QString::fromLatin1(kTeacher));
    UserManager::instance()->setUserId(QString::fromLatin1(role == 1 ? kTeacher : kStudent));
    QVERIFY(RtcEngineManager::instance()->initEngine(0));
    UserVideoManager::instance()->initConnections();
}

// Plays a message from a member as if the room had delivered it. The body carries the user id a
// second time as the nickname, so these tests need no separate names.
void memberSays(const QString &userId, const QString &type, int role)
{
    RoomcoreTesting::receiveFromMember(
        userId, QStringLiteral("member"), type,
        { { "userId", userId }, { "nickname", userId }, { "role", role } });
}

} // namespace

class TstUserVideoManager : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Roomcore::registerRtcMetaTypes(); }
    // Runs before every data row, because the managers are singletons that outlive a single test.
    void init() { RoomcoreTesting::resetRoom(); }

    void studentCountChanges_data();
    void studentCountChanges();
    void ownMicrophoneStateReachesTheRoom_data();
    void ownMicrophoneStateReachesTheRoom();
    void roomMicrophoneCommandReachesTheEngine_data();
    void roomMicrophoneCommandReachesTheEngine();
    void teachersCameraOffStopsTheOwnPicture_data();
    void teachersCameraOffStopsTheOwnPicture();
    void anotherTeacherIsReported_data();
    void anotherTeacherIsReported();
    void boardZoomFollowsTheBoard();
};

void TstUserVideoManager::studentCountChanges_data()
{
    QTest::addColumn<int>("role");
    QTest::newRow("teacher") << 1;
    QTest::newRow("student") << 0;
}

// Traces the count through three messages: a student joins (1), the teacher joins (still 1), the
// student leaves (0). In the student row the first value also shows that this process's own s-2001
// is not counted, or it would be 2.
void TstUserVideoManager::studentCountChanges()
{
    QFETCH(int, role);
    joinAs(role);
    // Attached after joinAs(), so the spy records only what the three member messages cause, not
    // anything announced while joining.
    QSignalSpy total(UserVideoManager::instance(), &UserVideoManager::sigStudentTotalNumber);
    memberSays(QStringLiteral("s-3001"), QStringLiteral("join"), 0);
    QCOMPARE(MemberManagerBase::current()->getOnlineStudentCount(), 1);
    memberSays(QString::fromLatin1(kTeacher), QStringLiteral("join"), 1);
    QCOMPARE(MemberManagerBase::current()->getOnlineStudentCount(), 1); // the teacher is no student
    memberSays(QStringLiteral("s-3001"), QStringLiteral("leave"), 0);
    QCOMPARE(MemberManagerBase::current()->getOnlineStudentCount(), 0);
    // The class's student total is the class server's word, told after its answer; a join
    // or a leave alone announces none.
    QCOMPARE(total.size(), 0);
}

// The states are the engine's reports: 0 muted, 1 speaking, -1 failed. A row with -1 expects
// nothing to be sent, whichever role is played.
void TstUserVideoManager::ownMicrophoneStateReachesTheRoom_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("sent");
    QTest::newRow("teacher muted") << 1 << 0 << true;
    QTest::newRow("teacher speaking") << 1 << 1 << true;
    QTest::newRow("teacher microphone failed") << 1 << -1 << false;
    QTest::newRow("student muted") << 0 << 0 << true;
    QTest::newRow("student microphone failed") << 0 << -1 << false;
}

void TstUserVideoManager::ownMicrophoneStateReachesTheRoom()
{
    QFETCH(int, role);
    QFETCH(int, state);
    QFETCH(bool, sent);
    joinAs(role);
    // Drops the calls recorded while joining, so that the counts below cover the signal alone.
    RoomcoreTesting::clearJournal();
    emit RtcEngineManager::instance()->listener()->sigLocalDeviceStateChanged(1, state);
    // The journal is searched by class name, and the class depends on the role. With the wrong
    // name the search would find nothing, and the rows that expect no call would pass without
    // testing anything.
    const QString manager
        = role == 1 ? QStringLiteral("MemberManager") : QStringLiteral("StudentMemberManager");
    const auto calls = RoomcoreTesting::calls(manager, QStringLiteral("updateMicrophone"));
    QCOMPARE(calls.size(), sent ? 1 : 0);
    // With nothing sent the list is empty and first() would have no element to return. The state
    // is the last recorded argument.
    if (sent)
        QCOMPARE(calls.first().args.last().toInt(), state);
    // Nothing else of the room's member state was asked for either.
    QCOMPARE(RoomcoreTesting::calls(manager, QStringLiteral("updateCamera")).size(), 0);
}

// The failed row expects no mute call and an engine that is still unmuted, which is therefore also
// the state joining has to leave it in.
void TstUserVideoManager::roomMicrophoneCommandReachesTheEngine_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("muteCalls");
    QTest::addColumn<bool>("muted");
    QTest::newRow("muted by the teacher") << 0 << 1 << true;
    QTest::newRow("allowed to speak") << 1 << 1 << false;
    QTest::newRow("failed microphone: no command") << -1 << 0 << false;
}

// Goes the other way from the test above: the member manager gives the signal and the call is
// looked for on the engine. State 1 has to make a call too, one that leaves the audio unmuted.
void TstUserVideoManager::roomMicrophoneCommandReachesTheEngine()
{
    QFETCH(int, state);
    QFETCH(int, muteCalls);
    QFETCH(bool, muted);
    joinAs(0);
    RoomcoreTesting::clearJournal();
    emit MemberManagerBase::current()->micChanged(QString::fromLatin1(kStudent), state);
    QCOMPARE(
        RoomcoreTesting::calls(QStringLiteral("RtcEngineBase"), QStringLiteral("muteLocalAudio"))
            .size(),
        muteCalls);
    QCOMPARE(RtcEngineManager::instance()->engine()->isLocalAudioMuted(), muted);
    // Another member's microphone is not this engine's business.
    emit MemberManagerBase::current()->micChanged(QStringLiteral("s-3001"), 0);
    // Compared with muteCalls again and not with 0, because the journal still holds the call made
    // for the student's own id.
    QCOMPARE(
        RoomcoreTesting::calls(QStringLiteral("RtcEngineBase"), QStringLiteral("muteLocalAudio"))
            .size(),
        muteCalls);
}

// The second row leaves out openCamera(), so the "off" has to stop a picture that runs without the
// engine having been asked to open the camera.
void TstUserVideoManager::teachersCameraOffStopsTheOwnPicture_data()
{
    QTest::addColumn<bool>("openedFirst");
    QTest::newRow("camera said open") << true;
    QTest::newRow("camera capturing, never said open") << false;
}

// The teacher's "off" leaves no picture of the student for her connections to send; his
// "on" brings it back.
void TstUserVideoManager::teachersCameraOffStopsTheOwnPicture()
{
    QFETCH(bool, openedFirst);
    joinAs(0);
    RtcEngineBase *engine = RtcEngineManager::instance()->engine();
    // The same processor is watched through closing and reopening, so its frame count can be
    // compared across both.
    const std::shared_ptr<RtcVideoProcessor> camera = engine->getMainCameraProcessor();
    if (openedFirst)
        QVERIFY(engine->openCamera());
    // Waits in the event loop until the picture is really running; without this, a camera that
    // never started would pass the check for silence below.
    QTRY_VERIFY(camera->frameCount() >= 2);
    const QString self = QString::fromLatin1(kStudent);
    emit MemberManagerBase::current()->cameraChanged(self, 0);
    QVERIFY(!engine->isCameraOpen());
    // A frame on its way as it closed may still land; none after.
    QTest::qWait(500);
    // Read after the wait, so late frames are already in the number. If it is 12 here, it must
    // still be 12 a second later, and reach 14 once the camera is on again.
    const quint64 seen = camera->frameCount();
    QTest::qWait(1000);
    QCOMPARE(camera->frameCount(), seen);
    emit MemberManagerBase::current()->cameraChanged(self, 1);
    QVERIFY(engine->isCameraOpen());
    QTRY_VERIFY(camera->frameCount() >= seen + 2);
}

// A report is due only when this process is the teacher and the id given is neither its own nor
// empty. The empty id must not pass for another teacher.
void TstUserVideoManager::anotherTeacherIsReported_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("teacherId");
    QTest::addColumn<int>("reports");
    QTest::newRow("teacher, the same id") << 1 << QString::fromLatin1(kTeacher) << 0;
    QTest::newRow("teacher, another id") << 1 << QStringLiteral("t-9999") << 1;
    QTest::newRow("teacher, no id") << 1 << QString() << 0;
    QTest::newRow("student, another id") << 0 << QStringLiteral("t-9999") << 0;
}

void TstUserVideoManager::anotherTeacherIsReported()
{
    QFETCH(int, role);
    QFETCH(QString, teacherId);
    QFETCH(int, reports);
    joinAs(role);
    QSignalSpy replaced(UserVideoManager::instance(), &UserVideoManager::sigNoLongerTeacher);
    UserVideoManager::instance()->checkTeacherId(teacherId);
    QCOMPARE(replaced.size(), reports);
}

// The expected zoom is the board's width divided by 1240: 620 gives 0.5 and 1240 gives 1.0. The
// heights, 400 and 700, do not grow by the same factor, so a zoom taken from the height could not
// meet both checks.
void TstUserVideoManager::boardZoomFollowsTheBoard()
{
    QWidget board;
    board.resize(620, 400);
    UserVideoManager::instance()->setBoard(&board);
    QCOMPARE(UserVideoManager::instance()->boardZoom(), 0.5f);
    board.resize(1240, 700);
    QCOMPARE(UserVideoManager::instance()->boardZoom(), 1.0f);
    // The board lives on this function's stack while the manager lives on, so the manager must let
    // go of it before it is destroyed.
    UserVideoManager::instance()->setBoard(nullptr);
}

// The board test creates a QWidget, which needs the QApplication that this macro sets up.
QTEST_MAIN(TstUserVideoManager)
#include "tst_uservideomanager.moc"
