#pragma once

#include "Forms/Seat/seatingwidget.h"

// The seat row above the board, used when the room puts the seats there.  Least form:
// the seat column's names in a row-high strip.
class TopSeatingWidget : public SeatingWidget
{
    Q_OBJECT
public:
    explicit TopSeatingWidget(QWidget *parent = nullptr);

    QSize sizeHint() const override;
};
