// When the device monitor warns: bad network grades or a high load that last, once per
// quiet time, only while it runs.  The rule's times are scaled down.

#include "roomcore/devicemonitor.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Three bad grades within 300 ms, or three samples in a row of at least 90 percent, bring a
// warning, and then 600 ms must pass before another. The waits in the table are chosen around
// these times.
DeviceMonitor::Rule scaledRule()
{
    DeviceMonitor::Rule rule;
    rule.windowMs = 300;
    rule.badGrades = 3;
    rule.cpuSampleMs = 0; // the load samples come from the test
    rule.cpuThreshold = 90;
    rule.cpuSamples = 3;
    rule.quietMs = 600;
    return rule;
}

} // namespace

class TstDeviceMonitor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Roomcore::registerRtcMetaTypes(); }
    void warns_data();
    void warns();
};

void TstDeviceMonitor::warns_data()
{
    // Steps: "start", "stop", "bad", "normal", "good", "unknown", "cpu <percent>",
    // "wait <ms>".
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("warnings");
    QTest::newRow("three bad grades") << QStringList { "start", "bad", "bad", "bad" } << 1;
    QTest::newRow("two bad grades") << QStringList { "start", "bad", "bad" } << 0;
    // The three bad grades need not follow each other; normal, good and unknown ones between them
    // leave the count standing, unlike a dip in the load.
    QTest::newRow("fair grades between do not reset")
        << QStringList { "start", "bad", "normal", "good", "bad", "unknown", "bad" } << 1;
    QTest::newRow("fair grades do not count")
        << QStringList { "start", "normal", "normal", "normal", "unknown", "good" } << 0;
    // The 400 ms wait outlasts the 300 ms window, so the first two grades have expired and the
    // last one stands alone.
    QTest::newRow("bad grades spread wider than the window")
        << QStringList { "start", "bad", "bad", "wait 400", "bad" } << 0;
    QTest::newRow("not started") << QStringList { "bad", "bad", "bad" } << 0;
    QTest::newRow("stopped") << QStringList { "start", "stop", "bad", "bad", "bad" } << 0;
    // Two grades before the stop and one after would make three if stop() kept them.
    QTest::newRow("stop forgets the grades")
        << QStringList { "start", "bad", "bad", "stop", "start", "bad" } << 0;
    // Seven grades hold more than two full sets of three, but they come within the 600 ms quiet
    // time of the first warning.
    QTest::newRow("a long bad spell: one warning")
        << QStringList { "start", "bad", "bad", "bad", "bad", "bad", "bad", "bad" } << 1;
    // After 700 ms both the quiet time and the window are over, so three fresh grades are needed
    // for the second warning.
    QTest::newRow("again after the quiet time")
        << QStringList { "start", "bad", "bad", "bad", "wait 700", "bad", "bad", "bad" } << 2;
    // The middle sample is exactly 90, which shows that the threshold itself counts as high.
    QTest::newRow("high load three samples in a row")
        << QStringList { "start", "cpu 95", "cpu 90", "cpu 99" } << 1;
    QTest::newRow("load just under the threshold")
        << QStringList { "start", "cpu 89", "cpu 89", "cpu 89", "cpu 89" } << 0;
    // Four samples are high, but the 40 splits them into runs of two, one short of the three
    // needed.
    QTest::newRow("a dip breaks the run")
        << QStringList { "start", "cpu 95", "cpu 95", "cpu 40", "cpu 95", "cpu 95" } << 0;
    QTest::newRow("load while stopped") << QStringList { "cpu 95", "cpu 95", "cpu 95" } << 0;
    // Network and load share one quiet time: a warning for the one also holds back the other.
    QTest::newRow("network then load inside the quiet time")
        << QStringList { "start", "bad", "bad", "bad", "cpu 95", "cpu 95", "cpu 95" } << 1;
}

void TstDeviceMonitor::warns()
{
    QFETCH(QStringList, steps);
    QFETCH(int, warnings);
    // Each row gets its own monitor, so neither grades nor a running quiet time carry over.
    DeviceMonitor monitor(scaledRule());
    QSignalSpy warned(&monitor, &DeviceMonitor::sigShowWarning);
    for (const QString &step : steps) {
        const QStringList words = step.split(QLatin1Char(' '));
        const QString &what = words.first();
        // A misspelt step ends in QFAIL; if it were skipped, rows that expect no warning would
        // pass for the wrong reason.
        if (what == "start")
            monitor.start();
        else if (what == "stop")
            monitor.stop();
        else if (what == "bad")
            monitor.setCurrentNetworkStatus(rtc::NetworkStateBad);
        else if (what == "normal")
            monitor.setCurrentNetworkStatus(rtc::NetworkStateNormal);
        else if (what == "good")
            monitor.setCurrentNetworkStatus(rtc::NetworkStateGood);
        else if (what == "unknown")
            monitor.setCurrentNetworkStatus(rtc::NetworkStateUnknown);
        else if (what == "cpu")
            monitor.addCpuSample(words.value(1).toInt());
        else if (what == "wait")
            QTest::qWait(words.value(1).toInt());
        else
            QFAIL(qPrintable("unknown step " + step));
    }
    // Nothing is waited for after the last step, so a warning has to be signalled during the call
    // that causes it.
    QCOMPARE(warned.size(), warnings);
}

QTEST_GUILESS_MAIN(TstDeviceMonitor)
#include "tst_devicemonitor.moc"
