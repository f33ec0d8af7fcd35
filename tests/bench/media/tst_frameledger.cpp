// How the media benchmark keeps its frames: each stream's frames sent while counting,
// those read back (once each), those never read (lost) and those read later than the goal
// (late), the median and 95th percentile of the latency, and frame numbers that wrap at
// 65536.
#include "frameledger.h"

#include <QTest>
#include <QVector>

namespace {

// Every ledger here gets this goal, and a reading is late only when it takes more than 200 ms.
constexpr double kLateMs = 200.0;

// One thing that happens to the ledger: counting turned on or off, a frame sent or read.
struct Event
{
    // Count and Stop use no other field, so stream, number and ms stay 0 for them.
    enum Kind { Count, Stop, Send, Read };
    Kind kind = Send;
    int stream = 0;
    int number = 0;
    qint64 ms = 0;
};
using Events = QVector<Event>;

Event count()
{
    return Event { Event::Count, 0, 0, 0 };
}
Event stop()
{
    return Event { Event::Stop, 0, 0, 0 };
}
Event send(int stream, int number, qint64 ms)
{
    return Event { Event::Send, stream, number, ms };
}
Event read(int stream, int number, qint64 ms)
{
    return Event { Event::Read, stream, number, ms };
}

// Frames first to first + frames - 1 (numbers taken modulo 65536) on stream 0, one every
// 66 ms from sentMs, each read back latencyMs later (none read when latencyMs < 0).
Events frames(int first, int frames, qint64 sentMs, qint64 latencyMs)
{
    Events events;
    for (int i = 0; i < frames; ++i) {
        // The mask turns 65536 into 0: six frames from 65533 get the numbers 65533, 65534, 65535,
        // 0, 1 and 2.
        const int number = (first + i) & 0xffff;
        events << send(0, number, sentMs + 66 * i);
        // A read directly follows its own send in the list, so with a latency above 66 ms the list
        // is not in order of time.
        if (latencyMs >= 0)
            events << read(0, number, sentMs + 66 * i + latencyMs);
    }
    return events;
}

// Events are played in list order, never sorted by ms, on a fresh ledger for each call. Frames
// sent before a Count event are expected to stay out of the summary.
FrameLedger::Summary summaryOf(int streams, const Events &events)
{
    FrameLedger ledger(streams, kLateMs);
    for (const Event &event : events) {
        switch (event.kind) {
        case Event::Count:
            ledger.setCounting(true);
            break;
        case Event::Stop:
            ledger.setCounting(false);
            break;
        case Event::Send:
            // The ledger takes times in nanoseconds and gives its summary in milliseconds, hence
            // the factor of 1000000.
            ledger.sent(event.stream, quint16(event.number), event.ms * 1000000);
            break;
        case Event::Read:
            ledger.received(event.stream, quint16(event.number), event.ms * 1000000);
            break;
        }
    }
    return ledger.summary();
}

} // namespace

// Test columns need a metatype. Event has none of its own, so Qt does not supply one for its
// vector; the macro has to stand outside the namespace.
Q_DECLARE_METATYPE(Events)

class TestFrameLedger : public QObject
{
    Q_OBJECT
private slots:
    void judgesTheFrames_data();
    void judgesTheFrames();
    void aWrappedNumberNamesTheLatestFrame();
    void hearsAStreamOnceAFrameIsReadBack();
};

void TestFrameLedger::judgesTheFrames_data()
{
    QTest::addColumn<int>("streams");
    QTest::addColumn<Events>("events");
    QTest::addColumn<qint64>("sent");
    QTest::addColumn<qint64>("lost");
    QTest::addColumn<qint64>("late");
    QTest::addColumn<double>("medianMs");
    QTest::addColumn<double>("p95Ms");

    QTest::newRow("every frame read back") << 1 << (Events { count() } + frames(0, 10, 0, 7))
                                           << qint64(10) << qint64(0) << qint64(0) << 7.0 << 7.0;
    // With no latency at all, the median and the percentile are -1, which no real latency can be
    // mistaken for.
    QTest::newRow("nothing read back") << 1 << (Events { count() } + frames(0, 10, 0, -1))
                                       << qint64(10) << qint64(10) << qint64(0) << -1.0 << -1.0;
    QTest::newRow("one frame never read")
        << 1 << Events { count(),         send(0, 1, 0),  send(0, 2, 66),
                         send(0, 3, 132), read(0, 1, 10), read(0, 3, 142) }
        << qint64(3) << qint64(1) << qint64(0) << 10.0 << 10.0;
    // The second reading would give 70 ms; only the first, 10 ms, is kept, and frame 2 is still
    // lost.
    QTest::newRow("a frame read twice counts once")
        << 1 << Events { count(), send(0, 1, 0), send(0, 2, 66), read(0, 1, 10), read(0, 1, 70) }
        << qint64(2) << qint64(1) << qint64(0) << 10.0 << 10.0;
    // The latencies are 200 and 267 - 66 = 201. With two values the median is the lower one, not
    // their mean.
    QTest::newRow("at the goal is in time, over it late")
        << 1 << Events { count(), send(0, 1, 0), send(0, 2, 66), read(0, 1, 200), read(0, 2, 267) }
        << qint64(2) << qint64(0) << qint64(1) << 200.0 << 201.0;
    // Latencies 1 to 100 ms in a shuffled order: the 50th and the 95th.
    Events hundred { count() };
    for (int i = 0; i < 100; ++i)
        hundred << send(0, i, 1000 * i);
    for (int i = 0; i < 100; ++i) {
        // 37 and 100 have no common factor, so each frame from 0 to 99 comes up exactly once. For
        // i = 1 frame 37 is read at 37038 ms, 38 ms after it was sent.
        const int frame = (i * 37) % 100;
        hundred << read(0, frame, 1000 * frame + frame + 1);
    }
    QTest::newRow("median and 95th percentile")
        << 1 << hundred << qint64(100) << qint64(0) << qint64(0) << 50.0 << 95.0;
    // Frames 100 to 104 take 900 ms and 110 to 114 are never read, yet they add nothing to late or
    // lost: only 105 to 109 were sent while counting.
    QTest::newRow("frames before and after counting are not judged")
        << 1
        << (frames(100, 5, 0, 900) + Events { count() } + frames(105, 5, 330, 20)
            + Events { stop() } + frames(110, 5, 660, -1))
        << qint64(5) << qint64(0) << qint64(0) << 20.0 << 20.0;
    // What matters is when a frame was sent. Frame 2 is read after the stop and is late at 400 -
    // 66 = 334 ms; frame 3, sent after the stop, is left out although it is read.
    QTest::newRow("a frame sent while counting counts when read after")
        << 1 << Events { count(),         send(0, 1, 0),  send(0, 2, 66),  stop(),
                         send(0, 3, 132), read(0, 1, 20), read(0, 2, 400), read(0, 3, 140) }
        << qint64(2) << qint64(0) << qint64(1) << 20.0 << 334.0;
    QTest::newRow("numbers that wrap") << 1 << (Events { count() } + frames(65533, 6, 0, 30))
                                       << qint64(6) << qint64(0) << qint64(0) << 30.0 << 30.0;
    QTest::newRow("a number never sent is no frame")
        << 1 << Events { count(), send(0, 1, 0), read(0, 9, 5), read(0, 1, 12) } << qint64(1)
        << qint64(0) << qint64(0) << 12.0 << 12.0;
    // All three streams send number 1. Stream 0 loses it, stream 1 keeps its first reading of 15
    // ms and stream 2 has 40 ms.
    QTest::newRow("streams are kept apart")
        << 3 << Events { count(),        send(0, 1, 0),  send(1, 1, 0), send(2, 1, 0),
                         read(1, 1, 15), read(1, 1, 25), read(2, 1, 40) }
        << qint64(3) << qint64(1) << qint64(0) << 15.0 << 40.0;
    // With one stream only index 0 exists, so neither the send on 1 nor the reads on 1 and -1 may
    // change the figures.
    QTest::newRow("a stream outside the class is no frame")
        << 1 << Events { count(), send(0, 1, 0), send(1, 1, 0), read(1, 1, 5), read(-1, 1, 5) }
        << qint64(1) << qint64(1) << qint64(0) << -1.0 << -1.0;
}

void TestFrameLedger::judgesTheFrames()
{
    QFETCH(int, streams);
    QFETCH(Events, events);
    QFETCH(qint64, sent);
    QFETCH(qint64, lost);
    QFETCH(qint64, late);
    QFETCH(double, medianMs);
    QFETCH(double, p95Ms);

    const FrameLedger::Summary summary = summaryOf(streams, events);
    QCOMPARE(summary.sent, sent);
    QCOMPARE(summary.lost, lost);
    // A counted frame is either read or lost, so the rows need no column for this figure.
    QCOMPARE(summary.received, sent - lost);
    QCOMPARE(summary.late, late);
    QCOMPARE(summary.medianMs, medianMs);
    QCOMPARE(summary.p95Ms, p95Ms);
}

// After 65536 frames a number comes again: its reading is the newest frame's, sent last.
void TestFrameLedger::aWrappedNumberNamesTheLatestFrame()
{
    // These frames use up every number once before counting starts, and none is read. Matching the
    // later reading to the first frame 0 would leave the counted frame lost.
    Events events = frames(0, 65536, 0, -1);
    events << count() << send(0, 0, 66 * 65536) << read(0, 0, 66 * 65536 + 40);
    const FrameLedger::Summary summary = summaryOf(1, events);
    QCOMPARE(summary.sent, qint64(1));
    QCOMPARE(summary.lost, qint64(0));
    QCOMPARE(summary.late, qint64(0));
    QCOMPARE(summary.medianMs, 40.0);
}

void TestFrameLedger::hearsAStreamOnceAFrameIsReadBack()
{
    // Counting is never turned on here: hearing a stream does not depend on it.
    FrameLedger ledger(3, kLateMs);
    ledger.sent(0, 1, 0);
    ledger.sent(1, 1, 0);
    // Number 2 was never sent on stream 0, and nothing was sent on stream 2, so neither reading
    // makes a stream heard.
    ledger.received(0, 2, 1000000);
    ledger.received(2, 1, 1000000);
    QCOMPARE(ledger.streamsHeard(), 0);
    ledger.received(1, 1, 2000000);
    QCOMPARE(ledger.streamsHeard(), 1);
    ledger.received(0, 1, 3000000);
    QCOMPARE(ledger.streamsHeard(), 2);
}

// The ledger needs no window, so the test runs without a display.
QTEST_GUILESS_MAIN(TestFrameLedger)
#include "tst_frameledger.moc"
