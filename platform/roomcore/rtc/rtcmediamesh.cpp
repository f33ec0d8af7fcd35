/*
 * Keeps one RtcMediaPeer for each other member and carries pictures, voices and signals between
 * these connections and their users. addMember wires a peer, gives it what was set for that member
 * earlier, starts it and then hands it the signals that waited. Camera pictures go once into the
 * shared video, screen pictures to each peer; what a peer learns comes back through its Qt signals
 * and goes on under the member's id. Processors and wanted streams are kept apart from the peers,
 * so they may be set before a connection exists and outlast it.
 */
#include "rtcmediamesh.h"

#include "rtcsharedvideo.h"
#include "rtcvideoprocessor.h"
#include "rtcvoiceplayout.h"

#include <QDebug>
#include <QTimer>

#include <algorithm>
#include <QTimer>

namespace {

// GstWebRTCPeerConnectionState's "connected".
constexpr int kConnected = 2;

// A member's voice, as its connection receives it, into the playout.
RtcMediaPeer::VoiceOut voiceOut(const std::shared_ptr<RtcVoicePlayout> &playout,
                                const QString &userId)
{
    // The function holds the playout by shared pointer, so the playout lives as long as a copy of
    // the function does, even after setPlayout has put another in its place.
    return [playout, userId](const qint16 *samples, int count) {
        playout->write(userId, samples, count);
    };
}

// Every connection of the member takes its pictures from one shared video.
RtcMediaPeer::Config withSharedVideo(RtcMediaPeer::Config config)
{
    // A shared video given by the caller is kept. Since one is made otherwise, sendLocalFrame can
    // use m_config.sharedVideo without a check.
    if (!config.sharedVideo)
        config.sharedVideo = std::make_shared<RtcSharedVideo>(config);
    return config;
}

} // namespace

RtcMediaMesh::RtcMediaMesh(const QString &selfId, const RtcMediaPeer::Config &config, Sender sender,
                           QObject *parent)
    : QObject(parent)
    , m_selfId(selfId)
    , m_config(withSharedVideo(config))
    , m_sender(std::move(sender))
{
    m_clock.start();
    // The watch ticks four times in kShareIdleMs, from the first share until a tick finds no
    // member sharing.
    m_shareWatch.setInterval(RtcMediaPeer::kShareIdleMs / 4);
    connect(&m_shareWatch, &QTimer::timeout, this, &RtcMediaMesh::watchShares);
    m_statsTimer.setInterval(kStatsIntervalMs);
    connect(&m_statsTimer, &QTimer::timeout, this, [this] {
        // A connection still being made has nothing to tell yet.
        for (RtcMediaPeer *peer : qAsConst(m_peers)) {
            if (peer->connectionState() == kConnected)
                peer->requestStats();
        }
    });
}

RtcMediaMesh::~RtcMediaMesh()
{
    // New pictures are cut off first, then the peers go. They are children of this object too, but
    // QObject would delete them only after the maps and processors here were destroyed.
    disconnect(m_cameraFrames);
    disconnect(m_screenFrames);
    // Each pipeline stops before the processors it feeds go.
    qDeleteAll(m_peers);
    m_peers.clear();
}

void RtcMediaMesh::addMember(const QString &userId)
{
    if (userId.isEmpty() || userId == m_selfId || m_peers.contains(userId))
        return;
    RtcMediaPeer::Config config = m_config;
    // Both machines compare the same two ids by their code units, whatever the locale, so exactly
    // one side offers: between "anna" and "ben", "anna" is the offerer and "ben" the answerer.
    config.role = m_selfId < userId ? RtcMediaPeer::Role::Offerer : RtcMediaPeer::Role::Answerer;
    auto *peer = new RtcMediaPeer(config, this);
    m_peers.insert(userId, peer);
    connect(peer, &RtcMediaPeer::signalOut, this, [this, userId](const RtcSignal &signal) {
        // A signal made just before the member left is not sent.
        if (m_peers.contains(userId) && m_sender)
            m_sender(userId, signal);
    });
    connect(peer, &RtcMediaPeer::remoteAudioLevelChanged, this, [this, userId](int level) {
        if (!m_peers.contains(userId))
            return;
        followVoice(userId, level);
        emit remoteAudioLevelChanged(userId, level);
    });
    connect(peer, &RtcMediaPeer::remoteVideoStarted, this, [this, userId] {
        if (m_peers.contains(userId))
            qInfo().noquote() << "media: pictures from" << userId;
    });
    connect(peer, &RtcMediaPeer::connectionStateChanged, this, [this, userId](int state) {
        if (m_peers.contains(userId))
            emit connectionStateChanged(userId, state);
    });
    connect(peer, &RtcMediaPeer::remoteShareStarted, this, [this, userId] {
        // A share is announced once; further notices are dropped until watchShares or removeMember
        // takes the id out of the set.
        if (!m_peers.contains(userId) || m_sharing.contains(userId))
            return;
        m_sharing.insert(userId);
        m_shareWatch.start();
        emit remoteShareStarted(userId);
    });
    connect(peer, &RtcMediaPeer::statsReady, this, [this, userId](const QVariantMap &stats) {
        if (m_peers.contains(userId))
            readStats(userId, stats);
    });
    // All of this is given before start(), so the first pictures and voice find their way out. A
    // member with no processor set yet gets a null one.
    peer->setAudioMuted(m_audioMuted);
    peer->setRemoteVideo(m_remoteVideo.value(userId));
    peer->setRemoteShare(m_remoteShare.value(userId));
    if (m_playout)
        peer->setRemoteVoice(voiceOut(m_playout, userId));
    // A peer that does not start stays in m_peers, so addMember does nothing more for this member
    // until removeMember has been called.
    if (!peer->start()) {
        qWarning().noquote() << "media: no connection to" << userId;
        return;
    }
    // The member's new connection sends the big picture until asked otherwise.
    const auto wanted = m_wantedStreams.constFind(userId);
    if (wanted != m_wantedStreams.constEnd())
        peer->requestStream(*wanted);
    // These came before the member was added. They are handed over in order of arrival, after
    // start(), and take() empties the list so that none is used twice.
    const QList<RtcSignal> waiting = m_waiting.take(userId);
    for (const RtcSignal &signal : waiting)
        peer->takeSignal(signal);
    // Starting a running timer begins its interval again, so a new member puts off the next round
    // of statistics by up to kStatsIntervalMs.
    m_statsTimer.start();
}

// Logs when a voice begins and when it has ended. m_heard holds the members whose voice was
// announced, m_quietSince the moment their level fell to zero; a level above zero clears that
// moment.
void RtcMediaMesh::followVoice(const QString &userId, int level)
{
    if (level > 0) {
        m_quietSince.remove(userId);
        if (!m_heard.contains(userId)) {
            m_heard.insert(userId);
            qInfo().noquote() << "media: the voice of" << userId << "is heard";
        }
        return;
    }
    if (!m_heard.contains(userId) || m_quietSince.contains(userId))
        return;
    // A pause between words is no silence: only a quiet that lasts is told.
    const qint64 since = m_clock.elapsed();
    m_quietSince.insert(userId, since);
    // The timer acts only if its own pause still lasts. If a pause begun at 5000 is broken by a
    // word and another begins at 5900, the timer of 5000 finds either no entry (-1) or 5900 and
    // leaves the decision to the later one.
    QTimer::singleShot(kSilenceMs, this, [this, userId, since] {
        if (!m_heard.contains(userId) || m_quietSince.value(userId, -1) != since)
            return;
        m_heard.remove(userId);
        m_quietSince.remove(userId);
        qInfo().noquote() << "media: the voice of" << userId << "fell silent";
    });
}

// The processors and the wanted stream are not removed, so a member who comes back gets them again
// from addMember.
void RtcMediaMesh::removeMember(const QString &userId)
{
    m_waiting.remove(userId);
    m_heard.remove(userId);
    m_quietSince.remove(userId);
    m_lastStats.remove(userId);
    // take() removes the entry before the peer is destroyed, so a signal sent during its
    // destruction finds no member and the handlers made in addMember drop it.
    delete m_peers.take(userId);
    if (m_playout)
        m_playout->removeMember(userId);
    if (m_peers.isEmpty())
        m_statsTimer.stop();
    // Told last, when the mesh has already forgotten the member, so a slot that calls back finds
    // settled state.
    if (m_sharing.remove(userId))
        emit remoteShareStopped(userId);
}

void RtcMediaMesh::watchShares()
{
    // A copy is walked because the loop removes from m_sharing, and a slot may change it as well.
    const QSet<QString> sharing = m_sharing;
    for (const QString &userId : sharing) {
        const RtcMediaPeer *peer = m_peers.value(userId);
        if (peer && peer->isRemoteShareActive())
            continue;
        m_sharing.remove(userId);
        emit remoteShareStopped(userId);
    }
    if (m_sharing.isEmpty())
        m_shareWatch.stop();
}

void RtcMediaMesh::readStats(const QString &userId, const QVariantMap &stats)
{
    RtcTransportStats now;
    QString reason;
    if (!RtcTransportStats::fromStats(stats, &now, &reason)) {
        qWarning().noquote() << "media: statistics of the connection to" << userId
                             << "refused:" << reason;
        return;
    }
    // An unknown reading is not stored, so the next known one is compared with the last known one.
    if (!now.known)
        return;
    const RtcTransportStats before = m_lastStats.value(userId);
    m_lastStats.insert(userId, now);
    // The worse of two losses counts, the one between the two readings or the one this reading
    // carries: 0.02 and 0.05 give 0.05. A negative round trip reaches quality() as it is but is
    // told to listeners as 0.
    const double loss = qMax(RtcTransportStats::lossBetween(before, now), now.remoteFractionLost);
    emit networkQualityChanged(userId, RtcTransportStats::quality(loss, now.roundTripMs),
                               qMax(0, now.roundTripMs));
}

QStringList RtcMediaMesh::members() const
{
    QStringList ids = m_peers.keys();
    ids.sort();
    return ids;
}

void RtcMediaMesh::takeSignal(const QString &fromUserId, const RtcSignal &signal)
{
    if (fromUserId.isEmpty() || fromUserId == m_selfId)
        return;
    if (signal.kind == RtcSignal::Kind::Stream)
        qInfo().noquote() << "media:" << fromUserId << "asks for the"
                          << (signal.bigStream ? "big" : "small") << "picture";
    if (RtcMediaPeer *peer = m_peers.value(fromUserId)) {
        peer->takeSignal(signal);
        return;
    }
    // The sender has no connection here yet, so the signal is kept for addMember.
    QList<RtcSignal> &waiting = m_waiting[fromUserId];
    // A new offer starts the exchange afresh; which picture the member asks for holds on.
    if (signal.kind == RtcSignal::Kind::Offer) {
        // With a stream request and two candidates waiting, a new offer leaves the request and
        // then itself: the candidates belonged to the earlier exchange.
        waiting.erase(std::remove_if(waiting.begin(), waiting.end(),
                                     [](const RtcSignal &kept) {
                                         return kept.kind != RtcSignal::Kind::Stream;
                                     }),
                      waiting.end());
    }
    waiting.append(signal);
    // The oldest signals go first, which bounds what is kept for a sender who is never added.
    while (waiting.size() > kMaxWaitingSignals)
        waiting.removeFirst();
}

void RtcMediaMesh::setLocalVideo(const std::shared_ptr<RtcVideoProcessor> &camera)
{
    // The old camera is let go first, so its pictures no longer arrive; a null camera just ends
    // the sending.
    disconnect(m_cameraFrames);
    m_camera = camera;
    if (m_camera)
        m_cameraFrames = connect(m_camera.get(), &RtcVideoProcessor::sigVideoFrame, this,
                                 &RtcMediaMesh::sendLocalFrame);
}

void RtcMediaMesh::sendLocalFrame()
{
    if (!m_camera || m_peers.isEmpty())
        return;
    QImage frame;
    {
        // The braces end the buffer's lock before the picture is passed on, so the engine is not
        // held up by the encoding.
        RtcVideoProcessor::AutoLockBuffer buffer = m_camera->getAutoLockBuffer();
        if (buffer.image)
            frame = *buffer.image; // shared, not copied: the engine replaces, never edits
    }
    // Encoded once for every connection.
    m_config.sharedVideo->sendFrame(frame);
}

void RtcMediaMesh::setLocalShare(const std::shared_ptr<RtcVideoProcessor> &screen)
{
    if (screen == m_screen)
        return;
    disconnect(m_screenFrames);
    m_screen = screen;
    if (m_screen)
        m_screenFrames = connect(m_screen.get(), &RtcVideoProcessor::sigVideoFrame, this,
                                 &RtcMediaMesh::sendShareFrame);
}

void RtcMediaMesh::sendShareFrame()
{
    if (!m_screen || m_peers.isEmpty())
        return;
    QImage frame;
    {
        RtcVideoProcessor::AutoLockBuffer buffer = m_screen->getAutoLockBuffer();
        if (buffer.image)
            frame = *buffer.image;
    }
    for (RtcMediaPeer *peer : qAsConst(m_peers))
        peer->sendShareFrame(frame);
}

void RtcMediaMesh::setRemoteShare(const QString &userId,
                                  std::shared_ptr<RtcVideoProcessor> processor)
{
    // The map takes its copy before the pointer is moved into the peer; in the other order it
    // would store null. A null processor clears the entry, and a present peer is told of it too.
    if (processor)
        m_remoteShare.insert(userId, processor);
    else
        m_remoteShare.remove(userId);
    if (RtcMediaPeer *peer = m_peers.value(userId))
        peer->setRemoteShare(std::move(processor));
}

void RtcMediaMesh::setRemoteVideo(const QString &userId,
                                  std::shared_ptr<RtcVideoProcessor> processor)
{
    if (processor)
        m_remoteVideo.insert(userId, processor);
    else
        m_remoteVideo.remove(userId);
    if (RtcMediaPeer *peer = m_peers.value(userId))
        peer->setRemoteVideo(std::move(processor));
}

void RtcMediaMesh::setAudioMuted(bool muted)
{
    // Kept for the peers that addMember makes later.
    m_audioMuted = muted;
    for (RtcMediaPeer *peer : qAsConst(m_peers))
        peer->setAudioMuted(muted);
}

void RtcMediaMesh::setRemoteStream(const QString &userId, RtcMediaPeer::Stream stream)
{
    // A repeated wish sends nothing, but the first one is sent even when it asks for the big
    // picture.
    const auto known = m_wantedStreams.constFind(userId);
    if (known != m_wantedStreams.constEnd() && *known == stream)
        return;
    m_wantedStreams.insert(userId, stream);
    // A peer that has not started is not asked; the entry in m_wantedStreams lets addMember ask
    // once start() has succeeded.
    if (RtcMediaPeer *peer = m_peers.value(userId); peer && peer->isStarted())
        peer->requestStream(stream);
}

void RtcMediaMesh::setPlayout(std::shared_ptr<RtcVoicePlayout> playout)
{
    m_playout = std::move(playout);
    // Each peer gets a function bound to its own member's id. Without a playout it gets an empty
    // one in place of the old.
    for (auto it = m_peers.cbegin(); it != m_peers.cend(); ++it)
        it.value()->setRemoteVoice(m_playout ? voiceOut(m_playout, it.key())
                                             : RtcMediaPeer::VoiceOut());
}

int RtcMediaMesh::remoteAudioLevel(const QString &userId) const
{
    const RtcMediaPeer *peer = m_peers.value(userId);
    // 0 stands both for silence and for a member without a connection.
    return peer ? peer->remoteAudioLevel() : 0;
}

int RtcMediaMesh::connectionState(const QString &userId) const
{
    const RtcMediaPeer *peer = m_peers.value(userId);
    // A member without a connection reads as 0, the value GstWebRTCPeerConnectionState gives to a
    // new connection.
    return peer ? peer->connectionState() : 0;
}
