#pragma once

// Shared set-up of the canvas tests: a room with a role and a shape-id block size, and
// pointer helpers that go through the window as a real mouse does.

#include "Canvas/canvasconfig.h"
#include "Canvas/canvasscene.h"
#include "Canvas/canvasview.h"
#include "Canvas/shapeimage.h"
#include "Canvas/shapeimagedeleteitem.h"
#include "app/Controls/dpiutil.h"
#include "widgets/classroomlayout.h"

#include "roomcore/datacenter.h"
#include "roomcore/usermanager.h"

#include <QLineF>
#include <QPainterPath>
#include <QPolygonF>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <limits>
#include <memory>

namespace CanvasTest {

inline void setUpRoom(int role, int blockSize = 100)
{
    DpiUtil::init();
    UserManager::instance()->setRole(role);
    auto model = std::make_shared<ClassroomModel>();
    model->shapeIdBlockSize = blockSize;
    DataCenter::instance()->setClassroomModel(model);
    ClassroomLayout::building();
}

// A shown, laid-out canvas of the given size, in the classroom window's order (the first
// one fixes the process's base width as the layout is marked ready; later ones come into
// a laid-out class).
inline std::unique_ptr<CanvasView> showCanvas(const QString &canvasId, const QSize &size)
{
    auto view = std::make_unique<CanvasView>(nullptr, canvasId);
    view->resize(size);
    if (!ClassroomLayout::show(view.get()))
        return nullptr;
    return view;
}

inline QWindow *windowOf(QWidget *widget)
{
    return widget->window()->windowHandle();
}

inline QPoint toWindow(QWidget *widget, const QPoint &pos)
{
    return windowOf(widget)->mapFromGlobal(widget->mapToGlobal(pos));
}

inline void press(QWidget *widget, const QPoint &pos)
{
    QTest::mousePress(windowOf(widget), Qt::LeftButton, Qt::NoModifier, toWindow(widget, pos));
}

inline void moveTo(QWidget *widget, const QPoint &pos, int delayMs = -1)
{
    QTest::mouseMove(windowOf(widget), toWindow(widget, pos), delayMs);
}

inline void release(QWidget *widget, const QPoint &pos)
{
    QTest::mouseRelease(windowOf(widget), Qt::LeftButton, Qt::NoModifier, toWindow(widget, pos));
}

inline void drag(QWidget *widget, const QVector<QPoint> &points)
{
    press(widget, points.first());
    for (int i = 1; i < points.size(); ++i)
        moveTo(widget, points.at(i));
    release(widget, points.last());
}

// Smallest distance from a point to the flattened outline of a path.
inline double distanceToPath(const QPainterPath &path, const QPointF &point)
{
    double best = std::numeric_limits<double>::max();
    for (const QPolygonF &polygon : path.toSubpathPolygons()) {
        for (int i = 0; i + 1 < polygon.size(); ++i) {
            const QPointF a = polygon.at(i);
            const QPointF b = polygon.at(i + 1);
            const QPointF ab = b - a;
            const double lengthSquared = QPointF::dotProduct(ab, ab);
            double t = lengthSquared > 0 ? QPointF::dotProduct(point - a, ab) / lengthSquared : 0;
            t = qBound(0.0, t, 1.0);
            best = qMin(best, QLineF(point, a + ab * t).length());
        }
        if (polygon.size() == 1)
            best = qMin(best, QLineF(point, polygon.first()).length());
    }
    return best;
}

// A picture's delete button, among the picture's child items.
inline QGraphicsItem *deleteButtonOf(const ShapeImage *image)
{
    for (QGraphicsItem *child : image->childItems()) {
        if (dynamic_cast<ShapeImageDeleteItem *>(child))
            return child;
    }
    return nullptr;
}

} // namespace CanvasTest
