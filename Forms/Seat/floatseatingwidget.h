#pragma once

#include "Forms/Seat/floatseatingwindow.h"

// The seat column as a floating window at the right of a shared screen (rooms with the
// seats beside the board).
class FloatSeatingWidget : public FloatSeatingWindow
{
    Q_OBJECT
public:
    explicit FloatSeatingWidget(QWidget *parent = nullptr);
};
