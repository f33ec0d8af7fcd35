#pragma once

#include "app/Controls/tdialog.h"

namespace Ui {
class ExitDialog;
}

// The question asked when the user closes the classroom window: leave, end the class
// (teachers only) or stay.  exec() answers one of Result; Escape and any other way of
// closing it answer Stay.
class ExitDialog : public TDialog
{
    Q_OBJECT

public:
    enum Result {
        Stay = 0,
        EndClass = 1,
        Leave = 3,
    };

    // A teacher sees "stop now" once the class's scheduled end has passed, or earlier
    // when the local setting allows ending the class early; a student never does.
    ExitDialog(QWidget *parent, bool teacherMode);
    ~ExitDialog() override;

public slots:
    // "leave": the usage event, then the dialog answers Leave.
    void onLeaveClass();

private:
    Ui::ExitDialog *m_ui = nullptr;
};
