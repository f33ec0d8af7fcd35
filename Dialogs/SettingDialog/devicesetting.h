#pragma once

#include "app/Controls/tdialog.h"

// The settings dialog of the title bar.  Least form until the settings issue replaces it:
// the general page (CheckDevice) under a title and a close button.
class DeviceSetting : public TDialog
{
    Q_OBJECT
public:
    explicit DeviceSetting(QWidget *parent);
};
