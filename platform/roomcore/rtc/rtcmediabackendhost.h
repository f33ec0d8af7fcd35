#pragma once

#include <QImage>
#include <QString>
#include <QVariantMap>
#include <QtGlobal>

// What an RtcMediaBackend tells the connection it serves, from the pipeline's threads.
class RtcMediaBackendHost
{
public:
    // The description this side made, already taken as the local one.
    virtual void onLocalDescription(bool offer, const QString &sdp) = 0;
    virtual void onLocalCandidate(int mline, const QString &candidate) = 0;
    // GstWebRTCPeerConnectionState, as RtcMediaPeer::connectionState.
    virtual void onConnectionState(int state) = 0;
    // The voice received, on rtcAudioLevel's scale.
    virtual void onRemoteLevel(int level) = 0;
    // A decoded picture of the other member, Format_RGB32, of the media line given
    // (RtcMediaPeer::MediaLine).
    virtual void onRemoteFrame(QImage frame, int line) = 0;
    // Decoded voice of the other member, 16-bit mono at kRtcTestSampleRateHz.
    virtual void onRemoteVoice(const qint16 *samples, int count) = 0;
    virtual void onStats(const QVariantMap &stats) = 0;
    virtual void onFailure(const QString &why) = 0;
    // The next count samples of the voice to send; first is their place in what this
    // connection has sent.
    virtual void readVoice(qint64 first, qint16 *samples, int count) = 0;
    // Whether the voice sent is silenced.
    virtual bool voiceMuted() const = 0;

protected:
    ~RtcMediaBackendHost() = default;
};
