// The client's side of the controlling program's socket, on a live class: what it
// answers, what it obeys and how it reads a stream of messages.

#include "fakemaster.h"
#include "sessionfixture.h"

#include "support/recording/enginerecordcalls.h"

#include "roomcore/roomstatusmanager.h"
#include "roomcore/studentmembermanager.h"
#include "roomcore/syncmanager.h"

#include <QRegularExpression>
#include <QSignalSpy>

#include <limits>

// Each case plays the controlling program with a FakeMaster, whose port goes into the session
// options before the start. The client connects to it, and the case then compares the answers, the
// recorded exits and the window state. The session object is shared and is reset before each case.
class TstMasterProtocol : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_session.reset(); }
    void cleanup()
    {
        ClassroomManagerTesting::resetSession();
        SessionFixture::closeTopLevels();
    }

    void answers_data();
    void answers();
    void quitBeforeTheRoomIsKnown();
    void quitInClassStopsRecordingAndLeaves();
    void activeOnlyWhenInClass();
    void activeNeedsEveryCondition_data();
    void activeNeedsEveryCondition();
    void liveIdRoundTripsExactly_data();
    void liveIdRoundTripsExactly();
    void noSocketWithoutPort();
    void replayReached();

private:
    void enterTeacherClass(FakeMaster &master);

    SessionFixture m_session;
};

// Gives the cases about a running class a common start: a teacher's session with the socket
// connected, the window shown and the sync channel joined.
void TstMasterProtocol::enterTeacherClass(FakeMaster &master)
{
    SessionOptions options;
    options.role = 1;
    options.masterPort = master.port();
    options.room.insert(QStringLiteral("startOffsetMinutes"), -5);
    m_session.configure(options);
    m_session.start();
    QVERIFY(master.waitConnected());
    QVERIFY(SessionFixture::waitClassShown());
    // The sync channel is joined asynchronously, and "active" is ignored until it is, so the wait
    // must come before any message is sent.
    QVERIFY(QTest::qWaitFor([] { return SyncManager::instance()->isJoined(); }));
}

void TstMasterProtocol::answers_data()
{
    QTest::addColumn<QList<QByteArray>>("reads");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("exits");
    // QJsonObject writes its keys in sorted order, so "data" comes before "event" whatever order
    // the request used.
    const QString alive = R"({"data":{},"event":"alive"})";
    const QString quit = R"({"data":{"liveId":10001},"event":"quit"})";
    const QByteArray nestedQuit = R"("x":{"event":"quit"}})";
    QTest::newRow("alive") << QList<QByteArray> { R"({"event":"alive","data":{}})" }
                           << QStringList { alive } << 0;
    // The second request carries data of its own; the answer still has an empty object, so nothing
    // is echoed.
    QTest::newRow("two in one read")
        << QList<QByteArray> { R"({"event":"alive","data":{}}{"data":{"x":1},"event":"alive"})" }
        << QStringList { alive, alive } << 0;
    QTest::newRow("one split over two reads")
        << QList<QByteArray> { R"({"event":"al)", R"(ive","data":{"s":"}"}})" }
        << QStringList { alive } << 0;
    QTest::newRow("names are case-sensitive, unknown ones ignored")
        << QList<QByteArray> { R"({"event":"ALIVE"}{"event":"hello"}{"event":"alive"})" }
        << QStringList { alive } << 0;
    // The first read brings no answer, because the message in it is an element of a dropped array.
    // The single answer expected belongs to the second read.
    QTest::newRow("garbage and an array around a message")
        << QList<QByteArray> { R"(xx[{"event":"alive"}])", R"({"event":"alive"})" }
        << QStringList { alive } << 0;
    // Quit ends the conversation: the complete message behind it gets no answer, and the
    // unfinished one is not waited for.
    QTest::newRow("nothing after quit in the same read")
        << QList<QByteArray> { R"({"event":"quit"}{"event":"alive"}{"event":"al)" }
        << QStringList { quit } << 1;
    // The padding alone is as long as the cap, so the value passes it with the nested quit still
    // to come. That quit must cause neither an answer nor an exit, and the next message must still
    // be answered.
    QTest::newRow("quit nested in an oversized message")
        << QList<QByteArray> { R"({"event":"x","data":{"pad":")"
                                   + QByteArray(MasterMessageReader::kDefaultMaxMessageBytes, 'x')
                                   + R"("},)" + nestedQuit,
                               R"({"event":"alive"})" }
        << QStringList { alive } << 0;
    QTest::newRow("quit nested after a zero byte") << QList<QByteArray> {
        R"({"data":{"s":"a)" + QByteArray(1, '\0') + R"(b"},)" + nestedQuit + R"({"event":"alive"})"
    } << QStringList { alive } << 0;
    QTest::newRow("quit nested after a mismatched bracket")
        << QList<QByteArray> { R"({"data":[1},)" + nestedQuit + R"({"event":"alive"})" }
        << QStringList { alive } << 0;
}

void TstMasterProtocol::answers()
{
    QFETCH(QList<QByteArray>, reads);
    QFETCH(QStringList, expected);
    QFETCH(int, exits);
    FakeMaster master;
    SessionOptions options;
    options.masterPort = master.port();
    m_session.configure(options);
    m_session.start();
    QVERIFY(master.waitConnected());
    for (const QByteArray &bytes : reads) {
        master.send(bytes);
        // Without the pause, two writes could arrive as one read and the row would no longer test
        // what it describes.
        QTest::qWait(30); // a read of its own
    }
    QVERIFY(master.waitReceived(expected.size()));
    // Leaves time for an answer too many to arrive before the lists are compared.
    QTest::qWait(30);
    QCOMPARE(master.received(), expected);
    // The raw bytes must equal the answers joined with nothing between them, so a separator or
    // stray output would fail here.
    QCOMPARE(master.receivedBytes(), expected.join(QString()).toUtf8());
    // Builds a list of as many zeros as exits are expected: none gives an empty list, one gives a
    // single exit with code 0.
    QCOMPARE(m_session.exits, QVector<int>(exits, 0));
}

void TstMasterProtocol::quitBeforeTheRoomIsKnown()
{
    FakeMaster master;
    SessionOptions options;
    options.masterPort = master.port();
    m_session.configure(options);
    // Starts the manager alone and sends quit as soon as the socket is up, without waiting for the
    // class to be shown.
    ClassroomManager::instance()->start();
    QVERIFY(master.waitConnected());
    master.send(R"({"event":"quit"})");
    QVERIFY(master.waitReceived(1));
    QCOMPARE(master.received(), QStringList { R"({"data":{"liveId":10001},"event":"quit"})" });
    QCOMPARE(m_session.exits, QVector<int> { 0 });
}

void TstMasterProtocol::quitInClassStopsRecordingAndLeaves()
{
    FakeMaster master;
    enterTeacherClass(master);
    // The recording must be running first, or the count of stops below would prove nothing.
    QVERIFY(ClassroomManager::instance()->isRecording());
    // The journal is cleared after the class is entered, so the calls found later come from
    // leaving it.
    RoomcoreTesting::clearJournal();
    EngineRecordCalls stops(EngineRecordCalls::Stops);

    master.send(R"({"event":"quit","data":{"ignored":true}})");
    QVERIFY(QTest::qWaitFor([&] { return !m_session.exits.isEmpty(); }));
    QCOMPARE(m_session.exits, QVector<int> { 0 });
    QCOMPARE(stops.size(), 1);
    QVERIFY(RoomcoreTesting::wasCalled(QStringLiteral("RtcEngineBase"),
                                       QStringLiteral("leaveChannel")));
    QVERIFY(
        RoomcoreTesting::wasCalled(QStringLiteral("MemberManager"), QStringLiteral("stopSync")));
    QVERIFY(master.waitReceived(1));
    QCOMPARE(master.received(), QStringList { R"({"data":{"liveId":10001},"event":"quit"})" });

    // A leave that follows (the window closing as the loop ends) changes nothing.
    ClassroomManager::instance()->leaveClass();
    QTest::qWait(30);
    QCOMPARE(stops.size(), 1);
    QCOMPARE(master.received().size(), 1);
    QCOMPARE(m_session.kills, 0);
}

void TstMasterProtocol::activeOnlyWhenInClass()
{
    FakeMaster master;
    enterTeacherClass(master);
    ClassRoomWidget *window = SessionFixture::window();
    window->showMinimized();

    // While the devices are being checked the message is ignored, not put off: the window stays
    // minimized until a new one is sent.
    RoomStatusManager::instance()->setCheckingDevice(true);
    master.send(R"({"event":"active"})");
    QTest::qWait(50);
    QVERIFY(window->isMinimized());

    RoomStatusManager::instance()->setCheckingDevice(false);
    master.send(R"({"event":"active"})");
    QVERIFY(QTest::qWaitFor([&] { return !window->isMinimized(); }));
    // "active" is obeyed without an answer.
    QVERIFY(master.received().isEmpty());
}

void TstMasterProtocol::activeNeedsEveryCondition_data()
{
    QTest::addColumn<bool>("rtcConnected");
    QTest::addColumn<bool>("syncJoined");
    QTest::addColumn<bool>("checkingDevice");
    QTest::addColumn<bool>("toFront");
    // The first row is the one where all conditions hold; each of the others breaks a single one.
    QTest::newRow("all hold: to the front") << true << true << false << true;
    QTest::newRow("RTC channel not connected") << false << true << false << false;
    QTest::newRow("sync channel not joined") << true << false << false << false;
    QTest::newRow("device check running") << true << true << true << false;
}

// "active" brings the classroom to the front only once the class is really on: both
// channels up and no device check open.  The engine's own answers are held back past the
// case, so each condition is brought about alone.
void TstMasterProtocol::activeNeedsEveryCondition()
{
    QFETCH(bool, rtcConnected);
    QFETCH(bool, syncJoined);
    QFETCH(bool, checkingDevice);
    QFETCH(bool, toFront);
    // One minute is longer than the waits for a result, so the engine's own connected state cannot
    // arrive and make a row pass or fail by accident.
    RoomcoreTesting::setRtcStateDelayMs(60000);
    FakeMaster master;
    SessionOptions options;
    options.masterPort = master.port();
    m_session.configure(options);
    m_session.start();
    QVERIFY(master.waitConnected());
    // The channel state is reported once the client has asked to join, as a real engine would do.
    QVERIFY(QTest::qWaitFor([] {
        return RoomcoreTesting::wasCalled(QStringLiteral("RtcEngineBase"),
                                          QStringLiteral("joinChannel"));
    }));
    emit StudentMemberManager::instance()->initDeviceStatus();
    if (rtcConnected)
        RoomcoreTesting::emitChannelState(QStringLiteral("10001"), rtc::ConnectionStateConnected);
    if (syncJoined)
        emit SyncManager::instance()->joinedFenzChannel();
    ClassRoomWidget *window = SessionFixture::window();
    QVERIFY(window);
    // A window that is still hidden is already not in front, and minimizing it would show it.
    if (window->isVisible())
        window->showMinimized();
    RoomStatusManager::instance()->setCheckingDevice(checkingDevice);
    const auto inFront = [window] {
        return window->isVisible() && !window->isMinimized();
    };
    // Confirms the starting state, so a window in front later can be put down to the message.
    QVERIFY(!inFront());

    master.send(R"({"event":"active"})");
    if (toFront) {
        QVERIFY(QTest::qWaitFor(inFront));
        return;
    }
    // Something that should not happen cannot be waited for, so the case gives it 100 ms and then
    // looks.
    QTest::qWait(100);
    QVERIFY(!inFront());
    QVERIFY(master.received().isEmpty());
}

// The controlling program reads the live id back as the 64-bit integer it gave, also
// where a double would round it.
void TstMasterProtocol::liveIdRoundTripsExactly_data()
{
    QTest::addColumn<qint64>("liveId");
    // The first whole number a double cannot hold: 9007199254740993 would come back as
    // 9007199254740992.
    QTest::newRow("2^53 + 1") << qint64(9007199254740993);
    QTest::newRow("largest") << std::numeric_limits<qint64>::max();
}

void TstMasterProtocol::liveIdRoundTripsExactly()
{
    QFETCH(qint64, liveId);
    FakeMaster master;
    SessionOptions options;
    options.masterPort = master.port();
    m_session.configure(options);
    // Set after configure() and before the start, so the messages sent later carry this id.
    DataCenter::instance()->getClassroomModel()->liveId = liveId;
    ClassroomManager::instance()->start();
    QVERIFY(master.waitConnected());
    // Replay and quit each send a message with the live id, which is why two are awaited and two
    // numbers must be found.
    ClassroomManager::instance()->notifyReplayReached();
    master.send(R"({"event":"quit"})");
    QVERIFY(master.waitReceived(2));
    const QByteArray bytes = master.receivedBytes();
    // Searches the raw text, since parsing the JSON could itself round the number. The digits must
    // be followed by a comma or brace, so a value written with a fraction or an exponent does not
    // match.
    const QRegularExpression number(QStringLiteral(R"("liveId":(-?\d+)[,}])"));
    QRegularExpressionMatchIterator it = number.globalMatch(QString::fromUtf8(bytes));
    int found = 0;
    while (it.hasNext()) {
        bool ok = false;
        QCOMPARE(it.next().captured(1).toLongLong(&ok), liveId);
        // A number just past the 64-bit range would make the conversion fail, so ok is checked as
        // well as the value.
        QVERIFY(ok);
        ++found;
    }
    QCOMPARE(found, 2);
    QCOMPARE(master.received().size(), 2);
}

void TstMasterProtocol::noSocketWithoutPort()
{
    m_session.configure(SessionOptions());
    m_session.start();
    QVERIFY(SessionFixture::waitClassShown());
    // Both calls would normally send something; without a socket they must simply go through.
    ClassroomManager::instance()->notifyReplayReached();
    ClassroomManager::instance()->leaveClass();
    QVERIFY(ClassroomManager::instance()->findChildren<QTcpSocket *>().isEmpty());
}

void TstMasterProtocol::replayReached()
{
    FakeMaster master;
    SessionOptions options;
    options.masterPort = master.port();
    m_session.configure(options);
    ClassroomManager::instance()->start();
    QVERIFY(master.waitConnected());
    // The player may report again as playback goes on; the controlling program hears it once.
    ClassroomManager::instance()->notifyReplayReached();
    ClassroomManager::instance()->notifyReplayReached();
    QVERIFY(master.waitReceived(1));
    // The pause gives a second message time to arrive, so the comparison shows that the repeated
    // call sent nothing.
    QTest::qWait(50);
    QCOMPARE(master.received(),
             QStringList { R"({"data":{"liveId":10001},"event":"replayReached"})" });
}

QTEST_MAIN(TstMasterProtocol)
#include "tst_masterprotocol.moc"
