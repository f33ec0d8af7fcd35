// The engine's audio mixing: the length read from a WAV header (and refused headers), a
// position that advances on the clock, pause, seek, loops, the end, and the error of a
// file that cannot be played, alone and through the engine's listener; what of the file goes
// into the class.

#include "audio/testwav.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/rtcaudiofile.h"
#include "roomcore/rtcaudiomixer.h"
#include "roomcore/rtcaudiolevel.h"
#include "roomcore/rtcmusicfeed.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtceventlistener.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <vector>

Q_DECLARE_METATYPE(RtcAudioFile::Result)

class TstRtcAudioMixer : public QObject
{
    Q_OBJECT
private slots:
    void init() { QVERIFY(m_dir.isValid()); }

    void readsDuration_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<RtcAudioFile::Result>("result");
        QTest::addColumn<qint64>("durationMs");
        using R = RtcAudioFile::Result;
        const QByteArray wav = TestWav::pcmWav(2500);
        QTest::newRow("pcm 8 kHz") << "a.wav" << wav << R::Ok << qint64(2500);
        QTest::newRow("pcm 44.1 kHz")
            << "b.wav" << TestWav::pcmWav(1000, 44100) << R::Ok << qint64(1000);
        QTest::newRow("chunk before data")
            << "c.wav" << TestWav::pcmWav(700, 8000, true) << R::Ok << qint64(700);
        // A writer that stopped early: the header claims 2.5 s, the bytes hold about 1 s.
        QTest::newRow("cut short") << "d.wav" << wav.left(44 + 16000) << R::Ok << qint64(1000);
        QByteArray badRate = wav;
        badRate[28] = 0x7f; // byte rate no longer sample rate x block size
        QTest::newRow("inconsistent fmt") << "e.wav" << badRate << R::BadFormat << qint64(0);
        QTest::newRow("no data chunk") << "f.wav" << wav.left(36) << R::BadFormat << qint64(0);
        QTest::newRow("text named wav")
            << "g.wav" << QByteArray("not a sound") << R::BadFormat << qint64(0);
        QTest::newRow("empty wav") << "h.wav" << QByteArray() << R::BadFormat << qint64(0);
        QTest::newRow("other kind")
            << "i.m4a" << QByteArray("....ftypM4A ") << R::UnknownLength << qint64(0);
        // 100 frames of 417 bytes at 128 kbit/s.
        QTest::newRow("mp3 constant rate")
            << "j.mp3" << TestWav::mp3Frames(100) << R::Ok << qint64(100 * 417 * 8 / 128);
        // The Xing header counts 1000 frames of 1152 samples at 44.1 kHz.
        QTest::newRow("mp3 frame count") << "k.mp3" << TestWav::mp3Frames(3, 1000) << R::Ok
                                         << qint64(1000LL * 1152 * 1000 / 44100);
        QTest::newRow("mp3 without frames")
            << "l.mp3" << QByteArray("ID3 but nothing else") << R::BadFormat << qint64(0);

        QByteArray shortFmt = wav;
        shortFmt[16] = 14; // "fmt " size
        QTest::newRow("fmt under 16 bytes") << "m.wav" << shortFmt << R::BadFormat << qint64(0);
        QByteArray hugeFmt = wav;
        qToLittleEndian<quint32>(0x7ffff000, hugeFmt.data() + 16);
        QTest::newRow("fmt past the end") << "n.wav" << hugeFmt << R::BadFormat << qint64(0);
        QTest::newRow("fmt cut") << "o.wav" << wav.left(30) << R::BadFormat << qint64(0);

        // MPEG-1 layer III, 128 kbit/s, 44.1 kHz, stereo: 32 bytes of side information.
        const QByteArray v1("\xFF\xFB\x90\x00", 4);
        QTest::newRow("xing cut at the end") // falls back on the bit rate of the bytes there
            << "p.mp3" << mp3Frame(v1, 32, QByteArray("Xing\0\0\0\1\0\0", 10)) << R::Ok
            << qint64((4 + 32 + 10) * 8 / 128);
        QTest::newRow("vbri frame count")
            << "q.mp3" << mp3Frame(v1, 32, vbri(500)) + QByteArray(2000, '\0') << R::Ok
            << qint64(500LL * 1152 * 1000 / 44100);
        QTest::newRow("vbri cut at the end") << "r.mp3" << mp3Frame(v1, 32, vbri(500).left(16))
                                             << R::Ok << qint64((4 + 32 + 16) * 8 / 128);
        QByteArray farId3 = TestWav::mp3Frames(10);
        farId3.replace(6, 4, QByteArray("\x7F\x7F\x7F\x7F", 4)); // about 256 MB of tag
        QTest::newRow("id3 past the end") << "s.mp3" << farId3 << R::BadFormat << qint64(0);
        // MPEG-2 and 2.5 layer III, stereo: 17 bytes of side information, 576 samples a
        // frame, at half and a quarter of the MPEG-1 rates.
        const QByteArray xing1000("Xing\0\0\0\1\0\0\x03\xE8", 12);
        QTest::newRow("mpeg-2 frame count")
            << "t.mp3" << mp3Frame(QByteArray("\xFF\xF3\x80\x00", 4), 17, xing1000) << R::Ok
            << qint64(1000LL * 576 * 1000 / 22050);
        QTest::newRow("mpeg-2.5 frame count")
            << "u.mp3" << mp3Frame(QByteArray("\xFF\xE3\x80\x00", 4), 17, xing1000) << R::Ok
            << qint64(1000LL * 576 * 1000 / 11025);
        // 64 kbit/s from the MPEG-2 table (it would be 96 in the MPEG-1 one).
        QTest::newRow("mpeg-2 constant rate")
            << "v.mp3"
            << mp3Frame(QByteArray("\xFF\xF3\x80\x00", 4), 17, QByteArray())
                + QByteArray(8000 - 4 - 17, '\0')
            << R::Ok << qint64(1000);
    }

    void readsDuration()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(RtcAudioFile::Result, result);
        QFETCH(qint64, durationMs);
        const QString path = m_dir.filePath(name);
        QVERIFY(TestWav::write(path, bytes));
        qint64 read = -1;
        QCOMPARE(RtcAudioFile::readDurationMs(path, read), result);
        QCOMPARE(read, durationMs);
    }

    void missingFileCannotOpen()
    {
        qint64 read = -1;
        QCOMPARE(RtcAudioFile::readDurationMs(m_dir.filePath("none.wav"), read),
                 RtcAudioFile::Result::CannotOpen);
        QCOMPARE(read, qint64(0));
        QCOMPARE(RtcAudioFile::readDurationMs(QString(), read), RtcAudioFile::Result::CannotOpen);
    }

    void positionAdvancesAndPauses()
    {
        RtcAudioMixer mixer;
        QSignalSpy states(&mixer, &RtcAudioMixer::stateChanged);
        QSignalSpy reports(&mixer, &RtcAudioMixer::positionReported);
        // Long enough that it cannot end on a slow machine before the pause below.
        QVERIFY(mixer.start(wav(60000), 1, 40, QString()));
        QCOMPARE(mixer.state(), RtcAudioMixer::Playing);
        QCOMPARE(mixer.durationMs(), qint64(60000));
        QCOMPARE(states.takeFirst(), QVariantList({ 1, 0 }));
        QElapsedTimer clock;
        clock.start();
        QTRY_VERIFY(reports.size() >= 2);
        QTRY_VERIFY(mixer.positionMs() >= 400);
        QVERIFY(clock.elapsed() >= 400);

        mixer.pause(true);
        QCOMPARE(states.takeFirst(), QVariantList({ 2, 0 }));
        const qint64 paused = mixer.positionMs();
        QTest::qWait(3 * RtcAudioMixer::kReportIntervalMs);
        QCOMPARE(mixer.positionMs(), paused);
        reports.clear();
        QTest::qWait(2 * RtcAudioMixer::kReportIntervalMs);
        QVERIFY(reports.isEmpty());

        mixer.setPosition(3000);
        QCOMPARE(mixer.positionMs(), qint64(3000));
        mixer.pause(false);
        QCOMPARE(states.takeFirst(), QVariantList({ 1, 0 }));
        QTRY_VERIFY(!reports.isEmpty());
        QVERIFY(reports.last().first().toULongLong() >= 3000);

        // Seeking past the end lands on the end (exact while paused).
        mixer.pause(true);
        mixer.setPosition(600000);
        QCOMPARE(mixer.positionMs(), qint64(60000));
        mixer.setPosition(-5);
        QCOMPARE(mixer.positionMs(), qint64(0));
    }

    void endsAfterItsLoops_data()
    {
        QTest::addColumn<int>("loopCount");
        QTest::addColumn<int>("plays");
        QTest::newRow("once") << 1 << 1;
        QTest::newRow("zero counts as once") << 0 << 1;
        QTest::newRow("three times") << 3 << 3;
    }

    void endsAfterItsLoops()
    {
        QFETCH(int, loopCount);
        QFETCH(int, plays);
        RtcAudioMixer mixer;
        QVERIFY(mixer.start(wav(300), loopCount, 100, QString()));
        QSignalSpy states(&mixer, &RtcAudioMixer::stateChanged);
        QSignalSpy reports(&mixer, &RtcAudioMixer::positionReported);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(states.wait(30000));
        QVERIFY(clock.elapsed() >= 300 * plays);
        QCOMPARE(states.takeFirst(), QVariantList({ 0, 0 }));
        QCOMPARE(mixer.state(), RtcAudioMixer::Stopped);
        QCOMPARE(mixer.durationMs(), qint64(0));
        QCOMPARE(reports.last().first().toULongLong(), quint64(300));
    }

    void loopsWithoutEnd()
    {
        RtcAudioMixer mixer;
        QVERIFY(mixer.start(wav(300), -1, 100, QString()));
        QSignalSpy reports(&mixer, &RtcAudioMixer::positionReported);
        // The position wraps to the start at least twice, and the mixing goes on; no report
        // runs past the end of the file.
        int wraps = 0;
        quint64 last = 0;
        quint64 highest = 0;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const QVariantList &report : qAsConst(reports)) {
                    const quint64 position = report.first().toULongLong();
                    highest = qMax(highest, position);
                    if (position < last)
                        ++wraps;
                    last = position;
                }
                reports.clear();
                return wraps >= 2;
            }(),
            30000);
        QCOMPARE(mixer.state(), RtcAudioMixer::Playing);
        QVERIFY(highest <= 300);
    }

    void fileThatCannotPlay_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("write");
        QTest::addColumn<int>("error");
        QTest::newRow("missing") << "gone.wav" << false << int(RtcAudioMixer::ErrorCannotOpen);
        QTest::newRow("broken wav") << "bad.wav" << true << int(RtcAudioMixer::ErrorBadFormat);
    }

    void fileThatCannotPlay()
    {
        QFETCH(QString, name);
        QFETCH(bool, write);
        QFETCH(int, error);
        const QString path = m_dir.filePath(name);
        if (write)
            QVERIFY(TestWav::write(path, "RIFF...."));
        RtcAudioMixer mixer;
        QSignalSpy states(&mixer, &RtcAudioMixer::stateChanged);
        QVERIFY(!mixer.start(path, 1, 100, QString()));
        QCOMPARE(mixer.state(), RtcAudioMixer::Stopped);
        QVERIFY(states.isEmpty()); // from the event loop, not inside the call
        QVERIFY(states.wait());
        QCOMPARE(states.takeFirst(), QVariantList({ 0, error }));
    }

    void laterStartSilencesAnEarlierError()
    {
        RtcAudioMixer mixer;
        QSignalSpy states(&mixer, &RtcAudioMixer::stateChanged);
        QVERIFY(!mixer.start(m_dir.filePath("gone.wav"), 1, 100, QString()));
        QVERIFY(mixer.start(wav(60000), 1, 100, QString()));
        QTest::qWait(50);
        QCOMPARE(states.size(), 1);
        QCOMPARE(states.takeFirst(), QVariantList({ 1, 0 }));
        QCOMPARE(mixer.state(), RtcAudioMixer::Playing);
    }

    void throughTheEngine()
    {
        RoomcoreTesting::resetRoom();
        RoomcoreTesting::setRtcStateDelayMs(0);
        QVERIFY(RtcEngineManager::instance()->initEngine(0));
        RtcEngineBase *engine = RtcEngineManager::instance()->engine();
        RtcEventListener *listener = RtcEngineManager::instance()->listener();
        QSignalSpy stamps(listener, &RtcEventListener::sigAudioMixingTimestampUpdate);
        QSignalSpy states(listener, &RtcEventListener::sigAudioMixingStateChanged);

        qint64 durationMs = -1;
        QVERIFY(!engine->getAudioMixingDuration(durationMs));
        QCOMPARE(durationMs, qint64(0));
        const QString path = wav(4000);
        QVERIFY(engine->startAudioMixing(path, 1, 60, 1, 60, -1));
        QVERIFY(states.isEmpty()); // reported from the event loop
        QVERIFY(engine->getAudioMixingDuration(durationMs));
        QCOMPARE(durationMs, qint64(4000));
        QTRY_VERIFY(!stamps.isEmpty());
        QCOMPARE(states.first(), QVariantList({ 1, 0 }));
        const QVector<RoomJournal::Entry> starts = RoomcoreTesting::calls(
            QStringLiteral("RtcEngineBase"), QStringLiteral("startAudioMixing"));
        QCOMPARE(starts.size(), 1);
        QCOMPARE(starts.first().args, QVariantList({ path, 1, 60, 1, 60, -1 }));
        engine->stopAudioMixing();
        QVERIFY(!engine->getAudioMixingDuration(durationMs));

        states.clear();
        QVERIFY(!engine->startAudioMixing(m_dir.filePath("gone.mp3"), 1, 60, 1, 60, 1));
        QVERIFY(states.wait());
        QCOMPARE(states.first(), QVariantList({ 0, int(RtcAudioMixer::ErrorCannotOpen) }));
        RtcEngineManager::instance()->releaseEngine();
    }

    // What goes into the class: the file decoded, at the volume given, following the
    // mixing's pause, resumption, volume and end; nothing of a file not to be sent.
    void theClassGetsWhatIsMixed()
    {
        auto feed = std::make_shared<RtcMusicFeed>();
        RtcAudioMixer mixer(feed);
        // The tone of TestWav (440 Hz, peak 2000) at the class's own rate.
        const QString path = m_dir.filePath(QStringLiteral("class.wav"));
        QVERIFY(TestWav::write(path, TestWav::pcmWav(60000, kRtcTestSampleRateHz)));
        QVERIFY(mixer.start(path, 1, 100, QString(), 50));
        QTRY_VERIFY(feed->decodedSamples() >= qint64(kRtcTestSampleRateHz));
        RtcMusicFeed::Reader reader;
        QVERIFY(qAbs(peakOf(*feed, reader) - 1000) <= 20);

        mixer.pause(true);
        QCOMPARE(peakOf(*feed, reader), 0);
        mixer.pause(false);
        QVERIFY(qAbs(peakOf(*feed, reader) - 1000) <= 20);
        mixer.setVolume(100);
        QVERIFY(qAbs(peakOf(*feed, reader) - 2000) <= 20);
        mixer.stop();
        QCOMPARE(peakOf(*feed, reader), 0);

        QVERIFY(mixer.start(path, 1, 100, QString(), RtcAudioMixer::kNotSent));
        QCOMPARE(peakOf(*feed, reader), 0);
        QCOMPARE(feed->decodedSamples(), qint64(0));

        // A piece that ends by itself leaves the class in silence.
        QVERIFY(mixer.start(wav(300), 1, 100, QString(), 100));
        QSignalSpy states(&mixer, &RtcAudioMixer::stateChanged);
        QVERIFY(states.wait(30000));
        QCOMPARE(states.first(), QVariantList({ 0, 0 }));
        QVERIFY(!feed->isPlaying());
        QCOMPARE(peakOf(*feed, reader), 0);
    }

private:
    // The loudest of the next 20 ms a reader gets of the feed alone.
    static int peakOf(const RtcMusicFeed &feed, RtcMusicFeed::Reader &reader)
    {
        std::vector<qint16> out(kRtcTestSampleRateHz / 50, 0);
        feed.mixInto(reader, out.data(), int(out.size()));
        int peak = 0;
        for (qint16 sample : out)
            peak = qMax(peak, qAbs(int(sample)));
        return peak;
    }

    // One frame: its header, the side information, then a tag (e.g. "Xing", "VBRI").
    static QByteArray mp3Frame(const QByteArray &header, int sideInfoBytes, const QByteArray &tag)
    {
        return header + QByteArray(sideInfoBytes, '\0') + tag;
    }

    // A VBRI header: version, delay, quality, byte count, then the frame count.
    static QByteArray vbri(quint32 frames)
    {
        QByteArray tag("VBRI\0\1\0\0\0\x4B\0\0\x10\0", 14);
        char count[4];
        qToBigEndian(frames, count);
        return tag + QByteArray(count, 4);
    }

    QString wav(qint64 durationMs)
    {
        const QString path = m_dir.filePath(QStringLiteral("tone_%1.wav").arg(durationMs));
        if (!QFile::exists(path))
            TestWav::write(path, TestWav::pcmWav(durationMs));
        return path;
    }

    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TstRtcAudioMixer)
#include "tst_rtcaudiomixer.moc"
