/*
 * Finds the white board in a captured window by walking outwards from one pixel, and lists page
 * points at which a drawn stroke or rectangle can be checked.
 */
#include "boardpage.h"

#include "imageprobe.h"

#include <QColor>

BoardPage BoardPage::find(const QImage &capture)
{
    const auto white = [&](int x, int y) {
        return ImageProbe::isAlike(ImageProbe::colorAt(capture, QPoint(x, y)), Qt::white, 6);
    };
    const int row = capture.height() * 3 / 10;
    int x = capture.width() / 4;
    // A start that is not white gives an empty area, for which isValid() is false.
    if (!white(x, row))
        return {};
    int left = x, right = x;
    while (left > 0 && white(left - 1, row))
        --left;
    while (right + 1 < capture.width() && white(right + 1, row))
        ++right;
    // With edges at 100 and 1100 the column is 950.
    const int column = left + (right - left) * 85 / 100;
    int top = row, bottom = row;
    while (top > 0 && white(column, top - 1))
        --top;
    while (bottom + 1 < capture.height() && white(column, bottom + 1))
        ++bottom;
    // Both corners are white pixels inside the area, as QRect counts them.
    return { QRect(QPoint(left, top), QPoint(right, bottom)) };
}

QVector<QPointF> BoardPage::pointsOnStroke(const QVector<QPointF> &points)
{
    if (points.isEmpty())
        return {};
    // Points A, B, C give A, the middle of AB, the middle of BC, and C.
    QVector<QPointF> on { points.first() };
    for (int i = 0; i + 1 < points.size(); ++i)
        on.append((points.at(i) + points.at(i + 1)) / 2);
    on.append(points.last());
    return on;
}

QVector<QPointF> BoardPage::pointsOnRectangle(const QPointF &from, const QPointF &to)
{
    // Normalised, so the direction of the drag does not matter.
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
