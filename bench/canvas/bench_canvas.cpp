// Draws 2,000 strokes of 100 points each into a board page and times building them and
// repainting the whole page at 1920 x 1080 in software.  The floors are the same paths
// built and painted with bare QPainter calls, measured in the same run.
#include "Canvas/canvasconfig.h"
#include "Canvas/canvasscene.h"
#include "Canvas/canvasview.h"
#include "Canvas/shapepen.h"

#include "roomcore/datacenter.h"
#include "roomcore/usermanager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <cmath>
#include <cstdio>

namespace {

const int StrokeCount = 2000;
const int PointsPerStroke = 100;
const QSize PageSize(1920, 1080);

QVector<QVector<QPointF>> makeStrokes()
{
    QRandomGenerator random(2024);
    QVector<QVector<QPointF>> strokes;
    strokes.reserve(StrokeCount);
    for (int s = 0; s < StrokeCount; ++s) {
        QVector<QPointF> points;
        points.reserve(PointsPerStroke);
        QPointF point(random.bounded(1240.0), random.bounded(698.0));
        for (int i = 0; i < PointsPerStroke; ++i) {
            point += QPointF(std::cos(i * 0.2 + s) * 4.0, std::sin(i * 0.3 + s) * 4.0);
            points.append(point);
        }
        strokes.append(points);
    }
    return strokes;
}

double elapsedMs(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    UserManager::instance()->setRole(1);
    auto model = std::make_shared<ClassroomModel>();
    model->shapeIdBlockSize = 100;
    DataCenter::instance()->setClassroomModel(model);

    const QVector<QVector<QPointF>> strokes = makeStrokes();

    // The page: a canvas of 1920 x 1080 pixels over a 1240-unit page.
    CanvasView view(nullptr, QStringLiteral("bench"));
    view.setAutoResize(false);
    view.resize(PageSize);
    view.show();
    CanvasScene *scene = view.canvasScene();
    scene->setSceneSize(1240, 698);
    view.setTransform(QTransform::fromScale(PageSize.width() / 1240.0, PageSize.width() / 1240.0));
    scene->resizeLayers(PageSize.width(), PageSize.height());
    ICanvasControl *control = view.canvasControl();

    QElapsedTimer timer;
    timer.start();
    for (int s = 0; s < StrokeCount; ++s) {
        const QVector<QPointF> &points = strokes.at(s);
        control->beginDrawPoint(QString(), 1, 2, s + 1, points.first(), 8, false);
        for (int i = 1; i < points.size(); ++i)
            control->moveDrawPoint(QString(), 1, points.at(i), 8, false);
        control->endDrawPoint(QString(), 1, 2, points.last(), 8, false);
    }
    const double buildMs = elapsedMs(timer);

    timer.restart();
    QVector<QPainterPath> paths;
    paths.reserve(StrokeCount);
    for (const QVector<QPointF> &points : strokes)
        paths.append(ShapePen::smoothPath(points));
    const double buildFloorMs = elapsedMs(timer);

    QImage page(PageSize, QImage::Format_ARGB32_Premultiplied);
    timer.restart();
    {
        page.fill(Qt::white);
        QPainter painter(&page);
        painter.setRenderHint(QPainter::Antialiasing);
        view.render(&painter, QRectF(page.rect()), view.viewport()->rect());
    }
    const double repaintMs = elapsedMs(timer);

    timer.restart();
    {
        page.fill(Qt::white);
        QPainter painter(&page);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(PageSize.width() / 1240.0, PageSize.width() / 1240.0);
        QPen pen(QColor::fromRgba(0xFFFD5722), 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        for (const QPainterPath &path : qAsConst(paths))
            painter.drawPath(path);
    }
    const double repaintFloorMs = elapsedMs(timer);

    std::printf("strokes: %d x %d points, items on the page: %d\n", StrokeCount, PointsPerStroke,
                int(scene->shapeItems().size()));
    std::printf("build strokes:   %9.1f ms   (floor, bare smoothed paths: %9.1f ms)\n", buildMs,
                buildFloorMs);
    std::printf("repaint %dx%d: %9.1f ms   (floor, bare QPainter paths: %9.1f ms)\n",
                PageSize.width(), PageSize.height(), repaintMs, repaintFloorMs);
    return scene->shapeItems().size() == StrokeCount ? 0 : 1;
}
