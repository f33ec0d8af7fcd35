#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"

#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

// The user's local settings, kept across runs in "localsetting.ini" in the
// application-data folder (teacher and student share it).  Every setter writes through.
class ROOMCORE_EXPORT LocalSetting : public RoomManagerBase
{
    Q_OBJECT
public:
    enum DeviceKind { Speaker = 0, Microphone = 1, Camera = 2 };

    static LocalSetting *instance();
    ~LocalSetting() override;

    // The file the settings live in.
    static QString filePath();

    bool isOpenglSupported() const; // true until false is stored
    void setOpenglSupported(bool supported);
    bool hasOpenglAnswer() const; // whether an answer was stored at all

    // The devices last made current, by device id (empty: none, or switched off).
    QString getLastCamera() const;
    void setLastCamera(const QString &id);
    QString getLastMinorCamera() const;
    void setLastMinorCamera(const QString &id);
    QString getLastMicrophone() const;
    void setLastMicrophone(const QString &id);
    QString getLastSpeaker() const;
    void setLastSpeaker(const QString &id);
    bool isDevicePassed(int kind) const;
    void setDevicePassed(int kind, bool passed);
    qint64 getLastDeviceCheckTime() const;
    void setLastDeviceCheckTime(qint64 timeMs);

    bool isFocusMode() const;
    void setFocusMode(bool on);
    bool isForbidShowFocusTip() const;
    void setForbidShowFocusTip(bool forbid);

    // Per class (key = live id as text).
    bool isCurrentClassRecord(const QString &classKey) const;
    void setCurrentClassRecord(const QString &classKey);
    bool isShowedClassRecordTip(const QString &classKey) const;
    void setShowedClassRecordTip(const QString &classKey);
    bool isShowClassStopBtn() const;
    void setShowClassStopBtn(bool show);

    // Per class (live id).
    bool isMixoutputEnabled(qint64 liveId) const;
    void setMixoutputEnabled(qint64 liveId, bool enabled);
    bool isEffectPlayed(qint64 liveId) const;
    void setEffectPlayed(qint64 liveId, bool played);

    bool isHandupSound() const;
    void setHandupSound(bool on);
    bool isHandupTip() const;
    void setHandupTip(bool on);
    bool isAutoShowHandup() const;
    void setAutoShowHandup(bool on);
    bool isPenMenuFixed() const;
    void setPenMenuFixed(bool fixed);
    bool isPlayAudioFileByRtc() const;
    void setPlayAudioFileByRtc(bool byRtc);
    bool isMainCameraMirror() const;
    void setMainCameraMirror(bool mirror);
    bool isMinorCameraMirror() const;
    void setMinorCameraMirror(bool mirror);
    bool isTarvinNcEnabled() const;
    void setTarvinNcEnabled(bool enabled);
    bool isGdiScreenShare() const;
    void setGdiScreenShare(bool gdi);
    int getMattingIndex() const; // 0..19
    void setMattingIndex(int index);
    int getAudioPlayerVolume() const; // 0..100
    void setAudioPlayerVolume(int volume);
    bool isAutomaticrotation() const;
    void setAutomaticrotation(bool on);
    int getMaticrotationInterval() const; // index of the chosen interval
    void setMaticrotationInterval(int index);

    // Re-reads the file (after it was changed behind our back).
    void resetState() override;

private:
    LocalSetting();
    QVariant read(const QString &key, const QVariant &fallback) const;
    void write(const char *operation, const QString &key, const QVariant &value);

    std::unique_ptr<QSettings> m_settings;
};
