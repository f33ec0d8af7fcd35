#pragma once

#include "Forms/ClassRoom/RosterWidget/studentdelegate.h"

// The roster dialog's row painter: the roster tab's, with the dialog's own hover and
// selected rows.
class Delegate : public StudentDelegate
{
    Q_OBJECT
public:
    explicit Delegate(QObject *parent = nullptr);
};
