#pragma once

#include "app/Controls/tdialog.h"

namespace Ui {
class FenzInactiveDialog;
}

// The dark "reconnecting" notice with a spinner, shown while the connection to the class
// is being restored.  Its owner deletes it.
class FenzInactiveDialog : public TDialog
{
    Q_OBJECT

public:
    explicit FenzInactiveDialog(QWidget *parent = nullptr);
    ~FenzInactiveDialog() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Ui::FenzInactiveDialog *ui = nullptr;
};
