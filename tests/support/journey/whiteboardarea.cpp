/*
 * Locates the white board in a capture and maps between its page and the screen, so that strokes
 * can be drawn with the pointer and then looked for by colour. find() measures the board; the
 * other lookups turn page points into pixels of that area. onStroke() and onRectangle() give page
 * points a finished shape passes through, in the form missingPoint() takes.
 */
#include "whiteboardarea.h"

#include "imageprobe.h"
#include "journey.h"

WhiteboardArea WhiteboardArea::find(const QImage &capture)
{
    const auto white = [&](int x, int y) {
        return ImageProbe::isAlike(ImageProbe::colorAt(capture, QPoint(x, y)), Qt::white, 6);
    };
    // In a 1000 x 800 capture the search starts at (250, 240). That pixel has to be white, and the
    // scans end at the first pixel that is not, so ink across their way would cut the area short.
    const int row = capture.height() * 3 / 10;
    const int x = capture.width() / 4;
    if (!white(x, row))
        return {};
    int left = x, right = x;
    while (left > 0 && white(left - 1, row))
        --left;
    while (right + 1 < capture.width() && white(right + 1, row))
        ++right;
    // With the row white from 100 to 900, the height is measured at x = 780.
    const int column = left + (right - left) * 85 / 100;
    int top = row, bottom = row;
    while (top > 0 && white(column, top - 1))
        --top;
    while (bottom + 1 < capture.height() && white(column, bottom + 1))
        ++bottom;
    return WhiteboardArea(QRect(QPoint(left, top), QPoint(right, bottom)));
}

QRect WhiteboardArea::rectOf(const QRectF &page) const
{
    // Rounds outwards, so partly covered pixels count: 10.4 to 20.2 becomes pixels 10 to 20.
    return QRectF(pixelOf(page.topLeft()), pixelOf(page.bottomRight())).toAlignedRect();
}

std::optional<QPointF> WhiteboardArea::missingPoint(const QImage &capture,
                                                    const QVector<QPointF> &points,
                                                    const QColor &colour) const
{
    for (const QPointF &point : points) {
        const QPoint at = pointOf(point);
        const QRect near(at - QPoint(kWithinPixels, kWithinPixels),
                         at + QPoint(kWithinPixels, kWithinPixels));
        // One pixel of the colour anywhere in the square is enough. The first point without any is
        // returned in page coordinates; an empty list misses nothing.
        if (ImageProbe::pixelsLike(capture, near, colour) == 0)
            return point;
    }
    return std::nullopt;
}

bool WhiteboardArea::drawStroke(ScreenDriver &screen, const TopWindow &room,
                                const QVector<QPointF> &points, const QColor &colour,
                                QString *why) const
{
    const auto screenOf = [&](const QPointF &page) {
        return room.geometry.topLeft() + pointOf(page);
    };
    // Needs at least one point; a single one is just a press and a release.
    screen.press(screenOf(points.first()));
    bool drawn = true;
    for (int i = 1; i < points.size() && drawn; ++i) {
        screen.moveMouse(screenOf(points.at(i)));
        // The stroke being drawn reaches the middle of its last two points.
        const QPointF middle = (points.at(i - 1) + points.at(i)) / 2;
        drawn = Journey::waitUntil(
            [&] { return !missingPoint(screen.capture(room.id), { middle }, colour); }, 5000, 50);
        if (!drawn)
            *why = QStringLiteral("the stroke being drawn does not reach the page point (%1, %2)")
                       .arg(middle.x())
                       .arg(middle.y());
    }
    // Released after a failure too, so the button does not stay held down for later steps.
    screen.release();
    return drawn;
}

QVector<QPointF> WhiteboardArea::onStroke(const QVector<QPointF> &points)
{
    // Inner points are left out, as the stroke is only expected at the middles between them:
    // (0,0), (10,0), (10,10) gives (0,0), (5,0), (10,5), (10,10).
    QVector<QPointF> on { points.first() };
    for (int i = 0; i + 1 < points.size(); ++i)
        on.append((points.at(i) + points.at(i + 1)) / 2);
    on.append(points.last());
    return on;
}

QVector<QPointF> WhiteboardArea::onRectangle(const QPointF &from, const QPointF &to)
{
    // Normalized, so the corners may be given in either order, whichever way the rectangle was
    // dragged.
    const QRectF r = QRectF(from, to).normalized();
    return { r.topLeft(),
             r.topRight(),
             r.bottomRight(),
             r.bottomLeft(),
             { r.center().x(), r.top() },
             { r.right(), r.center().y() },
             { r.center().x(), r.bottom() },
             { r.left(), r.center().y() } };
}
