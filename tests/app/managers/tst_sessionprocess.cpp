// The real program, started the way the controlling program starts it, on the embedded
// local room: it connects back, answers, obeys "quit", ends a class cleanly on a
// termination signal, keeps its log on disk while it runs, reports a room that never
// answers, starts to class without a Qt warning, restarts in place when its OpenGL is
// too old, and replays a past class from a class server, telling once that the viewer
// nears its end.

#include "fakemaster.h"

#include "http/mediahttpserver.h"
#include "http/testclip.h"
#include "paths/testpaths.h"
#include "roomcore/systemdevicesource.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <memory>

namespace {

// How long a start may take on a loaded machine (or under the sanitizers).
constexpr int kStartMs = 30000;

QString programPath()
{
    return TestPaths::binaryDir() + QStringLiteral("/bin/TarvinClass");
}

// Runs the event loop meanwhile, so the servers of the test keep working.
// A whole client under the sanitizer ends slowly on a loaded machine: its leak check
// walks the web engine's memory at exit.
constexpr int kExitWaitMs = 60000;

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

// The position, in seconds, that a replay heartbeat tells.
int toldPosition(const QByteArray &body)
{
    const QJsonObject ext
        = QJsonDocument::fromJson(body).object().value("ext").toArray().first().toObject();
    return ext.value("data").toObject().value("position").toInt(-1);
}

bool isOffscreen()
{
    return qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen"))
        == QLatin1String("offscreen");
}

// One run of the client in a home of its own (application data, settings, temporary and
// runtime folders, as a desktop session gives them).  Its standard error is collected;
// Qt's own messages carry their type in front ("qt-warning|...").
class Client
{
public:
    QProcess process;

    Client()
    {
        for (const char *folder : { "data/TarvinClass", "config", "cache", "tmp", "runtime" })
            QDir(m_home.path()).mkpath(QLatin1String(folder));
        QFile::setPermissions(m_home.filePath("runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                  | QFileDevice::ExeOwner);
        passDevices();
    }
    ~Client() { stop(process); }

    // The program's own data folder (settings, the test configuration, logs).
    QString dataFolder() const { return m_home.filePath("data/TarvinClass"); }

    // A user who passed the device check a moment ago, so the class opens without it.
    void passDevices()
    {
        QSettings settings(m_home.filePath("data/TarvinClass/localsetting.ini"),
                           QSettings::IniFormat);
        settings.setValue("device/lastCamera",
                          SystemDeviceSource().devices(RtcDeviceSource::Camera).first().id);
        settings.setValue("device/lastMicrophone",
                          SystemDeviceSource().devices(RtcDeviceSource::Microphone).first().id);
        settings.setValue("device/lastSpeaker",
                          SystemDeviceSource().devices(RtcDeviceSource::Speaker).first().id);
        for (int kind : { 0, 1, 2 })
            settings.setValue(QStringLiteral("device/passed%1").arg(kind), true);
        settings.setValue("device/lastCheckTime", QDateTime::currentMSecsSinceEpoch());
    }

    bool start(const QStringList &arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", m_home.filePath("data"));
        env.insert("XDG_CONFIG_HOME", m_home.filePath("config"));
        env.insert("XDG_CACHE_HOME", m_home.filePath("cache"));
        env.insert("XDG_RUNTIME_DIR", m_home.filePath("runtime"));
        env.insert("TMPDIR", m_home.filePath("tmp"));
        env.insert("QT_MESSAGE_PATTERN", "qt-%{type}|%{message}");
        if (!env.contains("QT_QPA_PLATFORM"))
            env.insert("QT_QPA_PLATFORM", "offscreen");
        // The offscreen platform has no OpenGL: the teacher's deck, a web view that may
        // come up while the client starts or leaves, would end the program as Qt Quick
        // fails to make its context. The web views draw with Quick's software renderer
        // there, as in the journeys; the GL road runs under Xvfb (tst_sessionprocess_xvfb).
        if (env.value("QT_QPA_PLATFORM") == QLatin1String("offscreen"))
            env.insert("QT_QUICK_BACKEND", "software");
        process.setProcessEnvironment(env);
        process.start(programPath(), arguments);
        return process.waitForStarted(10000);
    }

    static QStringList classArguments(int port, int role = 0,
                                      const QString &opengl = QStringLiteral("soft"))
    {
        QStringList arguments { "--cookies",           "x",          "--id", "10001",    "--role",
                                QString::number(role), "--nickname", "Ada",  "--opengl", opengl };
        if (port > 0)
            arguments << "--port" << QString::number(port);
        return arguments;
    }

    QString standardError()
    {
        m_stderr += QString::fromUtf8(process.readAllStandardError());
        return m_stderr;
    }

    // What explains a failed exit: a sanitizer's report from its start, else the end of
    // the output.
    QString failureOutput()
    {
        const QString output = standardError();
        const int report = output.indexOf(QLatin1String("==ERROR: "));
        return report >= 0 ? output.mid(report, 20000) : output.right(3000);
    }

    // Whether the client ended by itself with code 0. If not, the code and what explains
    // it go to the test's output whole: a failure message is cut at a thousand characters,
    // before the end of the output that tells why.
    bool endedCleanly()
    {
        if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
            return true;
        std::fprintf(stderr, "client ended with status %d, code %d; its output:\n%s\n",
                     int(process.exitStatus()), process.exitCode(), qPrintable(failureOutput()));
        return false;
    }

    bool waitForOutput(const QString &text, int timeoutMs = 30000)
    {
        return QTest::qWaitFor([&] { return standardError().contains(text); }, timeoutMs);
    }

    // What the log files in the dated log folders hold (the files only, as a user finds
    // them after the run).
    QString logFiles() const
    {
        QString text;
        QDirIterator files(m_home.filePath("data/TarvinClass/log"), { "*.log_" },
                           QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(file.readAll());
        }
        return text;
    }

private:
    QTemporaryDir m_home;
    QString m_stderr;
};

} // namespace

class TstSessionProcess : public QObject
{
    Q_OBJECT
private slots:
    void answersAndObeysQuit();
    void terminationSignalEndsTheClass_data();
    void terminationSignalEndsTheClass();
    void logReachesItsFilesWhileTheClientRuns();
    void silentRoomEndsInNetworkTimeout();
    void startsToClassWithoutQtWarnings_data();
    void startsToClassWithoutQtWarnings();
    void tooOldOpenGlRestartsInTheSameProcess();
    void replayTellsTheControllingProgramOnce();
};

void TstSessionProcess::answersAndObeysQuit()
{
    FakeMaster master;
    Client client;
    QVERIFY(client.start(Client::classArguments(master.port())));
    QVERIFY(master.waitConnected(kStartMs));

    master.send(R"({"event":"alive","data":{}})");
    QVERIFY(master.waitReceived(1, 20000));
    QCOMPARE(master.received().first(), QStringLiteral(R"({"data":{},"event":"alive"})"));

    master.send(R"({"event":"quit"})");
    QVERIFY(master.waitReceived(2, 20000));
    QCOMPARE(master.received().at(1),
             QStringLiteral(R"({"data":{"liveId":10001},"event":"quit"})"));
    QVERIFY(waitFinished(client.process, kExitWaitMs));
    QVERIFY(client.endedCleanly());
}

void TstSessionProcess::terminationSignalEndsTheClass_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void TstSessionProcess::terminationSignalEndsTheClass()
{
    QFETCH(int, signalNumber);
    FakeMaster master;
    Client client;
    QVERIFY(client.start(Client::classArguments(master.port())));
    QVERIFY(master.waitConnected(kStartMs));
    QVERIFY2(client.waitForOutput("showClassroom"), qPrintable(client.standardError()));

    QCOMPARE(::kill(pid_t(client.process.processId()), signalNumber), 0);
    QVERIFY(waitFinished(client.process, kExitWaitMs));
    QVERIFY(client.endedCleanly());
    QCOMPARE(master.received(),
             QStringList { R"({"data":{"liveId":10001},"event":"classClose"})" });

    // The log files hold the run from its start to its end.
    const QString log = client.logFiles();
    QVERIFY2(log.contains("check arguments success!"), qPrintable(log.right(3000)));
    QVERIFY(log.contains("showClassroom"));
    QVERIFY(log.contains(
        QStringLiteral("leave class room for termination signal %1").arg(signalNumber)));
    QVERIFY(log.contains("stop sync"));
}

void TstSessionProcess::logReachesItsFilesWhileTheClientRuns()
{
    Client client;
    QVERIFY(client.start(Client::classArguments(0)));
    QVERIFY2(client.waitForOutput("showClassroom"), qPrintable(client.standardError()));
    // glog alone keeps lines in memory until the next line after its 5 s; the client
    // writes them out every few seconds whatever comes next.
    QVERIFY2(QTest::qWaitFor([&] { return client.logFiles().contains("showClassroom"); }, 10000),
             qPrintable(client.logFiles().right(2000)));
    QCOMPARE(client.process.state(), QProcess::Running);
    client.process.kill(); // a hard stop keeps what is on disk
    QVERIFY(client.process.waitForFinished(10000));
    QVERIFY(client.logFiles().contains("showClassroom"));
}

void TstSessionProcess::silentRoomEndsInNetworkTimeout()
{
    // A class server that takes the connection and never answers; the client gives up
    // after its ten seconds.
    QTcpServer silentServer;
    QVERIFY(silentServer.listen(QHostAddress::LocalHost));
    FakeMaster master;
    Client client;
    QVERIFY(client.start(Client::classArguments(master.port())
                         << "--host"
                         << QStringLiteral("127.0.0.1:%1").arg(silentServer.serverPort())));
    QVERIFY(master.waitConnected(kStartMs));
    QVERIFY2(client.waitForOutput("show error tip: "), qPrintable(client.standardError()));
    QVERIFY(client.standardError().contains("network timeout for 10s!!!"));
    QVERIFY(silentServer.hasPendingConnections()); // it was asked

    // The notice waits for the user; the controlling program ends the run instead.
    master.send(R"({"event":"quit"})");
    QVERIFY(waitFinished(client.process, kExitWaitMs));
    // Under the address sanitizer a leak at exit turns the code into 1.
    QVERIFY(client.endedCleanly());
    QCOMPARE(master.received(), QStringList { R"({"data":{"liveId":10001},"event":"quit"})" });
}

void TstSessionProcess::startsToClassWithoutQtWarnings_data()
{
    QTest::addColumn<int>("role");
    QTest::newRow("student") << 0;
    QTest::newRow("teacher") << 1;
}

void TstSessionProcess::startsToClassWithoutQtWarnings()
{
    QFETCH(int, role);
    FakeMaster master;
    Client client;
    // The camera without the class's effects: this test records whole stacks at every
    // allocation for its leak check, and the unwinder doing so deadlocks in Mesa's shader
    // compiler (LLVM registering the code it made) as the effects' shaders are built.
    QSettings(QDir(client.dataFolder()).filePath("testconfig.ini"), QSettings::IniFormat)
        .setValue("effects", "none");
    QVERIFY(client.start(Client::classArguments(master.port(), role)));
    QVERIFY2(client.waitForOutput("showClassroom"), qPrintable(client.standardError()));
    QVERIFY(client.waitForOutput("event FenzServiceActive"));
    QTest::qWait(500);
    QCOMPARE(::kill(pid_t(client.process.processId()), SIGTERM), 0);
    QVERIFY(waitFinished(client.process, kExitWaitMs));
    QVERIFY(client.endedCleanly());

    QStringList warnings;
    const QStringList lines = client.standardError().split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (!line.startsWith("qt-warning|") && !line.startsWith("qt-critical|")
            && !line.startsWith("qt-fatal|"))
            continue;
        // The offscreen platform says so where it has no window system to ask.
        if (isOffscreen() && line.startsWith("qt-warning|This plugin does not support "))
            continue;
        // A machine without a sound server: Qt's audio plug-in could not reach it while
        // the devices were listed (the client then lists none; the session goes on).
        if (line.startsWith("qt-warning|PulseAudioService: pa_context_connect() failed"))
            continue;
        warnings << line;
    }
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

void TstSessionProcess::tooOldOpenGlRestartsInTheSameProcess()
{
    if (!isOffscreen())
        QSKIP("needs a platform without OpenGL, so that the probe finds it too old");
    FakeMaster master;
    Client client;
    QVERIFY(client.start(Client::classArguments(master.port(), 0, QStringLiteral("desktop"))));
    const qint64 pid = client.process.processId();
    QVERIFY2(client.waitForOutput("showClassroom"), qPrintable(client.standardError()));
    const QString output = client.standardError();
    QVERIFY(output.contains("OpenGL version is too old"));
    QVERIFY(output.contains("restartWithD3d"));
    QVERIFY(output.contains("render config: d3d"));
    // One process all along, and one connection to the controlling program from it.
    QCOMPARE(client.process.processId(), pid);
    QCOMPARE(client.process.state(), QProcess::Running);
    QVERIFY(!output.contains("COULD NOT CREATE LOGFILE"));

    QCOMPARE(::kill(pid_t(pid), SIGTERM), 0);
    QVERIFY(waitFinished(client.process, kExitWaitMs));
    QVERIFY(client.endedCleanly());
    const QString log = client.logFiles();
    QVERIFY2(log.contains("restartWithD3d"), qPrintable(log.right(3000)));
    QVERIFY(log.contains("render config: d3d"));
    QVERIFY(log.contains("leave class room for termination signal"));
}

void TstSessionProcess::replayTellsTheControllingProgramOnce()
{
    // A class server whose room is a past class replayed through the engine, with its
    // video, and the heartbeat's address.
    QString error;
    const QByteArray clip = makeTestClip(3, &error);
    QVERIFY2(!clip.isEmpty(), qPrintable(error));
    MediaHttpServer server;
    QVERIFY(server.start());
    server.serve("/replay/0.avi", clip, "video/x-msvideo");
    QFile roomFile(TestPaths::sourceDir() + QStringLiteral("/resources/room/localroom.json"));
    QVERIFY(roomFile.open(QIODevice::ReadOnly));
    QJsonObject room = QJsonDocument::fromJson(roomFile.readAll()).object();
    QVERIFY(!room.isEmpty());
    room.insert(
        "playback",
        QJsonObject { { "interactive", true }, { "videoUrl", server.url("/replay/0.avi") } });
    server.serve("/api/classroom/info?liveId=10001", QJsonDocument(room).toJson(),
                 "application/json");
    const QString heartbeat = QStringLiteral("/app/student/heartbeat?liveId=10001");
    server.serve(heartbeat, R"({"code":200})", "application/json");

    FakeMaster master;
    Client client;
    // The beat shortened through the program's test configuration.
    QSettings(QDir(client.dataFolder()).filePath("testconfig.ini"), QSettings::IniFormat)
        .setValue("replayHeartbeatMs", 300);
    QVERIFY(
        client.start(Client::classArguments(master.port()) << "--host" << server.url(QString())));
    QVERIFY(master.waitConnected(kStartMs));

    // The part is three seconds long: the viewer is in its last ten minutes at once.
    QVERIFY2(master.waitReceived(1, kStartMs), qPrintable(client.failureOutput()));
    QCOMPARE(master.received().first(),
             QStringLiteral(R"({"data":{"liveId":10001},"event":"replayReached"})"));
    QVERIFY(!server.requests("/replay/0.avi").isEmpty());

    // Played to its end, and beating on: nothing more reaches the controlling program.
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     const auto beats = server.requests(heartbeat);
                     return !beats.isEmpty() && toldPosition(beats.last().body) >= 2;
                 },
                 kStartMs),
             qPrintable(client.failureOutput()));
    const int beats = server.requests(heartbeat).size();
    QVERIFY(
        QTest::qWaitFor([&] { return server.requests(heartbeat).size() >= beats + 3; }, kStartMs));
    QCOMPARE(master.received().size(), 1);

    master.send(R"({"event":"quit"})");
    QVERIFY(waitFinished(client.process, kExitWaitMs));
    QVERIFY(client.endedCleanly());
    const QStringList received = master.received();
    QCOMPARE(received.filter("replayReached").size(), 1);
}

QTEST_MAIN(TstSessionProcess)
#include "tst_sessionprocess.moc"
