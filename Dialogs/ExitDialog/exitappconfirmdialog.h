#pragma once

#include "app/Controls/tdialog.h"

namespace Ui {
class ExitAppConfirmDialog;
}

// The teacher's confirmation before ending the class: exec() answers Accepted for OK.
class ExitAppConfirmDialog : public TDialog
{
    Q_OBJECT

public:
    explicit ExitAppConfirmDialog(QWidget *parent = nullptr);
    ~ExitAppConfirmDialog() override;

private:
    Ui::ExitAppConfirmDialog *m_ui = nullptr;
};
