/*
 * Converts the timer's place between page units and board pixels, in both directions limited by
 * the board's right and bottom edges.
 */
#include "Forms/Board/CenterLayer/timerplace.h"

#include "roomcore/roomconstants.h"

#include <QtGlobal>

double TimerPlace::boardWidth() const
{
    return zoom * room::pageWidth;
}

double TimerPlace::boardBottom() const
{
    // A room without an aspect is shown 16:9, as the board is.
    const bool known = aspectWidth > 0 && aspectHeight > 0;
    // At 1240 pixels wide and 16:9 this is 1240 / 16 * 9 = 697.5, plus boardTop.
    return boardWidth() / (known ? aspectWidth : 16) * (known ? aspectHeight : 9) + boardTop;
}

QPoint TimerPlace::toBoard(const QPoint &page, const QSize &timer) const
{
    int x = int(page.x() * zoom);
    int y = int(page.y() * zoom) + boardTop;
    if (x + timer.width() > boardWidth())
        x = int(boardWidth() - timer.width());
    if (y + timer.height() > boardBottom())
        y = int(boardBottom() - timer.height());
    return QPoint(x, y);
}

// With zoom 2 and boardTop 40, a drop at (100, 140) well inside the board gives page place (50,
// 50).
QPoint TimerPlace::toPage(const QPoint &board, const QSize &timer) const
{
    int x = qMax(board.x(), 0);
    int y = qMax(board.y(), boardTop);
    if (x + timer.width() > boardWidth())
        x = int(boardWidth() - timer.width());
    if (y + timer.height() > boardBottom())
        y = int(boardBottom() - timer.height());
    // Must come before the division below.
    if (zoom <= 0)
        return QPoint(0, 0);
    return QPoint(int(x / zoom), int((y - boardTop) / zoom));
}
