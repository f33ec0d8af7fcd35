#pragma once

#include "app/Controls/twidget.h"

// The eraser's pop-up: the eraser tool and clearing the board.
class EraserMenu : public TWidget
{
    Q_OBJECT
public:
    explicit EraserMenu(QWidget *parent = nullptr);

signals:
    void eraseClicked();
    void clearClicked();
};
