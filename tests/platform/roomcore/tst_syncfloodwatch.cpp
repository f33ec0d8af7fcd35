// Members that flood the sync channel are told apart from busy ones, once a second each.

#include "roomcore/syncfloodwatch.h"

#include <QTest>

class TstSyncFloodWatch : public QObject
{
    Q_OBJECT
private slots:
    void reportsOncePerWindow_data();
    void reportsOncePerWindow();
    void aSenderQuietForAWindowStartsAfresh();
};

// Messages at an even spacing, taken in turn from the given number of senders; the limit
// is 200 a second.
void TstSyncFloodWatch::reportsOncePerWindow_data()
{
    QTest::addColumn<int>("messages");
    QTest::addColumn<int>("spacingMs");
    QTest::addColumn<int>("senders");
    QTest::addColumn<QList<int>>("reportedAt"); // indexes of the messages that report
    QTest::newRow("at the limit") << 200 << 1 << 1 << QList<int> {};
    QTest::newRow("one over") << 201 << 1 << 1 << QList<int> { 200 };
    QTest::newRow("far over within one millisecond") << 1000 << 0 << 1 << QList<int> { 200 };
    QTest::newRow("at the limit every second") << 2000 << 5 << 1 << QList<int> {};
    QTest::newRow("over the limit three seconds running")
        << 750 << 4 << 1 << QList<int> { 200, 450, 700 };
    QTest::newRow("the same rate spread over seconds") << 400 << 10 << 1 << QList<int> {};
    QTest::newRow("two senders share the load") << 300 << 1 << 2 << QList<int> {};
    QTest::newRow("two senders both flood") << 500 << 1 << 2 << QList<int> { 400, 401 };
}

void TstSyncFloodWatch::reportsOncePerWindow()
{
    QFETCH(int, messages);
    QFETCH(int, spacingMs);
    QFETCH(int, senders);
    QFETCH(QList<int>, reportedAt);
    SyncFloodWatch watch(200);
    QList<int> reports;
    for (int i = 0; i < messages; ++i) {
        const QString sender = QStringLiteral("member%1").arg(i % senders);
        if (watch.count(sender, qint64(i) * spacingMs))
            reports.append(i);
    }
    QCOMPARE(reports, reportedAt);
}

void TstSyncFloodWatch::aSenderQuietForAWindowStartsAfresh()
{
    SyncFloodWatch watch(2);
    QVERIFY(!watch.count("a", 0));
    QVERIFY(!watch.count("a", 10));
    QVERIFY(watch.count("a", 20));
    QVERIFY(!watch.count("a", 30)); // once per window
    // Other senders keep the clock going; a's window has ended and is forgotten.
    QVERIFY(!watch.count("b", 5000));
    QVERIFY(!watch.count("a", 5001));
    QVERIFY(!watch.count("a", 5002));
    QVERIFY(watch.count("a", 5003));
}

QTEST_APPLESS_MAIN(TstSyncFloodWatch)
#include "tst_syncfloodwatch.moc"
