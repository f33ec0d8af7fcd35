// How a class ends: every fatal error reaches the user once and leaves the class, and
// every way of leaving runs the leave steps once.

#include "fakemaster.h"
#include "sessionfixture.h"

#include "support/recording/enginerecordcalls.h"
#include "managers/UserVideoManager/uservideomanager.h"

#include "roomcore/roomstatusmanager.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/syncmanager.h"

#include <QSignalSpy>

#include <csignal>

#include <functional>

// Qt Test can carry a type in a data column only if it is known to the meta-type system.
Q_DECLARE_METATYPE(std::function<void()>)

namespace {

// wasCalled() is also satisfied by repeated calls; the size of the list lets a test demand exactly
// one.
int count(const QString &className, const QString &operation)
{
    return RoomcoreTesting::calls(className, operation).size();
}

} // namespace

class TstSessionEnd : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_session.reset(); }
    void cleanup()
    {
        ClassroomManagerTesting::resetSession();
        SessionFixture::closeTopLevels();
    }

    void engineStartFailure();
    void fatalErrorInClass_data();
    void fatalErrorInClass();
    void removedFromClass();
    void debugKeepsTheClass();
    void leavingRunsOnce();
    void teacherEndsTheClass();
    void classOverWithoutControllingProgram();
    void previewCloseWithoutControllingProgram();
    void terminationSignalLeavesLikeTheUser_data();
    void terminationSignalLeavesLikeTheUser();

private:
    // Port 0 means that no controlling program is there to be told about the end of the class.
    void enterClass(int role, int masterPort = 0, bool debug = false);

    SessionFixture m_session;
};

void TstSessionEnd::enterClass(int role, int masterPort, bool debug)
{
    SessionOptions options;
    options.role = role;
    options.masterPort = masterPort;
    options.debug = debug;
    // A class that began five minutes ago makes a teacher record on entering, so the tests can
    // check that leaving stops a running recording. A student does not record.
    options.room.insert(QStringLiteral("startOffsetMinutes"), -5); // records at once
    m_session.configure(options);
    m_session.start();
    QVERIFY(SessionFixture::waitClassShown());
    // The window can show before the channel is joined. Waiting for both lets a test begin in a
    // class that is fully entered.
    QVERIFY(QTest::qWaitFor([] { return SyncManager::instance()->isJoined(); }));
}

void TstSessionEnd::engineStartFailure()
{
    // The failure must be set before the session starts, since the engine is started on the way
    // into the class.
    RoomcoreTesting::setRtcInitFails(true);
    m_session.configure(SessionOptions());
    QSignalSpy tips(ClassroomManager::instance(), &ClassroomManager::sigShowErrorTip);
    m_session.start();
    // The tip may already have been emitted inside start(). In that case wait() alone would look
    // for a second signal and time out, so the count is checked first.
    QVERIFY(tips.size() == 1 || tips.wait(2000));
    QTest::qWait(20);
    QCOMPARE(tips.size(), 1);
    QCOMPARE(tips.first().first().toString(), QStringLiteral("network exception"));
    // The process ends with code 0 although the engine did not start, and the channel is never
    // joined.
    QCOMPARE(m_session.exits, QVector<int> { 0 });
    QVERIFY(!RoomcoreTesting::wasCalled(QStringLiteral("RtcEngineBase"),
                                        QStringLiteral("joinChannel")));
}

void TstSessionEnd::fatalErrorInClass_data()
{
    QTest::addColumn<std::function<void()>>("fail");
    QTest::addColumn<QString>("tip");
    // Each maker returns a function instead of emitting at once, so the error is raised in the
    // test, when the class is entered, and not while the table is built.
    auto channelError = [](int code) {
        return std::function<void()>(
            [code] { emit SyncManager::instance()->fenzChannelError(code); });
    };
    auto serverError = [](int code) {
        return std::function<void()>(
            [code] { emit SyncManager::instance()->fenzServerError(code); });
    };
    auto rtcError = [](int code) {
        return std::function<void()>(
            [code] { RoomcoreTesting::emitRtcError(code, QStringLiteral("x")); });
    };
    QTest::newRow("channel -614") << channelError(-614) << "network exception";
    QTest::newRow("channel -617, logged in elsewhere")
        << channelError(-617) << "account logged in elsewhere";
    // A code without a text of its own still ends the class; only the tip is empty.
    QTest::newRow("channel, unlisted code") << channelError(-1) << "";
    QTest::newRow("server -1004") << serverError(-1004) << "Authentication failed";
    QTest::newRow("server -1005, logged in elsewhere")
        << serverError(-1005) << "account logged in elsewhere";
    QTest::newRow("server, unlisted code") << serverError(7) << "";
    QTest::newRow("rtc -106") << rtcError(-106) << "microphone device is abnormal";
    QTest::newRow("rtc -105") << rtcError(-105) << "no entry";
    QTest::newRow("rtc -104") << rtcError(-104) << "Authentication failed";
    QTest::newRow("rtc -103") << rtcError(-103) << "service exception";
    QTest::newRow("rtc -102") << rtcError(-102) << "network exception";
    QTest::newRow("rtc -101, logged in elsewhere")
        << rtcError(-101) << "account logged in elsewhere";
    QTest::newRow("rtc -100") << rtcError(-100) << "disconnected from the classroom";
    // Code 0 from the engine counts as a lost connection as well, with the same text as -100.
    QTest::newRow("rtc 0") << rtcError(0) << "disconnected from the classroom";
}

void TstSessionEnd::fatalErrorInClass()
{
    QFETCH(std::function<void()>, fail);
    QFETCH(QString, tip);
    FakeMaster master;
    enterClass(0, master.port());
    // The program has to be connected before the error, or the classClose message checked below
    // might have no receiver.
    QVERIFY(master.waitConnected());
    QSignalSpy tips(ClassroomManager::instance(), &ClassroomManager::sigShowErrorTip);

    fail();
    QVERIFY(tips.size() == 1 || tips.wait(2000));
    QCOMPARE(tips.first().first().toString(), tip);
    // The notice closes, then the class is left: the channel, the sync, the controller.
    QVERIFY(QTest::qWaitFor([] { return !SessionFixture::window(); }));
    QVERIFY(ClassroomManager::instance()->isLeaving());
    QCOMPARE(count(QStringLiteral("RtcEngineBase"), QStringLiteral("leaveChannel")), 1);
    QVERIFY(RoomcoreTesting::wasCalled(QStringLiteral("StudentMemberManager"),
                                       QStringLiteral("stopSync")));
    // The message travels over a connection, so it can arrive after the window has gone. Comparing
    // the full list then also rules out a second message.
    QVERIFY(QTest::qWaitFor([&] { return !master.received().isEmpty(); }));
    QCOMPARE(master.received(),
             QStringList { R"({"data":{"liveId":10001},"event":"classClose"})" });

    // Whatever fails after that is not shown again.
    fail();
    // After a repeat of the first error come one from the server and one from the engine, so the
    // tip must stay single across sources and not just for the same error.
    emit SyncManager::instance()->fenzServerError(-1005);
    RoomcoreTesting::emitRtcError(-101, QString());
    QTest::qWait(30);
    QCOMPARE(tips.size(), 1);
    QVERIFY(!SessionFixture::window());
    QCOMPARE(m_session.kills, 1); // ten seconds after leaving, shortened
}

void TstSessionEnd::removedFromClass()
{
    FakeMaster master;
    enterClass(1, master.port());
    QVERIFY(master.waitConnected());
    QSignalSpy tips(ClassroomManager::instance(), &ClassroomManager::sigShowErrorTip);
    EngineRecordCalls stops(EngineRecordCalls::Stops);

    // The seat manager finds the server naming another teacher.
    UserVideoManager::instance()->checkTeacherId(QStringLiteral("another-teacher"));
    QCOMPARE(tips.size(), 1);
    QCOMPARE(tips.first().first().toString(),
             QStringLiteral("you are no longer the teacher of this class"));
    // Left before the notice; the notice's own leaving changes nothing more.
    QCOMPARE(count(QStringLiteral("RtcEngineBase"), QStringLiteral("leaveChannel")), 1);
    QCOMPARE(stops.size(), 1);
    QVERIFY(QTest::qWaitFor([&] { return m_session.kills > 0; }));
    // The first kill has been seen; this extra time would let a second one, from the notice's own
    // leaving, show up in the count.
    QTest::qWait(30);
    QCOMPARE(m_session.kills, 1);
    QCOMPARE(master.received(),
             QStringList { R"({"data":{"liveId":10001},"event":"classClose"})" });
}

void TstSessionEnd::debugKeepsTheClass()
{
    enterClass(1, 0, true);
    QSignalSpy tips(ClassroomManager::instance(), &ClassroomManager::sigShowErrorTip);
    // Losing the teacher's role and running out of time are the two ends tried here; with debug
    // on, neither may show a tip or leave.
    ClassroomManager::instance()->onNoLongerTeacher();
    emit RoomStatusManager::instance()->onTimeOver();
    // The checks that follow expect nothing to happen, so a delayed reaction must get the time to
    // appear first.
    QTest::qWait(30);
    QCOMPARE(tips.size(), 0);
    QVERIFY(!ClassroomManager::instance()->isLeaving());
    QVERIFY(SessionFixture::window()->isVisible());
}

void TstSessionEnd::leavingRunsOnce()
{
    FakeMaster master;
    enterClass(1, master.port());
    QVERIFY(master.waitConnected());
    QVERIFY(ClassroomManager::instance()->isRecording());
    EngineRecordCalls stops(EngineRecordCalls::Stops);

    // Four calls through three entry points, and only the first may act. The last one would
    // normally announce classOver, as in teacherEndsTheClass(), but the leave has already run and
    // classClose stays the only message.
    ClassroomManager::instance()->leaveClass();
    ClassroomManager::instance()->leaveClass();
    ClassroomManager::instance()->closeClass();
    ClassroomManager::instance()->classOver();
    QVERIFY(QTest::qWaitFor([&] { return m_session.kills > 0; }));
    QTest::qWait(50);
    QCOMPARE(m_session.kills, 1);
    QCOMPARE(stops.size(), 1);
    QCOMPARE(count(QStringLiteral("RtcEngineBase"), QStringLiteral("leaveChannel")), 1);
    QCOMPARE(master.received(),
             QStringList { R"({"data":{"liveId":10001},"event":"classClose"})" });
    // Recording does not start again after the class.
    QSignalSpy requests(ClassroomManager::instance(), &ClassroomManager::sigRecord);
    EngineRecordCalls starts(EngineRecordCalls::Starts);
    // In a running class each onRecord() emits sigRecord, even while recording. After leaving, the
    // request itself is dropped, not just the engine start.
    ClassroomManager::instance()->onRecord();
    QCOMPARE(requests.size(), 0);
    QCOMPARE(starts.size(), 0);
}

void TstSessionEnd::teacherEndsTheClass()
{
    FakeMaster master;
    enterClass(1, master.port());
    QVERIFY(master.waitConnected());
    EngineRecordCalls stops(EngineRecordCalls::Stops);
    // QPointer becomes null when the window is deleted, which serves both the guard below and the
    // later wait for its end.
    QPointer<ClassRoomWidget> window = SessionFixture::window();

    // "stop now" in the exit question: class over first, then the window's leave.
    emit window->sigQuitClass();
    // Handling the first signal may already have deleted the window, so it is checked again before
    // the second.
    if (window)
        emit window->sigLeaveClassroom();
    QVERIFY(QTest::qWaitFor([&] { return master.received().size() == 2; }));
    // The extra parentheses keep the comma between the two strings from splitting the macro's
    // arguments.
    QCOMPARE(master.received(),
             (QStringList { R"({"data":{"liveId":10001},"event":"classOver"})",
                            R"({"data":{"liveId":10001},"event":"classClose"})" }));
    QCOMPARE(stops.size(), 1);
    QVERIFY(RoomcoreTesting::wasCalled(QStringLiteral("RoomStatusManager"),
                                       QStringLiteral("setClassOver")));
    QVERIFY(QTest::qWaitFor([&] { return !window; }));
    QVERIFY(m_session.exits.isEmpty()); // the teacher's process ends with its window

    // An engine error in the last moments brings no window back.
    QSignalSpy tips(ClassroomManager::instance(), &ClassroomManager::sigShowErrorTip);
    RoomcoreTesting::emitRtcError(-102, QString());
    QTest::qWait(20);
    QCOMPARE(tips.size(), 0);
    QVERIFY(!SessionFixture::window());
}

void TstSessionEnd::classOverWithoutControllingProgram()
{
    enterClass(1);
    EngineRecordCalls stops(EngineRecordCalls::Stops);
    // Called alone, without the window's leave after it, classOver() must do everything itself:
    // mark the class as over, remove the timer, leave the channel and stop the recording. All of
    // this is done when the call returns; only the window closes later.
    ClassroomManager::instance()->classOver();
    QVERIFY(RoomcoreTesting::wasCalled(QStringLiteral("RoomStatusManager"),
                                       QStringLiteral("setClassOver")));
    QVERIFY(
        RoomcoreTesting::wasCalled(QStringLiteral("TimerManager"), QStringLiteral("removeTimer")));
    QCOMPARE(count(QStringLiteral("RtcEngineBase"), QStringLiteral("leaveChannel")), 1);
    QCOMPARE(stops.size(), 1);
    QVERIFY(ClassroomManager::instance()->isLeaving());
    QVERIFY(QTest::qWaitFor([] { return !SessionFixture::window(); }));
}

void TstSessionEnd::previewCloseWithoutControllingProgram()
{
    const qint64 now = 1700000000000;
    RoomcoreTesting::setServerTime(now);
    SessionOptions options;
    options.role = 1;
    options.preview = true;
    // The next class is one hour after the fixed server time, 3600000 ms, so the preview is well
    // clear of its start.
    options.nextLiveTimeMs = now + 3600000;
    m_session.configure(options);
    m_session.start();
    QVERIFY(SessionFixture::waitClassShown());

    SessionFixture::window()->close(); // a preview window hands over to closeClass
    // The exit is requested while close() is running, so it is checked without waiting. The
    // fixture records the code and the test process goes on.
    QCOMPARE(m_session.exits, QVector<int> { 0 });
    QVERIFY(RoomcoreTesting::wasCalled(QStringLiteral("RoomStatusManager"),
                                       QStringLiteral("setClassOver")));
    QCOMPARE(count(QStringLiteral("RtcEngineBase"), QStringLiteral("leaveChannel")), 1);
    QVERIFY(!ClassroomManager::instance()->isRecording());
}

void TstSessionEnd::terminationSignalLeavesLikeTheUser_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<bool>("records");
    QTest::addColumn<QString>("message");
    // The expected messages differ in the id: a class sends the number 10001, a preview sends its
    // channel name as a string. Only the teacher's row records; the preview does not, although its
    // role is 1 as well.
    QTest::newRow("student") << 0 << false << false
                             << R"({"data":{"liveId":10001},"event":"classClose"})";
    QTest::newRow("teacher, recording")
        << 1 << false << true << R"({"data":{"liveId":10001},"event":"classClose"})";
    QTest::newRow("preview") << 1 << true << false
                             << R"({"data":{"liveId":"preview-10001"},"event":"classClose"})";
}

void TstSessionEnd::terminationSignalLeavesLikeTheUser()
{
    QFETCH(int, role);
    QFETCH(bool, preview);
    QFETCH(bool, records);
    QFETCH(QString, message);
    const qint64 now = 1700000000000;
    RoomcoreTesting::setServerTime(now);
    FakeMaster master;
    SessionOptions options;
    options.role = role;
    options.masterPort = master.port();
    options.preview = preview;
    options.nextLiveTimeMs = now + 3600000;
    // This and the preview channel are set for each row, so the rows differ only in role and
    // preview flag.
    options.room.insert(QStringLiteral("startOffsetMinutes"), -5); // records at once
    options.room.insert(QStringLiteral("previewChannel"), QStringLiteral("preview-10001"));
    m_session.configure(options);
    m_session.start();
    QVERIFY(master.waitConnected());
    QVERIFY(SessionFixture::waitClassShown());
    EngineRecordCalls stops(EngineRecordCalls::Stops);
    QCOMPARE(ClassroomManager::instance()->isRecording(), records);

    // The handler is called directly; no real signal is raised in the test process.
    ClassroomManager::instance()->onTerminationRequested(SIGTERM);
    QCOMPARE(m_session.exits, QVector<int> { 0 });
    QVERIFY(ClassroomManager::instance()->isLeaving());
    QCOMPARE(count(QStringLiteral("RtcEngineBase"), QStringLiteral("leaveChannel")), 1);
    // Without a running recording the leave must not call the engine's stop at all, so student and
    // preview expect 0.
    QCOMPARE(stops.size(), records ? 1 : 0);
    // The first message must be in before the second signal, so that the comparison below shows
    // what that signal added, which is nothing.
    QVERIFY(master.waitReceived(1));

    // A second signal (Ctrl+C pressed twice) leaves nothing twice.
    ClassroomManager::instance()->onTerminationRequested(SIGINT);
    QTest::qWait(30);
    QCOMPARE(master.received(), QStringList { message });
    QCOMPARE(count(QStringLiteral("RtcEngineBase"), QStringLiteral("leaveChannel")), 1);
}

QTEST_MAIN(TstSessionEnd)
#include "tst_sessionend.moc"
