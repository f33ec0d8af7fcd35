#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/rtcmediapeer.h"
#include "roomcore/rtctypes.h"

#include <QHash>
#include <QPair>

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class RtcEventListener;
class RtcMediaMesh;
class RtcVideoProcessor;
struct SyncMessage;

// The members' real media in a class: the connections to the other members (RtcMediaMesh),
// their offers, answers and candidates on the sync channel's "media" topic, each sent to
// its one member alone (SyncChannel::publishTo), and the level of each member's voice on
// the listener (sigRealAudioLevelChanged).  The engine tells it who is present, where the
// local picture comes from and where a subscribed member's pictures go.  A member's shared
// screen is its live video on the listener (sigLiveVideoEvent: normal as it comes, muted as
// it ends), and the quality of the connections the network's (sigNetworkStatus: the worst
// connection's, with its round trip).
class ROOMCORE_EXPORT RtcMemberMedia : public QObject
{
    Q_OBJECT
public:
    static constexpr char kTopic[] = "media";

    RtcMemberMedia(const QString &selfId, const RtcMediaPeer::Config &config,
                   RtcEventListener *listener, QObject *parent = nullptr);
    ~RtcMemberMedia() override;

    void addMember(const QString &userId);
    void removeMember(const QString &userId);
    void setLocalVideo(const std::shared_ptr<RtcVideoProcessor> &camera);
    void setRemoteVideo(const QString &userId, std::shared_ptr<RtcVideoProcessor> processor);
    void setLocalShare(const std::shared_ptr<RtcVideoProcessor> &screen);
    void setRemoteShare(const QString &userId, std::shared_ptr<RtcVideoProcessor> processor);
    void setAudioMuted(bool muted);
    RtcMediaMesh *mesh() const { return m_mesh.get(); }

private:
    void onMessage(const SyncMessage &message);
    void onNetworkQuality(const QString &userId, rtc::NetworkState quality, int roundTripMs);

    const QString m_selfId;
    QPointer<RtcEventListener> m_listener;
    std::unique_ptr<RtcMediaMesh> m_mesh;
    // Each member's connection: its quality and round trip.
    QHash<QString, QPair<rtc::NetworkState, int>> m_quality;
};
