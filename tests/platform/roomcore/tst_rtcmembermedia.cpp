// The engine's real media: a member of the class on the other end of a WebRTC connection
// (a peer this test drives, speaking on the sync channel as that member), the engine's
// picture and voice reaching it, its picture and voice reaching the engine's tile and level,
// the music the engine mixes reaching it with the voice, and the signalling that the engine
// refuses.
#include "audio/testwav.h"
#include "roomcore/delivertask.h"
#include "roomcore/membermanagerbase.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtceventlistener.h"
#include "roomcore/rtcmediamesh.h"
#include "roomcore/rtcmediapeer.h"
#include "roomcore/rtctransportstats.h"
#include "roomcore/rtcmembermedia.h"
#include "roomcore/rtctestpattern.h"
#include "roomcore/rtcvideoprocessor.h"
#include "roomcore/syncchannel.h"
#include "roomcore/usermanager.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <malloc.h>

namespace {

const QString kTeacher = QStringLiteral("t-1001");
const QString kAda = QStringLiteral("s-2001");
const QSize kSize(320, 180);
// The shared screen travels at a size of its own, which tells its frames from the camera's.
const QSize kShareSize(480, 270);
const QSize kRecordSize(960, 540);

RtcMediaPeer::Config loopback()
{
    RtcMediaPeer::Config config;
    config.iceAddresses = QStringList { QStringLiteral("127.0.0.1") };
    config.videoSize = kSize;
    config.shareSize = kShareSize;
    return config;
}

// The teacher's recording stream, as the client composes and delivers it.
std::shared_ptr<rtc::VideoFrame> recordFrame(quint64 frame)
{
    const QImage picture
        = rtcTestPattern(QString(), frame, kRecordSize).convertToFormat(QImage::Format_ARGB32);
    auto delivered = std::make_shared<rtc::VideoFrame>();
    delivered->width = picture.width();
    delivered->height = picture.height();
    delivered->data.assign(picture.constBits(), picture.constBits() + picture.sizeInBytes());
    return delivered;
}

QSize latestSize(const std::shared_ptr<RtcVideoProcessor> &processor)
{
    RtcVideoProcessor::AutoLockBuffer buffer = processor->getAutoLockBuffer();
    return buffer.image ? buffer.image->size() : QSize();
}

void adaSays(const QString &type)
{
    if (type == QLatin1String("join"))
        RoomcoreTesting::listInRoster(kAda, QStringLiteral("Ada"), 0);
    RoomcoreTesting::receiveFromMember(
        kAda, QStringLiteral("member"), type,
        { { "userId", kAda }, { "nickname", "Ada" }, { "role", 0 }, { "camera", 1 } });
}

// Ada's program, as far as media go: her connection to the teacher, her camera, and the
// sync channel between them.
struct Ada
{
    RtcMediaPeer peer;
    std::shared_ptr<RtcVideoProcessor> seesTeacher = std::make_shared<RtcVideoProcessor>();
    QTimer camera;
    quint64 frame = 0;
    QObject context;

    Ada()
        : peer([] {
            RtcMediaPeer::Config config = loopback();
            // "s-2001" comes before "t-1001": Ada offers.
            config.role = RtcMediaPeer::Role::Offerer;
            return config;
        }())
    {
        peer.setRemoteVideo(seesTeacher);
        QObject::connect(&peer, &RtcMediaPeer::signalOut, &context, [](const RtcSignal &signal) {
            const QJsonObject body {
                { "to", kTeacher },
                { "signal", QJsonDocument::fromJson(signal.toJson()).object() },
            };
            RoomcoreTesting::receiveFromMember(kAda, QLatin1String(RtcMemberMedia::kTopic),
                                               QStringLiteral("signal"), body);
        });
        SyncChannel::instance()->subscribe(
            QLatin1String(RtcMemberMedia::kTopic), &context, [this](const SyncMessage &message) {
                if (message.senderId != kTeacher || message.body.value("to").toString() != kAda)
                    return;
                RtcSignal signal;
                if (RtcSignal::fromJson(
                        QJsonDocument(message.body.value("signal").toObject()).toJson(), signal))
                    peer.takeSignal(signal);
            });
        camera.setInterval(1000 / 15);
        QObject::connect(&camera, &QTimer::timeout, &context, [this] {
            peer.sendVideoFrame(rtcTestPattern(QString(), frame++, kSize));
        });
        camera.start();
    }
};

int threadCount()
{
    return QDir(QStringLiteral("/proc/self/task"))
        .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
        .size();
}

// What the process's heap holds in use, in KiB: the blocks handed out, in every arena, and
// the large ones mapped on their own.  Not the resident size: the allocator keeps an arena
// for each of the many threads a connection briefly runs, and their free memory stays
// resident without being held by anything.
qint64 heapInUseKiB()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64((info.uordblks + info.hblkhd) / 1024);
}

} // namespace

class TestRtcMemberMedia : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup() { RtcEngineManager::instance()->releaseEngine(); }
    void picturesAndVoiceCross();
    void closedCameraSendsNoPicture_data();
    void closedCameraSendsNoPicture();
    void musicComesWithTheVoice();
    void refusedSignalIsLogged();
    void joinsAndLeavesKeepNothing();
    void teachersSharedScreenReachesAda();
    void adasSharedScreenIsHerLiveVideo();
    void networkQualityComesFromTheConnection();
};

void TestRtcMemberMedia::initTestCase()
{
    Roomcore::registerRtcMetaTypes();
    QString missing;
    if (!RtcMediaPeer::isAvailable(&missing))
        QSKIP(qPrintable(QStringLiteral("no WebRTC here: %1 is missing").arg(missing)));
}

void TestRtcMemberMedia::init()
{
    RoomcoreTesting::resetRoom();
    RoomcoreTesting::setRtcStateDelayMs(0);
    UserManager::instance()->setRole(1);
    UserManager::instance()->setUserId(kTeacher);
    UserManager::instance()->setTeacherId(kTeacher);
    MemberManagerBase::current();
    RtcEngineManager::instance()->setMediaMode(RtcEngineManager::MediaMode::WebRtc, loopback());
    QTest::ignoreMessage(QtInfoMsg, "rtc: members' media through WebRTC");
    QVERIFY(RtcEngineManager::instance()->initEngine(0));
}

void TestRtcMemberMedia::picturesAndVoiceCross()
{
    Ada ada;
    QVERIFY(ada.peer.start());
    RtcEngineBase *engine = RtcEngineManager::instance()->engine();
    RtcEventListener *listener = RtcEngineManager::instance()->listener();
    int adaLevel = 0;
    // Heard while this case runs: the listener outlives it.
    QObject heard;
    connect(listener, &RtcEventListener::sigRealAudioLevelChanged, &heard,
            [&adaLevel](const QString &userId, int level) {
                if (userId == kAda)
                    adaLevel = level;
            });
    adaSays(QStringLiteral("join"));
    QVERIFY(engine->joinChannel(QStringLiteral("10001")));
    QVERIFY(engine->enterClassRoom(QStringLiteral("10001")));
    engine->subscribeVideo(kAda, true);
    const std::shared_ptr<RtcVideoProcessor> adaTile = engine->getRemoteVideoProcessor(kAda);

    // Ada's own pictures on the teacher's tile of her, the teacher's camera at Ada's.
    QTRY_VERIFY_WITH_TIMEOUT(adaTile->frameCount() >= 5, 20000);
    {
        RtcVideoProcessor::AutoLockBuffer buffer = adaTile->getAutoLockBuffer();
        QCOMPARE(buffer.image->size(), kSize);
    }
    QTRY_VERIFY_WITH_TIMEOUT(ada.seesTeacher->frameCount() >= 5, 20000);

    // Her voice is heard; muted, it falls to nothing.  The teacher's the same at hers.
    QTRY_VERIFY_WITH_TIMEOUT(adaLevel >= 6, 20000);
    ada.peer.setAudioMuted(true);
    QTRY_COMPARE(adaLevel, 0);
    QTRY_VERIFY_WITH_TIMEOUT(ada.peer.remoteAudioLevel() >= 6, 20000);
    engine->muteLocalAudio(true);
    QTRY_COMPARE(ada.peer.remoteAudioLevel(), 0);

    // Unsubscribed, her pictures stop coming to the tile.
    engine->subscribeVideo(kAda, false);
    const quint64 seen = adaTile->frameCount();
    // She leaves: her level goes with her.
    ada.peer.setAudioMuted(false);
    QTRY_VERIFY(adaLevel >= 6);
    adaSays(QStringLiteral("leave"));
    QTRY_COMPARE(adaLevel, 0);
    QVERIFY(adaTile->frameCount() <= seen + 2);
}

void TestRtcMemberMedia::closedCameraSendsNoPicture_data()
{
    QTest::addColumn<bool>("closedBeforeEntering");
    QTest::newRow("closed in the class") << false;
    // As the class says it was left off: the camera is closed before it is ever shown.
    QTest::newRow("closed before entering") << true;
}

// A closed camera sends no picture of its member: Ada gets no new frame of the teacher
// until he opens it again, then his picture comes back.
void TestRtcMemberMedia::closedCameraSendsNoPicture()
{
    QFETCH(bool, closedBeforeEntering);
    Ada ada;
    QVERIFY(ada.peer.start());
    RtcEngineBase *engine = RtcEngineManager::instance()->engine();
    QVERIFY(engine->openCamera());
    adaSays(QStringLiteral("join"));
    if (closedBeforeEntering)
        engine->closeCamera();
    QVERIFY(engine->joinChannel(QStringLiteral("10001")));
    QVERIFY(engine->enterClassRoom(QStringLiteral("10001")));
    // His voice reaches her: the connection carries his media.
    QTRY_VERIFY_WITH_TIMEOUT(ada.peer.remoteAudioLevel() >= 6, 20000);
    if (!closedBeforeEntering) {
        QTRY_VERIFY_WITH_TIMEOUT(ada.seesTeacher->frameCount() >= 5, 20000);
        engine->closeCamera();
    }
    // What was on its way as it closed has come; nothing comes after.
    QTest::qWait(1000);
    const quint64 seen = ada.seesTeacher->frameCount();
    QTest::qWait(2000);
    QCOMPARE(ada.seesTeacher->frameCount(), seen);

    QVERIFY(engine->openCamera());
    QTRY_VERIFY_WITH_TIMEOUT(ada.seesTeacher->frameCount() >= seen + 5, 20000);
}

// The teacher's synthetic voice peaks at level 8 at Ada's; a tone near full scale mixed in
// lifts what she hears to 9 or more while it plays, and she hears the voice alone again once
// it is stopped.
void TestRtcMemberMedia::musicComesWithTheVoice()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString tone = dir.filePath(QStringLiteral("tone.wav"));
    QVERIFY(TestWav::write(tone, TestWav::pcmWav(60000, 16000, false, 29000)));
    Ada ada;
    QVERIFY(ada.peer.start());
    RtcEngineBase *engine = RtcEngineManager::instance()->engine();
    adaSays(QStringLiteral("join"));
    QVERIFY(engine->joinChannel(QStringLiteral("10001")));
    QVERIFY(engine->enterClassRoom(QStringLiteral("10001")));
    int loudest = 0;
    QObject heard;
    connect(&ada.peer, &RtcMediaPeer::remoteAudioLevelChanged, &heard,
            [&loudest](int level) { loudest = qMax(loudest, level); });
    QTRY_VERIFY_WITH_TIMEOUT(ada.peer.remoteAudioLevel() >= 6, 20000);
    QTest::qWait(1000);
    QVERIFY2(loudest <= 8, qPrintable(QString::number(loudest)));

    QVERIFY(engine->startAudioMixing(tone, 1, 100, 1, 100, 1));
    QTRY_VERIFY_WITH_TIMEOUT(loudest >= 9, 10000);
    engine->stopAudioMixing();
    // What was under way when it stopped has come.
    QTest::qWait(500);
    loudest = 0;
    QTest::qWait(1000);
    QVERIFY2(loudest <= 8, qPrintable(QString::number(loudest)));
}

void TestRtcMemberMedia::refusedSignalIsLogged()
{
    RtcEngineBase *engine = RtcEngineManager::instance()->engine();
    adaSays(QStringLiteral("join"));
    QVERIFY(engine->joinChannel(QStringLiteral("10001")));
    QVERIFY(engine->enterClassRoom(QStringLiteral("10001")));
    QTest::ignoreMessage(QtWarningMsg, "media: from s-2001 refused: not a session description");
    RoomcoreTesting::receiveFromMember(
        kAda, QLatin1String(RtcMemberMedia::kTopic), QStringLiteral("signal"),
        { { "to", kTeacher }, { "signal", QJsonObject { { "type", "offer" }, { "sdp", "x" } } } });
}

// A member who comes and goes twenty times, each time connected and seen: what each
// connection took (its pipeline, GStreamer's and libnice's threads, its buffers) goes
// with the member.
void TestRtcMemberMedia::joinsAndLeavesKeepNothing()
{
    RtcEngineBase *engine = RtcEngineManager::instance()->engine();
    QVERIFY(engine->joinChannel(QStringLiteral("10001")));
    QVERIFY(engine->enterClassRoom(QStringLiteral("10001")));
    const std::shared_ptr<RtcVideoProcessor> adaTile = engine->getRemoteVideoProcessor(kAda);
    int threadsAfterWarmUp = 0;
    qint64 memoryAfterWarmUp = 0;
    constexpr int kRounds = 20;
    constexpr int kWarmUpRounds = 3;
    for (int round = 1; round <= kRounds; ++round) {
        {
            Ada ada;
            QVERIFY(ada.peer.start());
            adaSays(QStringLiteral("join"));
            engine->subscribeVideo(kAda, true);
            const quint64 seen = adaTile->frameCount();
            QTRY_VERIFY_WITH_TIMEOUT(adaTile->frameCount() >= seen + 2, 20000);
            QTRY_VERIFY_WITH_TIMEOUT(ada.seesTeacher->frameCount() >= 2, 20000);
            QSignalSpy gone(RtcEngineManager::instance()->listener(),
                            &RtcEventListener::sigRealVideoRemove);
            adaSays(QStringLiteral("leave"));
            QVERIFY(gone.wait(5000));
        }
        // What the member's leaving queued is done.
        QCoreApplication::processEvents();
        if (round == kWarmUpRounds) {
            threadsAfterWarmUp = threadCount();
            memoryAfterWarmUp = heapInUseKiB();
        }
    }
    const int threads = threadCount();
    const qint64 memory = heapInUseKiB();
    QVERIFY2(threads <= threadsAfterWarmUp + 2,
             qPrintable(QStringLiteral("%1 threads after round %2, %3 after round %4")
                            .arg(threadsAfterWarmUp)
                            .arg(kWarmUpRounds)
                            .arg(threads)
                            .arg(kRounds)));
    // A connection kept costs about 6.5 MiB of heap and 22 threads here; the rounds after
    // the warm-up add some 1.4 MiB altogether (the engine's and the room's records of
    // each join and leave, GStreamer's caches).
    QVERIFY2(
        memory - memoryAfterWarmUp < 4 * 1024,
        qPrintable(QStringLiteral("%1 KiB of heap in use after round %2, %3 KiB after round %4")
                       .arg(memoryAfterWarmUp)
                       .arg(kWarmUpRounds)
                       .arg(memory)
                       .arg(kRounds)));
}

// The teacher shares his screen while his recording runs: the recording's frames reach Ada
// as his shared screen, and stop when the share ends, though the recording goes on.
void TestRtcMemberMedia::teachersSharedScreenReachesAda()
{
    Ada ada;
    const auto adaSeesShare = std::make_shared<RtcVideoProcessor>();
    ada.peer.setRemoteShare(adaSeesShare);
    QVERIFY(ada.peer.start());
    RtcEngineBase *engine = RtcEngineManager::instance()->engine();
    adaSays(QStringLiteral("join"));
    QVERIFY(engine->joinChannel(QStringLiteral("10001")));
    QVERIFY(engine->enterClassRoom(QStringLiteral("10001")));
    QTRY_VERIFY_WITH_TIMEOUT(ada.seesTeacher->frameCount() >= 2, 20000);

    engine->startLocalRecord();
    quint64 frame = 0;
    QTimer recording;
    connect(&recording, &QTimer::timeout, this, [&frame] {
        DeliverTask::instance()->deliverFrame(rtc::FenzChannelRecord, recordFrame(frame++));
    });
    recording.start(83);
    // The recording alone shares nothing.
    QTest::qWait(1000);
    QCOMPARE(adaSeesShare->frameCount(), quint64(0));

    QTest::ignoreMessage(QtInfoMsg, "media: the shared screen goes to the class");
    RoomStatusManager::instance()->setScreenShareMode();
    QTRY_VERIFY_WITH_TIMEOUT(adaSeesShare->frameCount() >= 5, 20000);
    QCOMPARE(latestSize(adaSeesShare), kShareSize);
    QVERIFY(ada.peer.isRemoteShareActive());

    QTest::ignoreMessage(QtInfoMsg, "media: the shared screen no longer goes to the class");
    RoomStatusManager::instance()->stopScreenShareMode();
    QTRY_VERIFY_WITH_TIMEOUT(!ada.peer.isRemoteShareActive(), RtcMediaPeer::kShareIdleMs * 4);
    // The recording goes on; the share does not.
    const quint64 seen = adaSeesShare->frameCount();
    const quint64 recorded = frame;
    QTest::qWait(1000);
    QCOMPARE(adaSeesShare->frameCount(), seen);
    QVERIFY(frame > recorded);
    engine->stopLocalRecord();
}

// Ada shares her screen: it comes as her live video, in her video's processor (which the
// share view reads), subscribed or not, and ends as her live video muted.
void TestRtcMemberMedia::adasSharedScreenIsHerLiveVideo()
{
    Ada ada;
    QVERIFY(ada.peer.start());
    RtcEngineBase *engine = RtcEngineManager::instance()->engine();
    RtcEventListener *listener = RtcEngineManager::instance()->listener();
    QSignalSpy live(listener, &RtcEventListener::sigLiveVideoEvent);
    adaSays(QStringLiteral("join"));
    QVERIFY(engine->joinChannel(QStringLiteral("10001")));
    QVERIFY(engine->enterClassRoom(QStringLiteral("10001")));
    const std::shared_ptr<RtcVideoProcessor> adaVideo = engine->getUserVideoProcessor(kAda);
    QTRY_VERIFY_WITH_TIMEOUT(ada.seesTeacher->frameCount() >= 2, 20000);
    QCOMPARE(adaVideo->frameCount(), quint64(0)); // not subscribed: no camera

    QTimer screen;
    quint64 frame = 0;
    connect(&screen, &QTimer::timeout, this,
            [&] { ada.peer.sendShareFrame(rtcTestPattern(QString(), frame++, kRecordSize)); });
    QTest::ignoreMessage(QtInfoMsg, "media: the shared screen of s-2001 comes");
    screen.start(83);
    QTRY_VERIFY_WITH_TIMEOUT(adaVideo->frameCount() >= 5, 20000);
    QCOMPARE(latestSize(adaVideo), kShareSize);
    QCOMPARE(live.size(), 1);
    QCOMPARE(live.first().at(0).toString(), kAda);
    QCOMPARE(live.first().at(1).value<rtc::MediaState>(), rtc::MediaStateNormal);

    QTest::ignoreMessage(QtInfoMsg, "media: the shared screen of s-2001 ended");
    screen.stop();
    QTRY_COMPARE_WITH_TIMEOUT(live.size(), 2, RtcMediaPeer::kShareIdleMs * 4);
    QCOMPARE(live.last().at(0).toString(), kAda);
    QCOMPARE(live.last().at(1).value<rtc::MediaState>(), rtc::MediaStateMuted);
}

// Beside the word the engine gives as it enters (good), the connection's statistics tell
// the network's quality every few seconds, with the round trip as the delay.
void TestRtcMemberMedia::networkQualityComesFromTheConnection()
{
    Ada ada;
    QVERIFY(ada.peer.start());
    RtcEngineBase *engine = RtcEngineManager::instance()->engine();
    QSignalSpy quality(RtcEngineManager::instance()->listener(),
                       &RtcEventListener::sigNetworkStatus);
    adaSays(QStringLiteral("join"));
    QVERIFY(engine->joinChannel(QStringLiteral("10001")));
    QVERIFY(engine->enterClassRoom(QStringLiteral("10001")));
    QTRY_COMPARE(quality.size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(quality.size() >= 3, RtcMediaMesh::kStatsIntervalMs * 6);
    const QList<QList<QVariant>> readings = quality.mid(1);
    for (const QList<QVariant> &each : readings) {
        // Nothing is lost on loopback: the round trip grades the connection.
        const int delayMs = each.at(1).toInt();
        QVERIFY2(delayMs >= 0 && delayMs < 60000, qPrintable(QString::number(delayMs)));
        QCOMPARE(each.at(0).value<rtc::NetworkState>(), RtcTransportStats::quality(0.0, delayMs));
    }
}

QTEST_MAIN(TestRtcMemberMedia)
#include "tst_rtcmembermedia.moc"
