// Early pen records of the practice pages wait for their page within bounds: per page and
// in all, the oldest go first, and a page hands back what waits for it, oldest first.

#include "Forms/Board/Controller/practicependinglive.h"

#include <QStringList>
#include <QTest>

class TestPracticePendingLive : public QObject
{
    Q_OBJECT

private slots:
    // Each row: the bounds (per page, in all), the records parked ("page:text" in arrival
    // order), and what each page hands back afterwards ("page:text,text").
    void theOldestGoFirst_data()
    {
        QTest::addColumn<int>("perPage");
        QTest::addColumn<int>("inAll");
        QTest::addColumn<QStringList>("parked");
        QTest::addColumn<QStringList>("handed");
        QTest::addColumn<int>("dropped");
        QTest::newRow("within bounds") << 3 << 10 << QStringList { "A:1", "B:2", "A:3" }
                                       << QStringList { "A:1,3", "B:2" } << 0;
        QTest::newRow("a page over its bound")
            << 2 << 10 << QStringList { "A:1", "A:2", "B:3", "A:4" }
            << QStringList { "A:2,4", "B:3" } << 1;
        QTest::newRow("all pages over the bound: the oldest of all go")
            << 10 << 3 << QStringList { "A:1", "B:2", "C:3", "C:4", "A:5" }
            << QStringList { "A:5", "B:", "C:3,4" } << 2;
        QTest::newRow("one page floods, another keeps its own")
            << 2 << 3 << QStringList { "B:1", "A:2", "A:3", "A:4", "A:5" }
            << QStringList { "A:4,5", "B:1" } << 2;
        QTest::newRow("nothing parked") << 2 << 3 << QStringList {} << QStringList { "A:" } << 0;
    }

    void theOldestGoFirst()
    {
        QFETCH(int, perPage);
        QFETCH(int, inAll);
        QFETCH(QStringList, parked);
        QFETCH(QStringList, handed);
        QFETCH(int, dropped);
        PracticePendingLive pending(perPage, inAll);
        for (const QString &entry : parked) {
            pending.park(entry.section(':', 0, 0), 0, entry.section(':', 1).toStdString());
            QVERIFY(pending.size() <= inAll);
        }
        QCOMPARE(pending.dropped(), qint64(dropped));
        for (const QString &expected : handed) {
            const QString page = expected.section(':', 0, 0);
            QStringList texts;
            for (const PracticePendingLive::Record &record : pending.take(page))
                texts << QString::fromStdString(record.text);
            QCOMPARE(page + ':' + texts.join(','), expected);
        }
        QCOMPARE(pending.size(), 0);
    }

    // A taken page waits for nothing more: its room is free again.
    void aTakenPageFreesItsRoom()
    {
        PracticePendingLive pending(2, 2);
        pending.park("A", 0, "1");
        pending.park("A", 1, "2");
        QCOMPARE(pending.take("A").size(), 2);
        pending.park("B", 0, "3");
        pending.park("B", 0, "4");
        QCOMPARE(pending.dropped(), qint64(0));
        const auto records = pending.take("B");
        QCOMPARE(records.size(), 2);
        QCOMPARE(records.first().text, std::string("3"));
    }
};

QTEST_MAIN(TestPracticePendingLive)
#include "tst_practicependinglive.moc"
