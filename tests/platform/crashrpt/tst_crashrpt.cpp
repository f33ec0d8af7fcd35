/*
 * Checks the crash reporter's install calls inside this process, and its handling of real crashes
 * in a separate helper program, since a crash ends the process it happens in. The install calls
 * work on one state for the whole process, so a test that installs must also uninstall. For a
 * crash, the helper gets a folder and a mode, and the test waits for it to die, then compares how
 * it ended with the callback file and the report left in that folder.
 */
#include "crashrpt/crashrpt.h"
#include "paths/testpaths.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

class TestCrashRpt : public QObject
{
    Q_OBJECT
private slots:
    void refusesBadInstallRecords_data();
    void refusesBadInstallRecords();
    void installsAndUninstallsOnce();
    void crashCallsCallbackOnceThenDiesBySignal_data();
    void crashCallsCallbackOnceThenDiesBySignal();
};

// The null QByteArray becomes a null folder pointer in the test. In the last row /proc/version is
// a file, so no folder can be made below it, even by root.
void TestCrashRpt::refusesBadInstallRecords_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("folder");
    QTest::addColumn<QByteArray>("reason");
    QTest::newRow("wrong size") << int(sizeof(CrInstallInfo) - 1) << QByteArray("/tmp")
                                << QByteArray("wrong size");
    QTest::newRow("no folder") << int(sizeof(CrInstallInfo)) << QByteArray()
                               << QByteArray("no report folder");
    QTest::newRow("folder under a file")
        << int(sizeof(CrInstallInfo)) << QByteArray("/proc/version/dumps")
        << QByteArray("cannot be created");
}

void TestCrashRpt::refusesBadInstallRecords()
{
    QFETCH(int, size);
    QFETCH(QByteArray, folder);
    QFETCH(QByteArray, reason);
    CrInstallInfo info {};
    info.size = unsigned(size);
    // constData() of a null QByteArray points to an empty string, so a null pointer has to be
    // passed explicitly.
    info.reportFolder = folder.isNull() ? nullptr : folder.constData();
    QCOMPARE(crInstall(&info), 1);
    QCOMPARE(crIsInstalled(), 0);
    char text[256] = {};
    QVERIFY(crGetLastErrorText(text, int(sizeof(text))) > 0);
    QVERIFY2(QByteArray(text).contains(reason), text);

    // A short buffer gets a cut, terminated text.
    char small[5] = { 'x', 'x', 'x', 'x', 'x' };
    // The result leaves out the terminator: 4 characters in a buffer of 5. The buffer starts full
    // of x, so a zero at index 4 can only come from the call.
    QCOMPARE(crGetLastErrorText(small, int(sizeof(small))), 4);
    QCOMPARE(small[4], '\0');
}

void TestCrashRpt::installsAndUninstallsOnce()
{
    QTemporaryDir dir;
    // The dumps folder does not exist yet, so crInstall() has to create it. The bytes are kept in
    // a variable because the install record holds only a pointer to them.
    const QByteArray folder = (dir.path() + QStringLiteral("/dumps")).toLocal8Bit();
    CrInstallInfo info {};
    info.size = sizeof(info);
    info.reportFolder = folder.constData();
    QCOMPARE(crInstall(&info), 0);
    QVERIFY(QFile::exists(QString::fromLocal8Bit(folder)));
    QCOMPARE(crIsInstalled(), 1);
    QCOMPARE(crInstall(&info), 1); // already installed
    QCOMPARE(crAddScreenshot(9, 95), 0);
    QCOMPARE(crUninstall(), 0);
    QCOMPARE(crIsInstalled(), 0);
    QCOMPARE(crUninstall(), 1);
}

void TestCrashRpt::crashCallsCallbackOnceThenDiesBySignal_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("segv") << "segv" << int(SIGSEGV);
    QTest::newRow("abort") << "abort" << int(SIGABRT);
    QTest::newRow("fpe") << "fpe" << int(SIGFPE);
    QTest::newRow("ill") << "ill" << int(SIGILL);
    QTest::newRow("bus") << "bus" << int(SIGBUS);
    QTest::newRow("crash inside the callback") << "twice" << int(SIGSEGV);
}

void TestCrashRpt::crashCallsCallbackOnceThenDiesBySignal()
{
    QFETCH(QString, mode);
    QFETCH(int, signalNumber);
    QTemporaryDir dir;
    QProcess crasher;
    crasher.start(TestPaths::builtPath("CRASHER_PATH"), { dir.path(), mode });
    QVERIFY(crasher.waitForStarted(20000));
    // Must be read while the helper runs, as QProcess gives 0 once it has ended; the report's name
    // is built from this id.
    const qint64 pid = crasher.processId();
    QVERIFY(crasher.waitForFinished(20000));
    QCOMPARE(crasher.exitStatus(), QProcess::CrashExit);
    // On Unix QProcess gives the signal number here for a process that a signal killed.
    QCOMPARE(crasher.exitCode(), signalNumber); // the default action ended it

    QFile callback(dir.filePath(QStringLiteral("callback.txt")));
    QVERIFY(callback.open(QIODevice::ReadOnly));
    // The callback appends one line per call, so a second call would show as a second item.
    // Without trimmed() the final newline would add an empty one.
    const QList<QByteArray> lines = callback.readAll().trimmed().split('\n');
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first(),
             QByteArray("callback ") + QByteArray::number(signalNumber) + " "
                 + QByteArray::number(int(CR_CB_STAGE_PREPARE)) + " user");

    QFile report(dir.filePath(QStringLiteral("crash_%1.txt").arg(pid)));
    QVERIFY2(report.open(QIODevice::ReadOnly), qPrintable(report.fileName()));
    const QByteArray text = report.readAll();
    // This holds for the "twice" row as well: a crash inside the callback must not cost the
    // report.
    QVERIFY(text.startsWith("signal " + QByteArray::number(signalNumber) + "\n"));
    QVERIFY(text.contains("backtrace:\n"));
}

QTEST_GUILESS_MAIN(TestCrashRpt)
#include "tst_crashrpt.moc"
