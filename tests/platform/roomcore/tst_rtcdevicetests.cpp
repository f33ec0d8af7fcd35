// The engine's device tests on the synthetic devices: the level measure, the synthetic
// voice and tone, the speaker test's sound, and the microphone's levels over the group
// channel.

#include "roomcore/localrtcengine.h"
#include "roomcore/localsetting.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/rtcaudiolevel.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtceventlistener.h"
#include "roomcore/rtcspeakertest.h"

#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>

#include <vector>

namespace {

// Looked up anew on each call, so it stays right after a test releases the engine and starts
// another. The cast gives null for no engine or another engine class, and the tests use the result
// unchecked, so initEngine(0) must have succeeded first.
LocalRtcEngine *engine()
{
    return qobject_cast<LocalRtcEngine *>(RtcEngineManager::instance()->engine());
}

} // namespace

class TstRtcDeviceTests : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        RoomcoreTesting::resetRoom();
        // Even with no delay the connection states are not taken as ready when a call returns; the
        // group channel test still waits for them.
        RoomcoreTesting::setRtcStateDelayMs(0);
        QVERIFY(RtcEngineManager::instance()->initEngine(0));
        // Replacing the object deletes the previous test's file, since QTemporaryFile removes its
        // file when destroyed.
        m_sound.reset(new QTemporaryFile);
        QVERIFY(m_sound->open());
        m_sound->write("ID3");
        // The speaker test gets the file by name, so the bytes must have left this object's write
        // buffer. Their number does not matter to the tests: the expected playing length comes
        // from the tone constants, not from the file.
        m_sound->flush();
    }

    // The rows fit steps of about 6 dB above -60 dBFS. A peak of 66 is 20*log10(66/32768), about
    // -53.9 dB, so one step up and level 1; 33 is about -59.9 dB and still level 0; 16423 is about
    // -6 dB, nine steps up.
    void level_data()
    {
        QTest::addColumn<int>("peak");
        QTest::addColumn<int>("level");
        QTest::newRow("silence") << 0 << 0;
        QTest::newRow("one step of noise") << 1 << 0;
        QTest::newRow("-60 dBFS") << 33 << 0;
        QTest::newRow("-54 dBFS") << 66 << 1;
        QTest::newRow("-6 dBFS") << 16423 << 9;
        QTest::newRow("full scale") << 32767 << 10;
        // -32768 has no positive counterpart in 16 bits, so taking its magnitude needs a wider
        // type. This row covers that edge.
        QTest::newRow("negative full scale") << -32768 << 10;
    }
    void level()
    {
        QFETCH(int, peak);
        QFETCH(int, level);
        // The peak stands between quieter samples, so a measure that looked only at the first or
        // last sample would give 0.
        const qint16 samples[] = { 0, qint16(peak / 2), qint16(peak), 0 };
        QCOMPARE(rtcAudioLevel(samples, 4), level);
        // A count of zero must give level 0 even though the array holds loud samples.
        QCOMPARE(rtcAudioLevel(samples, 0), 0);
    }

    void syntheticVoiceSpeaksInSyllables()
    {
        // Measures 1600 samples from the given position, which is 100 ms at 16 samples a
        // millisecond.
        auto blockLevel = [](qint64 from) {
            std::vector<qint16> block(1600);
            for (int i = 0; i < 1600; ++i)
                block[size_t(i)] = rtcSyntheticVoiceSample(from + i);
            return rtcAudioLevel(block.data(), 1600);
        };
        // 100 ms blocks: sound in the first 300 ms of each 500 ms, quiet after.
        QVERIFY(blockLevel(1600) >= 7);
        // Samples 5600 to 7199 are 350 to 450 ms, wholly inside the quiet part that runs from 300
        // to 500 ms.
        QCOMPARE(blockLevel(5600), 0);
        // Sample 9600 is at 600 ms, the same place in the second syllable as sample 1600 in the
        // first, which shows that the pattern repeats.
        QVERIFY(blockLevel(8000 + 1600) >= 7);
        // A sample depends on its position alone, with no state kept between calls, so blocks can
        // be made in any order.
        QCOMPARE(rtcSyntheticVoiceSample(1234), rtcSyntheticVoiceSample(1234));
    }

    void speakerTestPlaysTheToneOnTheSyntheticSpeaker()
    {
        RtcSpeakerTest test;
        // The id must not belong to a system speaker, or the test would depend on the sound
        // hardware of the machine.
        QVERIFY(!RtcSpeakerTest::isSystemSpeaker(QStringLiteral("spk-0")));
        QVERIFY(test.start(QStringLiteral("spk-0"), m_sound->fileName(), 1.0f));
        QVERIFY(test.isPlaying());
        // The whole tone goes into the sink, then the test ends by itself.
        QTRY_VERIFY_WITH_TIMEOUT(!test.isPlaying(), 10000);
        // Rate times milliseconds over 1000 gives samples, and each takes 2 bytes: one second at
        // 16000 Hz would be 32000 bytes. The cast comes first so that the product is computed in
        // 64 bits.
        QCOMPARE(test.bytesPlayed(), qint64(kRtcTestSampleRateHz) * kRtcTestToneMs / 1000 * 2);
    }

    void speakerTestWithoutItsFilePlaysNothing()
    {
        // A missing file makes start() fail at once and leaves the test not playing, so no stop is
        // needed afterwards.
        RtcSpeakerTest test;
        QVERIFY(!test.start(QStringLiteral("spk-0"), QStringLiteral("/no/such/sound.mp3"), 1.0f));
        QVERIFY(!test.isPlaying());
    }

    void stopDeviceTestEndsEveryTest()
    {
        engine()->startSpeakerTest(m_sound->fileName(), 1.0f);
        engine()->startMicrophoneTest();
        // Both must be seen running first, or the checks after stopDeviceTest() would prove
        // nothing.
        QVERIFY(engine()->isSpeakerTestPlaying());
        QVERIFY(engine()->isMicrophoneTestRunning());
        engine()->stopDeviceTest();
        QVERIFY(!engine()->isSpeakerTestPlaying());
        QVERIFY(!engine()->isMicrophoneTestRunning());
    }

    void levelsComeOverTheGroupChannelOnly()
    {
        RtcEventListener *listener = RtcEngineManager::instance()->listener();
        QSignalSpy levels(listener, &RtcEventListener::sigGroupAudioLevelChanged);
        QSignalSpy group(listener, &RtcEventListener::sigGroupStateChanged);
        engine()->startMicrophoneTest();
        // qWait keeps the event loop turning, so a level report would have had time to arrive. The
        // microphone test is running, yet without a group channel there must be none.
        QTest::qWait(250);
        QCOMPARE(levels.size(), 0);

        engine()->joinGroupChannel(QStringLiteral("u1"));
        // The connection is reported in at least two steps, the last being Connected. Group media
        // is started only after that.
        QTRY_VERIFY(group.size() >= 2);
        QCOMPARE(group.last().at(1).value<rtc::ConnectionState>(), rtc::ConnectionStateConnected);
        engine()->startGroupMedia();
        // The microphone speaks in syllables with quiet between them: a few quiet reports
        // may come first, a loud one must follow.
        const auto loudest = [&levels]() {
            // Goes through every report again on each poll, and gives 0 while there are none.
            int most = 0;
            for (const QList<QVariant> &report : levels)
                most = qMax(most, report.at(1).toInt());
            return most;
        };
        QTRY_VERIFY_WITH_TIMEOUT(loudest() > 0, 10000);
        // The first argument of each report is the user id given to joinGroupChannel().
        for (const QList<QVariant> &report : levels)
            QCOMPARE(report.at(0).toString(), QStringLiteral("u1"));

        // Nothing stops the microphone test explicitly here: leaving the group channel must end it
        // too.
        engine()->leaveGroupChannel(false);
        QVERIFY(!engine()->isMicrophoneTestRunning());
    }

    void noMicrophoneNoLevel()
    {
        // With the list emptied, startMicrophoneTest() has nothing to open and must not count as
        // running, even though the group channel and its media were asked for first.
        RoomcoreTesting::setDevices(RtcDeviceSource::Microphone, {});
        engine()->joinGroupChannel(QStringLiteral("u1"));
        engine()->startGroupMedia();
        engine()->startMicrophoneTest();
        QVERIFY(!engine()->isMicrophoneTestRunning());
    }

    void engineStartsWithTheDeviceChosenLast()
    {
        // init() has already started an engine. It must go before the settings are written,
        // because the remembered devices are taken up when an engine starts.
        RtcEngineManager::instance()->releaseEngine();
        LocalSetting::instance()->setLastMicrophone(QStringLiteral("mic-1"));
        LocalSetting::instance()->setLastCamera(QStringLiteral("cam-gone"));
        LocalSetting::instance()->setLastSpeaker(QString());
        QVERIFY(RtcEngineManager::instance()->initEngine(0));
        QCOMPARE(engine()->getCurrentMicrophone(), QStringLiteral("mic-1"));
        // Gone since: the first camera is current, the record still shows the change.
        QCOMPARE(engine()->getCurrentMainCamera(), QStringLiteral("cam-0"));
        QCOMPARE(LocalSetting::instance()->getLastCamera(), QStringLiteral("cam-gone"));
        // Never chosen: the one the engine starts with is remembered.
        QCOMPARE(LocalSetting::instance()->getLastSpeaker(), QStringLiteral("spk-0"));
    }

private:
    // Lives as long as the test needs the file: destroying the object also removes the file from
    // disk.
    std::unique_ptr<QTemporaryFile> m_sound;
};

QTEST_GUILESS_MAIN(TstRtcDeviceTests)
#include "tst_rtcdevicetests.moc"
