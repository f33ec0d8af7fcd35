#pragma once

#include "Forms/Seat/seatingwidget.h"

// The seat column of a floating seat window: the seat manager fills it as it fills the
// main column, but nothing is dropped on it and a press on it does nothing.
class FlexSeatingWidget : public SeatingWidget
{
    Q_OBJECT
public:
    explicit FlexSeatingWidget(QWidget *parent = nullptr);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};
