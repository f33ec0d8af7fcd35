#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/rtctypes.h"

#include <QObject>
#include <QString>

// The engine's callbacks as signals.  They reach the main thread queued.
class ROOMCORE_EXPORT RtcEventListener : public QObject
{
    Q_OBJECT
public:
    explicit RtcEventListener(QObject *parent = nullptr);

signals:
    void sigChannelStateChange(const QString &channel, rtc::ConnectionState state);
    void sigRtcError(int code, const QString &text);
    void sigNetworkStatus(rtc::NetworkState state, int delayMs);
    void sigGroupStateChanged(const QString &groupId, rtc::ConnectionState state);
    void sigGroupAudioLevelChanged(const QString &userId, int level);
    void sigRealAudioLevelChanged(const QString &userId, int level);
    void sigGroupVideoEvent(const QString &userId, rtc::MediaState state);
    void sigLiveVideoEvent(const QString &userId, rtc::MediaState state);
    void sigRealVideoEvent(const QString &userId, rtc::MediaState state);
    void sigRealVideoAdd(const QString &userId);
    void sigRealVideoRemove(const QString &userId);
    void sigRealAudioAdd(const QString &userId);
    void sigRealAudioRemove(const QString &userId);
    void sigGroupVideoAdd(const QString &userId);
    void sigGroupVideoRemove(const QString &userId);
    void sigAudioDefaultDeviceChanged(const QString &deviceId, rtc::AudioDeviceType type);
    // The local user's own device: kind as LocalSetting::DeviceKind (0 speaker,
    // 1 microphone, 2 camera); state 1 working, 0 muted or closed, -1 failed.
    void sigLocalDeviceStateChanged(int kind, int state);
    void sigAudioMixingTimestampUpdate(quint64 positionMs);
    void sigAudioMixingStateChanged(int state, int errorCode);
    // The engine's own screen capture (type 1): status an rtc::ScreenCaptureStatus.
    void sigScreenCaptureStatus(int status);
};
