// The live stroke: segments painted in view pixels while drawing, nothing left behind
// once the stroke is finished.  What the view shows is read over a white page.
#include "canvastestsupport.h"

#include "Canvas/shapedrawingpen.h"
#include "Canvas/shapepen.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <cmath>

using namespace CanvasTest;

namespace {

// A pixel of the view covered more than half by the orange pen, over white.
bool inked(const QImage &shown, int x, int y)
{
    return qGreen(shown.pixel(x, y)) < 171;
}

// Rows of a column with visible paint, on the page (its first pageHeight rows).
int paintedRows(const QImage &shown, int x, int pageHeight)
{
    int rows = 0;
    for (int y = 0; y < pageHeight; ++y)
        rows += inked(shown, x, y) ? 1 : 0;
    return rows;
}

QImage shownBy(CanvasView &view)
{
    return view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void showWhitePage(CanvasView &view, const QSize &picture)
{
    QPixmap background(picture);
    background.fill(Qt::white);
    view.setBackImage(background);
}

// The finished stroke is erased and another one is begun elsewhere: the live stroke's
// picture shows nothing of the first one where it was.
bool nothingLeftBehind(CanvasView &view, int id, const QPointF &pageFrom, const QPoint &where)
{
    ICanvasControl *control = view.canvasControl();
    control->eraseShape(QString(), id, false, false);
    control->beginDrawPoint(QString(), 1, 2, id + 1, pageFrom, 6, false);
    control->moveDrawPoint(QString(), 1, pageFrom + QPointF(40, 0), 6, false);
    const bool clean = !inked(shownBy(view), where.x(), where.y());
    control->endDrawPoint(QString(), 1, 2, pageFrom + QPointF(40, 0), 6, false);
    return clean;
}

// The stroke as the live stroke paints it: one sub-path per segment.
QPainterPath segmentedPath(const QVector<QPointF> &points)
{
    QPainterPath path;
    path.moveTo(points.at(0));
    path.lineTo((points.at(0) + points.at(1)) / 2);
    for (int i = 1; i + 1 < points.size(); ++i) {
        path.moveTo((points.at(i - 1) + points.at(i)) / 2);
        path.quadTo(points.at(i), (points.at(i) + points.at(i + 1)) / 2);
    }
    path.lineTo(points.last());
    return path;
}

QImage paintedPath(const QPainterPath &path, const QPen &pen, const QRect &clip = QRect())
{
    QImage image(420, 320, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!clip.isNull())
        painter.setClipRect(clip);
    painter.setPen(pen);
    painter.drawPath(path);
    return image;
}

// The curves of the smoothed path (numbered as ShapePen::smoothPathOf numbers them) whose
// control points come within `reach` of the rectangle.
QVector<int> curvesNear(const QVector<QPointF> &points, const QRectF &area, double reach)
{
    QVector<int> curves;
    const QRectF near = area.adjusted(-reach, -reach, reach, reach);
    const int n = points.size();
    for (int k = 0; k < n; ++k) {
        const QPointF from = k == 0 ? points.at(0) : (points.at(k - 1) + points.at(k)) / 2;
        const QPointF to = k == n - 1 ? points.at(k) : (points.at(k) + points.at(k + 1)) / 2;
        QPolygonF hull({ from, points.at(k), to });
        if (hull.boundingRect().adjusted(-0.01, -0.01, 0.01, 0.01).intersects(near))
            curves.append(k);
    }
    return curves;
}

} // namespace

class TestPenStroke : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void liveStrokeInViewPixels_data();
    void liveStrokeInViewPixels();
    void takenStrokeKeepsItsPoints();
    void liveStrokeKeepsTheViewSize_data();
    void liveStrokeKeepsTheViewSize();
    void finishedStrokeMatchesItsSegments_data();
    void finishedStrokeMatchesItsSegments();
    void curvesNearAPartPaintItAsTheWholeStroke_data();
    void curvesNearAPartPaintItAsTheWholeStroke();
};

void TestPenStroke::initTestCase()
{
    setUpRoom(1);
}

void TestPenStroke::liveStrokeInViewPixels_data()
{
    QTest::addColumn<double>("zoom");
    QTest::newRow("scale 1") << 1.0;
    QTest::newRow("scale 2") << 2.0;
}

void TestPenStroke::liveStrokeInViewPixels()
{
    QFETCH(double, zoom);
    CanvasView view(nullptr, QStringLiteral("live-%1").arg(zoom));
    view.setAutoResize(false);
    view.resize(800, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    CanvasScene *scene = view.canvasScene();
    scene->setSceneSize(310, 200); // four page units to a scene unit
    showWhitePage(view, QSize(310, 200));
    view.setTransform(QTransform::fromScale(zoom, zoom));
    scene->resizeLayers(800, 400);
    view.setPenWidth(int(6 * scene->factor())); // 6 scene units
    QCOMPARE(scene->scenePen().widthF(), 6.0);

    ICanvasControl *control = view.canvasControl();
    const double f = scene->factor();
    control->beginDrawPoint(QString(), 1, 2, 100, QPointF(50, 100) * f, 6, false);
    for (int x = 60; x <= 250; x += 10)
        control->moveDrawPoint(QString(), 1, QPointF(x, 100) * f, 6, false);

    const QImage image = shownBy(view);
    // The segment is painted at the view's scale, with the pen width scaled too.
    const int column = int(150 * zoom);
    const int rows = paintedRows(image, column, int(200 * zoom));
    QVERIFY2(qAbs(rows - 6 * zoom) <= 1.5, qPrintable(QString::number(rows)));
    QVERIFY(inked(image, column, int(100 * zoom)));
    QVERIFY(!inked(image, column, int(80 * zoom)));

    control->endDrawPoint(QString(), 1, 2, QPointF(250, 100) * f, 6, false);
    // The finished item shows the stroke instead.
    QCOMPARE(scene->shapeItems().size(), 1);
    auto *stroke = dynamic_cast<ShapePen *>(scene->shapeItems().first());
    QVERIFY(stroke);
    QVERIFY(distanceToPath(stroke->path(), QPointF(150, 100)) < 0.01);
    QCOMPARE(stroke->pen().widthF(), 6.0);
    QVERIFY(inked(shownBy(view), column, int(100 * zoom)));
    // Nothing of the stroke is left on the live stroke's picture.
    QVERIFY(nothingLeftBehind(view, 100, QPointF(50, 180) * f, QPoint(column, int(100 * zoom))));
}

void TestPenStroke::takenStrokeKeepsItsPoints()
{
    ShapeDrawingPen layer;
    layer.setSize(100, 100);
    QCOMPARE(layer.id(), 0);
    layer.beginDraw(QPointF(1, 1), 1); // no stroke: nothing happens
    QCOMPARE(layer.id(), 0);
    QCOMPARE(layer.takeStroke(), nullptr);

    auto *stroke = new ShapePen;
    stroke->setId(9);
    layer.attachStroke(stroke);
    QCOMPARE(layer.id(), 9);
    layer.beginDraw(QPointF(10, 10), 1);
    layer.drawTo(QPointF(20, 10), 1);
    layer.drawTo(QPointF(30, 20), 1);
    layer.endDraw(QPointF(99, 99), 1); // the end point is not added
    std::unique_ptr<ShapePen> taken(layer.takeStroke());
    QCOMPARE(taken.get(), stroke);
    QCOMPARE(taken->points(), (QVector<QPointF> { { 10, 10 }, { 20, 10 }, { 30, 20 } }));
    QVERIFY(!taken->path().isEmpty()); // built when the stroke area was cleared
    QCOMPARE(layer.takeStroke(), nullptr);
}

void TestPenStroke::liveStrokeKeepsTheViewSize_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::newRow("picture smaller than the view") << QSize(100, 60);
    QTest::newRow("picture larger than the view") << QSize(3000, 2000);
}

void TestPenStroke::liveStrokeKeepsTheViewSize()
{
    QFETCH(QSize, picture);
    CanvasView view(nullptr, QStringLiteral("picture-%1").arg(picture.width()));
    view.setAutoResize(false);
    view.resize(620, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    CanvasScene *scene = view.canvasScene();
    QCOMPARE(scene->sceneRect(), QRectF(0, 0, 620, 400));
    showWhitePage(view, picture);

    // Drawn well beyond the small picture's corner.
    ICanvasControl *control = view.canvasControl();
    const double f = scene->factor();
    control->beginDrawPoint(QString(), 1, 2, 100, QPointF(300, 300) * f, 8, false);
    for (int x = 320; x <= 560; x += 20)
        control->moveDrawPoint(QString(), 1, QPointF(x, 300) * f, 8, false);

    // The view shows it there, over the stretched picture.
    const QImage shown = view.viewport()->grab().toImage();
    for (const QPoint &at : { QPoint(450, 300), QPoint(540, 300) }) {
        const QColor color = shown.pixelColor(at);
        QVERIFY2(color.red() > 220 && color.green() > 60 && color.green() < 120
                     && color.blue() < 80,
                 qPrintable(color.name()));
    }
    control->endDrawPoint(QString(), 1, 2, QPointF(560, 300) * f, 8, false);
    QVERIFY(nothingLeftBehind(view, 100, QPointF(100, 60) * f, QPoint(540, 300)));
}

void TestPenStroke::finishedStrokeMatchesItsSegments_data()
{
    QTest::addColumn<QVector<QPointF>>("points");
    QTest::addColumn<double>("width");
    QVector<QPointF> wave;
    for (int i = 0; i < 60; ++i)
        wave.append(QPointF(20 + i * 6, 160 + std::sin(i * 0.35) * 90));
    QVector<QPointF> loop;
    for (int i = 0; i < 40; ++i)
        loop.append(QPointF(210 + std::cos(i * 0.3) * (40 + i * 2), 160 + std::sin(i * 0.3) * 80));
    QVector<QPointF> jagged;
    for (int i = 0; i < 30; ++i)
        jagged.append(QPointF(30 + i * 12, i % 2 ? 60 : 260));
    QTest::newRow("wave, thin") << wave << 2.0;
    QTest::newRow("wave, thick") << wave << 12.0;
    QTest::newRow("spiral") << loop << 6.0;
    QTest::newRow("jagged") << jagged << 8.0;
    QTest::newRow("two points") << QVector<QPointF> { { 40, 40 }, { 300, 200 } } << 8.0;
}

void TestPenStroke::finishedStrokeMatchesItsSegments()
{
    QFETCH(QVector<QPointF>, points);
    QFETCH(double, width);
    const QPen pen(QColor::fromRgba(0xFFFD5722), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QPainterPath finished = ShapePen::smoothPath(points);
    QCOMPARE(finished.toSubpathPolygons().size(), 1); // one continuous path
    const QImage whole = paintedPath(finished, pen);
    const QImage segments = paintedPath(segmentedPath(points), pen);

    // The same pixels are inked; they differ only in how much of an edge pixel is covered.
    int inked = 0;
    int differing = 0;
    int largest = 0;
    for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0; x < whole.width(); ++x) {
            const int a = qAlpha(whole.pixel(x, y));
            const int b = qAlpha(segments.pixel(x, y));
            inked += a > 0 || b > 0 ? 1 : 0;
            if (a == b)
                continue;
            ++differing;
            largest = qMax(largest, qAbs(a - b));
            // Never inked in one picture and blank in the other.
            QVERIFY2(qMin(a, b) > 0 || qMax(a, b) < 255,
                     qPrintable(
                         QStringLiteral("pixel %1,%2: %3 against %4").arg(x).arg(y).arg(a).arg(b)));
        }
    }
    QVERIFY(inked > 0);
    QVERIFY2(largest <= 192, qPrintable(QStringLiteral("an edge differs by %1").arg(largest)));
    QVERIFY2(differing * 20 <= inked,
             qPrintable(QStringLiteral("%1 of %2 pixels differ").arg(differing).arg(inked)));
}

void TestPenStroke::curvesNearAPartPaintItAsTheWholeStroke_data()
{
    QTest::addColumn<QVector<QPointF>>("points");
    QTest::addColumn<double>("width");
    QTest::addColumn<QRect>("part"); // pixels painted, the rest clipped away
    QVector<QPointF> wave;
    for (int i = 0; i < 60; ++i)
        wave.append(QPointF(20 + i * 6, 160 + std::sin(i * 0.35) * 90));
    // Round and round over itself: a part is crossed by several runs of curves.
    QVector<QPointF> loops;
    for (int i = 0; i < 100; ++i)
        loops.append(QPointF(210 + std::cos(i * 0.2) * 60, 160 + std::sin(i * 0.3) * 40)
                     + QPointF(i * 0.8, 0));
    QVector<QPointF> jagged;
    for (int i = 0; i < 30; ++i)
        jagged.append(QPointF(30 + i * 12, i % 2 ? 60 : 260));
    QTest::newRow("wave, a part of its middle") << wave << 12.0 << QRect(150, 100, 40, 30);
    QTest::newRow("wave, beside it") << wave << 8.0 << QRect(90, 58, 40, 12);
    QTest::newRow("loops, where runs cross") << loops << 12.0 << QRect(200, 110, 30, 30);
    QTest::newRow("loops, a thin band") << loops << 6.0 << QRect(150, 158, 140, 4);
    QTest::newRow("jagged, at a turn") << jagged << 8.0 << QRect(38, 100, 16, 16);
    QTest::newRow("the whole stroke") << loops << 12.0 << QRect(0, 0, 420, 320);
}

void TestPenStroke::curvesNearAPartPaintItAsTheWholeStroke()
{
    QFETCH(QVector<QPointF>, points);
    QFETCH(double, width);
    QFETCH(QRect, part);
    const QPen pen(QColor::fromRgba(0xFFFD5722), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // Half the width, and the antialiased edge.
    const QVector<int> curves = curvesNear(points, QRectF(part), width / 2 + 2);
    QVERIFY(!curves.isEmpty());
    const QPainterPath pieces = ShapePen::smoothPathOf(points, curves);
    const QImage whole = paintedPath(ShapePen::smoothPath(points), pen, part);
    const QImage fromPieces = paintedPath(pieces, pen, part);
    QImage blank(whole.size(), whole.format());
    blank.fill(Qt::transparent);
    QVERIFY(whole != blank);
    for (int y = part.top(); y <= part.bottom(); ++y) {
        for (int x = part.left(); x <= part.right(); ++x) {
            QVERIFY2(
                whole.pixel(x, y) == fromPieces.pixel(x, y),
                qPrintable(
                    QStringLiteral("pixel %1,%2 of %3 curves").arg(x).arg(y).arg(curves.size())));
        }
    }
    if (curves.size() == points.size()) {
        // Every curve: the path itself, one piece.
        QCOMPARE(pieces, ShapePen::smoothPath(points));
    }
}

QTEST_MAIN(TestPenStroke)
#include "tst_penstroke.moc"
