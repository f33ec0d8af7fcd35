/*
 * Carries one member's side of the class's media signalling and turns what the mesh reports into
 * listener signals. Outgoing signals leave through the callback given to the mesh; incoming ones
 * arrive at onMessage, which filters and parses them before handing them to the same mesh. Voice
 * levels and shared screen changes go straight on to the listener, while connection quality is
 * gathered per member first and reported as one worst value. The remaining methods hand their
 * arguments to the mesh, so the mesh has to exist before any of them runs.
 */
#include "rtcmembermedia.h"

#include "rtceventlistener.h"
#include "rtcmediamesh.h"
#include "roomcore/syncchannel.h"
#include "roomcore/syncmessage.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>

RtcMemberMedia::RtcMemberMedia(const QString &selfId, const RtcMediaPeer::Config &config,
                               RtcEventListener *listener, QObject *parent)
    : QObject(parent)
    , m_selfId(selfId)
    , m_listener(listener)
{
    // The callback captures nothing of this object, so it depends only on the SyncChannel
    // singleton.
    m_mesh = std::make_unique<RtcMediaMesh>(
        selfId, config, [](const QString &to, const RtcSignal &signal) {
            // The signal is nested as a JSON object rather than as text; onMessage turns it back
            // into bytes for RtcSignal::fromJson.
            const QJsonObject body { { QStringLiteral("signal"),
                                       QJsonDocument::fromJson(signal.toJson()).object() } };
            SyncChannel::instance()->publishTo(
                to, QLatin1String(kTopic), QLatin1String(RtcSignal::kindName(signal.kind)), body);
        });
    connect(m_mesh.get(), &RtcMediaMesh::remoteAudioLevelChanged, this,
            [this](const QString &userId, int level) {
                // m_listener is a QPointer and turns null when the listener is destroyed, so it is
                // checked before each emit.
                if (m_listener)
                    emit m_listener->sigRealAudioLevelChanged(userId, level);
            });
    connect(m_mesh.get(), &RtcMediaMesh::remoteShareStarted, this, [this](const QString &userId) {
        qInfo().noquote() << "media: the shared screen of" << userId << "comes";
        if (m_listener)
            emit m_listener->sigLiveVideoEvent(userId, rtc::MediaStateNormal);
    });
    connect(m_mesh.get(), &RtcMediaMesh::remoteShareStopped, this, [this](const QString &userId) {
        qInfo().noquote() << "media: the shared screen of" << userId << "ended";
        if (m_listener)
            emit m_listener->sigLiveVideoEvent(userId, rtc::MediaStateMuted);
    });
    connect(m_mesh.get(), &RtcMediaMesh::networkQualityChanged, this,
            &RtcMemberMedia::onNetworkQuality);
    // A connection's candidates come in a burst as it starts.
    SyncChannel::instance()->setRateLimit(QLatin1String(kTopic), 50, 200);
    // Subscribed last, because onMessage uses m_mesh without a null check.
    SyncChannel::instance()->subscribe(QLatin1String(kTopic), this,
                                       [this](const SyncMessage &message) { onMessage(message); });
}

// Defined here, where RtcMediaMesh is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
RtcMemberMedia::~RtcMemberMedia() = default;

void RtcMemberMedia::onMessage(const SyncMessage &message)
{
    // The loopback hands every member's messages to everyone; a broker only this member's.
    if (message.senderId == m_selfId
        || message.body.value(QStringLiteral("to")).toString() != m_selfId)
        return;
    RtcSignal signal;
    QString reason;
    const QByteArray json
        = QJsonDocument(message.body.value(QStringLiteral("signal")).toObject()).toJson();
    // A signal that does not parse is logged and dropped, leaving the mesh untouched.
    if (!RtcSignal::fromJson(json, signal, &reason)) {
        qWarning().noquote() << "media: from" << message.senderId << "refused:" << reason;
        return;
    }
    m_mesh->takeSignal(message.senderId, signal);
}

void RtcMemberMedia::addMember(const QString &userId)
{
    m_mesh->addMember(userId);
}

// Stores the member's latest reading over its earlier one, then scans them all. A higher enum
// value counts as worse, so the order of rtc::NetworkState matters; equal states are decided by
// the longer round trip. Two good connections of 40 and 120 ms report good with 120, while a worse
// state at 30 ms outranks both.
void RtcMemberMedia::onNetworkQuality(const QString &userId, rtc::NetworkState quality,
                                      int roundTripMs)
{
    m_quality.insert(userId, qMakePair(quality, roundTripMs));
    // The class is only as good as its worst connection.
    QPair<rtc::NetworkState, int> worst(rtc::NetworkStateGood, 0);
    for (const QPair<rtc::NetworkState, int> &each : qAsConst(m_quality)) {
        if (each.first > worst.first || (each.first == worst.first && each.second > worst.second))
            worst = each;
    }
    if (m_listener)
        emit m_listener->sigNetworkStatus(worst.first, worst.second);
}

void RtcMemberMedia::removeMember(const QString &userId)
{
    // Otherwise the last reading of a member who left would go on counting in onNetworkQuality's
    // search for the worst.
    m_quality.remove(userId);
    m_mesh->removeMember(userId);
    // The listener gets a closing zero, so the member's last voice level does not linger there.
    if (m_listener)
        emit m_listener->sigRealAudioLevelChanged(userId, 0);
}

void RtcMemberMedia::setLocalVideo(const std::shared_ptr<RtcVideoProcessor> &camera)
{
    m_mesh->setLocalVideo(camera);
}

void RtcMemberMedia::setRemoteVideo(const QString &userId,
                                    std::shared_ptr<RtcVideoProcessor> processor)
{
    m_mesh->setRemoteVideo(userId, std::move(processor));
}

void RtcMemberMedia::setLocalShare(const std::shared_ptr<RtcVideoProcessor> &screen)
{
    m_mesh->setLocalShare(screen);
}

void RtcMemberMedia::setRemoteShare(const QString &userId,
                                    std::shared_ptr<RtcVideoProcessor> processor)
{
    m_mesh->setRemoteShare(userId, std::move(processor));
}

void RtcMemberMedia::setAudioMuted(bool muted)
{
    m_mesh->setAudioMuted(muted);
}
