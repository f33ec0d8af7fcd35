#pragma once

#include "Dialogs/SettingDialog/checkdevicebase.h"

#include <QElapsedTimer>

class QLabel;
class QPushButton;

// The microphone step: the engine measures the chosen microphone's level while the user
// speaks; a level of at least 1 heard after the first moment passes.
class CheckDeviceMic : public CheckDeviceBase
{
    Q_OBJECT
public:
    explicit CheckDeviceMic(QWidget *parent = nullptr);

    void enter() override;
    void leave() override;
    void resetView() override;

    void refreshMicrophoneList();
    // The level picture for a level of 0 to 10 (pictures 0 to 5).
    static QString levelImage(int level);

public slots:
    void on_btn_retry_clicked();
    void on_combo_microphone_currentIndexChanged(int index);
    void onAudioLevelChanged(const QString &userId, int level);
    void gotoResult();

private:
    void listen(bool on);
    void startMeasuring(int settleMs);

    QLabel *m_level = nullptr;
    QLabel *m_louder = nullptr;
    QTimer m_testTimer;
    QElapsedTimer m_elapsed;
    QMetaObject::Connection m_levelConnection;
    int m_maxLevel = 0;
    // Counts measurements, so a late settle step of an earlier one does nothing.
    int m_measurement = 0;
};
