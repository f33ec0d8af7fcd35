#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roomobserver.h"
#include "roomcore/rtccamerachoice.h"
#include "roomcore/rtcdevicesource.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcmediapeer.h"
#include "roomcore/rtctypes.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QVariant>

#include <functional>
#include <memory>

class LocalSetting;
class RtcAudioMixer;
class RtcClassRecorder;
class RtcRecordingSound;
class RtcRecorderTap;
class RtcCameraCapture;
class RtcMicrophoneCapture;
class RtcMicrophoneTest;
class RtcMusicFeed;
class RtcSpeakerOutput;
class RtcSpeakerTest;
class RtcEventListener;
class RtcMemberMedia;
class RtcVideoFeeder;
class RtcVoiceFeed;
class RtcVoiceMeter;
class RtcVoicePlayout;
class RtcVoiceRoad;

// Our own engine for the one-machine room: it keeps channel and device state and answers
// as a networked engine would, from the event loop after a short delay:
//   joinChannel   -> state Connecting, then the members' device status (initDeviceStatus)
//   enterClassRoom -> state Connected, network Good, then the sync channel is joined
//   leaveChannel  -> state Disconnected, the sync channel is left
// In the class every other member present (as the room's member manager knows them)
// publishes a video stream: it is reported (sigRealVideoAdd) for the members present on
// entering and for each one who comes later, and taken back (sigRealVideoRemove) when the
// member leaves.  Its pictures are those of a camera without a device (RtcVideoFeeder)
// naming the member.
// Devices come from its device source, asked afresh on every question; the one chosen
// last (LocalSetting) is current at the start while it is there, else the first of a
// kind.  The device tests sound on the machine's speaker and listen to its microphone
// where the current device is one of the machine's, else they use the synthetic ones
// (RtcSpeakerTest, RtcMicrophoneTest).  The local user's device states go out on the listener
// (sigLocalDeviceStateChanged) as they change, -1 when a device fails.  In the class the level
// of what the local user sends goes out as the other members' do (sigRealAudioLevelChanged,
// under the local user id, every RtcVoiceMeter::kIntervalMs; 0 while muted, and once more as
// the class is left).
class ROOMCORE_EXPORT LocalRtcEngine : public RtcEngineBase
{
    Q_OBJECT
public:
    LocalRtcEngine(RtcEventListener *listener, int stateDelayMs,
                   std::shared_ptr<const RtcDeviceSource> devices, QObject *parent = nullptr);

    bool joinChannel(const QString &channel) override;
    bool enterClassRoom(const QString &channel) override;
    void onChannelConnected() override;
    void setLeaving(bool leaving) override;
    void leaveChannel() override;

    bool isDeviceCameraChanged(const QString &lastId) const override;
    bool isDeviceMicrophoneChanged(const QString &lastId) const override;
    bool isDeviceSpeakerChanged(const QString &lastId) const override;
    bool isDeviceMicrophoneDefaulted(const QString &lastId) const override;
    bool isDeviceSpeakerDefaulted(const QString &lastId) const override;

    QVector<RtcDeviceInfo> cameraList() const override;
    QVector<RtcDeviceInfo> microphoneList() const override;
    QVector<RtcDeviceInfo> speakerList() const override;
    QString getCurrentMicrophone() const override { return m_microphone; }
    QString getCurrentSpeaker() const override { return m_speaker; }
    QString getCurrentMainCamera() const override { return m_mainCamera; }
    QString getCurrentMinorCamera() const override { return m_minorCamera; }
    bool selectMicrophone(const QString &id) override;
    bool selectSpeaker(const QString &id) override;
    bool selectCamera(const QString &id, bool main) override;
    void setDefaultMicrophone() override;
    void setDefaultSpeaker() override;

    void joinGroupChannel(const QString &userId) override;
    void startGroupMedia() override;
    void leaveGroupChannel(bool keepMedia) override;
    void startSpeakerTest(const QString &filePath, float volume) override;
    void stopDeviceTest() override;
    void startMicrophoneTest() override;
    void stopMicrophoneTest() override;
    // Whether the device tests run: their sound goes to a silent sink on a machine without
    // devices, and the tests have nothing else to see it by.
    bool isSpeakerTestPlaying() const;
    bool isMicrophoneTestRunning() const;
    QString groupChannel() const { return m_group; }

    bool isLocalAudioMuted() const override { return m_audioMuted; }
    void muteLocalAudio(bool mute) override;
    void muteSpeaker(bool mute) override;
    bool isCameraOpen() const override { return m_cameraOpen; }
    bool openCamera() override;
    void closeCamera() override;
    bool enableLocalCamera(bool enable) override;

    void enableJoinFeatureA(bool enable) override;
    void enableJoinFeatureB(bool enable) override;
    void setSecondaryUserId(const QString &userId) override;
    void setSpeakerSwitch(bool on) override;
    void enableMixOutput(bool enable) override;
    void enableNoiseCancellation() override;
    void disableNoiseCancellation() override;
    void enableNoiseSuppression() override;
    void disableNoiseSuppression() override;
    void subscribeAudio(const QString &userId, bool subscribe) override;
    void subscribeVideo(const QString &userId, bool subscribe) override;
    // Video comes from the machine's camera where it has the chosen one, else from the
    // engine's picture of a camera without a device (setCameraPicture): a remote member's,
    // with the member's nickname, while its video is subscribed; the own cameras' without
    // any text (the own tile may mirror it), the second camera's while it is enabled.
    std::shared_ptr<RtcVideoProcessor> getMainCameraProcessor() override;
    void enableMinorVideo(bool enable) override;
    void prepareMirrorVideo() override;
    void playEffectFile(const QString &filePath, int loopCount, int pitch, double volume) override;
    void stopEffectFile() override;
    // The mixed file sounds on the current speaker where that is one of the machine's, and
    // is mixed into the voice the members' connections send (publishEnabled, at
    // publishVolume; setAudioMixingVolume sets both volumes); state and progress come from
    // RtcAudioMixer on any machine.
    bool startAudioMixing(const QString &filePath, int playoutEnabled, int playoutVolume,
                          int publishEnabled, int publishVolume, int loopCount) override;
    void stopAudioMixing() override;
    void pauseAudioMixing(bool paused) override;
    void setAudioMixingVolume(int volume) override;
    void setAudioMixingPosition(qint64 positionMs) override;
    bool getAudioMixingDuration(qint64 &durationMs) const override;
    // The local recording stream is what the other members receive as the local member's
    // video: while it runs, each frame delivered on the record channel (DeliverTask)
    // becomes the newest frame of that member's received video
    // (getUserVideoProcessor of the local user id), so a shared screen reaches the
    // students' shared-screen view.  The stream is also recorded, with the class's sound,
    // into a file in RtcClassRecorder::defaultFolder (sigRecordSaved, sigRecordFileFailed).
    void startLocalRecord() override;
    void stopLocalRecord() override;
    bool isRecordingFileBusy() const override;
    bool finishRecordingFile(int timeoutMs) override;

    QString channel() const { return m_channel; }
    bool isJoined() const { return m_joined; }
    bool isLeaving() const { return m_leaving; }

    void setDeviceSource(std::shared_ptr<const RtcDeviceSource> devices);
    // What the cameras without a device show, from their next frame on: the person (the
    // default) or the colour bars.
    void setCameraPicture(RtcCameraPicture picture);
    // From the next class entered on, the members' media are real (RtcMemberMedia): the
    // own camera's picture and the voice go to every other member present, a subscribed
    // member's pictures come from its connection instead of the engine's own.  While the
    // teacher shares the screen (the room's share mode), the teacher's recording stream goes
    // to every member as the shared screen, which each shows as the teacher's video
    // (getUserVideoProcessor) beside his camera on his tile, with its live video reported
    // normal as it comes and muted as it ends (sigLiveVideoEvent).
    void enableMemberMedia(const RtcMediaPeer::Config &config);
    // Where the microphone recorded in a class with members' media is listened to for
    // howling, and where the members' voices are placed around the listener when the media
    // ask for spatial audio; null: nowhere (the voices play mixed).  From the next
    // microphone and speaker started on.
    void setVoiceRoad(std::shared_ptr<RtcVoiceRoad> road);
    ~LocalRtcEngine() override;

protected:
    // Tells the call observer (RoomObserver::tellCall) of an operation the client called.
    template<typename... Args>
    void record(const char *operation, const Args &...args) const
    {
        RoomObserver::tellCall("RtcEngineBase", operation, args...);
    }
    RtcEventListener *listener() const;
    // While held, the second stream carries no picture of the engine's (its pictures come
    // from elsewhere); let go, that picture comes back where the second stream is on.
    void holdMinorPattern(bool hold);

private:
    void later(std::function<void()> step);
    // The streams of the other members present, reported from the event loop like the
    // engine's other news.
    void followMembers();
    void onMemberPresent(const QString &userId);
    void onMemberGone(const QString &userId);
    // The recording stream goes to the class as the shared screen while the teacher shares.
    void updateShareSending();
    // The file of the recording; false when it cannot be written (sigRecordFileFailed said
    // why) or the last one's is still being finished.
    bool startRecordingFile();
    // In a class with members' media the chosen microphone is what the connections send and
    // the chosen speaker plays the members' voices (where they are the machine's); outside
    // it neither is open.
    void updateVoiceDevices();
    // The local user's level goes out while in the class.
    void updateOwnLevel();
    // The main camera's frames, which the own tile, the recording and every connection to
    // the class read, come only while it is open: closed, it captures nothing.
    void captureMainCamera(bool capture);
    void startMainCapture();
    // Made on first use.
    RtcAudioMixer *audioMixer();
    QVector<RtcDeviceInfo> devices(RtcDeviceSource::Kind kind) const;
    QString startDevice(RtcDeviceSource::Kind kind, const QString &last,
                        void (LocalSetting::*remember)(const QString &));
    void emitDeviceState(RtcDeviceSource::Kind kind, int state);
    static bool hasId(const QVector<RtcDeviceInfo> &list, const QString &id);
    static QString nameOf(const QVector<RtcDeviceInfo> &list, const QString &id);

    QPointer<RtcEventListener> m_listener;
    std::shared_ptr<const RtcDeviceSource> m_devices;
    int m_stateDelayMs = 0;
    QString m_channel;
    bool m_joined = false;
    bool m_entered = false;
    bool m_leaving = false;
    QString m_microphone;
    QString m_speaker;
    QString m_mainCamera;
    QString m_minorCamera;
    bool m_audioMuted = false;
    bool m_speakerMuted = false;
    bool m_cameraOpen = false;
    // Closed by closeCamera, till opened or chosen again; the engine starts capturing.
    bool m_mainCameraClosed = false;
    bool m_minorPatternHeld = false;
    std::unique_ptr<RtcVideoFeeder> m_feeder;
    RtcCameraCapture *m_capture = nullptr;
    QString m_group;
    bool m_groupMedia = false;
    QMetaObject::Connection m_recordStream;
    RtcClassRecorder *m_recorder = nullptr;
    // The record stream's way to m_recorder; closed before the recorder stops or goes.
    std::shared_ptr<RtcRecorderTap> m_recorderTap;
    std::shared_ptr<RtcRecordingSound> m_recordingSound;
    QList<QMetaObject::Connection> m_memberConnections;
    QSet<QString> m_memberStreams;
    RtcSpeakerTest *m_speakerTest = nullptr;
    RtcMicrophoneTest *m_microphoneTest = nullptr;
    RtcAudioMixer *m_mixer = nullptr;
    bool m_mediaEnabled = false;
    RtcMediaPeer::Config m_mediaConfig;
    std::unique_ptr<RtcMemberMedia> m_media;
    const std::shared_ptr<RtcMusicFeed> m_musicFeed;
    const std::shared_ptr<RtcVoiceFeed> m_voiceFeed;
    RtcVoiceMeter *m_voiceMeter = nullptr;
    const std::shared_ptr<RtcVoicePlayout> m_playout;
    RtcMicrophoneCapture *m_microphoneCapture = nullptr;
    std::shared_ptr<RtcVoiceRoad> m_voiceRoad;
    RtcSpeakerOutput *m_speakerOutput = nullptr;
    // The recording stream's frames as the members' media send them.
    std::shared_ptr<RtcVideoProcessor> m_shareStream;
    QMetaObject::Connection m_shareMode;
    bool m_sendingShare = false;
};
