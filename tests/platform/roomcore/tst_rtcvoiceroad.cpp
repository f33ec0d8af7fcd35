// The road of the microphone's voice: what the microphone recorded is cut into the plug-ins'
// blocks in order and listened to on the road's own thread; the howling verdict is logged as
// it turns and kept; a busy road keeps at most kMostWaitingBlocks, dropping the oldest; a new
// microphone starts the verdict over.
#include "roomcore/rtcvoiceroad.h"
#include "roomcore/rtcvoicestages.h"

#include <QTest>
#include <QThread>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

// Stages that note the first sample of every block and the thread, and answer the verdicts
// given for the blocks of those numbers (counted from 1 for each stages made).
class NotedStages : public RtcVoiceStages
{
public:
    struct Notes
    {
        std::mutex mutex;
        std::vector<int> firstSamples;
        Qt::HANDLE thread = nullptr;
        QMap<int, Howling> verdicts;
        int made = 0;
        bool held = false;
        std::condition_variable release;
    };

    explicit NotedStages(std::shared_ptr<Notes> notes)
        : m_notes(std::move(notes))
    {
        std::lock_guard<std::mutex> guard(m_notes->mutex);
        ++m_notes->made;
    }
    Howling listen(const qint16 *block) override
    {
        std::unique_lock<std::mutex> lock(m_notes->mutex);
        m_notes->firstSamples.push_back(block[0]);
        m_notes->thread = QThread::currentThreadId();
        m_notes->release.wait(lock, [this] { return !m_notes->held; });
        return m_notes->verdicts.value(++m_blocks, Howling::NoVerdict);
    }
    bool spatialise(const std::vector<RtcVoiceBlock> &, qint16 *) override { return false; }

private:
    std::shared_ptr<Notes> m_notes;
    int m_blocks = 0;
};

// count samples numbered from first on.
std::vector<qint16> numbered(int first, int count)
{
    std::vector<qint16> samples(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        samples[size_t(i)] = qint16(first + i);
    return samples;
}

void hear(RtcVoiceRoad &road, int first, int count)
{
    const std::vector<qint16> samples = numbered(first, count);
    road.hearMicrophone(samples.data(), count);
}

std::vector<int> firstSamples(NotedStages::Notes &notes)
{
    std::lock_guard<std::mutex> guard(notes.mutex);
    return notes.firstSamples;
}

void setHeld(NotedStages::Notes &notes, bool held)
{
    {
        std::lock_guard<std::mutex> guard(notes.mutex);
        notes.held = held;
    }
    notes.release.notify_all();
}

constexpr int kBlock = RtcVoiceStages::kBlockSamples;

} // namespace

class TstRtcVoiceRoad : public QObject
{
    Q_OBJECT
private slots:
    // Samples come in pieces of any size; the blocks are whole and in order, the rest waits
    // for the next piece.
    void blocksAreCutInOrderOnTheRoadsThread()
    {
        auto notes = std::make_shared<NotedStages::Notes>();
        RtcVoiceRoad road([notes] { return std::make_unique<NotedStages>(notes); });
        for (int first = 0; first < 500; first += 100)
            hear(road, first, 100);
        QTRY_COMPARE(road.processedBlocks(), quint64(3));
        QCOMPARE(firstSamples(*notes), (std::vector<int> { 0, kBlock, 2 * kBlock }));
        std::lock_guard<std::mutex> guard(notes->mutex);
        QVERIFY(notes->thread != QThread::currentThreadId());
    }

    void theVerdictIsLoggedAsItTurns()
    {
        auto notes = std::make_shared<NotedStages::Notes>();
        notes->verdicts = { { 2, RtcVoiceStages::Howling::Quiet },
                            { 3, RtcVoiceStages::Howling::Heard },
                            { 4, RtcVoiceStages::Howling::Heard },
                            { 6, RtcVoiceStages::Howling::Quiet } };
        RtcVoiceRoad road([notes] { return std::make_unique<NotedStages>(notes); });
        QTest::ignoreMessage(QtInfoMsg, "voice: howling heard");
        QTest::ignoreMessage(QtInfoMsg, "voice: howling stopped");
        hear(road, 0, 4 * kBlock);
        QTRY_VERIFY(road.isHowling());
        QTRY_COMPARE(road.processedBlocks(), quint64(4));
        hear(road, 0, kBlock); // no verdict: the last one holds
        QTRY_COMPARE(road.processedBlocks(), quint64(5));
        QVERIFY(road.isHowling());
        hear(road, 0, kBlock);
        QTRY_VERIFY(!road.isHowling());
    }

    // A new microphone: the verdict of the last one ends, and its first block goes to a
    // detector made anew (whose first verdict, here, is howling again).
    void aNewMicrophoneStartsOver()
    {
        auto notes = std::make_shared<NotedStages::Notes>();
        notes->verdicts = { { 1, RtcVoiceStages::Howling::Heard } };
        RtcVoiceRoad road([notes] { return std::make_unique<NotedStages>(notes); });
        QTest::ignoreMessage(QtInfoMsg, "voice: howling heard");
        hear(road, 0, kBlock + 10);
        QTRY_VERIFY(road.isHowling());
        QTest::ignoreMessage(QtInfoMsg, "voice: howling stopped");
        QTest::ignoreMessage(QtInfoMsg, "voice: howling heard");
        road.restartMicrophone();
        hear(road, 1000, kBlock - 10); // the ten left over are gone: not a whole block yet
        QCOMPARE(road.processedBlocks(), quint64(1));
        hear(road, 2000, 10);
        QTRY_COMPARE(road.processedBlocks(), quint64(2));
        QVERIFY(road.isHowling());
        QCOMPARE(firstSamples(*notes), (std::vector<int> { 0, 1000 }));
        std::lock_guard<std::mutex> guard(notes->mutex);
        QCOMPARE(notes->made, 2);
    }

    // A busy road keeps the newest blocks up to its bound; the older ones are counted.
    void aBusyRoadDropsTheOldestBlocks()
    {
        auto notes = std::make_shared<NotedStages::Notes>();
        notes->held = true;
        RtcVoiceRoad road([notes] { return std::make_unique<NotedStages>(notes); });
        hear(road, 0, kBlock);
        QTRY_COMPARE(firstSamples(*notes).size(), size_t(1));
        const int more = RtcVoiceRoad::kMostWaitingBlocks + 5;
        for (int i = 1; i <= more; ++i)
            hear(road, i * 100, kBlock);
        QCOMPARE(road.droppedBlocks(), quint64(5));
        setHeld(*notes, false);
        QTRY_COMPARE(road.processedBlocks(), quint64(1 + RtcVoiceRoad::kMostWaitingBlocks));
        const std::vector<int> firsts = firstSamples(*notes);
        QCOMPARE(firsts[1], 6 * 100);
        QCOMPARE(firsts.back(), more * 100);
    }

    void withoutStagesNoVerdictComes()
    {
        RtcVoiceRoad road([] { return std::unique_ptr<RtcVoiceStages>(); });
        QTest::ignoreMessage(QtInfoMsg,
                             "voice road: no media plug-ins; no howling is listened for");
        hear(road, 0, 3 * kBlock);
        QTRY_COMPARE(road.processedBlocks(), quint64(3));
        QVERIFY(!road.isHowling());
        road.shutDown();
        hear(road, 0, kBlock);
        QCOMPARE(road.processedBlocks(), quint64(3));
    }
};

QTEST_GUILESS_MAIN(TstRtcVoiceRoad)
#include "tst_rtcvoiceroad.moc"
