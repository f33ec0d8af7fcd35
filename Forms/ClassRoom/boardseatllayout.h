#pragma once

#include "app/Controls/baselayout.h"

// Lays out the board with the seats: the board gets the largest rectangle of the room's
// aspect ratio beside the seat column or below the seat row, and the teacher's chat
// column, the slide strip and two named buttons are placed around it.  Items in order:
// the board, the seats, then the extra items the main panel adds.
class BoardSeatlLayout : public BaseLayout
{
public:
    explicit BoardSeatlLayout(QWidget *parent = nullptr);
    ~BoardSeatlLayout() override;

    void setGeometry(const QRect &rect) override;

    // While the student follows a screen share the board is 16:9 whatever the room says.
    bool m_screenMode = false;
};
