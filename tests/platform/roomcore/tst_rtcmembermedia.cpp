// The engine's real media: a member of the class on the other end of a WebRTC connection
// (a peer this test drives, speaking on the sync channel as that member), the engine's
// picture and voice reaching it, its picture and voice reaching the engine's tile and level,
// and the signalling that the engine refuses.
#include "roomcore/membermanagerbase.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtceventlistener.h"
#include "roomcore/rtcmediapeer.h"
#include "roomcore/rtcmembermedia.h"
#include "roomcore/rtctestpattern.h"
#include "roomcore/rtcvideoprocessor.h"
#include "roomcore/syncchannel.h"
#include "roomcore/usermanager.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

const QString kTeacher = QStringLiteral("t-1001");
const QString kAda = QStringLiteral("s-2001");
const QSize kSize(320, 180);

RtcMediaPeer::Config loopback()
{
    RtcMediaPeer::Config config;
    config.iceAddresses = QStringList { QStringLiteral("127.0.0.1") };
    config.videoSize = kSize;
    return config;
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

} // namespace

class TestRtcMemberMedia : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup() { RtcEngineManager::instance()->releaseEngine(); }
    void picturesAndVoiceCross();
    void refusedSignalIsLogged();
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
    connect(listener, &RtcEventListener::sigRealAudioLevelChanged, this,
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

QTEST_MAIN(TestRtcMemberMedia)
#include "tst_rtcmembermedia.moc"
