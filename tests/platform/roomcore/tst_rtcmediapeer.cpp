// Two members' media connections in one process, on loopback: the pictures and the voice
// each sends reach the other, a muted voice falls silent, and a connection leaves nothing
// running behind it.
#include "roomcore/rtcaudiolevel.h"
#include "roomcore/rtcmediabackendhost.h"
#include "roomcore/rtcmediapeer.h"
#include "roomcore/rtctestpattern.h"
#include "roomcore/rtcvideoprocessor.h"
#include "roomcore/rtcvoicefeed.h"

#include <QDir>
#include <QSet>
#include <QSignalSpy>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace {

const QSize kSize(640, 360);

RtcMediaPeer::Config configOf(RtcMediaPeer::Role role)
{
    RtcMediaPeer::Config config;
    config.role = role;
    config.iceAddresses = QStringList { QStringLiteral("127.0.0.1") };
    config.videoSize = kSize;
    return config;
}

// Two connected peers, each sending the test pattern (with its own name) at 15 frames a
// second, each showing the other's pictures on a processor of its own.
struct PeerPair
{
    RtcMediaPeer offerer;
    RtcMediaPeer answerer { configOf(RtcMediaPeer::Role::Answerer) };
    std::shared_ptr<RtcVideoProcessor> atOfferer = std::make_shared<RtcVideoProcessor>();
    std::shared_ptr<RtcVideoProcessor> atAnswerer = std::make_shared<RtcVideoProcessor>();
    QList<RtcSignal> sent;
    QTimer camera;
    quint64 frameNumber = 0;

    // The offerer's voice comes from the feed given (the synthetic voice without one).
    explicit PeerPair(std::shared_ptr<RtcVoiceFeed> offererVoice = nullptr)
        : offerer(voiceConfig(std::move(offererVoice)))
    {
        QObject::connect(&offerer, &RtcMediaPeer::signalOut, &answerer,
                         [this](const RtcSignal &signal) {
                             sent << signal;
                             answerer.takeSignal(signal);
                         });
        QObject::connect(&answerer, &RtcMediaPeer::signalOut, &offerer,
                         [this](const RtcSignal &signal) {
                             sent << signal;
                             offerer.takeSignal(signal);
                         });
        offerer.setRemoteVideo(atOfferer);
        answerer.setRemoteVideo(atAnswerer);
        camera.setInterval(1000 / 15);
        QObject::connect(&camera, &QTimer::timeout, [this] {
            offerer.sendVideoFrame(rtcTestPattern(QString(), frameNumber, kSize));
            answerer.sendVideoFrame(rtcTestPattern(QString(), frameNumber + 32, kSize));
            ++frameNumber;
        });
    }

    static RtcMediaPeer::Config voiceConfig(std::shared_ptr<RtcVoiceFeed> voice)
    {
        RtcMediaPeer::Config config = configOf(RtcMediaPeer::Role::Offerer);
        config.voice = std::move(voice);
        return config;
    }

    bool start()
    {
        camera.start();
        return offerer.start() && answerer.start();
    }
};

int threadCount()
{
    return QDir(QStringLiteral("/proc/self/task"))
        .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
        .size();
}

// Where the moving white bar starts on a row of the pattern's colour bars; -1 if none.
int whiteBarLeft(const QImage &picture)
{
    const int y = picture.height() * 3 / 4;
    for (int x = 0; x < picture.width(); ++x) {
        const QRgb pixel = picture.pixel(x, y);
        if (qRed(pixel) > 235 && qGreen(pixel) > 235 && qBlue(pixel) > 235)
            return x;
    }
    return -1;
}

QImage newestOf(const std::shared_ptr<RtcVideoProcessor> &processor)
{
    RtcVideoProcessor::AutoLockBuffer buffer = processor->getAutoLockBuffer();
    return buffer.image ? buffer.image->copy() : QImage();
}

} // namespace

class TestRtcMediaPeer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void picturesCrossAndMove();
    void barsKeepTheirColours_data();
    void barsKeepTheirColours();
    void mutedVoiceFallsSilent();
    void microphoneVoiceIsWhatTheOtherHears();
    void eachSideGetsThePictureItAskedFor();
    void candidatesStayOnLoopback();
    void foreignCandidateNeverReachesTheConnection();
    void closedConnectionsLeaveNoThreads();
    void failureOnAPipelineThreadIsToldOnThePeersThread();
};

void TestRtcMediaPeer::initTestCase()
{
    QString missing;
    if (!RtcMediaPeer::isAvailable(&missing))
        QSKIP(qPrintable(QStringLiteral("no WebRTC here: %1 is missing").arg(missing)));
}

void TestRtcMediaPeer::picturesCrossAndMove()
{
    PeerPair pair;
    QVERIFY(pair.start());
    QTRY_VERIFY_WITH_TIMEOUT(pair.atAnswerer->frameCount() >= 5, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(pair.atOfferer->frameCount() >= 5, 15000);
    QCOMPARE(newestOf(pair.atAnswerer).size(), kSize);

    // The bar sweeps across: pictures taken one after another show it in several places.
    QSet<int> places;
    for (int i = 0; i < 6; ++i) {
        const quint64 seen = pair.atAnswerer->frameCount();
        QTRY_VERIFY(pair.atAnswerer->frameCount() > seen + 1);
        places.insert(whiteBarLeft(newestOf(pair.atAnswerer)) / 8);
    }
    places.remove(-1);
    QVERIFY2(places.size() >= 3, qPrintable(QStringLiteral("%1 places").arg(places.size())));
}

void TestRtcMediaPeer::barsKeepTheirColours_data()
{
    QTest::addColumn<int>("bar");
    QTest::addColumn<QRgb>("colour");
    const QRgb bars[]
        = { 0xffc0c0c0, 0xffc0c000, 0xff00c0c0, 0xff00c000, 0xffc000c0, 0xffc00000, 0xff0000c0 };
    const char *names[] = { "grey", "yellow", "cyan", "green", "magenta", "red", "blue" };
    for (int i = 0; i < 7; ++i)
        QTest::newRow(names[i]) << i << bars[i];
}

void TestRtcMediaPeer::barsKeepTheirColours()
{
    QFETCH(int, bar);
    QFETCH(QRgb, colour);
    PeerPair pair;
    QVERIFY(pair.start());
    QTRY_VERIFY_WITH_TIMEOUT(pair.atAnswerer->frameCount() >= 10, 15000);
    const QImage picture = newestOf(pair.atAnswerer);
    // The point of the bar farthest from the moving white bar (and from the bar's edges,
    // which the encoder blurs).
    const int bandLeft = bar * kSize.width() / 7;
    const int bandRight = (bar + 1) * kSize.width() / 7;
    const int left = whiteBarLeft(picture);
    const int whiteWidth = kSize.width() / 16;
    int probeX = (bandLeft + bandRight) / 2;
    if (left >= 0) {
        int farthest = -1;
        for (int x = bandLeft + 8; x < bandRight - 8; ++x) {
            const int distance = x < left ? left - x : qMax(0, x - (left + whiteWidth - 1));
            if (distance > farthest) {
                farthest = distance;
                probeX = x;
            }
        }
    }
    const QRgb seen = picture.pixel(probeX, kSize.height() * 3 / 4);
    const int error
        = qMax(qMax(qAbs(qRed(seen) - qRed(colour)), qAbs(qGreen(seen) - qGreen(colour))),
               qAbs(qBlue(seen) - qBlue(colour)));
    QVERIFY2(error <= 32,
             qPrintable(
                 QStringLiteral("%1 at x %2, off by %3").arg(seen, 8, 16).arg(probeX).arg(error)));
}

void TestRtcMediaPeer::mutedVoiceFallsSilent()
{
    PeerPair pair;
    QVERIFY(pair.start());
    // The synthetic voice peaks near -8 dBFS: level 8 on the engine's scale.
    QTRY_VERIFY_WITH_TIMEOUT(pair.answerer.remoteAudioLevel() >= 6, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(pair.offerer.remoteAudioLevel() >= 6, 15000);

    pair.offerer.setAudioMuted(true);
    // The voice pauses 200 ms between its syllables, so a zero alone may be a pause heard
    // before the mute has reached the other side: silent for three pauses, it has.
    QElapsedTimer silent;
    const QMetaObject::Connection quiet = QObject::connect(
        &pair.answerer, &RtcMediaPeer::remoteAudioLevelChanged, [&silent](int level) {
            if (level > 0)
                silent.invalidate();
            else if (!silent.isValid())
                silent.start();
        });
    if (pair.answerer.remoteAudioLevel() == 0)
        silent.start();
    QTRY_VERIFY_WITH_TIMEOUT(silent.isValid() && silent.elapsed() > 600, 15000);
    QObject::disconnect(quiet);
    // Two syllables of the voice: a level above zero in that time is the voice heard.
    int loudest = 0;
    QObject::connect(&pair.answerer, &RtcMediaPeer::remoteAudioLevelChanged,
                     [&loudest](int level) { loudest = qMax(loudest, level); });
    QTest::qWait(1000);
    QCOMPARE(loudest, 0);
    // The other way is not muted.
    QTRY_VERIFY(pair.offerer.remoteAudioLevel() >= 6);

    pair.offerer.setAudioMuted(false);
    QTRY_VERIFY(pair.answerer.remoteAudioLevel() >= 6);
}

void TestRtcMediaPeer::microphoneVoiceIsWhatTheOtherHears()
{
    // A microphone that hears nothing yet: what goes out is its silence, not the synthetic
    // voice.
    auto feed = std::make_shared<RtcVoiceFeed>();
    feed->setCaptured(true);
    PeerPair pair(feed);
    std::atomic<int> loudestHeard { 0 };
    std::atomic<int> samplesHeard { 0 };
    pair.answerer.setRemoteVoice([&](const qint16 *samples, int count) {
        for (int i = 0; i < count; ++i)
            loudestHeard = qMax(loudestHeard.load(), qAbs(int(samples[i])));
        samplesHeard += count;
    });
    QVERIFY(pair.start());
    QTRY_VERIFY_WITH_TIMEOUT(pair.offerer.remoteAudioLevel() >= 6, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(samplesHeard.load() > kRtcTestSampleRateHz / 2, 15000);
    QCOMPARE(pair.answerer.remoteAudioLevel(), 0);
    QVERIFY2(loudestHeard.load() < 300, QByteArray::number(loudestHeard.load()));

    // The microphone hears a 500 Hz tone at -12 dBFS, in 20 ms blocks as a sound card gives
    // them: the other member hears it and plays it at about that loudness.
    constexpr double kAmplitude = 8192.0;
    qint64 written = 0;
    QTimer microphone;
    microphone.setInterval(20);
    QObject::connect(&microphone, &QTimer::timeout, [&] {
        std::vector<qint16> block(kRtcTestSampleRateHz / 50);
        for (qint16 &sample : block) {
            sample
                = qint16(kAmplitude
                         * std::sin(2.0 * M_PI * 500.0 * double(written++) / kRtcTestSampleRateHz));
        }
        feed->write(block.data(), int(block.size()));
    });
    microphone.start();
    QTRY_VERIFY_WITH_TIMEOUT(pair.answerer.remoteAudioLevel() >= 7, 10000);
    loudestHeard = 0;
    QTest::qWait(500);
    QVERIFY2(loudestHeard.load() > kAmplitude / 2 && loudestHeard.load() < kAmplitude * 2,
             QByteArray::number(loudestHeard.load()));

    // The microphone stops delivering: silence; then it is unplugged: the synthetic voice.
    microphone.stop();
    QTRY_COMPARE_WITH_TIMEOUT(pair.answerer.remoteAudioLevel(), 0, 10000);
    feed->setCaptured(false);
    QTRY_VERIFY_WITH_TIMEOUT(pair.answerer.remoteAudioLevel() >= 6, 10000);
}

void TestRtcMediaPeer::eachSideGetsThePictureItAskedFor()
{
    PeerPair pair;
    QVERIFY(pair.start());
    const QSize small = RtcMediaPeer::Config().smallVideoSize;
    QTRY_COMPARE_WITH_TIMEOUT(newestOf(pair.atAnswerer).size(), kSize, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(newestOf(pair.atOfferer).size(), kSize, 15000);

    // The answerer shows the offerer in a small tile: the offerer's small picture comes to
    // it, the answerer's big one still goes the other way.
    pair.answerer.requestStream(RtcMediaPeer::Stream::Small);
    QTRY_COMPARE_WITH_TIMEOUT(newestOf(pair.atAnswerer).size(), small, 10000);
    QCOMPARE(pair.offerer.sentStream(), RtcMediaPeer::Stream::Small);
    QCOMPARE(pair.answerer.sentStream(), RtcMediaPeer::Stream::Big);
    const quint64 before = pair.atAnswerer->frameCount();
    QTRY_VERIFY(pair.atAnswerer->frameCount() >= before + 5);
    QCOMPARE(newestOf(pair.atAnswerer).size(), small);
    QCOMPARE(newestOf(pair.atOfferer).size(), kSize);

    pair.offerer.requestStream(RtcMediaPeer::Stream::Small);
    QTRY_COMPARE_WITH_TIMEOUT(newestOf(pair.atOfferer).size(), small, 10000);
    pair.answerer.requestStream(RtcMediaPeer::Stream::Big);
    QTRY_COMPARE_WITH_TIMEOUT(newestOf(pair.atAnswerer).size(), kSize, 10000);
    // The pattern still moves at the new size.
    const int bar = whiteBarLeft(newestOf(pair.atAnswerer));
    QTRY_VERIFY(whiteBarLeft(newestOf(pair.atAnswerer)) != bar);
}

void TestRtcMediaPeer::candidatesStayOnLoopback()
{
    PeerPair pair;
    QVERIFY(pair.start());
    QTRY_COMPARE_WITH_TIMEOUT(pair.offerer.connectionState(), 2, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(pair.answerer.connectionState(), 2, 15000);
    int candidates = 0;
    for (const RtcSignal &signal : qAsConst(pair.sent)) {
        if (signal.kind != RtcSignal::Kind::Candidate)
            continue;
        ++candidates;
        QCOMPARE(RtcSignal::candidateAddress(signal.candidate), QStringLiteral("127.0.0.1"));
    }
    QVERIFY(candidates >= 2);
}

void TestRtcMediaPeer::foreignCandidateNeverReachesTheConnection()
{
    // The offerer's candidates reach the answerer naming another loopback address, which
    // the class does not allow: the answerer drops each one and says so.
    RtcMediaPeer offerer(configOf(RtcMediaPeer::Role::Offerer));
    RtcMediaPeer answerer(configOf(RtcMediaPeer::Role::Answerer));
    int relayed = 0;
    QObject::connect(&offerer, &RtcMediaPeer::signalOut, &answerer, [&](const RtcSignal &signal) {
        RtcSignal moved = signal;
        if (signal.kind == RtcSignal::Kind::Candidate) {
            moved.candidate.replace(QStringLiteral(" 127.0.0.1 "), QStringLiteral(" 127.0.0.2 "));
            ++relayed;
            // Fails the case unless the answerer says it dropped it.
            QTest::ignoreMessage(QtInfoMsg, "media: candidate outside the ICE addresses dropped");
        }
        answerer.takeSignal(moved);
    });
    QObject::connect(&answerer, &RtcMediaPeer::signalOut, &offerer, [&](const RtcSignal &signal) {
        if (signal.kind != RtcSignal::Kind::Candidate)
            offerer.takeSignal(signal);
    });
    QVERIFY(offerer.start());
    QVERIFY(answerer.start());
    QTRY_VERIFY_WITH_TIMEOUT(relayed >= 1, 15000);
}

void TestRtcMediaPeer::failureOnAPipelineThreadIsToldOnThePeersThread()
{
    // An element's error reaches the peer on one of GStreamer's threads (its bus): it is
    // logged and told on the peer's own thread.  Logging on the pipeline's thread made Qt
    // adopt that thread, whose data a pooled thread ending at exit left behind.
    RtcMediaPeer peer(configOf(RtcMediaPeer::Role::Offerer));
    const Qt::HANDLE own = QThread::currentThreadId();
    QList<Qt::HANDLE> toldOn;
    QObject::connect(&peer, &RtcMediaPeer::failed,
                     [&toldOn](const QString &) { toldOn.append(QThread::currentThreadId()); });
    QTest::ignoreMessage(QtWarningMsg, "media: nicesrc0: Internal data stream error.");
    std::thread pipeline([&peer] {
        // The peer as the media module sees it: its host, a private base (hence the cast).
        auto &host = (RtcMediaBackendHost &)peer;
        host.onFailure(QStringLiteral("nicesrc0: Internal data stream error."));
    });
    pipeline.join();
    QTRY_COMPARE(toldOn.size(), 1);
    QCOMPARE(toldOn.first(), own);
}

void TestRtcMediaPeer::closedConnectionsLeaveNoThreads()
{
    // A member who comes and goes: connect, see a picture, close; twenty times.
    int threadsAfterWarmUp = 0;
    for (int round = 0; round < 20; ++round) {
        {
            PeerPair pair;
            QVERIFY(pair.start());
            QTRY_VERIFY_WITH_TIMEOUT(pair.atAnswerer->frameCount() >= 1, 15000);
        }
        if (round == 2)
            threadsAfterWarmUp = threadCount();
    }
    // A pooled thread handed back by the last connection ends on its own, later on a busy
    // machine; a thread a connection left running never does.
    QTRY_VERIFY2_WITH_TIMEOUT(
        threadCount() <= threadsAfterWarmUp + 2,
        qPrintable(QStringLiteral("%1 threads after the third round, %2 after the last")
                       .arg(threadsAfterWarmUp)
                       .arg(threadCount())),
        20000);
}

QTEST_MAIN(TestRtcMediaPeer)
#include "tst_rtcmediapeer.moc"
