// A student's offer that names ICE candidates outside the class's addresses, on a real
// broker: the teacher's program (Roomcore's engine with its members' media, signed in as the
// teacher) answers it but sends no connectivity check to what the offer named, and the
// class's real media still connect.  The students are a student's own connection to the
// broker with the student's credential and a WebRTC connection of the student's, as in the
// student's program.
#include "brokertestcase.h"
#include "classbroker.h"

#include "roomcore/classroommodel.h"
#include "roomcore/configmodel.h"
#include "roomcore/datacenter.h"
#include "roomcore/membermanagerbase.h"
#include "roomcore/mqtttransport.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtcmediachoice.h"
#include "roomcore/rtcmediapeer.h"
#include "roomcore/rtcmembermedia.h"
#include "roomcore/rtctestpattern.h"
#include "roomcore/rtcvideoprocessor.h"
#include "roomcore/syncaddress.h"
#include "roomcore/syncchannel.h"
#include "roomcore/syncmessage.h"
#include "roomcore/usermanager.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

#include <functional>
#include <memory>

namespace {

const QString kTeacher = ClassBroker::teacherId();
const QString kMallory = QStringLiteral("s-2001");
const QString kAda = QStringLiteral("s-2002");
const QSize kSize(320, 180);

// A UDP port that counts what reaches it.
struct Listener
{
    QUdpSocket socket;
    int datagrams = 0;

    bool listen(const QString &address, quint16 port = 0)
    {
        if (!socket.bind(QHostAddress(address), port))
            return false;
        QObject::connect(&socket, &QUdpSocket::readyRead, &socket, [this] {
            while (socket.hasPendingDatagrams()) {
                socket.receiveDatagram();
                ++datagrams;
            }
        });
        return true;
    }
};

// A student as the student's program is to the teacher's: signed in to the broker with the
// student's own credential, present in the class, and a WebRTC connection whose offers,
// answers and candidates go to the teacher alone.  What the student sends may be changed on
// its way (rewrite: empty drops it), as a student's program changed by its user would.
class Student
{
public:
    using Rewrite = std::function<QString(const RtcSignal &signal)>;

    Student(const ClassBroker &broker, const QString &userId, Rewrite rewrite = {})
        : m_userId(userId)
        , m_rewrite(std::move(rewrite))
        , m_peer([] {
            RtcMediaPeer::Config config;
            config.iceAddresses = QStringList { QStringLiteral("127.0.0.1") };
            config.videoSize = kSize;
            // A student's id comes before the teacher's: the student offers.
            config.role = RtcMediaPeer::Role::Offerer;
            return config;
        }())
    {
        MqttTransport::Settings settings;
        QString error;
        SyncAddress::parse(broker.url(), &settings.address, &error);
        settings.liveId = QLatin1String(ClassBroker::liveId());
        settings.userId = userId;
        settings.password = ClassBroker::credentialOf(userId);
        m_transport = std::make_unique<MqttTransport>(settings);
        m_transport->setReceiver(
            [this](const ISyncTransport::Incoming &incoming) { onIncoming(incoming); });
        m_transport->setLinkReceiver([this](ISyncTransport::LinkEvent event, int) {
            if (event == ISyncTransport::LinkEvent::Joined)
                m_joined = true;
        });
        m_peer.setRemoteVideo(m_seesTeacher);
        QObject::connect(&m_peer, &RtcMediaPeer::signalOut, &m_context,
                         [this](const RtcSignal &signal) { sendSignal(signal); });
        m_camera.setInterval(1000 / 15);
        QObject::connect(&m_camera, &QTimer::timeout, &m_context, [this] {
            m_peer.sendVideoFrame(rtcTestPattern(QString(), m_frame++, kSize));
        });
    }

    ~Student() { m_transport->close(); }

    // Joins the class and says so; the connection starts and makes its offer.
    bool join()
    {
        m_transport->open();
        if (!QTest::qWaitFor([this] { return m_joined; }, 10000))
            return false;
        send(QStringLiteral("member"), QStringLiteral("join"),
             { { "userId", m_userId }, { "nickname", m_userId }, { "role", 0 } },
             { QStringLiteral("member"), m_userId });
        if (!m_peer.start())
            return false;
        m_camera.start();
        return true;
    }

    quint64 teacherFrames() const { return m_seesTeacher->frameCount(); }
    bool takesAnswers = true;

private:
    void send(const QString &topic, const QString &type, const QJsonObject &body,
              const ISyncTransport::Route &route)
    {
        SyncMessage message;
        message.topic = topic;
        message.type = type;
        message.senderId = m_userId;
        message.timeMs = QDateTime::currentMSecsSinceEpoch();
        message.body = body;
        m_transport->send(message.toBytes(), route);
    }

    void sendSignal(RtcSignal signal)
    {
        if (m_rewrite) {
            const QString changed = m_rewrite(signal);
            if (changed.isEmpty())
                return;
            if (signal.kind == RtcSignal::Kind::Candidate)
                signal.candidate = changed;
            else
                signal.sdp = changed;
        }
        const QJsonObject body {
            { "to", kTeacher },
            { "signal", QJsonDocument::fromJson(signal.toJson()).object() },
        };
        send(QLatin1String(RtcMemberMedia::kTopic), QLatin1String(RtcSignal::kindName(signal.kind)),
             body, { QLatin1String(RtcMemberMedia::kTopic), QString(), false, kTeacher });
    }

    void onIncoming(const ISyncTransport::Incoming &incoming)
    {
        SyncMessage message;
        QString error;
        if (!takesAnswers || incoming.origin.senderId != kTeacher
            || !SyncMessage::fromBytes(incoming.frame, &message, &error)
            || message.topic != QLatin1String(RtcMemberMedia::kTopic)
            || message.body.value("to").toString() != m_userId)
            return;
        RtcSignal signal;
        if (RtcSignal::fromJson(QJsonDocument(message.body.value("signal").toObject()).toJson(),
                                signal))
            m_peer.takeSignal(signal);
    }

    const QString m_userId;
    Rewrite m_rewrite;
    QObject m_context;
    std::unique_ptr<MqttTransport> m_transport;
    bool m_joined = false;
    RtcMediaPeer m_peer;
    std::shared_ptr<RtcVideoProcessor> m_seesTeacher = std::make_shared<RtcVideoProcessor>();
    QTimer m_camera;
    quint64 m_frame = 0;
};

// The offer with the candidate lines written at the end of its first media line (the one
// the others are bundled on) and every media line's connection address replaced.
QString withCandidates(QString sdp, const QString &lines, const QString &connection)
{
    sdp.replace(QStringLiteral("c=IN IP4 0.0.0.0"), connection);
    const int first = sdp.indexOf(QLatin1String("\r\nm="));
    const int second = sdp.indexOf(QLatin1String("\r\nm="), first + 2);
    sdp.insert(second < 0 ? sdp.size() : second + 2, lines);
    return sdp;
}

} // namespace

class TstBrokerMediaSdp : public BrokerTestCase
{
    Q_OBJECT
public:
    TstBrokerMediaSdp()
        : BrokerTestCase(ClassBroker::Link::Plain, BrokerFor::AllFunctions)
    { }

private slots:
    void initTestCase()
    {
        SKIP_WITHOUT_MOSQUITTO();
        QString missing;
        if (!RtcMediaPeer::isAvailable(&missing))
            QSKIP(qPrintable(QStringLiteral("no WebRTC here: %1 is missing").arg(missing)));
        Roomcore::registerRtcMetaTypes();
        startBroker();
    }

    void cleanupTestCase()
    {
        RtcEngineManager::instance()->releaseEngine();
        SyncChannel::instance()->close();
        m_broker.reset();
    }

    void offerNamingAnotherAddressGetsNoCheckThere();
};

void TstBrokerMediaSdp::offerNamingAnotherAddressGetsNoCheckThere()
{
    // The teacher's program, on the class's broker with the teacher's credential, its media
    // chosen from the room description as the program chooses them.
    RoomcoreTesting::resetRoom();
    RoomcoreTesting::setRtcStateDelayMs(0);
    std::shared_ptr<ClassroomModel> room = DataCenter::instance()->getClassroomModel();
    room->syncAddress = m_broker->url();
    DataCenter::instance()->getConfigModel()->cookies = ClassBroker::credentialOf(kTeacher);
    UserManager::instance()->setRole(1);
    UserManager::instance()->setUserId(kTeacher);
    UserManager::instance()->setTeacherId(kTeacher);
    RoomcoreTesting::listInRoster(kMallory, QStringLiteral("Mallory"), 0);
    RoomcoreTesting::listInRoster(kAda, QStringLiteral("Ada"), 0);
    MemberManagerBase::current();
    const RtcMediaChoice choice = RtcMediaChoice::forRoom(*room);
    QCOMPARE(choice.config.iceAddresses, QStringList { QStringLiteral("127.0.0.1") });
    RtcEngineManager::instance()->setMediaMode(choice.mode, choice.config);
    QVERIFY(RtcEngineManager::instance()->initEngine(0));
    RtcEngineBase *engine = RtcEngineManager::instance()->engine();
    QSignalSpy joined(SyncChannel::instance(), &SyncChannel::sigJoined);
    QVERIFY(engine->joinChannel(QLatin1String(ClassBroker::liveId())));
    QVERIFY(engine->enterClassRoom(QLatin1String(ClassBroker::liveId())));
    QTRY_VERIFY_WITH_TIMEOUT(joined.count() > 0, 10000);

    // Where Mallory's offer sends the teacher: another loopback address (its candidate
    // first in priority, its connection address), and, as the measure that the teacher
    // checks the offer's candidates at all, one on the class's address.
    Listener elsewhere;
    QVERIFY(elsewhere.listen(QStringLiteral("127.0.0.2")));
    Listener elsewhereDefault;
    QVERIFY(elsewhereDefault.listen(QStringLiteral("127.0.0.2"), 9));
    Listener allowed;
    QVERIFY(allowed.listen(QStringLiteral("127.0.0.1")));
    const QString lines = QStringLiteral("a=candidate:1 1 UDP 2130706431 127.0.0.2 %1 typ host\r\n"
                                         "a=candidate:2 1 UDP 2130706175 127.0.0.1 %2 typ host\r\n")
                              .arg(elsewhere.socket.localPort())
                              .arg(allowed.socket.localPort());
    Student mallory(*m_broker, kMallory, [&lines](const RtcSignal &signal) {
        // Her offer names the addresses; her own candidates stay home.
        if (signal.kind != RtcSignal::Kind::Offer)
            return QString();
        return withCandidates(signal.sdp, lines, QStringLiteral("c=IN IP4 127.0.0.2"));
    });
    mallory.takesAnswers = false;
    Student ada(*m_broker, kAda);
    QVERIFY(mallory.join());
    QVERIFY(ada.join());

    // The teacher checks the candidate on the class's address again and again; by then the
    // one before it in priority would have had its checks too.
    QTRY_VERIFY_WITH_TIMEOUT(allowed.datagrams >= 3, 20000);
    QCOMPARE(elsewhere.datagrams, 0);
    QCOMPARE(elsewhereDefault.datagrams, 0);

    // Ada's media and the teacher's cross.
    engine->subscribeVideo(kAda, true);
    const std::shared_ptr<RtcVideoProcessor> adaTile = engine->getRemoteVideoProcessor(kAda);
    QTRY_VERIFY_WITH_TIMEOUT(adaTile->frameCount() >= 5, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(ada.teacherFrames() >= 5, 20000);
    QCOMPARE(elsewhere.datagrams, 0);
}

QTEST_GUILESS_MAIN(TstBrokerMediaSdp)
#include "tst_brokermediasdp.moc"
