#pragma once

#include "app/Controls/tdialog.h"

class QStackedWidget;

// The settings dialog of the title bar, the floating seat windows and the device menus:
// the general device page for everyone and, for a teacher, the virtual background and the
// hand-up options, each behind a tab button of the left column.  Callers run it with
// exec() and delete it afterwards.
class DeviceSetting : public TDialog
{
    Q_OBJECT
public:
    explicit DeviceSetting(QWidget *parent);

private:
    QStackedWidget *m_pages = nullptr;
};
