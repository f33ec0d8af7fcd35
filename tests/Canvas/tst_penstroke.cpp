// The live stroke: segments painted into the shared image in view pixels while drawing,
// nothing left behind once the stroke is finished.
#include "canvastestsupport.h"

#include "Canvas/shapedrawingpen.h"
#include "Canvas/shapepen.h"

#include <QImage>

using namespace CanvasTest;

namespace {

// Rows of a column with visible paint.
int paintedRows(const QImage &image, int x)
{
    int rows = 0;
    for (int y = 0; y < image.height(); ++y)
        rows += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
    return rows;
}

int paintedPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return count;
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
    view.setTransform(QTransform::fromScale(zoom, zoom));
    scene->resizeLayers(800, 400);
    view.setPenWidth(int(6 * scene->factor())); // 6 scene units
    QCOMPARE(scene->scenePen().widthF(), 6.0);

    ICanvasControl *control = view.canvasControl();
    const double f = scene->factor();
    control->beginDrawPoint(QString(), 1, 2, 100, QPointF(50, 100) * f, 6, false);
    for (int x = 60; x <= 250; x += 10)
        control->moveDrawPoint(QString(), 1, QPointF(x, 100) * f, 6, false);

    const QImage &image = ShapeDrawingPen::strokeImage(false);
    QCOMPARE(image.size(), QSize(800, 400));
    // The segment is painted at the view's scale, with the pen width scaled too.
    const int column = int(150 * zoom);
    const int rows = paintedRows(image, column);
    QVERIFY2(qAbs(rows - 6 * zoom) <= 1.5, qPrintable(QString::number(rows)));
    QVERIFY(qAlpha(image.pixel(column, int(100 * zoom))) > 200);
    QVERIFY(qAlpha(image.pixel(column, int(80 * zoom))) == 0);

    control->endDrawPoint(QString(), 1, 2, QPointF(250, 100) * f, 6, false);
    // Nothing of the stroke is left on the image; the finished item shows it instead.
    QCOMPARE(paintedPixels(image), 0);
    QCOMPARE(scene->shapeItems().size(), 1);
    auto *stroke = dynamic_cast<ShapePen *>(scene->shapeItems().first());
    QVERIFY(stroke);
    QVERIFY(distanceToPath(stroke->path(), QPointF(150, 100)) < 0.01);
    QCOMPARE(stroke->pen().widthF(), 6.0);
}

void TestPenStroke::takenStrokeKeepsItsPoints()
{
    ShapeDrawingPen layer;
    layer.setSize(100, 100);
    QCOMPARE(layer.id(), 0);
    layer.beginDraw(QPointF(1, 1), 1); // no stroke: nothing happens
    QVERIFY(!layer.isPainting());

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

QTEST_MAIN(TestPenStroke)
#include "tst_penstroke.moc"
