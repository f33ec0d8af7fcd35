#pragma once

#include "Forms/Seat/floatseatingwindow.h"

class TopFlexSeatingWidget;

// The seat row as a floating window over a shared screen (rooms with the seats above the
// board); it tells the share overlay when it folds or is dragged, so that the share bar
// can follow it.
class TopFloatSeatingWidget : public FloatSeatingWindow
{
    Q_OBJECT
public:
    explicit TopFloatSeatingWidget(QWidget *parent = nullptr);

    TopFlexSeatingWidget *seating() const;

signals:
    // The row was shown (true) or hidden (false) with the expand switch.
    void sigUpdateExpendState(bool show);
    // The user dragged the window.
    void sigMoved();

protected:
    void onExpanded(bool shown) override { emit sigUpdateExpendState(shown); }
    void onMovedByUser() override { emit sigMoved(); }
    // The background music's player would cover the settings: it is minimised first.
    void beforeSettings() override;
};
