#pragma once

#include "app/Controls/twidget.h"
#include "Dialogs/SettingDialog/devicechecktimings.h"

#include "roomcore/rtctypes.h"

#include <QHash>
#include <QString>
#include <QTimer>

#include <memory>

class CheckDeviceForm;
class QComboBox;

// The settings' general page: the camera, microphone and speaker chosen from what the
// engine lists, the speaker test, the microphone's live level, camera mirrors and noise
// cancelling; for a teacher also the second camera (with its preview and its seat on the
// stage), mixing the computer's sound into the class and screen sharing through GDI; for a
// student focus mode.  Every choice takes effect at once through the engine or the room and
// is kept in LocalSetting.  The lists follow audio devices coming and going, and the
// number of cameras, compared once a second.
class CheckDevice : public TWidget
{
    Q_OBJECT
public:
    explicit CheckDevice(QWidget *parent);
    ~CheckDevice() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void on_combo_camera_currentIndexChanged(int index);
    void on_combo_camera_2_currentIndexChanged(int index);
    void on_combo_microphone_currentIndexChanged(int index);
    void on_combo_speaker_currentIndexChanged(int index);
    void on_btn_speaker_test_clicked();
    void on_check_minor_clicked(bool checked);
    void on_btn_main_mirror_clicked(bool checked);
    void on_btn_minor_mirror_clicked(bool checked);
    void on_check_nc_clicked(bool checked);
    void on_check_mixoutput_clicked(bool checked);
    void on_check_screen_gdi_clicked(bool checked);
    void on_check_focus_mode_clicked(bool checked);
    void onAudioDeviceChange();
    void onAudioLevelChanged(const QString &userId, int level);
    void onCheckCameraDevice();
    void onCamereDeviceChange();

private:
    void refreshCameraList();
    void refreshMicrophoneList();
    void refreshSpeakerList();
    void initDevices();
    void applyRoleSettings();
    void connectDeviceSignals();
    void connectForm();
    void onGroupVideoEvent(const QString &userId, rtc::MediaState state);
    void onCameraChanged(const QString &userId);
    // The second camera becomes `id`, with its preview and (while it is on the stage) its
    // tiles following it.
    void switchMinorCamera(const QString &id);
    void showFocusModeTip(bool on);
    // The engine's camera count, compared by the poll.
    int cameraCount() const;

    // The tests' access to the intervals (tests/support).
    friend struct DeviceCheckTesting;

    std::unique_ptr<CheckDeviceForm> ui;
    bool initialised = false;
    bool audioRefreshing = false;
    bool m_teacher = false;
    QHash<QString, int> mainCameraIndex;
    QHash<QString, int> minorCameraIndex;
    QTimer cameraPollTimer;
    int m_knownCameras = 0;
    DeviceCheckTimings m_timings;
    QTimer m_speakerTestTimer;
    QTimer m_focusLockTimer;
};
