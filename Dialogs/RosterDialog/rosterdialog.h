#pragma once

#include "app/Controls/tdialog.h"

// The teacher's roster: the members of the class with their presence.  Least form: a
// plain list of the room's members; the roster's own work brings its tabs and actions.
class RosterDialog : public TDialog
{
    Q_OBJECT
public:
    explicit RosterDialog(QWidget *parent = nullptr);
};
