// The road of the voices: what the microphone recorded is cut into the plug-ins' blocks in
// order and listened to on the road's own thread; the howling verdict is logged as it turns
// and kept; a busy road keeps at most kMostWaitingBlocks, dropping the oldest; a new
// microphone starts the verdict over.  The members' voices of a playout are placed in stereo
// there as the speaker takes them, or mixed the same on both sides where spatial audio does
// not work; the speaker's feed plays them, or the mono mix without a road.
#include "roomcore/rtcspeakerfeed.h"
#include "roomcore/rtcvoiceplayout.h"
#include "roomcore/rtcvoiceroad.h"
#include "roomcore/rtcvoicestages.h"

#include <QTest>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

Q_DECLARE_METATYPE(std::vector<qint16>)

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

// Stages that put the first member by user id on the left and the others on the right, on
// the thread noted; or, failing, that cannot place voices at all.
class SidedStages : public RtcVoiceStages
{
public:
    struct Notes
    {
        std::mutex mutex;
        Qt::HANDLE thread = nullptr;
        int blocks = 0;
    };

    SidedStages(std::shared_ptr<Notes> notes, bool failing)
        : m_notes(std::move(notes))
        , m_failing(failing)
    { }
    Howling listen(const qint16 *) override { return Howling::NoVerdict; }
    bool spatialise(const std::vector<RtcVoiceBlock> &voices, qint16 *stereo) override
    {
        {
            std::lock_guard<std::mutex> guard(m_notes->mutex);
            m_notes->thread = QThread::currentThreadId();
            ++m_notes->blocks;
        }
        if (m_failing)
            return false;
        QString first;
        for (const RtcVoiceBlock &voice : voices)
            first = first.isEmpty() ? voice.userId : qMin(first, voice.userId);
        std::fill(stereo, stereo + 2 * kBlock, qint16(0));
        for (const RtcVoiceBlock &voice : voices) {
            const int side = voice.userId == first ? 0 : 1;
            for (int i = 0; i < kBlock; ++i)
                stereo[2 * i + side] = qint16(stereo[2 * i + side] + voice.samples[i]);
        }
        return true;
    }

private:
    std::shared_ptr<Notes> m_notes;
    const bool m_failing;
};

// The next frames stereo frames of the road, as a speaker takes them (a few at a time,
// waiting for the road between them).
std::vector<qint16> stereoOf(RtcVoiceRoad &road, int frames, int askedEachTime = 3 * kBlock / 2)
{
    std::vector<qint16> stereo;
    std::vector<qint16> piece(size_t(2 * askedEachTime));
    for (int round = 0; round < 5000 && int(stereo.size()) < 2 * frames; ++round) {
        const int ready = road.takeStereo(piece.data(), askedEachTime);
        stereo.insert(stereo.end(), piece.begin(), piece.begin() + 2 * ready);
        if (ready < askedEachTime)
            QThread::msleep(1);
    }
    stereo.resize(size_t(2 * frames));
    return stereo;
}

std::vector<qint16> side(const std::vector<qint16> &stereo, int channel)
{
    std::vector<qint16> samples;
    for (size_t i = size_t(channel); i < stereo.size(); i += 2)
        samples.push_back(stereo[i]);
    return samples;
}

// Bo's voice: counting down from -1000.
std::vector<qint16> boCounting(int count)
{
    std::vector<qint16> down = numbered(1000, count);
    std::transform(down.begin(), down.end(), down.begin(), [](qint16 v) { return qint16(-v); });
    return down;
}

// An open playout with two members' voices waiting: ada counts up from 1, bo down from
// -1000.
std::shared_ptr<RtcVoicePlayout> twoVoices(int count)
{
    auto playout = std::make_shared<RtcVoicePlayout>();
    playout->setOpen(true);
    const std::vector<qint16> up = numbered(1, count);
    const std::vector<qint16> down = boCounting(count);
    playout->write("bo", down.data(), count);
    playout->write("ada", up.data(), count);
    return playout;
}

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

    // Each member's voice on its side, block after block in order, made on the road's
    // thread; silence once the voices that waited are played.
    void voicesArePlacedInStereoOnTheRoadsThread()
    {
        auto notes = std::make_shared<SidedStages::Notes>();
        auto road = std::make_shared<RtcVoiceRoad>(
            [notes] { return std::make_unique<SidedStages>(notes, false); });
        const int count = 5 * kBlock + 40;
        std::shared_ptr<RtcVoicePlayout> playout = twoVoices(count);
        road->placeVoices(playout);
        const std::vector<qint16> stereo = stereoOf(*road, 6 * kBlock);
        std::vector<qint16> left = numbered(1, count);
        left.resize(size_t(6 * kBlock), 0);
        std::vector<qint16> right = boCounting(count);
        right.resize(size_t(6 * kBlock), 0);
        QCOMPARE(side(stereo, 0), left);
        QCOMPARE(side(stereo, 1), right);
        std::lock_guard<std::mutex> guard(notes->mutex);
        QVERIFY(notes->thread && notes->thread != QThread::currentThreadId());
    }

    // Where spatial audio fails, or there are no plug-ins, both sides hear the mix, as the
    // mono playout mixes it (said once).
    void withoutSpatialAudioBothSidesHearTheMix_data()
    {
        QTest::addColumn<bool>("stages");
        QTest::newRow("spatial audio fails") << true;
        QTest::newRow("no plug-ins") << false;
    }
    void withoutSpatialAudioBothSidesHearTheMix()
    {
        QFETCH(bool, stages);
        auto notes = std::make_shared<SidedStages::Notes>();
        auto road = std::make_shared<RtcVoiceRoad>([notes, stages] {
            return stages ? std::make_unique<SidedStages>(notes, true)
                          : std::unique_ptr<SidedStages>();
        });
        if (!stages)
            QTest::ignoreMessage(QtInfoMsg,
                                 "voice road: no media plug-ins; no howling is listened for");
        QTest::ignoreMessage(QtInfoMsg,
                             "voice road: no spatial audio; the members' voices play mixed");
        auto playout = std::make_shared<RtcVoicePlayout>();
        playout->setOpen(true);
        const std::vector<qint16> ada = numbered(1, 3 * kBlock);
        const std::vector<qint16> bo(size_t(2 * kBlock), 30000);
        playout->write("ada", ada.data(), 3 * kBlock);
        playout->write("bo", bo.data(), 2 * kBlock);
        auto mixed = std::make_shared<RtcVoicePlayout>();
        mixed->setOpen(true);
        mixed->write("ada", ada.data(), 3 * kBlock);
        mixed->write("bo", bo.data(), 2 * kBlock);
        std::vector<qint16> mix(size_t(4 * kBlock));
        mixed->mix(mix.data(), 4 * kBlock);
        road->placeVoices(playout);
        const std::vector<qint16> stereo = stereoOf(*road, 4 * kBlock);
        QCOMPARE(side(stereo, 0), mix);
        QCOMPARE(side(stereo, 1), mix);
        std::lock_guard<std::mutex> guard(notes->mutex);
        QCOMPARE(notes->blocks > 0, stages);
    }

    // Nothing is made ahead of what the speaker asks for: stereo waits for its first ask,
    // then at most twice what it asked for is ready; a speaker that stops takes the road's
    // stereo with it, and one of another playout leaves it.
    void stereoFollowsTheSpeaker()
    {
        auto notes = std::make_shared<SidedStages::Notes>();
        auto road = std::make_shared<RtcVoiceRoad>(
            [notes] { return std::make_unique<SidedStages>(notes, false); });
        std::shared_ptr<RtcVoicePlayout> playout = twoVoices(RtcVoicePlayout::kQueueSamples);
        road->placeVoices(playout);
        QThread::msleep(20);
        QCOMPARE(road->placedBlocks(), quint64(0));
        std::vector<qint16> stereo(size_t(2 * kBlock), 7);
        QCOMPARE(road->takeStereo(stereo.data(), kBlock), 0);
        QCOMPARE(stereo, std::vector<qint16>(size_t(2 * kBlock), 0));
        QTRY_COMPARE(road->placedBlocks(), quint64(2));
        QThread::msleep(20);
        QCOMPARE(road->placedBlocks(), quint64(2));
        QCOMPARE(road->takeStereo(stereo.data(), kBlock), kBlock);
        QCOMPARE(stereo[0], qint16(1));

        road->stopPlacing(std::make_shared<RtcVoicePlayout>());
        QCOMPARE(road->takeStereo(stereo.data(), kBlock), kBlock);
        road->stopPlacing(playout);
        QCOMPARE(road->takeStereo(stereo.data(), kBlock), 0);
        QCOMPARE(stereo, std::vector<qint16>(size_t(2 * kBlock), 0));
    }

    // The speaker's feed: without a road the mono mix in every channel, as before; with one
    // the road's stereo, left and right on their channels, their mean on a mono speaker.
    void theSpeakerPlaysMixOrStereo_data()
    {
        QTest::addColumn<bool>("placed");
        QTest::addColumn<int>("channels");
        QTest::addColumn<std::vector<qint16>>("firstFrame");
        QTest::newRow("mixed, mono") << false << 1 << std::vector<qint16> { -999 };
        QTest::newRow("mixed, stereo") << false << 2 << std::vector<qint16> { -999, -999 };
        QTest::newRow("placed, stereo") << true << 2 << std::vector<qint16> { 1, -1000 };
        QTest::newRow("placed, mono") << true << 1 << std::vector<qint16> { -499 };
        QTest::newRow("placed, four channels")
            << true << 4 << std::vector<qint16> { 1, -1000, -499, -499 };
    }
    void theSpeakerPlaysMixOrStereo()
    {
        QFETCH(bool, placed);
        QFETCH(int, channels);
        QFETCH(std::vector<qint16>, firstFrame);
        auto notes = std::make_shared<SidedStages::Notes>();
        auto road = std::make_shared<RtcVoiceRoad>(
            [notes] { return std::make_unique<SidedStages>(notes, false); });
        std::shared_ptr<RtcVoicePlayout> playout = twoVoices(RtcVoicePlayout::kQueueSamples);
        if (placed)
            road->placeVoices(playout);
        RtcSpeakerFeed feed(playout, placed ? road : nullptr, channels);
        const qint64 bytes = qint64(kBlock) * 2 * channels;
        QByteArray played = feed.read(bytes);
        if (placed) {
            QCOMPARE(played, QByteArray(int(bytes), '\0')); // the road starts with the ask
            QTRY_VERIFY(road->placedBlocks() >= 1);
            played = feed.read(bytes);
        }
        QCOMPARE(played.size(), int(bytes));
        const auto *samples = reinterpret_cast<const qint16 *>(played.constData());
        QCOMPARE(std::vector<qint16>(samples, samples + channels), firstFrame);
    }
};

QTEST_GUILESS_MAIN(TstRtcVoiceRoad)
#include "tst_rtcvoiceroad.moc"
