#pragma once

#include "app/Controls/tdialog.h"

namespace Ui {
class ForceExitTipDialog;
}

// The notice shown when the client has to leave the class because of an error: the error
// as its title, the advice to enter again and one button.  exec() answers Accepted when
// the button is pressed; the caller then leaves the class.  Deletes itself when closed.
class ForceExitTipDialog : public TDialog
{
    Q_OBJECT

public:
    explicit ForceExitTipDialog(const QString &tip, QWidget *parent = nullptr);
    ~ForceExitTipDialog() override;

private slots:
    // The "exit classroom" button (connected by hand, never by name).
    void on_btn_close_clicked();

private:
    Ui::ForceExitTipDialog *m_ui = nullptr;
};
