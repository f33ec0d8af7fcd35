// The media of a class of a few members in one process, on loopback: each member's
// connections to the others, made whichever order the members learn of each other in.
#include "roomcore/rtcmediamesh.h"
#include "roomcore/rtctestpattern.h"
#include "roomcore/rtcvideoprocessor.h"
#include "roomcore/rtcvoiceplayout.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <map>
#include <memory>

namespace {

const QSize kSize(320, 180);
// A member shown in a small tile is sent a picture of this size.
const QSize kSmallSize(160, 90);
// The shared screen travels at a size of its own, which tells its frames from the camera's.
const QSize kShareSize(480, 270);
const QSize kScreenSize(960, 540);

// The members of a class, each with a mesh and a camera showing the test pattern; what a
// mesh sends reaches the addressee's mesh from the event loop, as over a broker.
class Class : public QObject
{
public:
    explicit Class(const QStringList &ids)
    {
        RtcMediaPeer::Config config;
        config.iceAddresses = QStringList { QStringLiteral("127.0.0.1") };
        config.videoSize = kSize;
        config.smallVideoSize = kSmallSize;
        config.shareSize = kShareSize;
        for (const QString &id : ids) {
            Member &member = m_members[id];
            member.camera = std::make_shared<RtcVideoProcessor>();
            member.mesh = std::make_unique<RtcMediaMesh>(
                id, config, [this, id](const QString &to, const RtcSignal &signal) {
                    QTimer::singleShot(0, this, [this, id, to, signal] {
                        if (signal.kind == RtcSignal::Kind::Offer)
                            ++m_offersTo[to];
                        auto found = m_members.find(to);
                        if (found != m_members.end())
                            found->second.mesh->takeSignal(id, signal);
                    });
                });
            member.mesh->setLocalVideo(member.camera);
        }
        m_clock.setInterval(1000 / 15);
        connect(&m_clock, &QTimer::timeout, this, [this] {
            for (auto &entry : m_members)
                entry.second.camera->deliverFrame(rtcTestPattern(QString(), m_frame, kSize));
            if (m_screen)
                m_screen->deliverFrame(rtcTestPattern(QString(), m_frame, kScreenSize));
            ++m_frame;
        });
        m_clock.start();
    }

    RtcMediaMesh &mesh(const QString &id) { return *m_members.at(id).mesh; }
    // How many offers reached the member's mesh (whether it knew the sender yet or not).
    int offersTo(const QString &id) const
    {
        const auto found = m_offersTo.find(id);
        return found == m_offersTo.end() ? 0 : found->second;
    }

    // The member shares a screen of its own (the pattern at another size) from now on.
    void share(const QString &id)
    {
        m_screen = std::make_shared<RtcVideoProcessor>();
        mesh(id).setLocalShare(m_screen);
    }
    void stopSharing(const QString &id)
    {
        mesh(id).setLocalShare(nullptr);
        m_screen.reset();
    }

    // What `viewer` receives of `member`.
    std::shared_ptr<RtcVideoProcessor> watch(const QString &viewer, const QString &member)
    {
        auto processor = std::make_shared<RtcVideoProcessor>();
        mesh(viewer).setRemoteVideo(member, processor);
        return processor;
    }

private:
    struct Member
    {
        std::shared_ptr<RtcVideoProcessor> camera;
        std::unique_ptr<RtcMediaMesh> mesh;
    };
    std::map<QString, Member> m_members;
    std::map<QString, int> m_offersTo;
    std::shared_ptr<RtcVideoProcessor> m_screen;
    QTimer m_clock;
    quint64 m_frame = 0;
};

// The loudest sample of what waits to be played (and is taken).
int loudestWaiting(RtcVoicePlayout &playout)
{
    std::vector<qint16> mix(RtcVoicePlayout::kQueueSamples);
    playout.mix(mix.data(), int(mix.size()));
    int loudest = 0;
    for (qint16 sample : mix)
        loudest = qMax(loudest, qAbs(int(sample)));
    return loudest;
}

} // namespace

class TestRtcMediaMesh : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyMemberSeesEveryOther_data();
    void everyMemberSeesEveryOther();
    void memberWhoLeavesIsLetGo();
    void sharedScreenComesAndEnds();
    void sharerWhoLeavesEndsTheShare();
    void eitherSideSharesWhicheverLearnsFirst_data();
    void eitherSideSharesWhicheverLearnsFirst();
    void eachConnectionHasANetworkQuality();
    void eachViewerGetsThePictureItAskedFor_data();
    void eachViewerGetsThePictureItAskedFor();
    void viewerWhoLeavesLeavesTheOthersPicture();
};

void TestRtcMediaMesh::initTestCase()
{
    Roomcore::registerRtcMetaTypes();
    QString missing;
    if (!RtcMediaPeer::isAvailable(&missing))
        QSKIP(qPrintable(QStringLiteral("no WebRTC here: %1 is missing").arg(missing)));
}

void TestRtcMediaMesh::everyMemberSeesEveryOther_data()
{
    // The order the members learn of each other: the offer may come before the member who
    // sends it is known.
    QTest::addColumn<bool>("offererFirst");
    QTest::newRow("the offerer adds first") << true;
    QTest::newRow("the answerer adds first") << false;
}

void TestRtcMediaMesh::everyMemberSeesEveryOther()
{
    QFETCH(bool, offererFirst);
    const QStringList ids { "s-1", "s-2", "t-1" };
    Class room(ids);
    std::map<std::pair<QString, QString>, std::shared_ptr<RtcVideoProcessor>> seen;
    for (const QString &viewer : ids) {
        for (const QString &member : ids) {
            if (viewer != member)
                seen[{ viewer, member }] = room.watch(viewer, member);
        }
    }
    // "s-1" offers to both others; "t-1" answers both.
    QStringList order = ids;
    if (!offererFirst)
        std::reverse(order.begin(), order.end());
    for (const QString &viewer : order) {
        for (const QString &member : ids)
            room.mesh(viewer).addMember(member);
    }
    for (const auto &entry : seen) {
        QTRY_VERIFY2_WITH_TIMEOUT(
            entry.second->frameCount() >= 3,
            qPrintable(entry.first.first + " sees nothing of " + entry.first.second), 20000);
        RtcVideoProcessor::AutoLockBuffer buffer = entry.second->getAutoLockBuffer();
        QCOMPARE(buffer.image->size(), kSize);
    }
    QCOMPARE(room.mesh("t-1").members(), (QStringList { "s-1", "s-2" }));
}

void TestRtcMediaMesh::memberWhoLeavesIsLetGo()
{
    Class room({ "a", "b" });
    auto bSeesA = room.watch("b", "a");
    auto bHears = std::make_shared<RtcVoicePlayout>();
    bHears->setOpen(true);
    room.mesh("b").setPlayout(bHears);
    room.mesh("a").addMember("b");
    room.mesh("b").addMember("a");
    QTRY_VERIFY_WITH_TIMEOUT(bSeesA->frameCount() >= 1, 20000);
    // a's voice reaches b's speaker (the synthetic voice peaks near -8 dBFS).
    int loudest = 0;
    QTRY_VERIFY2_WITH_TIMEOUT((loudest = qMax(loudest, loudestWaiting(*bHears))) > 8000,
                              qPrintable(QString::number(loudest)), 10000);
    room.mesh("b").removeMember("a");
    QCOMPARE(loudestWaiting(*bHears), 0);
    QVERIFY(!room.mesh("b").hasMember("a"));
    QCOMPARE(room.mesh("b").connectionState("a"), 0);
    // The member comes back: a new connection, the same processor.
    room.mesh("a").removeMember("b");
    const quint64 before = bSeesA->frameCount();
    room.mesh("a").addMember("b");
    room.mesh("b").addMember("a");
    QTRY_VERIFY_WITH_TIMEOUT(bSeesA->frameCount() >= before + 3, 20000);
}

// The sizes of the frames a processor takes from now on, as they come.
struct FrameSizes : QObject
{
    QList<QSize> seen;
    explicit FrameSizes(const std::shared_ptr<RtcVideoProcessor> &processor)
    {
        connect(processor.get(), &RtcVideoProcessor::sigVideoFrame, this, [this, processor] {
            RtcVideoProcessor::AutoLockBuffer buffer = processor->getAutoLockBuffer();
            if (buffer.image)
                seen.append(buffer.image->size());
        });
    }
};

void TestRtcMediaMesh::sharedScreenComesAndEnds()
{
    Class room({ "a", "b" });
    // b shows a's shared screen in a view of its own, a's camera on a's tile.
    auto bSeesA = room.watch("b", "a");
    auto bSeesAShare = std::make_shared<RtcVideoProcessor>();
    room.mesh("b").setRemoteShare("a", bSeesAShare);
    room.mesh("a").addMember("b");
    room.mesh("b").addMember("a");
    QTRY_VERIFY_WITH_TIMEOUT(bSeesA->frameCount() >= 3, 20000);
    QVERIFY(!room.mesh("b").isSharing("a"));
    QCOMPARE(bSeesAShare->frameCount(), quint64(0));

    QSignalSpy started(&room.mesh("b"), &RtcMediaMesh::remoteShareStarted);
    QSignalSpy stopped(&room.mesh("b"), &RtcMediaMesh::remoteShareStopped);
    room.share("a");
    QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, 20000);
    QCOMPARE(started.first().first().toString(), QStringLiteral("a"));
    QVERIFY(room.mesh("b").isSharing("a"));
    {
        // While the share comes, the camera goes on to the tile: neither takes the other's
        // place.
        FrameSizes camera(bSeesA);
        FrameSizes share(bSeesAShare);
        QTest::qWait(1500);
        QVERIFY(camera.seen.size() >= 5);
        QVERIFY(share.seen.size() >= 5);
        for (const QSize &size : qAsConst(camera.seen))
            QCOMPARE(size, kSize);
        for (const QSize &size : qAsConst(share.seen))
            QCOMPARE(size, kShareSize);
    }
    QVERIFY(stopped.isEmpty());

    room.stopSharing("a");
    QTRY_COMPARE_WITH_TIMEOUT(stopped.size(), 1, RtcMediaPeer::kShareIdleMs * 3);
    QCOMPARE(stopped.first().first().toString(), QStringLiteral("a"));
    QVERIFY(!room.mesh("b").isSharing("a"));
    FrameSizes camera(bSeesA);
    QTRY_VERIFY_WITH_TIMEOUT(camera.seen.size() >= 3, 5000);
    QCOMPARE(camera.seen.last(), kSize);
    QCOMPARE(started.size(), 1);
}

void TestRtcMediaMesh::eitherSideSharesWhicheverLearnsFirst_data()
{
    // "a" offers, "b" answers.  Where the offer waits for the answerer to learn of the
    // offerer, the answer is made as the answerer's connection starts, before its media have
    // begun to flow: the shared screen, which sends nothing yet, must still be found by the
    // other side once it begins.
    QTest::addColumn<QString>("sharer");
    QTest::addColumn<bool>("offerWaits");
    QTest::newRow("the offerer shares, both learn at once") << QStringLiteral("a") << false;
    QTest::newRow("the answerer shares, both learn at once") << QStringLiteral("b") << false;
    QTest::newRow("the offerer shares, the offer waits") << QStringLiteral("a") << true;
    QTest::newRow("the answerer shares, the offer waits") << QStringLiteral("b") << true;
}

void TestRtcMediaMesh::eitherSideSharesWhicheverLearnsFirst()
{
    QFETCH(QString, sharer);
    QFETCH(bool, offerWaits);
    const QString viewer = sharer == QLatin1String("a") ? QStringLiteral("b") : QStringLiteral("a");
    Class room({ "a", "b" });
    auto camera = room.watch(viewer, sharer);
    auto screen = std::make_shared<RtcVideoProcessor>();
    room.mesh(viewer).setRemoteShare(sharer, screen);
    room.mesh("a").addMember("b");
    if (offerWaits)
        QTRY_VERIFY_WITH_TIMEOUT(room.offersTo("b") >= 1, 20000);
    room.mesh("b").addMember("a");
    QTRY_VERIFY_WITH_TIMEOUT(camera->frameCount() >= 3, 20000);

    room.share(sharer);
    QTRY_VERIFY_WITH_TIMEOUT(room.mesh(viewer).isSharing(sharer), 20000);
    FrameSizes shared(screen);
    QTRY_VERIFY_WITH_TIMEOUT(shared.seen.size() >= 3, 5000);
    for (const QSize &size : qAsConst(shared.seen))
        QCOMPARE(size, kShareSize);
}

void TestRtcMediaMesh::sharerWhoLeavesEndsTheShare()
{
    Class room({ "a", "b" });
    auto bSeesA = room.watch("b", "a");
    room.mesh("b").setRemoteShare("a", bSeesA);
    room.share("a");
    room.mesh("a").addMember("b");
    room.mesh("b").addMember("a");
    QSignalSpy stopped(&room.mesh("b"), &RtcMediaMesh::remoteShareStopped);
    QTRY_VERIFY_WITH_TIMEOUT(room.mesh("b").isSharing("a"), 20000);
    room.mesh("b").removeMember("a");
    QCOMPARE(stopped.size(), 1);
    QVERIFY(!room.mesh("b").isSharing("a"));
}

void TestRtcMediaMesh::eachConnectionHasANetworkQuality()
{
    Class room({ "a", "b" });
    room.watch("b", "a");
    QSignalSpy quality(&room.mesh("b"), &RtcMediaMesh::networkQualityChanged);
    room.mesh("a").addMember("b");
    room.mesh("b").addMember("a");
    // Once the statistics say something (the first reading comes a statistics interval
    // after the connection), each reading gives the member's quality with its round trip.
    // On loopback nothing is lost, so the round trip alone grades it; how long that is
    // depends on the machine's load.
    QTRY_VERIFY_WITH_TIMEOUT(quality.size() >= 2, RtcMediaMesh::kStatsIntervalMs * 6);
    for (const QList<QVariant> &reading : qAsConst(quality)) {
        QCOMPARE(reading.at(0).toString(), QStringLiteral("a"));
        const int roundTripMs = reading.at(2).toInt();
        QVERIFY2(roundTripMs >= 0 && roundTripMs < 60000, qPrintable(QString::number(roundTripMs)));
        QCOMPARE(reading.at(1).value<rtc::NetworkState>(),
                 RtcTransportStats::quality(0.0, roundTripMs));
    }
}

void TestRtcMediaMesh::eachViewerGetsThePictureItAskedFor_data()
{
    // The sender encodes each picture once for every connection that sends it: each viewer
    // still gets the one it asked for, also after asking again.
    QTest::addColumn<bool>("bBig");
    QTest::addColumn<bool>("cBig");
    QTest::newRow("both the big one") << true << true;
    QTest::newRow("one the big, one the small") << true << false;
    QTest::newRow("one the small, one the big") << false << true;
    QTest::newRow("both the small one") << false << false;
}

void TestRtcMediaMesh::eachViewerGetsThePictureItAskedFor()
{
    QFETCH(bool, bBig);
    QFETCH(bool, cBig);
    const auto streamOf = [](bool big) {
        return big ? RtcMediaPeer::Stream::Big : RtcMediaPeer::Stream::Small;
    };
    const auto sizeOf = [](bool big) {
        return big ? kSize : kSmallSize;
    };
    const QStringList ids { "a", "b", "c" };
    Class room(ids);
    auto bSeesA = room.watch("b", "a");
    auto cSeesA = room.watch("c", "a");
    room.mesh("b").setRemoteStream("a", streamOf(bBig));
    room.mesh("c").setRemoteStream("a", streamOf(cBig));
    for (const QString &member : ids) {
        for (const QString &other : ids)
            room.mesh(member).addMember(other);
    }
    for (int turn = 0; turn < 2; ++turn) {
        FrameSizes b(bSeesA);
        FrameSizes c(cSeesA);
        // The frames already on their way may still be of the picture left.
        QTRY_VERIFY_WITH_TIMEOUT(b.seen.size() >= 3 && b.seen.last() == sizeOf(bBig), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(c.seen.size() >= 3 && c.seen.last() == sizeOf(cBig), 20000);
        const int bFrom = b.seen.size();
        const int cFrom = c.seen.size();
        QTRY_VERIFY_WITH_TIMEOUT(b.seen.size() >= bFrom + 3 && c.seen.size() >= cFrom + 3, 5000);
        for (const QSize &size : b.seen.mid(bFrom))
            QCOMPARE(size, sizeOf(bBig));
        for (const QSize &size : c.seen.mid(cFrom))
            QCOMPARE(size, sizeOf(cBig));
        // Each viewer asks for the other picture.
        bBig = !bBig;
        cBig = !cBig;
        room.mesh("b").setRemoteStream("a", streamOf(bBig));
        room.mesh("c").setRemoteStream("a", streamOf(cBig));
    }
}

void TestRtcMediaMesh::viewerWhoLeavesLeavesTheOthersPicture()
{
    // Both viewers take the sender's one encoded picture: one leaving takes nothing from
    // the other, and a viewer who comes back starts from a key frame of the running picture.
    const QStringList ids { "a", "b", "c" };
    Class room(ids);
    auto bSeesA = room.watch("b", "a");
    auto cSeesA = room.watch("c", "a");
    for (const QString &member : ids) {
        for (const QString &other : ids)
            room.mesh(member).addMember(other);
    }
    QTRY_VERIFY_WITH_TIMEOUT(bSeesA->frameCount() >= 3 && cSeesA->frameCount() >= 3, 20000);
    room.mesh("a").removeMember("c");
    room.mesh("c").removeMember("a");
    const quint64 before = bSeesA->frameCount();
    QTRY_VERIFY_WITH_TIMEOUT(bSeesA->frameCount() >= before + 5, 5000);
    const quint64 cBefore = cSeesA->frameCount();
    room.mesh("a").addMember("c");
    room.mesh("c").addMember("a");
    QTRY_VERIFY_WITH_TIMEOUT(cSeesA->frameCount() >= cBefore + 3, 20000);
    RtcVideoProcessor::AutoLockBuffer buffer = cSeesA->getAutoLockBuffer();
    QCOMPARE(buffer.image->size(), kSize);
}

QTEST_MAIN(TestRtcMediaMesh)
#include "tst_rtcmediamesh.moc"
