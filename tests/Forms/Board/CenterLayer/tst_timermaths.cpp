// What the class timer shows and where it lies: the seconds of a countdown (rounded up) and
// of a count-up (whole seconds, stopping at the end), the minutes text (total minutes,
// never a time of day), and the place on a board for a place in page units and back.

#include "Forms/Board/CenterLayer/timerclock.h"
#include "Forms/Board/CenterLayer/timerplace.h"

#include <QTest>

// Tables of input and expected result for functions that depend on nothing but their arguments.
// QtTest pairs each slot with the _data slot of the same name and runs it once per row. The
// current time is passed in as an argument, so no test waits for a clock.
class TestTimerMaths : public QObject
{
    Q_OBJECT

private slots:
    void shownSeconds_data()
    {
        // QtTest checks each value against its column's type, so the millisecond and second values
        // need their qint64 casts.
        QTest::addColumn<int>("type");
        QTest::addColumn<qint64>("sinceStartMs");
        QTest::addColumn<qint64>("shown");
        const int down = TimerProtocol::CountDown;
        const int up = TimerProtocol::CountUp;
        // A timer of 5 s.
        QTest::newRow("countdown at its start") << down << qint64(0) << qint64(5);
        QTest::newRow("countdown a millisecond in") << down << qint64(1) << qint64(5);
        // 1 ms is left and rounds up to 1, so 0 appears only when the time is really over.
        QTest::newRow("countdown at its last millisecond") << down << qint64(4999) << qint64(1);
        QTest::newRow("countdown at its end") << down << qint64(5000) << qint64(0);
        QTest::newRow("countdown past its end") << down << qint64(9000) << qint64(0);
        QTest::newRow("count-up in its first second") << up << qint64(999) << qint64(0);
        QTest::newRow("count-up after a second") << up << qint64(1000) << qint64(1);
        QTest::newRow("count-up at its end") << up << qint64(5000) << qint64(5);
        QTest::newRow("count-up past its end") << up << qint64(9000) << qint64(5);
        // Plain division would give -3; the result is held at 0.
        QTest::newRow("count-up before its start") << up << qint64(-3000) << qint64(0);
        QTest::newRow("an unknown kind") << 7 << qint64(1000) << qint64(0);
    }

    void shownSeconds()
    {
        QFETCH(int, type);
        QFETCH(qint64, sinceStartMs);
        QFETCH(qint64, shown);
        // Too large for 32 bits, so the sums must stay in qint64.
        const qint64 start = 1700000000000;
        QCOMPARE(TimerClock::shownSeconds(TimerProtocol::Type(type), start, start + 5000,
                                          start + sinceStartMs),
                 shown);
    }

    void minutesText_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << qint64(0) << "00:00";
        QTest::newRow("a second") << qint64(1) << "00:01";
        QTest::newRow("the longest timer") << qint64(3599) << "59:59";
        QTest::newRow("an hour") << qint64(3600) << "60:00";
        // 4503 s is 75 whole minutes and 3 s; the minutes do not wrap at 60.
        QTest::newRow("75 minutes 3 seconds") << qint64(75 * 60 + 3) << "75:03";
        QTest::newRow("negative") << qint64(-5) << "00:00";
    }

    void minutesText()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(TimerClock::minutesText(seconds), text);
    }

    void placeOnTheBoard_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<int>("boardTop");
        QTest::addColumn<QPoint>("page");
        QTest::addColumn<QPoint>("board");
        // A 200 x 100 timer on a board 620 x 348.75 (+30 on the teacher's) at zoom 0.5, 16:9.
        QTest::newRow("teacher, inside") << 0.5 << 30 << QPoint(100, 200) << QPoint(50, 130);
        QTest::newRow("student, inside") << 0.5 << 0 << QPoint(100, 200) << QPoint(50, 100);
        // Unlimited this would be (600, 355). The timer must stay wholly on the board, so x stops
        // at 620 - 200 = 420 and y at 30 + 348.75 - 100 = 278.75, cut to 278.
        QTest::newRow("teacher, past the right and the bottom")
            << 0.5 << 30 << QPoint(1200, 650) << QPoint(420, 278);
        QTest::newRow("student, past the bottom")
            << 0.5 << 0 << QPoint(100, 650) << QPoint(50, 248);
        QTest::newRow("teacher, at the page's top") << 0.5 << 30 << QPoint(10, 0) << QPoint(5, 30);
    }

    void placeOnTheBoard()
    {
        QFETCH(double, zoom);
        QFETCH(int, boardTop);
        QFETCH(QPoint, page);
        QFETCH(QPoint, board);
        const TimerPlace place { zoom, boardTop, 16, 9 };
        QCOMPARE(place.toBoard(page, QSize(200, 100)), board);
    }

    void dropOnTheBoard_data()
    {
        // The way back: the drop is limited to the board, the band is taken off y, and the rest is
        // divided by the zoom. Inside, (80 - 30) / 0.5 = 100.
        QTest::addColumn<QPoint>("drop");
        QTest::addColumn<QPoint>("page");
        // The teacher's board at zoom 0.5 (620 x 348.75 below its 30 px band), the timer
        // 134 x 88.
        QTest::newRow("inside") << QPoint(130, 80) << QPoint(260, 100);
        QTest::newRow("above the top") << QPoint(130, -40) << QPoint(260, 0);
        QTest::newRow("left of the board") << QPoint(-30, 80) << QPoint(0, 100);
        // x stops at 620 - 134 = 486, which is 972 in page units.
        QTest::newRow("past the right") << QPoint(600, 80) << QPoint(972, 100);
        // y stops at 30 + 348.75 - 88 = 290.75, cut to the whole pixel 290 before the conversion:
        // (290 - 30) / 0.5 = 520. Converting first would give 521.5.
        QTest::newRow("past the bottom") << QPoint(130, 400) << QPoint(260, 520);
    }

    void dropOnTheBoard()
    {
        QFETCH(QPoint, drop);
        QFETCH(QPoint, page);
        const TimerPlace place { 0.5, 30, 16, 9 };
        QCOMPARE(place.toPage(drop, QSize(134, 88)), page);
    }

    void aRoomWithoutAnAspectIsSixteenByNine()
    {
        const TimerPlace known { 0.5, 0, 16, 9 };
        // An aspect of 0 by 0 must not reach a division; it has to give the same bottom edge as 16
        // by 9.
        const TimerPlace unknown { 0.5, 0, 0, 0 };
        QCOMPARE(unknown.boardBottom(), known.boardBottom());
    }
};

// No application object is created: these tests use no widgets and no event loop.
QTEST_APPLESS_MAIN(TestTimerMaths)
#include "tst_timermaths.moc"
