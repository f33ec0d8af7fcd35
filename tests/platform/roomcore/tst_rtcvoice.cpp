// The local voice as the connections read it, and the members' voices mixed for the
// speaker.
#include "roomcore/rtcaudiolevel.h"
#include "roomcore/rtcvoicefeed.h"
#include "roomcore/rtcvoiceplayout.h"
#include "roomcore/rtcrecordingsound.h"

#include <QTest>

#include <numeric>
#include <vector>

namespace {

// Follows voice samples both ways: the microphone's through RtcVoiceFeed, where every reader keeps
// its own cursor, and the members' through RtcVoicePlayout, which queues them by member and gives
// them out mixed or apart. RtcRecordingSound is then checked drawing on both. A feed must be set
// captured and a playout opened before what is written to it is kept, so the tests do that first
// or check the silence without it. Samples numbered in a rising row show exactly which ones came
// out; past 32767 they wrap, so one started at 40000 begins with -25536.
std::vector<qint16> ramp(qint64 first, int count)
{
    std::vector<qint16> samples(static_cast<size_t>(count));
    std::iota(samples.begin(), samples.end(), qint16(first));
    return samples;
}

std::vector<qint16> readFrom(const RtcVoiceFeed &feed, qint64 &cursor, int count)
{
    // Filled with -1, so that silence has to be written by the feed: samples left untouched would
    // not pass for zeros.
    std::vector<qint16> out(size_t(count), qint16(-1));
    // The cursor is the caller's and is moved by the read, so calls in a row with the same
    // variable continue the voice.
    feed.read(cursor, out.data(), count);
    return out;
}

std::vector<qint16> mixOf(RtcVoicePlayout &playout, int count)
{
    // Filled with -1 as in readFrom: the mix must overwrite the buffer, not add to it, and must
    // write zeros where no voice waits.
    std::vector<qint16> out(size_t(count), qint16(-1));
    playout.mix(out.data(), count);
    return out;
}

} // namespace

class TestRtcVoice : public QObject
{
    Q_OBJECT
private slots:
    void withoutMicrophoneTheSyntheticVoice();
    void readersFollowTheMicrophone_data();
    void readersFollowTheMicrophone();
    void twoConnectionsEachHearEverything();
    void anotherMicrophoneStartsAfresh();
    void playoutMixesHeardMembers();
    void aChannelLeftTakesItsSubscriptions();
    void playoutStaysBounded_data();
    void playoutStaysBounded();
    void playoutGivesEachMembersBlock();
    void recordingHearsTheClassWithoutASpeaker();
};

void TestRtcVoice::withoutMicrophoneTheSyntheticVoice()
{
    RtcVoiceFeed feed;
    const std::vector<qint16> microphone = ramp(100, 320);
    feed.write(microphone.data(), int(microphone.size())); // nobody records: not kept
    qint64 cursor = RtcVoiceFeed::kNewReader;
    readFrom(feed, cursor, 320);
    // The second block shows that the synthetic voice runs on with the cursor instead of starting
    // over in each read.
    const std::vector<qint16> second = readFrom(feed, cursor, 320);
    for (int i = 0; i < 320; ++i)
        QCOMPARE(second[size_t(i)], rtcSyntheticVoiceSample(320 + i));
    // A new reader starts at 0 here, and two blocks of 320 bring it to 640.
    QCOMPARE(cursor, qint64(640));
}

void TestRtcVoice::readersFollowTheMicrophone_data()
{
    QTest::addColumn<int>("written");
    QTest::addColumn<qint64>("cursor");
    QTest::addColumn<qint64>("firstHeard"); // -1: silence
    QTest::addColumn<qint64>("cursorAfter");
    constexpr int lead = RtcVoiceFeed::kLeadSamples;
    constexpr int mostLag = RtcVoiceFeed::kMostLagSamples;
    // Needs kLeadSamples to be at least one block of 320, or the first read would find too little
    // and give silence.
    QTest::newRow("a new reader starts a little behind the newest")
        << 5000 << RtcVoiceFeed::kNewReader << qint64(5000 - lead) << qint64(5000 - lead + 320);
    // The cursor leaves kNewReader for 0, the start of the 100 samples there are, so they are not
    // skipped by the wait.
    QTest::newRow("a new reader waits for a whole block")
        << 100 << RtcVoiceFeed::kNewReader << qint64(-1) << qint64(0);
    // 2000 samples behind is within the allowed lag, so it gets samples 3000 to 3319 without a
    // jump.
    QTest::newRow("a reader behind reads on")
        << 5000 << qint64(3000) << qint64(3000) << qint64(3320);
    // This row and the next hold the bound from both sides: a lag of exactly kMostLagSamples reads
    // on, one sample more jumps to kLeadSamples behind the newest.
    QTest::newRow("a reader as far behind as it may be reads on")
        << 10000 << qint64(10000 - mostLag) << qint64(10000 - mostLag)
        << qint64(10000 - mostLag + 320);
    QTest::newRow("a reader further behind starts again")
        << 10000 << qint64(10000 - mostLag - 1) << qint64(10000 - lead)
        << qint64(10000 - lead + 320);
    // Of the samples written the feed keeps the last kHistorySamples, so the oldest left is number
    // 5000 and sample 1000 has been overwritten.
    QTest::newRow("a reader that fell out of the history starts again")
        << RtcVoiceFeed::kHistorySamples + 5000 << qint64(1000)
        << qint64(RtcVoiceFeed::kHistorySamples + 5000 - lead)
        << qint64(RtcVoiceFeed::kHistorySamples + 5000 - lead + 320);
    // 100 samples are there, less than a block. The read gives silence and leaves the cursor, so
    // those 100 open the next full block instead of being cut up.
    QTest::newRow("a reader short of a whole block waits")
        << 5000 << qint64(4900) << qint64(-1) << qint64(4900);
    QTest::newRow("a reader that caught up waits")
        << 5000 << qint64(5000) << qint64(-1) << qint64(5000);
    // The cursor is pulled back to 5000. Left at 900000, the reader would stay silent until the
    // microphone had come that far.
    QTest::newRow("a reader ahead of the microphone waits at its newest")
        << 5000 << qint64(900000) << qint64(-1) << qint64(5000);
}

void TestRtcVoice::readersFollowTheMicrophone()
{
    QFETCH(int, written);
    QFETCH(qint64, cursor);
    QFETCH(qint64, firstHeard);
    QFETCH(qint64, cursorAfter);
    RtcVoiceFeed feed;
    // Must come before the writes: without it they would be dropped and the synthetic voice read
    // instead.
    feed.setCaptured(true);
    // Sample i of the microphone says i (mod 2^16), in 20 ms blocks.
    for (int first = 0; first < written; first += 320) {
        // The last block may be short: 5000 samples are 15 blocks of 320 and one of 200.
        const std::vector<qint16> block = ramp(first, qMin(320, written - first));
        feed.write(block.data(), int(block.size()));
    }
    const std::vector<qint16> heard = readFrom(feed, cursor, 320);
    QCOMPARE(cursor, cursorAfter);
    const std::vector<qint16> expected
        = firstHeard < 0 ? std::vector<qint16>(320, 0) : ramp(firstHeard, 320);
    QCOMPARE(heard, expected);
}

void TestRtcVoice::twoConnectionsEachHearEverything()
{
    RtcVoiceFeed feed;
    feed.setCaptured(true);
    // Two cursors on one feed. The feed is shared, but the place reached belongs to the reader.
    qint64 first = RtcVoiceFeed::kNewReader;
    qint64 second = RtcVoiceFeed::kNewReader;
    std::vector<qint16> heardFirst;
    std::vector<qint16> heardSecond;
    for (int block = 0; block < 10; ++block) {
        // Starts at 2000, so that no sample is zero and a block of silence among them would show.
        const std::vector<qint16> samples = ramp(2000 + block * 320, 320);
        feed.write(samples.data(), 320);
        // One connection reading does not take the voice from the other.
        const std::vector<qint16> a = readFrom(feed, first, 320);
        heardFirst.insert(heardFirst.end(), a.begin(), a.end());
        const std::vector<qint16> b = readFrom(feed, second, 320);
        heardSecond.insert(heardSecond.end(), b.begin(), b.end());
    }
    // Ten blocks of 320 without a gap, a repeat or silence at the start: both readers began at the
    // first sample although they were new.
    QCOMPARE(heardFirst, ramp(2000, 3200));
    QCOMPARE(heardSecond, heardFirst);
}

void TestRtcVoice::anotherMicrophoneStartsAfresh()
{
    RtcVoiceFeed feed;
    feed.setCaptured(true);
    const std::vector<qint16> old = ramp(1, 4000);
    feed.write(old.data(), 4000);
    feed.setCaptured(false);
    // Switching capture off and on drops the 4000 samples. The cursor of 3000 below was good for
    // them and would still find a whole block if they were kept.
    feed.setCaptured(true);
    // What the last microphone heard is not heard again.
    qint64 cursor = 3000;
    const std::vector<qint16> heard = readFrom(feed, cursor, 320);
    // Silence and not the synthetic voice, since a microphone is captured even though it has not
    // written yet.
    QCOMPARE(heard, std::vector<qint16>(320, 0));
}

void TestRtcVoice::playoutMixesHeardMembers()
{
    RtcVoicePlayout playout;
    const std::vector<qint16> loud(4, 30000);
    const std::vector<qint16> quiet(4, -1000);
    playout.write("ada", loud.data(), 4); // closed: nothing is kept
    QCOMPARE(mixOf(playout, 4), std::vector<qint16>(4, 0));

    playout.setOpen(true);
    playout.write("ada", loud.data(), 4);
    // Two samples against four of ada, so the second half of the mix has to go on without bo.
    playout.write("bo", quiet.data(), 2);
    playout.write("cy", loud.data(), 4);
    playout.setHeard("cy", false); // what waits of cy goes too
    playout.write("cy", loud.data(), 4);
    // 30000 - 1000 gives 29000 while bo lasts, then ada is alone with 30000. Nothing of cy is in
    // it, neither from before setHeard nor from after.
    QCOMPARE(mixOf(playout, 4), (std::vector<qint16> { 29000, 29000, 30000, 30000 }));
    QCOMPARE(mixOf(playout, 2), std::vector<qint16>(2, 0)); // taken is gone

    // Two loud voices clip instead of wrapping round, either way.
    playout.setHeard("cy", true);
    const std::vector<qint16> negative(2, -30000);
    playout.write("ada", loud.data(), 2);
    playout.write("cy", loud.data(), 2);
    // 30000 + 30000 is 60000, which would wrap to -5536 in 16 bits; it is held at 32767.
    QCOMPARE(mixOf(playout, 2), std::vector<qint16>(2, 32767));
    playout.write("bo", negative.data(), 2);
    // A member never named before is heard at once: setHeard is needed to shut a voice out, not to
    // let it in.
    playout.write("dee", negative.data(), 2);
    QCOMPARE(mixOf(playout, 2), std::vector<qint16>(2, -32768));

    // A member who left is not heard any more, nor one waiting when the speaker closed.
    playout.write("ada", loud.data(), 2);
    playout.removeMember("ada");
    playout.write("bo", loud.data(), 2);
    playout.setOpen(false);
    // Closing drops the samples of bo that were waiting, and opening again does not bring them
    // back.
    playout.setOpen(true);
    QCOMPARE(mixOf(playout, 2), std::vector<qint16>(2, 0));
}

void TestRtcVoice::aChannelLeftTakesItsSubscriptions()
{
    RtcVoicePlayout playout;
    playout.setOpen(true);
    const std::vector<qint16> loud(2, 30000);
    playout.setHeard("cy", false);
    playout.write("ada", loud.data(), 2);
    // Drops the waiting samples and the setHeard choices, but the playout stays open: what cy
    // writes next is kept without another setOpen.
    playout.forgetMembers();
    // Nothing of the last class waits, and cy is heard in the next one.
    QCOMPARE(mixOf(playout, 2), std::vector<qint16>(2, 0));
    playout.write("cy", loud.data(), 2);
    QCOMPARE(mixOf(playout, 2), std::vector<qint16>(2, 30000));
}

void TestRtcVoice::playoutStaysBounded_data()
{
    QTest::addColumn<int>("written");
    QTest::newRow("ten seconds nobody took") << 10 * kRtcTestSampleRateHz;
    // The smallest overrun: exactly the first block has to go, so the queue must drop its oldest
    // samples and not refuse the newest.
    QTest::newRow("one block more than the queue") << RtcVoicePlayout::kQueueSamples + 320;
}

void TestRtcVoice::playoutStaysBounded()
{
    QFETCH(int, written);
    RtcVoicePlayout playout;
    playout.setOpen(true);
    // Writes whole blocks, so the row's count must be a multiple of 320. Otherwise more would be
    // written than counted and the expected samples below would be off.
    for (int first = 0; first < written; first += 320) {
        const std::vector<qint16> block = ramp(first, 320);
        playout.write("ada", block.data(), 320);
    }
    // A speaker that fell behind hears the newest kQueueSamples, then silence.
    const std::vector<qint16> heard = mixOf(playout, RtcVoicePlayout::kQueueSamples + 100);
    const std::vector<qint16> newest
        = ramp(written - RtcVoicePlayout::kQueueSamples, RtcVoicePlayout::kQueueSamples);
    // Compares as many samples as the queue holds; the 100 asked for beyond that are checked for
    // silence in the next line.
    QVERIFY(std::equal(newest.begin(), newest.end(), heard.begin()));
    QCOMPARE(std::vector<qint16>(heard.end() - 100, heard.end()), std::vector<qint16>(100, 0));
}

// The voice road takes each member's samples apart: the next ones of every member heard,
// silence after what waits (a member who pauses is still there), nothing of the unheard.
void TestRtcVoice::playoutGivesEachMembersBlock()
{
    RtcVoicePlayout playout;
    const std::vector<qint16> voice = ramp(1, 6);
    playout.write("ada", voice.data(), 6); // closed: nothing is kept
    // While closed there are no entries at all, not entries of silence.
    QVERIFY(playout.take(4).empty());

    playout.setOpen(true);
    playout.write("ada", voice.data(), 6);
    playout.write("bo", voice.data(), 2);
    playout.setHeard("cy", false);
    playout.write("cy", voice.data(), 6);
    QMap<QString, std::vector<qint16>> taken;
    // Collected by user id, so the test does not depend on the order in which take gives the
    // members.
    for (RtcVoicePlayout::MemberSamples &member : playout.take(4))
        taken.insert(member.userId, std::move(member.samples));
    // The unheard cy has no entry, not even a silent one.
    QCOMPARE(taken.keys(), (QStringList { "ada", "bo" }));
    QCOMPARE(taken.value("ada"), (std::vector<qint16> { 1, 2, 3, 4 }));
    QCOMPARE(taken.value("bo"), (std::vector<qint16> { 1, 2, 0, 0 }));

    taken.clear();
    for (RtcVoicePlayout::MemberSamples &member : playout.take(4))
        taken.insert(member.userId, std::move(member.samples));
    // The second take goes on where the first ended: samples 5 and 6 of ada were left and zeros
    // fill the block.
    QCOMPARE(taken.value("ada"), (std::vector<qint16> { 5, 6, 0, 0 }));
    QCOMPARE(taken.value("bo"), std::vector<qint16>(4, 0));
    // What was taken is not in the mix any more.
    QCOMPARE(mixOf(playout, 2), std::vector<qint16>(2, 0));

    playout.removeMember("bo");
    // Just ada is left. Her queue is empty by now, but a member stays until removed, while bo is
    // gone.
    QCOMPARE(playout.take(4).size(), size_t(1));
}

// The recording's sound: the members' voices reach it while no speaker plays them (the
// engine's playout closed), those not heard do not, and the own voice is mixed in unless
// muted.
void TestRtcVoice::recordingHearsTheClassWithoutASpeaker()
{
    // Shared, because the recording reads from the feed that the test goes on writing to.
    auto voice = std::make_shared<RtcVoiceFeed>();
    RtcVoicePlayout playout; // closed: no speaker
    RtcRecordingSound sound(voice);
    // Set before the writes, since the closed playout keeps nothing that could be copied later.
    playout.setCopy(sound.voices());
    playout.setHeard("cy", false);
    const std::vector<qint16> ada(4, 1000);
    const std::vector<qint16> cy(4, 7000);
    playout.write("ada", ada.data(), 4);
    playout.write("cy", cy.data(), 4);
    // The playout itself stays silent, so what the recording hears below came through the copy.
    QCOMPARE(mixOf(playout, 4), std::vector<qint16>(4, 0));

    voice->setCaptured(true);
    // A new reader starts kLeadSamples behind the newest, so with four samples more than that its
    // four are surely there.
    const std::vector<qint16> own(RtcVoiceFeed::kLeadSamples + 4, 200);
    voice->write(own.data(), int(own.size()));
    std::vector<qint16> heard(4, 0);
    sound.read(heard.data(), 4);
    // 1000 of ada and 200 of the own voice. With cy it would be 8200.
    QCOMPARE(heard, std::vector<qint16>(4, 1200));

    sound.setMuted(true);
    playout.write("ada", ada.data(), 4);
    // The own voice goes on arriving while muted, so the 1000 below is due to the muting and not
    // to a lack of samples.
    voice->write(own.data(), 4);
    sound.read(heard.data(), 4);
    QCOMPARE(heard, std::vector<qint16>(4, 1000));
}

// The application object made here has no GUI part, so the test runs without a display.
QTEST_GUILESS_MAIN(TestRtcVoice)
#include "tst_rtcvoice.moc"
