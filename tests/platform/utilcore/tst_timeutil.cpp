/*
 * Checks that a length in milliseconds is cut down to whole seconds and shown as minutes and
 * seconds, with hours in front from one hour up and negative lengths shown as zero, and that the
 * current time follows the system clock.
 */
#include "utilcore/timeutil.h"

#include <QDateTime>
#include <QTest>

class TstTimeUtil : public QObject
{
    Q_OBJECT
private slots:
    void timeToString_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "00:00";
        QTest::newRow("under a second") << qint64(999) << "00:00";
        QTest::newRow("seconds") << qint64(59000) << "00:59";
        QTest::newRow("minutes") << qint64(61000) << "01:01";
        QTest::newRow("last before an hour") << qint64(3599999) << "59:59";
        QTest::newRow("an hour") << qint64(3600000) << "1:00:00";
        // 36061 seconds are 10 hours (36000) and 61 seconds, so 1 minute and 1 second remain.
        QTest::newRow("long") << qint64(36061000) << "10:01:01";
        QTest::newRow("negative") << qint64(-5000) << "00:00";
    }

    void timeToString()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        // The leading colons reach the free function, which this slot of the same name hides.
        QCOMPARE(::timeToString(ms), text);
    }

    void nowFollowsTheWallClock()
    {
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const qint64 now = getNowMilliSecondTime();
        QVERIFY(now >= before && now - before < 1000);
    }
};

QTEST_GUILESS_MAIN(TstTimeUtil)
#include "tst_timeutil.moc"
