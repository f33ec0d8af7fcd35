// The music mixed into what the local member sends: which part of the piece a reader gets on
// the piece's clock, at what volume, added to the voice, and when it gets none.

#include "roomcore/rtcaudiolevel.h"
#include "roomcore/rtcmusicfeed.h"
#include "roomcore/rtcvoicefeed.h"

#include <QTest>

#include <chrono>
#include <vector>

using std::chrono::milliseconds;

namespace {

constexpr int kPieceSamples = 24000;
constexpr int kRead = 320;

// Sample i of the piece is i itself, so that what a reader got tells where it read.
std::vector<qint16> numberedPiece()
{
    std::vector<qint16> piece(kPieceSamples);
    for (int i = 0; i < kPieceSamples; ++i)
        piece[size_t(i)] = qint16(i);
    return piece;
}

qint64 samplesOf(qint64 ms)
{
    return ms * kRtcTestSampleRateHz / 1000;
}

} // namespace

class TstRtcMusicFeed : public QObject
{
    Q_OBJECT
private slots:
    void oneRead_data()
    {
        QTest::addColumn<bool>("plays");
        QTest::addColumn<int>("fromMs");
        QTest::addColumn<int>("readAfterMs");
        QTest::addColumn<int>("volume");
        QTest::addColumn<int>("voice");
        // The first sample read, and what the reader's buffer holds there (-1: the voice
        // alone).
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("expected");
        QTest::newRow("nothing plays") << false << 0 << 0 << 100 << 7 << -1 << 7;
        QTest::newRow("from the start") << true << 0 << 0 << 100 << 0 << 0 << 0;
        QTest::newRow("on the clock") << true << 0 << 100 << 100 << 0 << 1600 << 1600;
        QTest::newRow("from a position") << true << 500 << 0 << 100 << 0 << 8000 << 8000;
        QTest::newRow("position and clock") << true << 500 << 250 << 100 << 0 << 12000 << 12000;
        QTest::newRow("at half volume") << true << 0 << 100 << 50 << 0 << 1600 << 800;
        QTest::newRow("silent at volume 0") << true << 0 << 100 << 0 << 5 << 1600 << 5;
        QTest::newRow("added to the voice") << true << 0 << 100 << 100 << 100 << 1600 << 1700;
        QTest::newRow("saturated") << true << 0 << 1000 << 100 << 32000 << 16000 << 32767;
        QTest::newRow("past what is decoded") << true << 0 << 2000 << 100 << 3 << -1 << 3;
    }
    void oneRead()
    {
        QFETCH(bool, plays);
        QFETCH(int, fromMs);
        QFETCH(int, readAfterMs);
        QFETCH(int, volume);
        QFETCH(int, voice);
        QFETCH(int, first);
        QFETCH(int, expected);
        RtcMusicFeed feed;
        feed.begin();
        const std::vector<qint16> piece = numberedPiece();
        feed.append(piece.data(), int(piece.size()));
        feed.setVolume(volume);
        const RtcMusicFeed::Clock::time_point t0 = RtcMusicFeed::Clock::now();
        if (plays)
            feed.play(fromMs, t0);
        QCOMPARE(feed.isPlaying(), plays);
        RtcMusicFeed::Reader reader;
        std::vector<qint16> out(kRead, qint16(voice));
        feed.mixInto(reader, out.data(), kRead, t0 + milliseconds(readAfterMs));
        QCOMPARE(int(out[0]), expected);
        if (first >= 0 && volume == 100 && voice == 0)
            QCOMPARE(int(out[kRead - 1]), first + kRead - 1);
    }

    // A reader goes on at its own pace while it stays near the clock, and is placed on the
    // clock again when the piece is moved, resumed or started anew, or when it lags.
    void readerFollowsThePiece()
    {
        RtcMusicFeed feed;
        feed.begin();
        const std::vector<qint16> piece = numberedPiece();
        feed.append(piece.data(), int(piece.size()));
        const RtcMusicFeed::Clock::time_point t0 = RtcMusicFeed::Clock::now();
        feed.play(0, t0);
        RtcMusicFeed::Reader reader;
        std::vector<qint16> out(kRead, 0);
        auto readAt = [&](int ms) {
            std::fill(out.begin(), out.end(), qint16(0));
            feed.mixInto(reader, out.data(), kRead, t0 + milliseconds(ms));
            return int(out[0]);
        };
        QCOMPARE(readAt(0), 0);
        // 10 ms late by the clock: still the next samples, no jump.
        QCOMPARE(readAt(30), kRead);
        // Moved to 1 s: read from there.
        feed.play(1000, t0 + milliseconds(40));
        QCOMPARE(readAt(40), int(samplesOf(1000)));
        // Paused: nothing; resumed at 200 ms: from there.
        feed.pause();
        QCOMPARE(readAt(60), 0);
        feed.play(200, t0 + milliseconds(500));
        QCOMPARE(readAt(500), int(samplesOf(200)));
        // A reader held up longer than the drift allows comes back onto the clock.
        const int lateMs
            = 500 + 20 + 1000 * RtcMusicFeed::kMostDriftSamples / kRtcTestSampleRateHz + 100;
        QCOMPARE(readAt(lateMs), int(samplesOf(200 + lateMs - 500)));
        // A new piece: nothing until it plays, then from its start.
        feed.begin();
        feed.append(piece.data(), 1000);
        QCOMPARE(readAt(lateMs + 10), 0);
        feed.play(0, t0 + milliseconds(lateMs + 20));
        QCOMPARE(readAt(lateMs + 20), 0);
        QCOMPARE(int(out[1]), 1);
        // Stopped: nothing, and the samples are gone.
        feed.stop();
        QCOMPARE(feed.decodedSamples(), qint64(0));
        QCOMPARE(readAt(lateMs + 40), 0);
        QCOMPARE(int(out[1]), 0);
    }

    // What a connection reads of the voice feed: the voice with the music on top.
    void voiceFeedCarriesTheMusic()
    {
        auto music = std::make_shared<RtcMusicFeed>();
        RtcVoiceFeed feed;
        feed.setCaptured(true);
        const std::vector<qint16> voice(4000, qint16(100));
        feed.write(voice.data(), int(voice.size()));
        RtcVoiceFeed::Reader reader;
        std::vector<qint16> out(kRead, 0);
        feed.read(reader, out.data(), kRead);
        QCOMPARE(int(out[0]), 100);

        feed.setMusic(music);
        const std::vector<qint16> tone(16000, qint16(1000));
        music->begin();
        music->append(tone.data(), int(tone.size()));
        music->play(0);
        feed.read(reader, out.data(), kRead);
        QCOMPARE(int(out[0]), 1100);
        music->stop();
        feed.read(reader, out.data(), kRead);
        QCOMPARE(int(out[0]), 100);
    }
};

QTEST_GUILESS_MAIN(TstRtcMusicFeed)
#include "tst_rtcmusicfeed.moc"
