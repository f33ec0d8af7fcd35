#pragma once

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QVector>

// A classroom window's board as a capture shows it: the white page area, in the window's
// pixels, and the page's units on it (a page is 1240 units across the board, from its
// top-left corner, in every window).
struct BoardPage
{
    QRect area;

    // The white board of a classroom window's capture, found along a row at 30 % of the
    // window's height (left and right edge), then down a column at 85 % of the board's
    // width (top and bottom edge): a white area of at least 100 x 100 pixels.  The row
    // passes above what a journey draws low on the page, the column right of it and of
    // the teacher's tool bar, and below the tab bar's selected tab, which is white too.
    static BoardPage find(const QImage &capture);

    // Page points that a stroke drawn through the points passes: its ends and the
    // midpoints between them (it bends smoothly past the points themselves).
    static QVector<QPointF> pointsOnStroke(const QVector<QPointF> &points);
    // The corners of the rectangle and the middles of its sides.
    static QVector<QPointF> pointsOnRectangle(const QPointF &from, const QPointF &to);

    bool isValid() const { return area.width() > 100 && area.height() > 100; }
    double scale() const { return area.width() / 1240.0; }
    QPointF pixelOf(const QPointF &page) const { return area.topLeft() + page * scale(); }
    QPoint pointOf(const QPointF &page) const { return pixelOf(page).toPoint(); }
    QRect rectOf(const QRectF &page) const
    {
        return QRectF(pixelOf(page.topLeft()), pixelOf(page.bottomRight())).toAlignedRect();
    }
    QPointF pageOf(const QPointF &pixel) const { return (pixel - area.topLeft()) / scale(); }
};
