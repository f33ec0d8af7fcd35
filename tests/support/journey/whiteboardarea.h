#pragma once

#include "screendriver.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QVector>

#include <optional>

// A classroom window's whiteboard as a capture shows it: the white page area, in the
// window's pixels.  A page is 1240 units across the board, from its top-left corner, in
// every window, whatever its size; page places are judged in these units.
class WhiteboardArea
{
public:
    // A page point is where it should be when the colour lies within this many pixels of it.
    static constexpr int kWithinPixels = 2;

    WhiteboardArea() = default;
    explicit WhiteboardArea(const QRect &area)
        : m_area(area)
    { }

    // The white board of a classroom window, found along a row at 30 % of the window's
    // height (left and right edge), then down a column at 85 % of the board's width (top
    // and bottom edge): a white area of at least 100 x 100 pixels, else an invalid one.
    // Drawings on it are found when they lie lower and further left: in the journeys'
    // windows the row passes between page heights 130 and 160, the column at page width
    // 1054, right of the teacher's tool bar and below the tab bar's selected tab, which is
    // white too.
    static WhiteboardArea find(const QImage &capture);

    bool isValid() const { return m_area.width() > 100 && m_area.height() > 100; }
    QRect area() const { return m_area; }
    double scale() const { return m_area.width() / 1240.0; }
    QPointF pixelOf(const QPointF &page) const { return m_area.topLeft() + page * scale(); }
    QPoint pointOf(const QPointF &page) const { return pixelOf(page).toPoint(); }
    QRect rectOf(const QRectF &page) const;
    QPointF pageOf(const QPointF &pixel) const { return (pixel - m_area.topLeft()) / scale(); }

    // The first of the page points at which the capture shows no pixel of the colour
    // within kWithinPixels; none when it shows the colour at all of them.
    std::optional<QPointF> missingPoint(const QImage &capture, const QVector<QPointF> &points,
                                        const QColor &colour) const;

    // Draws a stroke through the page points with the mouse on the board of the window,
    // each move once the board shows the colour at the middle of the last two points (a
    // busy program merges the moves it has not read yet into one); false with the reason.
    bool drawStroke(ScreenDriver &screen, const TopWindow &room, const QVector<QPointF> &points,
                    const QColor &colour, QString *why) const;

    // Page points that a stroke through the points passes: its ends and the midpoints
    // between them (it bends smoothly past the points themselves).
    static QVector<QPointF> onStroke(const QVector<QPointF> &points);
    // The corners of the rectangle and the middles of its sides.
    static QVector<QPointF> onRectangle(const QPointF &from, const QPointF &to);

private:
    QRect m_area;
};
