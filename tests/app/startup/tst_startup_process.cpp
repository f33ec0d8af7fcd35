// Starts the real program the way the controlling program would and checks what the
// user and the controlling program see: exit codes, the usage text, the single-instance
// rule per role.

#include "paths/testpaths.h"

#include <QDir>
#include <QFile>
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

QString lockFileFor(const QString &instanceId)
{
    return QDir(QDir::tempPath())
        .filePath(QStringLiteral("qtsingleapp-%1-%2.lock").arg(instanceId).arg(::getuid()));
}

struct Finished
{
    int exitCode = -1;
    QString standardError;
};

Finished runToEnd(const QStringList &args)
{
    QProcess process;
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

bool holdsLock(const QProcess &process, const QString &instanceId)
{
    QFile lock(lockFileFor(instanceId));
    if (!lock.open(QIODevice::ReadOnly))
        return false;
    return lock.readLine().trimmed().toLongLong() == process.processId();
}

// Starts the program and waits until it holds its single-instance lock.
bool startAndWaitForLock(QProcess &process, const QStringList &args, const QString &instanceId)
{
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
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("garbage") << QByteArray("\x7f garbled");
}

// A crash (or a full disk) that left the lock without its owner's id once stopped every
// later start of the role with 10018 until someone deleted the file.
void TestStartupProcess::unreadableLeftLockDoesNotBlockTheStart()
{
    QFETCH(QByteArray, left);
    QTemporaryDir temporary;
    const QString lockPath
        = QDir(temporary.path())
              .filePath(QStringLiteral("qtsingleapp-TarvinClassTeacher-%1.lock").arg(::getuid()));
    QFile lock(lockPath);
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write(left);
    lock.close();

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), temporary.path());
    process.setProcessEnvironment(environment);
    process.start(programPath(), { "--cookies", "x", "--role", "1", "--opengl", "soft" });
    QVERIFY(process.waitForStarted(10000));
    const bool holds = QTest::qWaitFor(
        [&] {
            QFile file(lockPath);
            return process.state() == QProcess::NotRunning
                || (file.open(QIODevice::ReadOnly)
                    && file.readLine().trimmed().toLongLong() == process.processId());
        },
        60000);
    QVERIFY(holds);
    QCOMPARE(process.state(), QProcess::Running);
    stop(process);
}

QTEST_GUILESS_MAIN(TestStartupProcess)
#include "tst_startup_process.moc"
