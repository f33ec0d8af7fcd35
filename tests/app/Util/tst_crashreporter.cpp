#include "app/Util/appsettings.h"
#include "app/Util/crashreporter.h"
#include "app/Util/remotelog.h"
#include "crashrpt/crashrpt.h"
#include "stavelog/stavelog.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class TestCrashReporter : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void uploadUrlFromTestConfigOrServer_data();
    void uploadUrlFromTestConfigOrServer();
    void installsIntoTheReportFolder();
    void remoteLogGetsProductKeyAndCommonParams();
    void deploymentSettingsReplaceTheDefaults();

private:
    QSettings m_settings { QSettings::IniFormat, QSettings::UserScope, "TarvinClass",
                           "TarvinClass" };
};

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
    QCOMPARE(installCrashReporter(folder), 0);
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(crIsInstalled(), 1);
    QCOMPARE(installCrashReporter(folder), 1); // refused: already installed
    uninstallCrashReporter();
    QCOMPARE(crIsInstalled(), 0);
}

void TestCrashReporter::remoteLogGetsProductKeyAndCommonParams()
{
    initRemoteLog();
    Stavelog *log = Stavelog::instance();
    QVERIFY(log->isInitialized());
    QCOMPARE(log->productId(), QString("29"));
    QCOMPARE(log->commonParam("key_from"), QString("zolp.2.15.1.win"));
    QCOMPARE(log->commonParam("client"), QString("windows"));

    log->report("probe", "{}");
    QFile journal(log->journalPath());
    QVERIFY(journal.open(QIODevice::ReadOnly));
    QVERIFY(!journal.readAll().contains(AppSettings::kRemoteLogAppKeyDefault));
}

void TestCrashReporter::deploymentSettingsReplaceTheDefaults()
{
    QCOMPARE(AppSettings::remoteLogAppKey(), QString(AppSettings::kRemoteLogAppKeyDefault));
    QCOMPARE(AppSettings::crashServerUrl(), QString(AppSettings::kCrashServerUrlDefault));
    m_settings.setValue("deploy/remoteLogAppKey", "0123456789abcdef0123456789abcdef");
    m_settings.setValue("deploy/crashServerUrl", "https://crash.example.org");
    m_settings.sync();
    QCOMPARE(AppSettings::remoteLogAppKey(), QString("0123456789abcdef0123456789abcdef"));
    QCOMPARE(crashReportUrl(QDir::tempPath()),
             QString("https://crash.example.org/crashfix/index.php/crashReport/uploadExternal"));
}

QTEST_GUILESS_MAIN(TestCrashReporter)
#include "tst_crashreporter.moc"
