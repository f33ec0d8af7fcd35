#pragma once

#include "Dialogs/SettingDialog/checkdevicebase.h"

class QLabel;

// The speaker step: the engine plays the test sound on the chosen speaker every few
// seconds until the user answers whether it can be heard.
class CheckDeviceSpeaker : public CheckDeviceBase
{
    Q_OBJECT
public:
    explicit CheckDeviceSpeaker(QWidget *parent = nullptr);

    void enter() override;
    void leave() override;
    void resetView() override;

    void refreshSpeakerList();
    void playTestSound();

    // The test sound, in the program's folder.
    static QString testSoundPath();

public slots:
    void on_btn_yes_clicked();
    void on_btn_no_clicked();
    void on_btn_retry_clicked();
    void on_combo_speaker_currentIndexChanged(int index);

private:
    void onAnimationTick();
    void answer(bool heard);

    QLabel *m_animation = nullptr;
    QTimer m_repeatTimer;
    QTimer m_animationTimer;
};
