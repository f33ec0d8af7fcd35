#pragma once

// What the class-board tests do and see on a board: its canvas on show, the pointer going
// over it, the records and the pointer a member sent, a record another member sends, and
// what is painted at a page point.  A page is 1240 units across the canvas's width, from
// its top-left corner, on every member's board.

#include "roomcore/canvasprotocol.h"
#include "roomcore/canvasprotocolbuilder.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QVector>

class CanvasView;
class QWidget;

namespace BoardProbe {

// The pen's and the text's colour until the member picks another.
const QColor kOrange = QColor::fromRgba(0xFFFD5722);

// The ready canvas on show in the window whose canvas id starts with prefix ("board.",
// "ppt."); null when none is within the time.
CanvasView *readyCanvas(QWidget *window, const QString &prefix, int timeoutMs = 15000);

// The mouse on a canvas, through its window as a real mouse goes, in the canvas's pixels.
void press(CanvasView *view, const QPoint &pos);
void moveTo(CanvasView *view, const QPoint &pos);
void release(CanvasView *view, const QPoint &pos);
void drag(CanvasView *view, const QVector<QPoint> &points);
// A click at pos, for the tool bar's buttons and the like.
void click(QWidget *widget);

struct Sent
{
    QString type; // "pen", "shape" or "change"
    CanvasProtocolPtr record;
    IndexCanvasProtocolAlt page;
};
// The drawing records this member sent on a board topic, oldest first.
QVector<Sent> sentRecords(const QString &topic);
// The pointer positions this member sent for its board, oldest first.
QVector<QPointF> sentPointer();

// Another member's drawing record arrives on a board topic, tagged with its page.
void receiveRecord(const QString &senderId, const QString &topic, const QString &type,
                   const CanvasProtocolBase &record, int page, int resourceId = -1);

// A page point in the canvas's pixels.
QPointF pixelOf(const CanvasView *view, const QPointF &pagePoint);
// A canvas pixel in page units.
QPointF pageOf(const CanvasView *view, const QPointF &pixel);
// The board as the member sees it: the canvas's window painted, cut to the canvas.
QImage pictureOf(CanvasView *view);
// Whether a pixel of the colour (to a small difference) lies within radius pixels of
// the point.
bool colourNear(const QImage &picture, const QPointF &point, const QColor &colour, int radius = 2);
// The smallest rectangle holding every pixel of the colour inside the area; empty when
// there is none.
QRect colourBounds(const QImage &picture, const QRect &area, const QColor &colour);

} // namespace BoardProbe
