// The real program, started the way the controlling program starts it, on the embedded
// local room: it connects back, answers, reports the closed class and obeys "quit"; a
// room that never answers ends the run with "network timeout".

#include "fakemaster.h"

#include "roomcore/localrtcengine.h"
#include "roomcore/localsetting.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>

namespace {

QString programPath()
{
    return QStringLiteral(TARVIN_BINARY_DIR "/bin/TarvinClass");
}

// Every log line the program wrote, from its standard error and its log folder.
QString programLog(QProcess &process)
{
    QString text = QString::fromUtf8(process.readAllStandardError());
    QDirIterator files(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/TarvinClass/log"),
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}

// Runs the event loop meanwhile, so the servers of the test keep working.
bool waitFinished(QProcess &process, int timeoutMs)
{
    return QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, timeoutMs);
}

void stop(QProcess &process)
{
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(10000);
    }
}

} // namespace

class TstSessionProcess : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void answersAndObeysQuit();
    void reportsTheClosedClass();
    void silentRoomEndsInNetworkTimeout();

private:
    void start(QProcess &process, const QStringList &extraArgs, const QStringList &environment);
};

// A user who passed the device check a moment ago, so the class opens without it.
void TstSessionProcess::initTestCase()
{
    LocalSetting *settings = LocalSetting::instance();
    settings->setLastCamera(LocalRtcEngine::devices(LocalRtcEngine::Camera).first().name);
    settings->setLastMicrophone(LocalRtcEngine::devices(LocalRtcEngine::Microphone).first().name);
    settings->setLastSpeaker(LocalRtcEngine::devices(LocalRtcEngine::Speaker).first().name);
    for (int kind : { 0, 1, 2 })
        settings->setDevicePassed(kind, true);
    settings->setLastDeviceCheckTime(QDateTime::currentMSecsSinceEpoch());
}

void TstSessionProcess::start(QProcess &process, const QStringList &extraArgs,
                              const QStringList &environment)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const QString &entry : environment)
        env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(env);
    process.start(programPath(),
                  QStringList { "--cookies", "x", "--opengl", "soft", "--id", "10001", "--role",
                                "0", "--nickname", "Ada" }
                      + extraArgs);
    QVERIFY(process.waitForStarted(10000));
}

void TstSessionProcess::answersAndObeysQuit()
{
    FakeMaster master;
    QProcess client;
    start(client, { "--port", QString::number(master.port()) }, {});
    QVERIFY(master.waitConnected());

    master.send(R"({"event":"alive","data":{}})");
    QVERIFY(master.waitReceived(1, 20000));
    QCOMPARE(master.received().first(), QStringLiteral(R"({"data":{},"event":"alive"})"));

    master.send(R"({"event":"quit"})");
    QVERIFY(master.waitReceived(2, 20000));
    QCOMPARE(master.received().at(1),
             QStringLiteral(R"({"data":{"liveId":10001},"event":"quit"})"));
    QVERIFY(waitFinished(client, 20000));
    QCOMPARE(client.exitStatus(), QProcess::NormalExit);
    QCOMPARE(client.exitCode(), 0);
    stop(client);
}

void TstSessionProcess::reportsTheClosedClass()
{
    FakeMaster master;
    QProcess client;
    start(client, { "--port", QString::number(master.port()) },
          { "TARVIN_TEST_CLOSE_CLASSROOM_MS=300" });
    QVERIFY(master.waitConnected());
    QVERIFY(master.waitReceived(1, 30000));
    QCOMPARE(master.received(),
             QStringList { R"({"data":{"liveId":10001},"event":"classClose"})" });
    QVERIFY(waitFinished(client, 20000));
    QCOMPARE(client.exitStatus(), QProcess::NormalExit);
    QCOMPARE(client.exitCode(), 0);
    const QString log = programLog(client);
    QVERIFY2(log.contains(QStringLiteral("showClassroom")), qPrintable(log.right(3000)));
    QVERIFY(log.contains(QStringLiteral("leave class room")));
}

void TstSessionProcess::silentRoomEndsInNetworkTimeout()
{
    // A class server that takes the connection and never answers.
    QTcpServer silentServer;
    QVERIFY(silentServer.listen(QHostAddress::LocalHost));
    FakeMaster master;
    QProcess client;
    start(client,
          { "--port", QString::number(master.port()), "--host",
            QStringLiteral("127.0.0.1:%1").arg(silentServer.serverPort()) },
          { "TARVIN_TEST_ROOM_INFO_TIMEOUT_MS=1500", "TARVIN_TEST_DISMISS_NOTICE_MS=100" });
    QVERIFY(master.waitConnected());
    QVERIFY(waitFinished(client, 20000));
    QCOMPARE(client.exitStatus(), QProcess::NormalExit);
    QCOMPARE(client.exitCode(), 0);
    QVERIFY(silentServer.hasPendingConnections()); // it was asked
    const QString log = programLog(client);
    QVERIFY2(log.contains(QStringLiteral("network timeout for 10s!!!")),
             qPrintable(log.right(3000)));
    QVERIFY(log.contains(QStringLiteral("show error tip: "))); // translated
    QVERIFY(master.received().isEmpty());
}

QTEST_MAIN(TstSessionProcess)
#include "tst_sessionprocess.moc"
