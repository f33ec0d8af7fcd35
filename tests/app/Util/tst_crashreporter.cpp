/*
 * Checks the crash reporting set-up from outside: the report address, installing and refusing a
 * second install, the log line written during a crash, and the parameters of the remote log. Data
 * rows drive the address and line-layout tests, while the callback test calls onCrash by hand and
 * reads the log file back, so the test process itself survives. The settings and the installed
 * reporter are process-wide, so cleanup empties the settings and each successful install is paired
 * with an uninstall.
 */
#include "app/Util/appsettings.h"
#include "app/Util/crashlogline.h"
#include "app/Util/crashreporter.h"
#include "app/Util/dumplogcollection.h"
#include "app/Util/logging.h"
#include "app/Util/remotelog.h"
#include "crashrpt/crashrpt.h"
#include "stavelog/stavelog.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <glog/logging.h>

class TestCrashReporter : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void uploadUrlFromTestConfigOrServer_data();
    void uploadUrlFromTestConfigOrServer();
    void installsIntoTheReportFolder();
    void crashLineHasTheLogLayout_data();
    void crashLineHasTheLogLayout();
    void crashCallbackWritesItsLineAndTheRecord();
    void remoteLogGetsProductKeyAndCommonParams();
    void deploymentSettingsReplaceTheDefaults();

private:
    QSettings m_settings { QSettings::IniFormat, QSettings::UserScope, "TarvinClass",
                           "TarvinClass" };
};

// Runs after each test function and data row, so that a deploy value written by one test can't
// change the defaults another expects.
void TestCrashReporter::cleanup()
{
    m_settings.clear();
    m_settings.sync();
}

void TestCrashReporter::uploadUrlFromTestConfigOrServer_data()
{
    QTest::addColumn<QByteArray>("testConfig");
    QTest::addColumn<QString>("url");
    const QString path = "/crashfix/index.php/crashReport/uploadExternal";
    // A null QByteArray, unlike an empty one, means that no testconfig.ini is written at all.
    QTest::newRow("crash server") << QByteArray() << "https://crash.tarvinclass.net" + path;
    QTest::newRow("test config replaces the base")
        << QByteArray("crashUrl=http://127.0.0.1:8080\n") << "http://127.0.0.1:8080" + path;
    QTest::newRow("empty value keeps the server")
        << QByteArray("crashUrl=\n") << "https://crash.tarvinclass.net" + path;
}

void TestCrashReporter::uploadUrlFromTestConfigOrServer()
{
    QFETCH(QByteArray, testConfig);
    QFETCH(QString, url);
    QTemporaryDir program;
    if (!testConfig.isNull()) {
        // The file object ends with this block, which closes it and writes its bytes out before
        // crashReportUrl looks in the folder.
        QFile file(program.filePath("testconfig.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(testConfig);
    }
    QCOMPARE(crashReportUrl(program.path()), url);
}

void TestCrashReporter::installsIntoTheReportFolder()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("2024_03_05/dumps");
    // Neither the folder nor its parent exists yet, so this also proves that installing creates
    // the whole path.
    QCOMPARE(installCrashReporter(folder), 0);
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(crIsInstalled(), 1);
    QCOMPARE(installCrashReporter(folder), 1); // refused: already installed
    uninstallCrashReporter();
    QCOMPARE(crIsInstalled(), 0);
}

void TestCrashReporter::crashLineHasTheLogLayout_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<long>("nanoseconds");
    QTest::addColumn<long>("utcOffset");
    QTest::addColumn<QByteArray>("folder");
    QTest::addColumn<int>("bufferSize");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("the epoch") << qint64(0) << 0L << 0L << QByteArray("/f") << 512
                               << QByteArray("E19700101 00:00:00.000000    77 crashreporter.cpp:"
                                             "12] Create dump file:/f,10\n");
    // 1709224200 is 2024-02-29 16:30:00 UTC; eight hours more give 24:30, which has to roll over
    // to 1 March. The 123456789 ns are cut to 123456 microseconds.
    QTest::newRow("east of UTC, into a leap day's next day")
        << qint64(1709224200) << 123456789L << 8 * 3600L << QByteArray("/l/dumps") << 512
        << QByteArray("E20240301 00:30:00.123456    77 crashreporter.cpp:12] Create dump "
                      "file:/l/dumps,10\n");
    // 03:00:00 UTC on 1 January 2025 less five hours is 22:00:00 on 31 December. 999999999 ns
    // stays .999999, because rounding up would need a carry into the seconds.
    QTest::newRow("west of UTC, back into the old year")
        << qint64(1735700400) << 999999999L << -5 * 3600L << QByteArray("") << 512
        << QByteArray("E20241231 22:00:00.999999    77 crashreporter.cpp:12] Create dump "
                      "file:,10\n");
    // Division that truncates toward zero would put -1 s on day 0; the day has to be rounded down
    // to give 23:59:59 on the day before.
    QTest::newRow("before the epoch")
        << qint64(-1) << 0L << 0L << QByteArray("/f") << 512
        << QByteArray("E19691231 23:59:59.000000    77 "
                      "crashreporter.cpp:12] Create dump file:/f,10\n");
    // Of the 80 bytes, 71 hold the text before the folder, 7 its first characters, one the line
    // break and one the closing NUL; the ",10" is dropped.
    QTest::newRow("a folder too long is cut, the line still ends")
        << qint64(0) << 0L << 0L << QByteArray(200, 'x') << 80
        << QByteArray("E19700101 00:00:00.000000    77 crashreporter.cpp:12] Create dump "
                      "file:xxxxxxx\n");
}

void TestCrashReporter::crashLineHasTheLogLayout()
{
    QFETCH(qint64, seconds);
    QFETCH(long, nanoseconds);
    QFETCH(long, utcOffset);
    QFETCH(QByteArray, folder);
    QFETCH(int, bufferSize);
    QFETCH(QByteArray, line);
    // Filled with '#', so that the last check finds a NUL at the returned length only if format
    // wrote it.
    QByteArray buffer(bufferSize, '#');
    timespec time {};
    time.tv_sec = time_t(seconds);
    time.tv_nsec = nanoseconds;
    const size_t length
        = CrashLogLine::format(buffer.data(), size_t(buffer.size()), time, utcOffset, 77,
                               { "crashreporter.cpp", 12 }, folder.constData(), 10);
    QCOMPARE(QByteArray(buffer.constData(), int(length)), line);
    QCOMPARE(buffer.at(int(length)), '\0');
}

void TestCrashReporter::crashCallbackWritesItsLineAndTheRecord()
{
    QTemporaryDir dir;
    LogFolders folders;
    folders.logDir = dir.filePath("log") + QDir::separator();
    folders.rtcLogDir = dir.filePath("rtclog");
    folders.programDir = dir.filePath("program");
    QDir().mkpath(folders.programDir);
    const QString logFolder = setupLogging(folders, QDate::currentDate());
    LOG(INFO) << "before the crash";
    google::FlushLogFiles(google::GLOG_INFO); // what glog still holds is lost in a crash
    // The callback also writes the crash record, so its folders have to be set before onCrash
    // runs.
    DumpLogCollection::instance()->setRecordFolders(folders.programDir, dir.filePath("data"));
    QCOMPARE(installCrashReporter(logFolder + "dumps"), 0);

    // info holds a bare pointer into this array, which therefore has to live until onCrash
    // returns.
    QByteArray reportFolder("/reports/dumps");
    CrCrashCallbackInfo info {};
    info.size = sizeof(info);
    info.reportFolder = reportFolder.constData();
    info.stage = CR_CB_STAGE_PREPARE;
    QCOMPARE(onCrash(&info), 1);
    // Uninstalled ahead of the log checks, because a failing check returns at once and would leave
    // the reporter installed for the tests that follow.
    uninstallCrashReporter();

    QFile log(currentInfoLogFile(logFolder));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    QVERIFY(lines.size() >= 2);
    QVERIFY(lines.at(lines.size() - 2).endsWith("] before the crash"));
    const QString today = QDate::currentDate().toString("yyyyMMdd");
    QVERIFY2(
        QRegularExpression("^E" + today
                           + " \\d\\d:\\d\\d:\\d\\d\\.\\d{6} +\\d+ crashreporter\\.cpp:\\d+\\] "
                             "Create dump file:/reports/dumps,10$")
            .match(lines.last())
            .hasMatch(),
        qPrintable(lines.last()));
    QVERIFY(QFile::exists(folders.programDir + "/dumpfile"));
    QFile::remove(folders.programDir + "/dumpfile");
}

void TestCrashReporter::remoteLogGetsProductKeyAndCommonParams()
{
    initRemoteLog();
    Stavelog *log = Stavelog::instance();
    // A report carries the product and the common parameters in force.
    log->report("probe", "{}");
    QFile journal(log->journalPath());
    QVERIFY(journal.open(QIODevice::ReadOnly));
    const QByteArray written = journal.readAll();
    QVERIFY(!written.contains(AppSettings::kRemoteLogAppKeyDefault));
    const QList<QByteArray> lines = written.trimmed().split('\n');
    // The journal may hold earlier lines; the probe was reported last, so the last line is its
    // own.
    const QJsonObject probe = QJsonDocument::fromJson(lines.last()).object();
    QCOMPARE(probe.value("event").toString(), QString("probe"));
    QCOMPARE(probe.value("product").toString(), QString("29"));
    const QJsonObject common = probe.value("common").toObject();
    QCOMPARE(common.value("key_from").toString(), QString("zolp.2.15.1.win"));
    QCOMPARE(common.value("client").toString(), QString("windows"));
}

void TestCrashReporter::deploymentSettingsReplaceTheDefaults()
{
    // Read while the store is still empty; the same calls after the change show that new values
    // take effect within the running process.
    QCOMPARE(AppSettings::remoteLogAppKey(), QString(AppSettings::kRemoteLogAppKeyDefault));
    QCOMPARE(AppSettings::crashServerUrl(), QString(AppSettings::kCrashServerUrlDefault));
    m_settings.setValue("deploy/remoteLogAppKey", "0123456789abcdef0123456789abcdef");
    m_settings.setValue("deploy/crashServerUrl", "https://crash.example.org");
    m_settings.sync();
    QCOMPARE(AppSettings::remoteLogAppKey(), QString("0123456789abcdef0123456789abcdef"));
    // The temp folder serves as a program folder with no testconfig.ini, so the base address comes
    // from the settings.
    QCOMPARE(crashReportUrl(QDir::tempPath()),
             QString("https://crash.example.org/crashfix/index.php/crashReport/uploadExternal"));
}

QTEST_GUILESS_MAIN(TestCrashReporter)
#include "tst_crashreporter.moc"
