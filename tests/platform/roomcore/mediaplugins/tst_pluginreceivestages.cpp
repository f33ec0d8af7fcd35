// The engine's host of the media plug-ins, as the roads of the pictures received and of the
// voices use it: the real plug-ins make a small picture as large as asked and keep it
// upright in its colours, clean a shared screen, give a howling verdict on the microphone
// and place the members' voices left and right; plug-ins that are missing are said once and
// leave pictures and voices as they came.
#include "roomcore/rtcaudiolevel.h"
#include "roomcore/rtcpicturestages.h"
#include "roomcore/rtcpluginmodule.h"
#include "roomcore/rtcvoiceplayout.h"
#include "roomcore/rtcvoiceroad.h"
#include "roomcore/rtcvoicestages.h"
#include "paths/testpaths.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int kBlock = RtcVoiceStages::kBlockSamples;

// Four quadrants of their own colour: any turn, mirror or colour change shows.
QImage quadrants(int width, int height)
{
    QImage frame(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool right = x >= width / 2;
            const bool bottom = y >= height / 2;
            frame.setPixel(x, y,
                           right ? (bottom ? qRgb(40, 40, 200) : qRgb(40, 200, 40))
                                 : (bottom ? qRgb(200, 200, 40) : qRgb(200, 60, 60)));
        }
    return frame;
}

QRgb middleOf(const QImage &image, bool right, bool bottom)
{
    return image.pixel(image.width() / 4 + (right ? image.width() / 2 : 0),
                       image.height() / 4 + (bottom ? image.height() / 2 : 0));
}

bool near(QRgb a, QRgb b, int tolerance)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
        && qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

std::unique_ptr<RtcPictureStages> pictureStagesOver(const QString &folder)
{
    const RtcPluginModule module(TestPaths::builtPath("ROOMCORE_PLUGINS"));
    return module.makePictureStages(folder);
}

std::unique_ptr<RtcVoiceStages> voiceStagesOver(const QString &folder)
{
    const RtcPluginModule module(TestPaths::builtPath("ROOMCORE_PLUGINS"));
    return module.makeVoiceStages(folder);
}

// In place of a tone's frequency: the engine's synthetic voice, syllables of a loud hum
// with pauses between them.
constexpr double kSpeech = -1;

// Block number n of a tone of frequency hz and amplitude (phase carried over blocks).
std::vector<qint16> toneBlock(int n, double hz, double amplitude)
{
    if (hz == kSpeech) {
        std::vector<qint16> speech(static_cast<size_t>(kBlock));
        for (int i = 0; i < kBlock; ++i)
            speech[size_t(i)] = rtcSyntheticVoiceSample(qint64(n) * kBlock + i);
        return speech;
    }
    std::vector<qint16> block(static_cast<size_t>(kBlock));
    for (int i = 0; i < kBlock; ++i)
        block[size_t(i)]
            = qint16(amplitude * std::sin(2 * M_PI * hz * double(n * kBlock + i) / 16000.0));
    return block;
}

// The verdicts of the blocks given, in order (none where a block gave none).
QVector<RtcVoiceStages::Howling> verdictsOf(RtcVoiceStages &stages, int blocks, double hz,
                                            double amplitude)
{
    QVector<RtcVoiceStages::Howling> verdicts;
    for (int n = 0; n < blocks; ++n) {
        const std::vector<qint16> block = toneBlock(n, hz, amplitude);
        const RtcVoiceStages::Howling verdict = stages.listen(block.data());
        if (verdict != RtcVoiceStages::Howling::NoVerdict)
            verdicts << verdict;
    }
    return verdicts;
}

// The samples of a 16 kHz mono 16-bit WAV file as the Python wave module writes it (the
// samples after the 44-byte header); empty when it is not one.
std::vector<qint16> wavSamples(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 44 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE"
        || bytes.mid(36, 4) != "data")
        return {};
    std::vector<qint16> samples(size_t(bytes.size() - 44) / 2);
    std::memcpy(samples.data(), bytes.constData() + 44, samples.size() * 2);
    return samples;
}

double energy(const std::vector<qint16> &stereo, int channel)
{
    double sum = 0;
    for (size_t i = size_t(channel); i < stereo.size(); i += 2)
        sum += double(stereo[i]) * stereo[i];
    return sum;
}

// A member's voice of blocks blocks: a tone, or silence where amplitude is 0.
std::vector<qint16> voiceOf(int blocks, double amplitude)
{
    std::vector<qint16> voice;
    for (int n = 0; n < blocks; ++n) {
        const std::vector<qint16> block = toneBlock(n, 440, amplitude);
        voice.insert(voice.end(), block.begin(), block.end());
    }
    return voice;
}

// What a speaker hears of two members' voices placed by a voice road with the plug-ins of
// folder: frames stereo frames, taken as a speaker takes them.
std::vector<qint16> placedByRoad(const QString &folder, const std::vector<qint16> &amy,
                                 const std::vector<qint16> &bob, int frames)
{
    auto playout = std::make_shared<RtcVoicePlayout>();
    playout->setOpen(true);
    playout->write("amy", amy.data(), int(amy.size()));
    playout->write("bob", bob.data(), int(bob.size()));
    RtcVoiceRoad road([folder] { return voiceStagesOver(folder); });
    road.placeVoices(playout);
    std::vector<qint16> stereo;
    std::vector<qint16> piece(size_t(2 * kBlock));
    for (int round = 0; round < 20000 && int(stereo.size()) < 2 * frames; ++round) {
        const int ready = road.takeStereo(piece.data(), kBlock);
        stereo.insert(stereo.end(), piece.begin(), piece.begin() + 2 * ready);
        if (ready < kBlock)
            QThread::msleep(1);
    }
    stereo.resize(size_t(2 * frames));
    return stereo;
}

} // namespace

class TstPluginReceiveStages : public QObject
{
    Q_OBJECT
    // One set of picture stages, and so one GL context and display connection, for every
    // test: the X server resets when its last client leaves and refuses connections while it
    // does.
    std::unique_ptr<RtcPictureStages> m_pictures;

private slots:
    void initTestCase()
    {
        m_pictures = pictureStagesOver(TestPaths::builtPath("PLUGINS"));
        QVERIFY(m_pictures);
    }
    void cleanupTestCase() { m_pictures.reset(); }

    // Super-resolution doubles (twice at most) and the picture is brought to the size asked,
    // upright and in its colours; a picture not smaller than its tile is left alone.
    void aSmallPictureComesAsLargeAsAsked_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("target");
        QTest::newRow("small stream on the stage") << QSize(320, 180) << QSize(640, 360);
        QTest::newRow("quarter size") << QSize(160, 90) << QSize(640, 360);
        QTest::newRow("between doublings") << QSize(100, 60) << QSize(300, 170);
        QTest::newRow("already large") << QSize(640, 360) << QSize(640, 360);
    }
    void aSmallPictureComesAsLargeAsAsked()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, target);
        const QImage frame = quadrants(size.width(), size.height());
        const QImage shown = m_pictures->upscale(frame, target);
        QCOMPARE(shown.size(), target);
        if (size == target)
            QCOMPARE(shown, frame);
        for (bool right : { false, true })
            for (bool bottom : { false, true })
                QVERIFY2(near(middleOf(shown, right, bottom), middleOf(frame, right, bottom), 24),
                         qPrintable(QColor(middleOf(shown, right, bottom)).name()));
        // It is the plug-in's picture, not the same picture merely scaled smoothly.
        if (size != target) {
            const QImage smooth
                = frame.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            QVERIFY(shown != smooth);
        }
    }

    // Screen-share enhancement keeps a shared screen's size, layout and colours.
    void aSharedScreenIsCleaned()
    {
        const QImage frame = quadrants(640, 360);
        const QImage shown = m_pictures->enhanceShare(frame);
        QCOMPARE(shown.size(), frame.size());
        for (bool right : { false, true })
            for (bool bottom : { false, true })
                QVERIFY2(near(middleOf(shown, right, bottom), middleOf(frame, right, bottom), 24),
                         qPrintable(QColor(middleOf(shown, right, bottom)).name()));
    }

    // Howling detection answers every 128 blocks: quiet for silence, a quiet tone and the
    // synthetic voice (a hum with its octave, in syllables), howling for a loud steady pure
    // tone, which is what a howl is.
    void howlingIsToldFromTheMicrophone_data()
    {
        QTest::addColumn<double>("hz");
        QTest::addColumn<double>("amplitude");
        QTest::addColumn<bool>("howling");
        QTest::newRow("silence") << 1000.0 << 0.0 << false;
        QTest::newRow("quiet tone") << 1000.0 << 300.0 << false;
        QTest::newRow("loud steady tone") << 1000.0 << 30000.0 << true;
        QTest::newRow("high steady tone") << 2500.0 << 12000.0 << true;
        QTest::newRow("speech") << kSpeech << 0.0 << false;
    }
    void howlingIsToldFromTheMicrophone()
    {
        QFETCH(double, hz);
        QFETCH(double, amplitude);
        QFETCH(bool, howling);
        std::unique_ptr<RtcVoiceStages> stages = voiceStagesOver(TestPaths::builtPath("PLUGINS"));
        QVERIFY(stages);
        const QVector<RtcVoiceStages::Howling> verdicts
            = verdictsOf(*stages, 2 * 128, hz, amplitude);
        QCOMPARE(verdicts.size(), 2);
        const RtcVoiceStages::Howling expected
            = howling ? RtcVoiceStages::Howling::Heard : RtcVoiceStages::Howling::Quiet;
        QCOMPARE(verdicts.last(), expected);
    }

    // Recorded sound through the host, 160 samples a block: speech is quiet throughout; a
    // feedback loop is quiet before it howls and heard from the first verdict a second
    // after the loop began to howl (the detector flags it within half a second).
    void recordedHowlingIsHeard_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<double>("onsetSeconds"); // below 0: never howls
        QTest::newRow("speech") << "speech_male.wav" << -1.0;
        QTest::newRow("feedback loop on speech") << "feedback_speech.wav" << 2.5;
    }
    void recordedHowlingIsHeard()
    {
        QFETCH(QString, file);
        QFETCH(double, onsetSeconds);
        const std::vector<qint16> samples
            = wavSamples(TestPaths::sourceDir() + "/tests/plugins/aihowling/data/" + file);
        QVERIFY(samples.size() > size_t(4 * 16000));
        std::unique_ptr<RtcVoiceStages> stages = voiceStagesOver(TestPaths::builtPath("PLUGINS"));
        QVERIFY(stages);
        int heard = 0;
        for (size_t at = 0; at + kBlock <= samples.size(); at += kBlock) {
            const RtcVoiceStages::Howling verdict = stages->listen(samples.data() + at);
            if (verdict == RtcVoiceStages::Howling::NoVerdict)
                continue;
            const double seconds = double(at + kBlock) / 16000.0;
            const bool howls = verdict == RtcVoiceStages::Howling::Heard;
            if (onsetSeconds < 0 || seconds < onsetSeconds)
                QVERIFY2(!howls, qPrintable(QStringLiteral("heard at %1 s").arg(seconds)));
            else if (seconds >= onsetSeconds + 1.0)
                QVERIFY2(howls, qPrintable(QStringLiteral("quiet at %1 s").arg(seconds)));
            heard += howls ? 1 : 0;
        }
        QCOMPARE(heard > 0, onsetSeconds >= 0);
    }

    // Two members' voices: the first by user id sits on the left, the other on the right;
    // a member no longer in the voices is silent.
    void voicesArePlacedLeftAndRight()
    {
        std::unique_ptr<RtcVoiceStages> stages = voiceStagesOver(TestPaths::builtPath("PLUGINS"));
        QVERIFY(stages);
        const std::vector<qint16> tone = toneBlock(0, 440, 8000);
        const std::vector<qint16> silence(size_t(kBlock), 0);
        std::vector<qint16> stereo(size_t(2 * kBlock), 1);
        QVERIFY(stages->spatialise({ { "amy", tone.data() }, { "bob", silence.data() } },
                                   stereo.data()));
        QVERIFY2(energy(stereo, 0) > 4 * energy(stereo, 1),
                 qPrintable(QStringLiteral("%1 %2").arg(energy(stereo, 0)).arg(energy(stereo, 1))));
        QVERIFY(stages->spatialise({ { "amy", silence.data() }, { "bob", tone.data() } },
                                   stereo.data()));
        QVERIFY(energy(stereo, 1) > 4 * energy(stereo, 0));
        // Alone, a voice is straight ahead.
        QVERIFY(stages->spatialise({ { "bob", tone.data() } }, stereo.data()));
        QVERIFY(energy(stereo, 0) > 0);
        QVERIFY(qAbs(energy(stereo, 0) - energy(stereo, 1)) < 0.05 * energy(stereo, 0));
    }

    // Through the voice road, as the speaker plays them: the voice of the first member by
    // user id on the left, of the other on the right.
    void theRoadPlacesTheVoicesLeftAndRight()
    {
        const QString plugins = TestPaths::builtPath("PLUGINS");
        const std::vector<qint16> tone = voiceOf(20, 8000);
        const std::vector<qint16> silence = voiceOf(20, 0);
        std::vector<qint16> stereo = placedByRoad(plugins, tone, silence, 20 * kBlock);
        QVERIFY2(energy(stereo, 0) > 4 * energy(stereo, 1),
                 qPrintable(QStringLiteral("%1 %2").arg(energy(stereo, 0)).arg(energy(stereo, 1))));
        stereo = placedByRoad(plugins, silence, tone, 20 * kBlock);
        QVERIFY(energy(stereo, 1) > 4 * energy(stereo, 0));
    }

    // Without the plug-ins: each is named once with its reason, and nothing is changed.
    void missingPluginsLeaveTheMedia()
    {
        QTemporaryDir plugins;
        for (const char *name : { "QVRtcSuperResolution", "QVRtcScreenShareEnhance",
                                  "QVRtcAiHowling", "QVRtcAudio3D" })
            QTest::ignoreMessage(
                QtWarningMsg,
                QRegularExpression(QLatin1String(name) + QStringLiteral(" is not used: no file")));
        std::unique_ptr<RtcPictureStages> pictures = pictureStagesOver(plugins.path());
        std::unique_ptr<RtcVoiceStages> voices = voiceStagesOver(plugins.path());
        QVERIFY(pictures && voices);
        const QImage frame = quadrants(160, 90);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(pictures->upscale(frame, QSize(640, 360)), frame);
            QCOMPARE(pictures->enhanceShare(frame), frame);
        }
        const std::vector<qint16> tone = toneBlock(0, 440, 8000);
        std::vector<qint16> stereo(size_t(2 * kBlock), 7);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(voices->listen(tone.data()), RtcVoiceStages::Howling::NoVerdict);
            QVERIFY(!voices->spatialise({ { "amy", tone.data() } }, stereo.data()));
        }
        QCOMPARE(stereo, std::vector<qint16>(size_t(2 * kBlock), 7));
    }

    // Without the spatial audio plug-in the road's speaker hears the voices mixed as the
    // mono playout mixes them, the same on both sides.
    void missingSpatialAudioLeavesTheMix()
    {
        QTemporaryDir plugins;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("QVRtcAudio3D is not used: no file"));
        QTest::ignoreMessage(QtInfoMsg,
                             "voice road: no spatial audio; the members' voices play mixed");
        const std::vector<qint16> amy = voiceOf(4, 8000);
        const std::vector<qint16> bob = voiceOf(4, 3000);
        const std::vector<qint16> stereo = placedByRoad(plugins.path(), amy, bob, 4 * kBlock);
        for (int i = 0; i < 4 * kBlock; ++i) {
            const qint16 mixed = qint16(amy[size_t(i)] + bob[size_t(i)]);
            QCOMPARE(stereo[size_t(2 * i)], mixed);
            QCOMPARE(stereo[size_t(2 * i + 1)], mixed);
        }
    }
};

QTEST_GUILESS_MAIN(TstPluginReceiveStages)
#include "tst_pluginreceivestages.moc"
