#pragma once

#include "Forms/Seat/seatingwidget.h"

// The seat row above the board, used when the room puts the seats there: smaller tiles
// side by side, scrolled sideways, the rotation button at the right edge.
class TopSeatingWidget : public SeatingWidget
{
    Q_OBJECT
public:
    // The row takes its parent when the caller adds it to a layout.
    explicit TopSeatingWidget(QWidget *parent = nullptr);

    void initUi() override;
    int seatWidth() const override { return 164; }
    int seatHeight() const override { return 123; }
    void placePollingButton() override;
};
