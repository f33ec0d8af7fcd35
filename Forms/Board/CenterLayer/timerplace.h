#pragma once

#include <QPoint>
#include <QSize>

// Where the class timer lies: the room keeps its place in page units (a page is 1240 units
// wide), each board shows it in its own pixels.  The board is zoom * 1240 pixels wide and
// as high as its aspect says; the teacher's board content starts boardTop pixels down.
struct TimerPlace
{
    double zoom = 1.0; // board pixels per page unit
    int boardTop = 0;
    int aspectWidth = 16;
    int aspectHeight = 9;

    double boardWidth() const;
    double boardBottom() const;

    // The board pixel of a place in page units, pulled back inside the board at the right
    // and the bottom (a place above or left of the board stays there).
    QPoint toBoard(const QPoint &page, const QSize &timer) const;
    // The page place of a timer dropped at a board pixel, kept on the board on every side.
    QPoint toPage(const QPoint &board, const QSize &timer) const;
};
