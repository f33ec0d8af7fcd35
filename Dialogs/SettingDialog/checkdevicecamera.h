#pragma once

#include "Dialogs/SettingDialog/checkdevicebase.h"

#include <QHash>

class CameraPreview;

// The camera step: the chosen camera's picture, and the question whether the user sees it.
class CheckDeviceCamera : public CheckDeviceBase
{
    Q_OBJECT
public:
    explicit CheckDeviceCamera(QWidget *parent = nullptr);

    void enter() override;
    void leave() override;
    void resetView() override;

    void refreshCameraList();
    CameraPreview *preview() const { return m_preview; }

public slots:
    void on_btn_yes_clicked();
    void on_btn_no_clicked();
    void on_btn_retry_clicked();
    void on_combo_camera_currentIndexChanged(int index);

private:
    void answer(bool seen);

    CameraPreview *m_preview = nullptr;
    QHash<QString, int> m_positions;
};
