/*
 * Drives a canvas with mouse events, reads back what was sent and painted, and feeds in records
 * from other members. A typical test gets a view from readyCanvas(), turns page points into pixels
 * with pixelOf(), draws with drag(), then looks at sentRecords() or searches pictureOf() for a
 * colour. Mouse events go to the native window, so widget positions are first mapped to window
 * positions. Traffic in both directions passes through RoomcoreTesting, and records are coded by
 * CanvasProtocolBuilder.
 */
#include "boardprobe.h"

#include "Canvas/canvasview.h"
#include "Canvas/icanvascontrol.h"

#include "roomcore/roomcoretesting.h"

#include <QJsonObject>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace BoardProbe {

namespace {

constexpr double kPageWidth = 1240.0;

// The handle is null until the top-level widget has a native window, so the window must have been
// shown before mouse events are sent.
QWindow *windowOf(QWidget *widget)
{
    return widget->window()->windowHandle();
}

QPoint inWindow(QWidget *widget, const QPoint &pos)
{
    return widget->mapTo(widget->window(), pos);
}

// Searches all levels below the window and skips hidden canvases, so a canvas that exists but
// isn't on show is not returned.
CanvasView *shownCanvas(QWidget *window, const QString &prefix)
{
    const QList<CanvasView *> views = window->findChildren<CanvasView *>();
    for (CanvasView *view : views) {
        if (view->isVisible() && view->objectName().startsWith(prefix))
            return view;
    }
    return nullptr;
}

// Compares channel by channel and ignores alpha. For kOrange, whose green is 87, a green from 63
// to 111 passes.
bool sameColour(QRgb pixel, const QColor &colour)
{
    const int tolerance = 24;
    return qAbs(qRed(pixel) - colour.red()) <= tolerance
        && qAbs(qGreen(pixel) - colour.green()) <= tolerance
        && qAbs(qBlue(pixel) - colour.blue()) <= tolerance;
}

} // namespace

CanvasView *readyCanvas(QWidget *window, const QString &prefix, int timeoutMs)
{
    CanvasView *found = nullptr;
    const bool ready = QTest::qWaitFor(
        [&]() {
            // The search is repeated on every poll, because the canvas may appear or change during
            // the wait. The result is the view that passed the ready check.
            found = shownCanvas(window, prefix);
            return found && found->canvasControl()->isReady(found->objectName());
        },
        timeoutMs);
    return ready ? found : nullptr;
}

void press(CanvasView *view, const QPoint &pos)
{
    QWidget *viewport = view->viewport();
    QTest::mousePress(windowOf(viewport), Qt::LeftButton, Qt::NoModifier, inWindow(viewport, pos));
}

void moveTo(CanvasView *view, const QPoint &pos)
{
    QWidget *viewport = view->viewport();
    QTest::mouseMove(windowOf(viewport), inWindow(viewport, pos));
}

void release(CanvasView *view, const QPoint &pos)
{
    QWidget *viewport = view->viewport();
    QTest::mouseRelease(windowOf(viewport), Qt::LeftButton, Qt::NoModifier,
                        inWindow(viewport, pos));
}

// Needs at least one point, since first() and last() are not valid on an empty vector. A single
// point gives a press and a release with no move between.
void drag(CanvasView *view, const QVector<QPoint> &points)
{
    press(view, points.first());
    for (int i = 1; i < points.size(); ++i)
        moveTo(view, points.at(i));
    release(view, points.last());
}

void click(QWidget *widget)
{
    const QPoint middle = inWindow(widget, widget->rect().center());
    QTest::mouseClick(windowOf(widget), Qt::LeftButton, Qt::NoModifier, middle);
}

// Messages without a text record, or whose record can't be parsed, are skipped, so the result can
// be shorter than the list of messages. Parsing also fills in the page.
QVector<Sent> sentRecords(const QString &topic)
{
    QVector<Sent> records;
    for (const SyncMessage &message : RoomcoreTesting::sentSyncMessages(topic)) {
        const QJsonValue text = message.body.value(QStringLiteral("record"));
        if (!text.isString())
            continue;
        Sent sent;
        sent.type = message.type;
        sent.record
            = CanvasProtocolBuilder::parseCanvasProtocol(text.toString().toStdString(), &sent.page);
        if (sent.record)
            records.append(sent);
    }
    return records;
}

QVector<QPointF> sentPointer()
{
    QVector<QPointF> points;
    for (const SyncMessage &message : RoomcoreTesting::sentSyncMessages(QStringLiteral("board"))) {
        if (message.type == QLatin1String("cursor"))
            points.append(QPointF(message.body.value(QStringLiteral("x")).toDouble(),
                                  message.body.value(QStringLiteral("y")).toDouble()));
    }
    return points;
}

void receiveRecord(const QString &senderId, const QString &topic, const QString &type,
                   const CanvasProtocolBase &record, int page, int resourceId)
{
    IndexCanvasProtocolAlt where;
    where.pageIndex = page;
    where.resourceId = resourceId;
    RoomcoreTesting::receiveFromMember(
        senderId, topic, type,
        { { QStringLiteral("record"),
            QString::fromUtf8(CanvasProtocolBuilder::toText(record, where)) } });
}

// The width sets the scale for both axes. On a canvas 620 pixels wide the factor is 0.5, so page
// point (100, 40) is at pixel (50, 20).
QPointF pixelOf(const CanvasView *view, const QPointF &pagePoint)
{
    return pagePoint * (view->width() / kPageWidth);
}

QPointF pageOf(const CanvasView *view, const QPointF &pixel)
{
    return pixel * (kPageWidth / view->width());
}

// The whole window is painted and then cut, so widgets lying over the canvas are in the picture
// too.
QImage pictureOf(CanvasView *view)
{
    QWidget *top = view->window();
    const QImage whole = top->grab().toImage();
    return whole.copy(QRect(view->mapTo(top, QPoint(0, 0)), view->size()));
}

// Looks at a square around the rounded point, 5 by 5 pixels for radius 2. Positions outside the
// picture are skipped, so points at the edge are allowed.
bool colourNear(const QImage &picture, const QPointF &point, const QColor &colour, int radius)
{
    const QPoint centre = point.toPoint();
    for (int y = centre.y() - radius; y <= centre.y() + radius; ++y) {
        for (int x = centre.x() - radius; x <= centre.x() + radius; ++x) {
            if (picture.valid(x, y) && sameColour(picture.pixel(x, y), colour))
                return true;
        }
    }
    return false;
}

// Clipping to the picture keeps each pixel read in range. Uniting with an empty rectangle gives
// the other one, so the first match sets the bounds and later ones widen them.
QRect colourBounds(const QImage &picture, const QRect &area, const QColor &colour)
{
    QRect bounds;
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (sameColour(picture.pixel(x, y), colour))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

} // namespace BoardProbe
