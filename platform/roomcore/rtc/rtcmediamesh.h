#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/rtcmediapeer.h"
#include "roomcore/rtcsignal.h"
#include "roomcore/rtctransportstats.h"
#include "roomcore/rtctypes.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class RtcVideoProcessor;
class RtcVoicePlayout;

// The media of a small class: one connection (RtcMediaPeer) to every other member present,
// each member sending its picture and voice to each other one.  Of two members, the one
// with the smaller user id offers, so that two offers never cross.  What a connection has
// to tell the other member goes out through the sender given (to that member alone); what
// arrives from a member is handed to takeSignal.  Signals of a member not (yet) added wait,
// a few, until it is; a member removed takes its connection, and its pipeline, with it.
// A member may share its screen on every connection (setLocalShare): each other member
// hears of it as remoteShareStarted and, a moment after its last frame, remoteShareStopped.
// Every kStatsIntervalMs each connection's statistics give that member's network quality.
class ROOMCORE_EXPORT RtcMediaMesh : public QObject
{
    Q_OBJECT
public:
    using Sender = std::function<void(const QString &toUserId, const RtcSignal &signal)>;

    // Signals kept per member not added yet; older ones are dropped beyond it.
    static constexpr int kMaxWaitingSignals = 64;
    // A voice quiet this long has fallen silent (the pauses between words are shorter).
    static constexpr int kSilenceMs = 1000;
    // How often each connection's statistics are read.
    static constexpr int kStatsIntervalMs = 2000;

    RtcMediaMesh(const QString &selfId, const RtcMediaPeer::Config &config, Sender sender,
                 QObject *parent = nullptr);
    ~RtcMediaMesh() override;

    void addMember(const QString &userId);
    void removeMember(const QString &userId);
    bool hasMember(const QString &userId) const { return m_peers.contains(userId); }
    // In order of user id.
    QStringList members() const;
    void takeSignal(const QString &fromUserId, const RtcSignal &signal);

    // Every frame of the processor goes to every member.
    void setLocalVideo(const std::shared_ptr<RtcVideoProcessor> &camera);
    // Where a member's pictures go; null: nowhere (not subscribed).
    void setRemoteVideo(const QString &userId, std::shared_ptr<RtcVideoProcessor> processor);
    // Every frame of the processor goes to every member as the shared screen; null: no share.
    void setLocalShare(const std::shared_ptr<RtcVideoProcessor> &screen);
    // Where a member's shared screen goes; null: nowhere.
    void setRemoteShare(const QString &userId, std::shared_ptr<RtcVideoProcessor> processor);
    bool isSharing(const QString &userId) const { return m_sharing.contains(userId); }
    void setAudioMuted(bool muted);
    // Which of the member's pictures comes (each connection sends the big one until its
    // receiver asks otherwise).
    void setRemoteStream(const QString &userId, RtcMediaPeer::Stream stream);
    // Where every member's voice goes to be played; null: nowhere.
    void setPlayout(std::shared_ptr<RtcVoicePlayout> playout);
    int remoteAudioLevel(const QString &userId) const;
    int connectionState(const QString &userId) const;

signals:
    void remoteAudioLevelChanged(const QString &userId, int level);
    void connectionStateChanged(const QString &userId, int state);
    void remoteShareStarted(const QString &userId);
    // The member's share ended, or the member left while sharing.
    void remoteShareStopped(const QString &userId);
    // The quality of the connection to the member, and its round trip (0 while unknown).
    void networkQualityChanged(const QString &userId, rtc::NetworkState quality, int roundTripMs);

private:
    void sendLocalFrame();
    void sendShareFrame();
    // Ends the shares whose frames stopped coming.
    void watchShares();
    void readStats(const QString &userId, const QVariantMap &stats);
    // Logs the turns of a member's voice between sound and a silence of kSilenceMs.
    void followVoice(const QString &userId, int level);

    const QString m_selfId;
    const RtcMediaPeer::Config m_config;
    const Sender m_sender;
    QHash<QString, RtcMediaPeer *> m_peers;
    QHash<QString, std::shared_ptr<RtcVideoProcessor>> m_remoteVideo;
    QHash<QString, QList<RtcSignal>> m_waiting;
    // Members whose voice was last heard, and since when (m_clock) a heard one is quiet.
    QSet<QString> m_heard;
    QHash<QString, qint64> m_quietSince;
    QElapsedTimer m_clock;
    std::shared_ptr<RtcVideoProcessor> m_camera;
    QMetaObject::Connection m_cameraFrames;
    std::shared_ptr<RtcVideoProcessor> m_screen;
    QMetaObject::Connection m_screenFrames;
    QHash<QString, std::shared_ptr<RtcVideoProcessor>> m_remoteShare;
    QSet<QString> m_sharing;
    QTimer m_shareWatch;
    QTimer m_statsTimer;
    // The last statistics of each connection, for the loss between two readings.
    QHash<QString, RtcTransportStats> m_lastStats;
    bool m_audioMuted = false;
    std::shared_ptr<RtcVoicePlayout> m_playout;
    QHash<QString, RtcMediaPeer::Stream> m_wantedStreams;
};
