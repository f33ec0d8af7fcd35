#pragma once

#include "app/Controls/tdialog.h"

namespace Ui {
class FocusModeDialog;
}

// Offers a student the switch to focus mode. sigFinished reports the choice before the
// dialog closes: 1 focus mode, 0 normal mode, -1 cancel or close.
class FocusModeDialog : public TDialog
{
    Q_OBJECT

public:
    enum Result {
        Cancelled = -1,
        NormalMode = 0,
        FocusMode = 1,
    };

    // An empty normalText leaves that button out.
    FocusModeDialog(QWidget *parent, const QString &title, const QString &text,
                    const QString &cancelText, const QString &focusText, const QString &normalText,
                    bool closeVisible);
    ~FocusModeDialog() override;

signals:
    void sigFinished(int result);

private:
    void finish(Result result);

    Ui::FocusModeDialog *m_ui = nullptr;
};
