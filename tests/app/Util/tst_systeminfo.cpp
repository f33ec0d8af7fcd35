/*
 * Checks what is read about the machine: processor, memory, network address, screens, wireless
 * name and the programs left out of sharing. The parsers get prepared text with known answers,
 * while functions that read the real machine are checked for form or against Qt, since their
 * values differ from one computer to the next. For the wireless name setWlanQueryCommand puts a
 * command of the test's own in place of the query. That command stays set after a test, so each
 * wireless test sets its own before asking.
 */
#include "app/Util/systeminfo.h"

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

class TestSystemInfo : public QObject
{
    Q_OBJECT
private slots:
    void cpuNameFromCpuinfo_data();
    void cpuNameFromCpuinfo();
    void cpuNameIsReadAndKept();
    void memoryTextFromMeminfo_data();
    void memoryTextFromMeminfo();
    void memoryTextUpdatesTheProcessValues();
    void firstUsableIpv4_data();
    void firstUsableIpv4();
    void excludedPrograms_data();
    void excludedPrograms();
    void monitorsFollowTheScreens();
    void ssidFromNmcli_data();
    void ssidFromNmcli();
    void wifiNameNeverWaitsForTheQuery();
    void wifiRequestEndsAtItsTimeLimit();
};

void TestSystemInfo::cpuNameFromCpuinfo_data()
{
    QTest::addColumn<QByteArray>("cpuinfo");
    QTest::addColumn<QString>("name");
    QTest::newRow("x86") << QByteArray("processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: "
                                       "Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz\nflags\t: fpu\n")
                         << "Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz";
    // Without a "model name" line the name comes from "Model".
    QTest::newRow("arm") << QByteArray(
        "processor\t: 0\nBogoMIPS\t: 48.00\nModel\t: Raspberry Pi 4\n")
                         << "Raspberry Pi 4";
    // An empty value does not end the search; the next line with the same key is used.
    QTest::newRow("empty value skipped")
        << QByteArray("model name\t:\nmodel name\t: Second\n") << "Second";
    QTest::newRow("none") << QByteArray("processor\t: 0\n") << "";
    QTest::newRow("empty") << QByteArray() << "";
}

void TestSystemInfo::cpuNameFromCpuinfo()
{
    QFETCH(QByteArray, cpuinfo);
    QFETCH(QString, name);
    // The leading :: is needed, because inside the class the plain name means this test method and
    // not the function under test.
    QCOMPARE(::cpuNameFromCpuinfo(cpuinfo), name);
}

void TestSystemInfo::cpuNameIsReadAndKept()
{
    const QString first = getCpuName();
    QVERIFY(!first.isEmpty());
    QCOMPARE(getCpuName(), first);
}

void TestSystemInfo::memoryTextFromMeminfo_data()
{
    QTest::addColumn<QByteArray>("meminfo");
    QTest::addColumn<QString>("text");
    // Used is total less available: 16777216 - 9961472 = 6815744 kB, and divided by 1048576 that
    // is 6.500. MemFree must not be used; its 100 kB would make the used part 16.000.
    QTest::newRow("16 GiB, 9.5 free") << QByteArray(
        "MemTotal:       16777216 kB\nMemFree:  100 kB\nMemAvailable:    9961472 kB\n")
                                      << "RAM(used/total): 6.500/16.000 GB";
    QTest::newRow("all free") << QByteArray("MemTotal: 1048576 kB\nMemAvailable: 1048576 kB\n")
                              << "RAM(used/total): 0.000/1.000 GB";
    // Both lines are needed; an empty text in these rows means that the parser has to answer
    // false.
    QTest::newRow("no available line") << QByteArray("MemTotal: 1048576 kB\n") << "";
    // Refused, as the used part would be below zero.
    QTest::newRow("available above total")
        << QByteArray("MemTotal: 10 kB\nMemAvailable: 11 kB\n") << "";
    QTest::newRow("garbage") << QByteArray("MemTotal: lots\n") << "";
}

void TestSystemInfo::memoryTextFromMeminfo()
{
    QFETCH(QByteArray, meminfo);
    QFETCH(QString, text);
    qint64 total = 0;
    qint64 available = 0;
    const bool ok = memoryFromMeminfo(meminfo, &total, &available);
    // The numbers are turned into text only after a successful parse.
    QCOMPARE(ok, !text.isEmpty());
    if (ok)
        QCOMPARE(memoryText(total, available), text);
}

void TestSystemInfo::memoryTextUpdatesTheProcessValues()
{
    // This call also fills totalMemoryGb and availableMemoryGb, so it has to come before they are
    // checked.
    const QString text = getMemoryText();
    QVERIFY2(QRegularExpression("^RAM\\(used/total\\): \\d+\\.\\d{3}/\\d+\\.\\d{3} GB$")
                 .match(text)
                 .hasMatch(),
             qPrintable(text));
    QVERIFY(totalMemoryGb > 0.0f);
    QVERIFY(availableMemoryGb > 0.0f && availableMemoryGb <= totalMemoryGb);
}

void TestSystemInfo::firstUsableIpv4_data()
{
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("skips loopback, link-local and IPv6")
        << QStringList { "127.0.0.1", "::1", "fe80::1", "169.254.3.4", "192.168.1.20", "10.0.0.2" }
        << "192.168.1.20";
    QTest::newRow("only loopback") << QStringList { "127.0.0.1", "::1" } << "0.0.0.0";
    QTest::newRow("none") << QStringList {} << "0.0.0.0";
}

void TestSystemInfo::firstUsableIpv4()
{
    QFETCH(QStringList, addresses);
    QFETCH(QString, chosen);
    QList<QHostAddress> list;
    for (const QString &text : addresses)
        list << QHostAddress(text);
    QCOMPARE(::firstUsableIpv4(list), chosen);
    QVERIFY(!getLocalIpv4Address().isEmpty());
}

void TestSystemInfo::excludedPrograms_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("excluded");
    // Neither the case nor the .exe ending matters, so this row and the next one match the same
    // program.
    QTest::newRow("listed, any case") << "Calculator.exe" << true;
    QTest::newRow("listed without extension") << "calculator" << true;
    QTest::newRow("the client itself") << "TarvinClass" << true;
    QTest::newRow("explorer is offered") << "explorer.exe" << false;
    QTest::newRow("other") << "firefox-esr" << false;
    // A process whose name could not be found is still offered.
    QTest::newRow("unknown") << "" << false;
}

void TestSystemInfo::excludedPrograms()
{
    QFETCH(QString, name);
    QFETCH(bool, excluded);
    QCOMPARE(isExcludedProcessName(name), excluded);
}

void TestSystemInfo::monitorsFollowTheScreens()
{
    const QVector<MonitorInfo> monitors = getMonitorList();
    const QList<QScreen *> screens = QGuiApplication::screens();
    QCOMPARE(monitors.size(), screens.size());
    for (int i = 0; i < monitors.size(); ++i) {
        // The list keeps Qt's order, and each handle is the QScreen pointer itself.
        QCOMPARE(monitors.at(i).handle, screens.at(i));
        QCOMPARE(monitors.at(i).geometry, screens.at(i)->geometry());
        QCOMPARE(monitors.at(i).name, screens.at(i)->name());
        QVERIFY(monitors.at(i).depth > 0);
    }
}

void TestSystemInfo::ssidFromNmcli_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("ssid");
    QTest::newRow("active one") << QByteArray("no:Neighbour\nyes:Class Room 5G\nno:Other\n")
                                << "Class Room 5G";
    // Once C++ has read the literal, the line is yes:a\:b\\c. A backslash protects the character
    // after it, so the name is a:b\c; a plain split at colons would cut it short.
    QTest::newRow("escaped colon") << QByteArray("yes:a\\:b\\\\c\n") << "a:b\\c";
    QTest::newRow("none active") << QByteArray("no:x\n") << "";
    QTest::newRow("nothing") << QByteArray() << "";
}

void TestSystemInfo::ssidFromNmcli()
{
    QFETCH(QByteArray, output);
    QFETCH(QString, ssid);
    QCOMPARE(::ssidFromNmcli(output), ssid);
}

void TestSystemInfo::wifiNameNeverWaitsForTheQuery()
{
    // The query blocks until the test releases it, and says so when it answers: a caller
    // that waited for it would end it at its time limit, before the test can release it.
    // Every query after the release answers at once, so the answer shown cannot depend on
    // which query finished last.
    QTemporaryDir dir;
    // Three marker files link test and script: the script makes "started" and "answered", the test
    // makes "release".
    const QString release = dir.filePath("release");
    const QString started = dir.filePath("started");
    const QString answered = dir.filePath("answered");
    // A query still waiting when the test ends (its folder gone) ends too.
    const QString script
        = QStringLiteral("touch '%2'; while [ -d '%4' ] && [ ! -e '%1' ]; do sleep 0.02; done; "
                         "touch '%3'; echo 'yes:Test Net'")
              .arg(release, started, answered, dir.path());
    setWlanQueryCommand("sh", { "-c", script }, 10000);
    // The call that starts the query has no answer yet and must return the placeholder name at
    // once.
    if (getWlanSsid() != QLatin1String("Unknown Network"))
        QSKIP("this machine has a wireless connection the kernel reports directly");
    // "started" proves that a query is running, and the missing "answered" that the call above
    // returned while it was still blocked.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(started), 10000);
    QVERIFY(!QFile::exists(answered));
    QFile file(release);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The query the first call started is still there to answer.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(answered), 10000);
    // Asked again and again, because the answer reaches the stored name some time after the script
    // has written its file.
    QTRY_COMPARE_WITH_TIMEOUT(getWlanSsid(), QStringLiteral("Test Net"), 10000);
}

void TestSystemInfo::wifiRequestEndsAtItsTimeLimit()
{
    // The command runs for 30 s and the wait below ends after 10 s, so an answer in time can only
    // come from the limit of 100 ms.
    setWlanQueryCommand("sleep", { "30" }, 100);
    QStringList answers;
    QObject context;
    requestWlanSsid(&context, [&](const QString &ssid) { answers << ssid; });
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, 10000);
    QCOMPARE(answers.first(), QString("Unknown Network"));

    // A query that was cut off must not stand in the way of the next. The count of 2 also shows
    // that the first request answered only once.
    setWlanQueryCommand("echo", { "yes:Lab" }, 5000);
    requestWlanSsid(&context, [&](const QString &ssid) { answers << ssid; });
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 2, 10000);
    QCOMPARE(answers.last(), QString("Lab"));
}

// The screens need a GUI application, so the variants without one do not fit here.
QTEST_MAIN(TestSystemInfo)
#include "tst_systeminfo.moc"
