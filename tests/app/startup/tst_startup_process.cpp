// Starts the real program the way the controlling program would and checks what the
// user and the controlling program see: exit codes, the usage text, the single-instance
// rule per role.  Each program gets a runtime folder of the test's own, where its lock lives.

#include "logging/fulldisk.h"
#include "paths/testpaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

QString programPath()
{
    return TestPaths::binaryDir() + QStringLiteral("/bin/TarvinClass");
}

QString lockFileIn(const QString &folder, const QString &instanceId)
{
    return QDir(folder).filePath(
        QStringLiteral("qtsingleapp-%1-%2.lock").arg(instanceId).arg(::getuid()));
}

// A runtime folder (made 0700 by QTemporaryDir) with a short path: a local socket's path
// has room for about 100 characters, less than the build folder's temporary folders leave.
QString shortRuntimeTemplate()
{
    return QStringLiteral("/tmp/tarvin-run-XXXXXX");
}

// The programs' own runtime folder, the same for the whole run.
const QTemporaryDir &runtimeFolder()
{
    static const QTemporaryDir folder(shortRuntimeTemplate());
    return folder;
}

QString lockFileFor(const QString &instanceId)
{
    return lockFileIn(runtimeFolder().path(), instanceId);
}

QProcessEnvironment programEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder().path());
    return environment;
}

struct Finished
{
    int exitCode = -1;
    QString standardError;
};

Finished runToEnd(const QStringList &args,
                  const QProcessEnvironment &environment = programEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(programPath(), args);
    Finished result;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    result.standardError = QString::fromUtf8(process.readAllStandardError());
    return result;
}

bool holdsLockAt(const QProcess &process, const QString &lockPath)
{
    QFile lock(lockPath);
    if (!lock.open(QIODevice::ReadOnly))
        return false;
    return lock.readLine().trimmed().toLongLong() == process.processId();
}

bool holdsLock(const QProcess &process, const QString &instanceId)
{
    return holdsLockAt(process, lockFileFor(instanceId));
}

// Starts the program and waits until it holds its single-instance lock.
bool startAndWaitForLock(QProcess &process, const QStringList &args, const QString &instanceId)
{
    process.setProcessEnvironment(programEnvironment());
    process.start(programPath(), args);
    if (!process.waitForStarted(10000))
        return false;
    const bool settled = QTest::qWaitFor(
        [&] { return holdsLock(process, instanceId) || process.state() == QProcess::NotRunning; },
        60000);
    return settled && process.state() == QProcess::Running && holdsLock(process, instanceId);
}

void stop(QProcess &process)
{
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(10000);
    }
}

} // namespace

class TestStartupProcess : public QObject
{
    Q_OBJECT

private slots:
    void usageEndsWithZero_data();
    void usageEndsWithZero();
    void parseErrorEndsWithOne();
    void deviceCheckGoesOnDespiteErrors();
    void oneInstancePerRole();
    void unreadableLeftLockDoesNotBlockTheStart_data();
    void unreadableLeftLockDoesNotBlockTheStart();
    void lockAndSocketStayOutOfTheSharedTemporaryFolder();
    void fullDiskRestartsForOpenGlOnce();
};

void TestStartupProcess::usageEndsWithZero_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no arguments") << QStringList {};
    QTest::newRow("help") << QStringList { "--help" };
    QTest::newRow("short help with other errors") << QStringList { "--env=qa", "-?" };
}

void TestStartupProcess::usageEndsWithZero()
{
    QFETCH(QStringList, args);
    const Finished run = runToEnd(args);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(
        run.standardError.contains(QStringLiteral(" --cookies=string [options] ... \noptions:\n")),
        qPrintable(run.standardError));
    QVERIFY(run.standardError.contains(
        QStringLiteral("--nextLiveTime    next class start time (__int64 [=0])")));
}

void TestStartupProcess::parseErrorEndsWithOne()
{
    const Finished run = runToEnd({ "--cookies", "x", "--env=test" });
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.standardError.contains(
                 QStringLiteral("check arguments error: option value is invalid: --env=test")),
             qPrintable(run.standardError));
    // The parser itself wrote the error and the usage.
    QVERIFY(
        run.standardError.contains(QStringLiteral("option value is invalid: --env=test\nusage: ")));
}

void TestStartupProcess::deviceCheckGoesOnDespiteErrors()
{
    QProcess process;
    QVERIFY(startAndWaitForLock(process, { "--devices", "1", "--role", "1", "--opengl", "soft" },
                                QStringLiteral("TarvinClassTeacher")));
    // The parser wrote before the lock was taken, but the pipe may not be read yet.
    QString err;
    const bool seen = QTest::qWaitFor(
        [&] {
            err += QString::fromUtf8(process.readAllStandardError());
            return err.contains(QStringLiteral("need option: --cookies\nusage: "));
        },
        10000);
    QVERIFY2(seen, qPrintable(err));
    stop(process);
}

void TestStartupProcess::oneInstancePerRole()
{
    const QStringList teacher { "--cookies", "x", "--role", "1", "--opengl", "soft" };
    QProcess first;
    QVERIFY(startAndWaitForLock(first, teacher, QStringLiteral("TarvinClassTeacher")));

    // main returns 10018; a POSIX parent sees the low eight bits of it.
    const Finished second = runToEnd(teacher);
    QCOMPARE(second.exitCode, 10018 & 0xFF);
    QCOMPARE(first.state(), QProcess::Running);

    // A student runs beside the teacher.
    QProcess student;
    QVERIFY(startAndWaitForLock(student, { "--cookies", "x", "--role", "0", "--opengl", "soft" },
                                QStringLiteral("TarvinClassStudent")));
    QTest::qWait(300);
    QCOMPARE(student.state(), QProcess::Running);
    QCOMPARE(first.state(), QProcess::Running);

    stop(student);
    stop(first);

    // A lock left by a killed instance does not block the next start.
    QProcess again;
    QVERIFY(startAndWaitForLock(again, teacher, QStringLiteral("TarvinClassTeacher")));
    QTest::qWait(300);
    QCOMPARE(again.state(), QProcess::Running);
    stop(again);
}

void TestStartupProcess::unreadableLeftLockDoesNotBlockTheStart_data()
{
    QTest::addColumn<QByteArray>("left");
    QTest::addColumn<bool>("folder");
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("garbage") << QByteArray("\x7f garbled") << false;
    QTest::newRow("a folder") << QByteArray() << true;
    QTest::newRow("a folder with a file") << QByteArray("kept") << true;
}

// A crash (or a full disk) that left the lock without its owner's id once stopped every
// later start of the role with 10018 until someone deleted the file; a folder at the lock's
// name still did.  The temporary folder is the runtime folder here, so that the lock's path
// is the same wherever the program keeps it.
void TestStartupProcess::unreadableLeftLockDoesNotBlockTheStart()
{
    QFETCH(QByteArray, left);
    QFETCH(bool, folder);
    QTemporaryDir temporary;
    const QString lockPath = lockFileIn(temporary.path(), QStringLiteral("TarvinClassTeacher"));
    if (folder) {
        QVERIFY(QDir().mkdir(lockPath));
        if (!left.isEmpty()) {
            QFile inside(QDir(lockPath).filePath(QStringLiteral("inside")));
            QVERIFY(inside.open(QIODevice::WriteOnly));
            inside.write(left);
        }
    } else {
        QFile lock(lockPath);
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(left);
    }

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), temporary.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), temporary.path());
    process.setProcessEnvironment(environment);
    process.start(programPath(), { "--cookies", "x", "--role", "1", "--opengl", "soft" });
    QVERIFY(process.waitForStarted(10000));
    const bool holds = QTest::qWaitFor(
        [&] { return process.state() == QProcess::NotRunning || holdsLockAt(process, lockPath); },
        60000);
    QVERIFY(holds);
    QCOMPARE(process.state(), QProcess::Running);
    if (folder) {
        // Moved aside whole, and said once.
        const QStringList aside = QDir(temporary.path())
                                      .entryList({ QFileInfo(lockPath).fileName() + ".aside-*" },
                                                 QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(aside.size(), 1);
        if (!left.isEmpty())
            QVERIFY(QFile::exists(temporary.filePath(aside.first() + "/inside")));
    }
    stop(process);
    const QString said = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(said.count(QStringLiteral("moved aside to")), folder ? 1 : 0);
}

// Another user of the machine can make anything in the shared temporary folder: a folder at
// the lock's old name there, a file at the socket's.  The program keeps both in its runtime
// folder and never looks there.
void TestStartupProcess::lockAndSocketStayOutOfTheSharedTemporaryFolder()
{
    QTemporaryDir shared;
    QTemporaryDir runtime(shortRuntimeTemplate());
    const QString name = QStringLiteral("qtsingleapp-TarvinClassTeacher-%1").arg(::getuid());
    QVERIFY(QFile::setPermissions(shared.path(), QFileDevice::Permissions(0x7777)));
    QVERIFY(QDir().mkdir(shared.filePath(name + ".lock")));
    QFile socketPlace(shared.filePath(name));
    QVERIFY(socketPlace.open(QIODevice::WriteOnly));
    socketPlace.close();
    if (::geteuid() == 0) {
        // Planted by nobody, as another user would.
        QCOMPARE(
            ::chown(QFile::encodeName(shared.filePath(name + ".lock")).constData(), 65534, 65534),
            0);
        QCOMPARE(::chown(QFile::encodeName(shared.filePath(name)).constData(), 65534, 65534), 0);
    }
    const QStringList plantedThere = { name, name + ".lock" };

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), shared.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    const QStringList teacher { "--cookies", "x", "--role", "1", "--opengl", "soft" };
    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(programPath(), teacher);
    QVERIFY(first.waitForStarted(10000));
    const QString lockPath = lockFileIn(runtime.path(), QStringLiteral("TarvinClassTeacher"));
    QVERIFY(QTest::qWaitFor(
        [&] { return first.state() == QProcess::NotRunning || holdsLockAt(first, lockPath); },
        60000));
    QCOMPARE(first.state(), QProcess::Running);
    // The socket to the running instance is beside the lock.
    QVERIFY(QTest::qWaitFor([&] { return QFileInfo(runtime.filePath(name)).exists(); }, 10000));
    // A second start of the role still finds it running.
    QCOMPARE(runToEnd(teacher, environment).exitCode, 10018 & 0xFF);
    QCOMPARE(first.state(), QProcess::Running);
    stop(first);
    // Nothing of the guard's was made or moved there (other parts of the program may use
    // the temporary folder).
    QCOMPARE(
        QDir(shared.path())
            .entryList({ "qtsingleapp-*" }, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
        plantedThere);
    QVERIFY(QFileInfo(shared.filePath(name + ".lock")).isDir());
}

// Desktop OpenGL too old (the offscreen platform has none) and a full data disk: the
// probe's answer could not be kept, so every start probed again and started the program
// anew, once a second, each with a new empty log file and the full disk said again.
void TestStartupProcess::fullDiskRestartsForOpenGlOnce()
{
    if (QProcessEnvironment::systemEnvironment().value(QStringLiteral("QT_QPA_PLATFORM"))
        != QLatin1String("offscreen"))
        QSKIP("needs a platform without OpenGL, so that the probe finds it too old");
    FullDisk disk;
    if (!disk.isMounted())
        QSKIP("a full disk needs a file system this test can mount (root)");
    QProcessEnvironment environment = programEnvironment();
    for (const char *name : { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME" })
        environment.insert(QLatin1String(name), disk.filePath(QLatin1String(name)));
    QVERIFY(disk.fill());

    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(programPath(), { "--cookies", "x", "--role", "1", "--opengl", "desktop" });
    QVERIFY(process.waitForStarted(10000));
    QString said;
    const QString running = QStringLiteral("render config: d3d");
    const bool settled = QTest::qWaitFor(
        [&] {
            said += QString::fromUtf8(process.readAllStandardError());
            const int chosen = said.indexOf(running);
            return process.state() == QProcess::NotRunning
                || (chosen >= 0 && said.indexOf("single application success!", chosen) >= 0);
        },
        60000);
    QVERIFY2(settled && process.state() == QProcess::Running, qPrintable(said.right(3000)));
    QCOMPARE(said.count(QStringLiteral("restartWithD3d")), 1);
    // Each of the two starts says it once, and opens one log file.
    const int told = said.count(QStringLiteral("the log files cannot be written"));
    QVERIFY2(told >= 1 && told <= 2, qPrintable(said.right(3000)));
    const QDir logs(disk.filePath("XDG_DATA_HOME/TarvinClass/log"));
    int files = 0;
    for (const QString &day : logs.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        files += QDir(logs.filePath(day)).entryList({ "INFO*" }, QDir::Files).size();
    QVERIFY2(files >= 1 && files <= 2, qPrintable(QString::number(files)));
    stop(process);
}

QTEST_GUILESS_MAIN(TestStartupProcess)
#include "tst_startup_process.moc"
