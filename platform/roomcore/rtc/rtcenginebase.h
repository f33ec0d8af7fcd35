#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/rtcdeviceinfo.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QVector>

#include <memory>

class RtcVideoProcessor;

// The RTC engine as the client drives it.  RtcEngineManager::engine() hands out the one
// made by initEngine().  Results of joining arrive on RtcEventListener.
class ROOMCORE_EXPORT RtcEngineBase : public QObject
{
    Q_OBJECT
public:
    explicit RtcEngineBase(QObject *parent = nullptr);
    ~RtcEngineBase() override;

    // channel
    virtual bool joinChannel(const QString &channel) = 0;
    virtual bool enterClassRoom(const QString &channel) = 0;
    virtual void onChannelConnected() = 0;
    virtual void setLeaving(bool leaving) = 0;
    virtual void leaveChannel() = 0;

    // device changes since the last device check (device ids as LocalSetting keeps them)
    virtual bool isDeviceCameraChanged(const QString &lastId) const = 0;
    virtual bool isDeviceMicrophoneChanged(const QString &lastId) const = 0;
    virtual bool isDeviceSpeakerChanged(const QString &lastId) const = 0;
    // true when the device of that id is the system's default one
    virtual bool isDeviceMicrophoneDefaulted(const QString &lastId) const = 0;
    virtual bool isDeviceSpeakerDefaulted(const QString &lastId) const = 0;

    // devices
    virtual QVector<RtcDeviceInfo> cameraList() const = 0;
    virtual QVector<RtcDeviceInfo> microphoneList() const = 0;
    virtual QVector<RtcDeviceInfo> speakerList() const = 0;
    void getCameraList(QVector<RtcDeviceInfo> &list) const { list = cameraList(); }
    void getMicrophoneList(QVector<RtcDeviceInfo> &list) const { list = microphoneList(); }
    void getSpeakerList(QVector<RtcDeviceInfo> &list) const { list = speakerList(); }
    virtual QString getCurrentMicrophone() const = 0;
    virtual QString getCurrentSpeaker() const = 0;
    virtual QString getCurrentMainCamera() const = 0;
    virtual QString getCurrentMinorCamera() const = 0;
    virtual bool selectMicrophone(const QString &id) = 0;
    virtual bool selectSpeaker(const QString &id) = 0;
    // true when the camera became the current main (or minor) one
    virtual bool selectCamera(const QString &id, bool main) = 0;
    virtual void setDefaultMicrophone() = 0;
    virtual void setDefaultSpeaker() = 0;

    // The device check's own channel: the local user alone, for the microphone's level
    // (RtcEventListener::sigGroupStateChanged, then sigGroupAudioLevelChanged once the
    // group media run).
    virtual void joinGroupChannel(const QString &userId) = 0;
    virtual void startGroupMedia() = 0;
    virtual void leaveGroupChannel(bool keepMedia) = 0;
    // Device tests: a sound file played once on the current speaker; the level of the
    // current microphone.  stopDeviceTest ends every device test that runs.
    virtual void startSpeakerTest(const QString &filePath, float volume) = 0;
    virtual void stopDeviceTest() = 0;
    virtual void startMicrophoneTest() = 0;
    virtual void stopMicrophoneTest() = 0;

    // local media
    virtual bool isLocalAudioMuted() const = 0;
    virtual void muteLocalAudio(bool mute) = 0;
    virtual void muteSpeaker(bool mute) = 0;
    virtual bool isCameraOpen() const = 0;
    virtual bool openCamera() = 0;
    virtual void closeCamera() = 0;
    virtual bool enableLocalCamera(bool enable) = 0;

    // class features
    virtual void enableJoinFeatureA(bool enable) = 0;
    virtual void enableJoinFeatureB(bool enable) = 0;
    virtual void setSecondaryUserId(const QString &userId) = 0;
    virtual void setSpeakerSwitch(bool on) = 0;
    virtual void enableMixOutput(bool enable) = 0;
    // The two switches behind the microphone's noise cancelling: the engine's own
    // cancellation and its suppression, switched on and off together by the settings.
    virtual void enableNoiseCancellation() = 0;
    virtual void disableNoiseCancellation() = 0;
    virtual void enableNoiseSuppression() = 0;
    virtual void disableNoiseSuppression() = 0;
    virtual void subscribeAudio(const QString &userId, bool subscribe) = 0;
    virtual void subscribeVideo(const QString &userId, bool subscribe) = 0;

    // video: the processors the engine delivers decoded frames to, one per source; the
    // same source always gives the same processor while the engine lives
    virtual std::shared_ptr<RtcVideoProcessor> getMainCameraProcessor();
    virtual std::shared_ptr<RtcVideoProcessor> getMinorCameraProcessor();
    virtual std::shared_ptr<RtcVideoProcessor> getRemoteVideoProcessor(const QString &userId);
    // The video the class sees as a member's own beside its camera: the shared screen
    // while the member shares it (the students' shared-screen view shows the teacher's).
    // A processor of its own, so that the member's tile (getRemoteVideoProcessor) keeps
    // the camera meanwhile.
    std::shared_ptr<RtcVideoProcessor> getUserVideoProcessor(const QString &userId);
    // The second camera's stream on or off.
    virtual void enableMinorVideo(bool enable);
    // Readies the second stream to carry a mirrored device's picture; called before
    // enableMinorVideo(true) when mirroring starts.
    virtual void prepareMirrorVideo() { }
    bool isMinorVideoEnabled() const { return m_minorVideo; }
    QVector<RtcDeviceInfo> cameraDevices() const { return cameraList(); }
    // The engine's local recording stream, fed with the frames delivered on the record
    // channel (DeliverTask).  Answers are not examined by the client.
    virtual void startLocalRecord() { }
    virtual void stopLocalRecord() { }
    // Sound files played by the engine (into the local speaker): one at a time.
    virtual void playEffectFile(const QString &filePath, int loopCount, int pitch, double volume)
        = 0;
    virtual void stopEffectFile() = 0;
    // Background music: a sound file played on the local speaker (playoutEnabled, at
    // playoutVolume 0 to 100) and sent into the class (publishEnabled, publishVolume),
    // loopCount times (-1 without end).  True when the mixing started; its progress and
    // state come on the listener (sigAudioMixingTimestampUpdate,
    // sigAudioMixingStateChanged: state 0 ended, 1 playing, 2 paused; a non-zero error
    // code when the file cannot be played).
    virtual bool startAudioMixing(const QString &filePath, int playoutEnabled, int playoutVolume,
                                  int publishEnabled, int publishVolume, int loopCount)
        = 0;
    virtual void stopAudioMixing() = 0;
    // true pauses, false resumes.
    virtual void pauseAudioMixing(bool paused) = 0;
    virtual void setAudioMixingVolume(int volume) = 0;
    virtual void setAudioMixingPosition(qint64 positionMs) = 0;
    // The length of the file being mixed; false (and 0) when nothing is mixed.
    virtual bool getAudioMixingDuration(qint64 &durationMs) const = 0;

    // Whether the recording's file is still being written (the recording runs, or has
    // stopped and its file is being finished).
    virtual bool isRecordingFileBusy() const { return false; }
    // Waits at most timeoutMs for the recording's file to be finished and tells what became
    // of it (sigRecordSaved or sigRecordFileFailed) before returning; nothing else of the
    // program runs meanwhile.  True when the file is finished.
    virtual bool finishRecordingFile(int timeoutMs)
    {
        Q_UNUSED(timeoutMs)
        return true;
    }

signals:
    void sigRecordFailed();
    // The class recording's file is whole, at path; the recording ran lengthMs.
    void sigRecordSaved(const QString &path, qint64 lengthMs);
    // The class recording could not be written into folder: nothing of it was kept.
    void sigRecordFileFailed(const QString &folder, const QString &reason);
    void sigMicrophoneMuted(bool muted);
    void sigCameraSwitched(bool opened);
    // The client emits it when the system's audio devices change.
    void sigAudioDeviceChange();

protected:
    std::shared_ptr<RtcVideoProcessor> m_mainProcessor;
    std::shared_ptr<RtcVideoProcessor> m_minorProcessor;
    QHash<QString, std::shared_ptr<RtcVideoProcessor>> m_remoteProcessors;
    QHash<QString, std::shared_ptr<RtcVideoProcessor>> m_userProcessors;
    bool m_minorVideo = false;
};
