// How the soak benchmark reads a process's memory from /proc/<pid>/smaps_rollup: the
// resident set, the proportional share and the anonymous memory, in KiB; a text without
// all three is refused.
#include "processmemory.h"

#include <QCoreApplication>
#include <QTest>

namespace {

// /proc/<pid>/smaps_rollup of a Linux 6 kernel: the Pss line comes before its parts
// (Pss_Anon, Pss_File, ...) and SwapPss, whose names begin alike; Anonymous comes before
// AnonHugePages.
const char kRollup[] = "557b173ab000-7fff7555e000 ---p 00000000 00:00 0      [rollup]\n"
                       "Rss:                1768 kB\n"
                       "Pss:                 180 kB\n"
                       "Pss_Dirty:           112 kB\n"
                       "Pss_Anon:            112 kB\n"
                       "Pss_File:             68 kB\n"
                       "Pss_Shmem:             0 kB\n"
                       "Shared_Clean:       1616 kB\n"
                       "Private_Dirty:       112 kB\n"
                       "Anonymous:           104 kB\n"
                       "AnonHugePages:         0 kB\n"
                       "Swap:                  0 kB\n"
                       "SwapPss:               7 kB\n"
                       "Locked:                0 kB\n";

} // namespace

class TestProcessMemory : public QObject
{
    Q_OBJECT
private slots:
    void readsTheFigures_data();
    void readsTheFigures();
    void readsThisProcess();
};

void TestProcessMemory::readsTheFigures_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("rssKiB");
    QTest::addColumn<qint64>("pssKiB");
    QTest::addColumn<qint64>("anonKiB");
    // -1: the figure is not read, and the whole is refused.
    const QByteArray anon("Anonymous: 4 kB\n");
    QTest::newRow("a rollup") << QByteArray(kRollup) << qint64(1768) << qint64(180) << qint64(104);
    QTest::newRow("the parts before the whole")
        << QByteArray("Pss_Anon: 5 kB\nSwapPss: 6 kB\nRss: 10 kB\nPss: 8 kB\n") + anon << qint64(10)
        << qint64(8) << qint64(4);
    QTest::newRow("empty") << QByteArray() << qint64(-1) << qint64(-1) << qint64(-1);
    QTest::newRow("no Pss, only its parts")
        << QByteArray("Rss: 10 kB\nPss_Anon: 5 kB\nSwapPss: 6 kB\n") + anon << qint64(10)
        << qint64(-1) << qint64(4);
    QTest::newRow("no Rss") << QByteArray("Pss: 8 kB\n") + anon << qint64(-1) << qint64(8)
                            << qint64(4);
    QTest::newRow("not a number") << QByteArray("Rss: ten kB\nPss: 8 kB\n") + anon << qint64(-1)
                                  << qint64(8) << qint64(4);
    QTest::newRow("another unit") << QByteArray("Rss: 10 MB\nPss: 8 kB\n") + anon << qint64(-1)
                                  << qint64(8) << qint64(4);
    QTest::newRow("negative") << QByteArray("Rss: -10 kB\nPss: 8 kB\n") + anon << qint64(-1)
                              << qint64(8) << qint64(4);
    QTest::newRow("a word too many") << QByteArray("Rss: 10 kB more\nPss: 8 kB\n") + anon
                                     << qint64(-1) << qint64(8) << qint64(4);
    // The anonymous memory is the figure a leak moves: a rollup without it is no use.
    QTest::newRow("no Anonymous, only its huge pages")
        << QByteArray("Rss: 10 kB\nPss: 8 kB\nAnonHugePages: 2 kB\nPss_Anon: 5 kB\n") << qint64(10)
        << qint64(8) << qint64(-1);
    QTest::newRow("Anonymous not a number")
        << QByteArray("Rss: 10 kB\nPss: 8 kB\nAnonymous: many kB\n") << qint64(10) << qint64(8)
        << qint64(-1);
}

void TestProcessMemory::readsTheFigures()
{
    QFETCH(QByteArray, text);
    QFETCH(qint64, rssKiB);
    QFETCH(qint64, pssKiB);
    QFETCH(qint64, anonKiB);
    const ProcessMemory memory = ProcessMemory::fromSmapsRollup(text);
    QCOMPARE(memory.rssKiB, rssKiB);
    QCOMPARE(memory.pssKiB, pssKiB);
    QCOMPARE(memory.anonKiB, anonKiB);
    QCOMPARE(memory.isValid(), rssKiB >= 0 && pssKiB >= 0 && anonKiB >= 0);
}

void TestProcessMemory::readsThisProcess()
{
    const ProcessMemory memory = ProcessMemory::of(QCoreApplication::applicationPid());
    QVERIFY(memory.isValid());
    QVERIFY(memory.pssKiB > 0);
    QVERIFY(memory.pssKiB <= memory.rssKiB);
    QVERIFY(memory.anonKiB > 0);
    QVERIFY(memory.anonKiB <= memory.rssKiB);
    QVERIFY(!ProcessMemory::of(0).isValid());
}

QTEST_GUILESS_MAIN(TestProcessMemory)
#include "tst_processmemory.moc"
