// The client's side of the controlling program's socket, on a live class: what it
// answers, what it obeys and how it reads a stream of messages.

#include "fakemaster.h"
#include "sessionfixture.h"

#include "managers/RecordManager/recordmanager.h"

#include "roomcore/roomstatusmanager.h"
#include "roomcore/syncmanager.h"

#include <QSignalSpy>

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
    void noSocketWithoutPort();
    void replayReached();

private:
    void enterTeacherClass(FakeMaster &master);

    SessionFixture m_session;
};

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
    QVERIFY(QTest::qWaitFor([] { return SyncManager::instance()->isJoined(); }));
}

void TstMasterProtocol::answers_data()
{
    QTest::addColumn<QList<QByteArray>>("reads");
    QTest::addColumn<QStringList>("expected");
    const QString alive = R"({"data":{},"event":"alive"})";
    QTest::newRow("alive") << QList<QByteArray> { R"({"event":"alive","data":{}})" }
                           << QStringList { alive };
    QTest::newRow("two in one read")
        << QList<QByteArray> { R"({"event":"alive","data":{}}{"data":{"x":1},"event":"alive"})" }
        << QStringList { alive, alive };
    QTest::newRow("one split over two reads")
        << QList<QByteArray> { R"({"event":"al)", R"(ive","data":{"s":"}"}})" }
        << QStringList { alive };
    QTest::newRow("names are case-sensitive, unknown ones ignored")
        << QList<QByteArray> { R"({"event":"ALIVE"}{"event":"hello"}{"event":"alive"})" }
        << QStringList { alive };
    QTest::newRow("garbage and an array around a message")
        << QList<QByteArray> { R"(xx[{"event":"alive"}])", R"({"event":"alive"})" }
        << QStringList { alive };
}

void TstMasterProtocol::answers()
{
    QFETCH(QList<QByteArray>, reads);
    QFETCH(QStringList, expected);
    FakeMaster master;
    SessionOptions options;
    options.masterPort = master.port();
    m_session.configure(options);
    m_session.start();
    QVERIFY(master.waitConnected());
    for (const QByteArray &bytes : reads) {
        master.send(bytes);
        QTest::qWait(30); // a read of its own
    }
    QVERIFY(master.waitReceived(expected.size()));
    QTest::qWait(30);
    QCOMPARE(master.received(), expected);
    QCOMPARE(master.receivedBytes(), expected.join(QString()).toUtf8());
    QVERIFY(m_session.exits.isEmpty());
}

void TstMasterProtocol::quitBeforeTheRoomIsKnown()
{
    FakeMaster master;
    SessionOptions options;
    options.masterPort = master.port();
    m_session.configure(options);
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
    QVERIFY(ClassroomManager::instance()->isRecording());
    QSignalSpy stops(RecordManager::instance(), &RecordManager::sigStopRequested);
    RoomcoreTesting::clearJournal();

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

    RoomStatusManager::instance()->setCheckingDevice(true);
    master.send(R"({"event":"active"})");
    QTest::qWait(50);
    QVERIFY(window->isMinimized());

    RoomStatusManager::instance()->setCheckingDevice(false);
    master.send(R"({"event":"active"})");
    QVERIFY(QTest::qWaitFor([&] { return !window->isMinimized(); }));
    QVERIFY(master.received().isEmpty());
}

void TstMasterProtocol::noSocketWithoutPort()
{
    m_session.configure(SessionOptions());
    m_session.start();
    QVERIFY(SessionFixture::waitClassShown());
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
    QTest::qWait(50);
    QCOMPARE(master.received(),
             QStringList { R"({"data":{"liveId":10001},"event":"replayReached"})" });
}

QTEST_MAIN(TstMasterProtocol)
#include "tst_masterprotocol.moc"
