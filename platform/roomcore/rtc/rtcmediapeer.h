#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/rtcmediabackendhost.h"
#include "roomcore/rtcsignal.h"
#include "roomcore/rtcvoicefeed.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class RtcIceAddressRule;
class RtcMediaBackend;
class RtcPictureRoad;
class RtcSharedVideo;
class RtcVideoProcessor;

// The media between this member and one other: a WebRTC connection (GStreamer's webrtcbin)
// that sends the local picture (VP8) and voice (Opus) and receives the other member's.
// The picture comes from sendVideoFrame, at the configured size and rate; the voice from the
// configured feed (the microphone, or the engine's synthetic voice, with the feed's music
// mixed in; the synthetic one without a feed), silence while muted.  Decoded frames of the other
// member go to the processor given by setRemoteVideo, from GStreamer's threads; the voice received
// goes, as 16-bit mono samples at kRtcTestSampleRateHz, to the function given by setRemoteVoice,
// and its level comes as remoteAudioLevelChanged (rtcAudioLevel's scale).
//
// A third media line, negotiated with the others from the start, carries a shared screen
// (VP8 at the configured share size): it sends what sendShareFrame hands over and nothing
// otherwise, so a share begins and ends without a new offer, whichever side offered.  The
// other member's shared screen goes to the processor given by setRemoteShare, its camera
// pictures on to theirs meanwhile.
//
// Signalling is the owner's: what signalOut hands over goes to the other member's peer,
// whose takeSignal it reaches.  The offerer makes the offer once both media are linked; the
// answerer answers.  ICE gathers only on the configured local addresses (libnice leaves
// loopback out of its own choice, so a class on one machine names 127.0.0.1), and a
// candidate of the other member that leads elsewhere than the configured rule allows is
// dropped, whether it comes as a signal of its own or written into an offer or answer.
//
// The GStreamer side lives in the media module (RtcMediaModule), opened at the first
// connection or question of availability; where it cannot be opened, isAvailable says so and
// start fails.
class ROOMCORE_EXPORT RtcMediaPeer : public QObject, private RtcMediaBackendHost
{
    Q_OBJECT
public:
    enum class Role {
        Offerer,
        Answerer,
    };
    struct Config
    {
        Role role = Role::Offerer;
        // Local addresses ICE may use, and the only ones a remote candidate may name unless
        // iceNetworks or icePublicAddresses say otherwise; empty: the machine's own choice.
        QStringList iceAddresses;
        // Where a remote candidate may lead (RtcIceAddressRule): these networks
        // ("10.1.0.0/16", or one address), and every public address with
        // icePublicAddresses.  Neither: the ICE addresses alone, or anywhere without them.
        QStringList iceNetworks;
        bool icePublicAddresses = false;
        QString stunServer; // "stun://host:port"; empty: none
        QString turnServer; // "turn://user:password@host:port"; empty: none
        // The big picture; the small one is for a member shown in a small tile.
        QSize videoSize { 640, 360 };
        int framesPerSecond = 15;
        int videoBitrateKbps = 600;
        QSize smallVideoSize { 320, 180 };
        int smallVideoBitrateKbps = 200;
        // Where the camera pictures come from encoded, the same for every connection of
        // the member (each takes the picture its receiver asked for); null: the connection
        // encodes what sendVideoFrame hands over itself.
        std::shared_ptr<RtcSharedVideo> sharedVideo;
        // The shared screen: scaled to this size by the connection; its frames go as they
        // are handed over (the recording composes 12 a second), this the encoder's rate.
        QSize shareSize { 1280, 720 };
        int shareFramesPerSecond = 12;
        int shareBitrateKbps = 1500;
        // What the voice sent says; null: the synthetic voice.
        std::shared_ptr<RtcVoiceFeed> voice;
        // Where the pictures received that need the media plug-ins go first: the shared
        // screen, and the camera picture that comes smaller than the big one while the big
        // one is asked for (the member is on the stage); null: straight to their processors.
        std::shared_ptr<RtcPictureRoad> pictures;
        // The members' voices placed around the listener on the speaker (the engine's voice
        // road, spatial audio) rather than mixed in mono.
        bool spatialAudio = false;
    };
    // Takes the samples of the voice received, from a GStreamer thread.
    using VoiceOut = std::function<void(const qint16 *samples, int count)>;

    // The two pictures a member sends: each connection sends the one its receiver asked
    // for (the big one until then).
    enum class Stream {
        Big,
        Small,
    };

    // The media lines, in the order both sides make them.
    enum MediaLine : int {
        CameraLine = 0,
        VoiceLine = 1,
        ShareLine = 2,
    };
    // A shared screen with no frame for this long has ended.
    static constexpr int kShareIdleMs = 1500;

    // Whether this machine has every GStreamer element the connection needs; the first
    // missing one's name in missing, or the media module with the reason it cannot be used.
    static bool isAvailable(QString *missing = nullptr);

    explicit RtcMediaPeer(const Config &config, QObject *parent = nullptr);
    ~RtcMediaPeer() override;

    RtcMediaPeer(const RtcMediaPeer &) = delete;
    RtcMediaPeer &operator=(const RtcMediaPeer &) = delete;

    // Builds and starts the pipeline; false (and failed, nothing kept) when it cannot.
    bool start();
    bool isStarted() const { return m_backend != nullptr; }

    // The next picture to send, from any thread; scaled to the configured size.  Not for a
    // connection with a shared video, whose pictures come from it.
    void sendVideoFrame(const QImage &frame);
    void setAudioMuted(bool muted);
    bool isAudioMuted() const { return m_audioMuted; }
    void setRemoteVideo(std::shared_ptr<RtcVideoProcessor> processor);
    // Where the voice received goes; empty: nowhere (its level is measured still).
    void setRemoteVoice(VoiceOut voiceOut);
    // The next picture of the local shared screen, from any thread; any size.
    void sendShareFrame(const QImage &frame);
    // Where the other member's shared screen goes; null: nowhere.
    void setRemoteShare(std::shared_ptr<RtcVideoProcessor> processor);
    // Whether the other member's shared screen comes (a frame within kShareIdleMs).
    bool isRemoteShareActive() const;
    quint64 remoteShareFrames() const { return m_remoteShareFrames; }
    // Asks the connection for its transport statistics; they come as statsReady.
    void requestStats();
    // What the other member's peer sent.
    void takeSignal(const RtcSignal &signal);
    // Asks the other member for its big or its small picture.
    void requestStream(Stream stream);
    // The picture this connection sends, as the other member asked.
    Stream sentStream() const;

    int remoteAudioLevel() const { return m_remoteLevel; }
    quint64 remoteVideoFrames() const { return m_remoteFrames; }
    // The connection's state as webrtcbin names it (GstWebRTCPeerConnectionState: 0 new,
    // 1 connecting, 2 connected, 3 disconnected, 4 failed, 5 closed).
    int connectionState() const { return m_connectionState; }

signals:
    // From any thread: queued to a receiver on another thread.
    void signalOut(const RtcSignal &signal);
    void remoteAudioLevelChanged(int level);
    // The first picture of the other member was decoded.
    void remoteVideoStarted();
    // A frame of the other member's shared screen came after none for kShareIdleMs.
    void remoteShareStarted();
    // webrtcbin's statistics, each report by its id, read into plain values (enums by name).
    void statsReady(const QVariantMap &stats);
    void connectionStateChanged(int state);
    // On this object's thread, also for a failure met on one of the pipeline's threads.
    void failed(const QString &why);

protected:
    bool event(QEvent *event) override;

private:
    // RtcMediaBackendHost, from the pipeline's threads.
    void onLocalDescription(bool offer, const QString &sdp) override;
    void onLocalCandidate(int mline, const QString &candidate) override;
    void onConnectionState(int state) override;
    void onRemoteLevel(int level) override;
    void onRemoteFrame(QImage frame, int line) override;
    void onRemoteVoice(const qint16 *samples, int count) override;
    void onStats(const QVariantMap &stats) override;
    void onFailure(const QString &why) override;
    void readVoice(qint64 first, qint16 *samples, int count) override;
    bool voiceMuted() const override { return m_audioMuted; }

    // Stops and lets go of the pipeline, if any.
    void release();
    void fail(const QString &why);
    // Logs the failure and says so, once.
    void tellFailure(const QString &why);
    // Whether a candidate of this member may name the address: the ICE addresses alone,
    // where there are some.
    bool isOwnAddress(const QString &address) const;

    const Config m_config;
    // Where the other member's candidates may lead.
    const std::unique_ptr<const RtcIceAddressRule> m_remoteRule;
    // The thread this object was made on, where its failures are told.
    const Qt::HANDLE m_ownThreadId;
    std::unique_ptr<RtcMediaBackend> m_backend;
    // The picture sent (guarded by m_videoInputMutex, as the caps it goes with).
    mutable std::mutex m_videoInputMutex;
    Stream m_sentStream = Stream::Big;
    QSize m_videoInputSize;
    std::atomic<bool> m_audioMuted { false };
    // Whether the big picture of the other member was asked for last.
    std::atomic<bool> m_bigAsked { true };
    // Where this connection reads the voice feed (GStreamer's thread only).
    RtcVoiceFeed::Reader m_voiceReader;
    std::atomic<int> m_remoteLevel { 0 };
    std::atomic<quint64> m_remoteFrames { 0 };
    std::atomic<quint64> m_remoteShareFrames { 0 };
    // On the steady clock, in ms; 0: none yet.
    std::atomic<qint64> m_lastShareFrameMs { 0 };
    std::atomic<int> m_connectionState { 0 };
    std::mutex m_remoteMutex;
    std::shared_ptr<RtcVideoProcessor> m_remoteVideo;
    std::shared_ptr<RtcVideoProcessor> m_remoteShare;
    VoiceOut m_remoteVoice;
    std::atomic<bool> m_failed { false };
};
