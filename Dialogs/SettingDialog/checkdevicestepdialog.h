#pragma once

#include "Dialogs/SettingDialog/devicechecktimings.h"

#include <QDialog>
#include <QTimer>

class CheckDeviceBase;
class CheckDeviceCamera;
class CheckDeviceMic;
class CheckDeviceSpeaker;
class CheckResultFailed;
class CheckResultSuccess;
class QLabel;
class QPushButton;
class QStackedWidget;

// The device check before a class: a start page, the speaker, microphone and camera steps
// in this order under three step indicators, then the result page (tips when every device
// passed, else the verdicts with help and a new check).  A finished run is uploaded to the
// class server; LocalSetting keeps which devices passed, which the session reads to skip
// the next check.  In join mode the user goes on into the class with the header's join
// button; otherwise (a run that only checks devices) the close button ends the program.
// Closed any other way before joining, the wizard ends the program.
class CheckDeviceStepDialog : public QDialog
{
    Q_OBJECT
public:
    CheckDeviceStepDialog(QWidget *parent, bool joinMode);
    ~CheckDeviceStepDialog() override;

    int currentStep() const { return m_currentStep; }

    void switchStep(int step);
    void updateControlbar(int event, int kind, bool ret);
    void resetCheckView();
    void sendResultToServer();
    void setDefaultAudioDevice();

signals:
    void sigClickJoin();
    void sigClose();

public slots:
    void on_btn_start_check_clicked();
    void on_btn_join_class_clicked();
    void onAudioDeviceChange();
    void onCamereDeviceChange();
    void onCheckCameraDevice();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The tests' access to the intervals (tests/support).
    friend struct DeviceCheckTesting;

    void buildForm();
    QWidget *buildStartView();
    QWidget *buildCheckView();
    void initConnection();
    // Builds the three step pages once; later calls do nothing.
    void buildStepPages();
    void onCloseClicked();
    // Asks before the user leaves an unfinished check; false when the user stays.
    bool confirmLeaving(const QString &acceptText);
    void finishChecking();
    QPushButton *indicator(int kind) const;
    QLabel *badge(int kind) const;
    CheckDeviceBase *page(int kind) const;

    bool m_joined = false;
    bool m_speakerPassed = false;
    bool m_microphonePassed = false;
    bool m_cameraPassed = false;
    int m_currentStep = 0;
    QTimer m_cameraPollTimer;
    DeviceCheckTimings m_timings;

    QLabel *m_title = nullptr;
    QLabel *m_lowDevice = nullptr;
    QPushButton *m_joinButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    QWidget *m_startView = nullptr;
    QWidget *m_checkView = nullptr;
    QWidget *m_resultView = nullptr;
    QPushButton *m_tabs[3] = {};
    QLabel *m_badges[3] = {};
    QStackedWidget *m_devices = nullptr;
    QStackedWidget *m_results = nullptr;
    CheckDeviceSpeaker *m_speaker = nullptr;
    CheckDeviceMic *m_microphone = nullptr;
    CheckDeviceCamera *m_camera = nullptr;
    CheckResultSuccess *m_success = nullptr;
    CheckResultFailed *m_failed = nullptr;
};
