#pragma once

class QComboBox;

// Gives a device list its drop-down: a list view with white entries and an orange current
// one, shown in a frameless popup without a shadow over a translucent background.  One
// look for the device check's steps and the settings' general page.
void setDevicePopup(QComboBox *combo);
