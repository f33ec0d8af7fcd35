#pragma once

#include "Forms/Seat/topseatingwidget.h"

// The seat row of the floating seat window above a shared screen: the seat manager fills
// it as it fills the main row, but nothing is dropped on it and a press on it does nothing.
class TopFlexSeatingWidget : public TopSeatingWidget
{
    Q_OBJECT
public:
    explicit TopFlexSeatingWidget(QWidget *parent = nullptr);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};
