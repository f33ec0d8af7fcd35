#pragma once

#include "app/Controls/tdialog.h"

class QComboBox;

// The settings dialog of the title bar.  Least form until the device-check issue replaces
// it: the camera, microphone and speaker the engine lists, each chosen through the engine
// at once.
class DeviceSetting : public TDialog
{
    Q_OBJECT
public:
    explicit DeviceSetting(QWidget *parent);

private:
    QComboBox *addChoice(const QString &label, const QString &objectName);
    void fill();

    QComboBox *m_camera = nullptr;
    QComboBox *m_microphone = nullptr;
    QComboBox *m_speaker = nullptr;
};
