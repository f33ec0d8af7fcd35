// The eraser on a scene without a window: which item a touch takes, in which order, and
// what an image shows while the eraser is over it.
#include "canvastestsupport.h"

#include "Canvas/canvasimagerecord.h"
#include "Canvas/shapeimage.h"

#include <QPixmap>
#include <QSignalSpy>

using namespace CanvasTest;

namespace {

const QColor Orange = QColor::fromRgba(0xFFFD5722);

// A shape put on the page from a record, in page units: a stroke or a line from the
// rectangle's top-left to its bottom-right, a text box or an image filling it.
struct Shape
{
    QString kind;
    int id = 0;
    QRectF where;
    // Received after the eraser was chosen, so it joins the end of the item list.
    bool late = false;
};

CanvasProtocolPtr recordOf(const Shape &shape)
{
    const QPointF from = shape.where.topLeft();
    const QPointF to = shape.where.bottomRight();
    if (shape.kind == QLatin1String("stroke") || shape.kind == QLatin1String("line")) {
        std::vector<PointData> points { PointData(from.x(), from.y(), 8) };
        if (shape.kind == QLatin1String("stroke"))
            points.push_back(PointData((from.x() + to.x()) / 2, (from.y() + to.y()) / 2, 8));
        points.push_back(PointData(to.x(), to.y(), 8));
        const int type = shape.kind == QLatin1String("stroke") ? CanvasProtocolBase::Pen
                                                               : CanvasProtocolBase::Line;
        return std::make_shared<CanvasPenProtocol>(false, shape.id, Orange, points, type);
    }
    if (shape.kind == QLatin1String("text")) {
        return std::make_shared<CanvasTextProtocol>(shape.id, shape.where, QStringLiteral("text"),
                                                    40, Orange, false);
    }
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::blue);
    return std::make_shared<CanvasImageRecord>(shape.id, QStringLiteral("u"), shape.where, pixmap);
}

QVector<int> erasedIds(const QSignalSpy &spy)
{
    QVector<int> ids;
    for (const QList<QVariant> &signal : spy)
        ids.append(signal.at(1).value<CanvasProtocolPtr>()->id);
    return ids;
}

} // namespace

Q_DECLARE_METATYPE(Shape)

class TestCanvasEraser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void touchesInListOrder_data();
    void touchesInListOrder();
    void imageShowsItsDeleteButtonWhileTouched();
};

void TestCanvasEraser::initTestCase()
{
    qRegisterMetaType<CanvasProtocolPtr>();
    setUpRoom(1);
}

void TestCanvasEraser::touchesInListOrder_data()
{
    QTest::addColumn<QVector<Shape>>("shapes");
    QTest::addColumn<int>("sceneWidth"); // when the eraser goes over the page
    QTest::addColumn<QVector<QPointF>>("touches"); // page units, one eraser move each
    QTest::addColumn<QVector<int>>("erased");

    const QPointF crossing(400, 300);
    // Three strokes through the crossing, drawn in another order than their ids.
    const QVector<Shape> crossed { { "stroke", 300, QRectF(300, 200, 200, 200) },
                                   { "stroke", 100, QRectF(300, 300, 200, 0.5) },
                                   { "stroke", 200, QRectF(400, 100, 0.5, 400) } };
    const QVector<QPointF> thrice { crossing, crossing, crossing };
    QTest::newRow("the oldest id first")
        << crossed << 1240 << thrice << QVector<int> { 100, 200, 300 };
    QVector<Shape> lateOne = crossed;
    lateOne[2].late = true;
    QTest::newRow("received under the eraser goes after the sorted ones")
        << lateOne << 1240 << thrice << QVector<int> { 100, 300, 200 };
    QTest::newRow("away from everything")
        << crossed << 1240 << QVector<QPointF> { QPointF(900, 600), QPointF(1000, 100) }
        << QVector<int>();
    QTest::newRow("one item a move, only where it touches")
        << QVector<Shape> { { "stroke", 100, QRectF(100, 600, 300, 0.5) },
                            { "line", 200, QRectF(100, 100, 300, 0.5) },
                            { "text", 300, QRectF(600, 80, 200, 60) } }
        << 1240 << QVector<QPointF> { QPointF(250, 100), QPointF(250, 100), QPointF(610, 100) }
        << QVector<int> { 200, 300 };
    QTest::newRow("an older image under the square holds the stroke over it")
        << QVector<Shape> { { "image", 100, QRectF(300, 200, 200, 200) },
                            { "stroke", 200, QRectF(300, 300, 200, 0.5) } }
        << 1240 << QVector<QPointF> { crossing } << QVector<int>();
    QTest::newRow("after the page narrowed, at the same page place")
        << QVector<Shape> { { "stroke", 100, QRectF(100, 100, 300, 0.5) },
                            { "stroke", 200, QRectF(100, 400, 300, 0.5) } }
        << 620 << QVector<QPointF> { QPointF(300, 400), QPointF(300, 100) }
        << QVector<int> { 200, 100 };
}

void TestCanvasEraser::touchesInListOrder()
{
    QFETCH(QVector<Shape>, shapes);
    QFETCH(int, sceneWidth);
    QFETCH(QVector<QPointF>, touches);
    QFETCH(QVector<int>, erased);
    CanvasScene scene;
    scene.setCanvasId(QStringLiteral("eraser"));
    scene.setSceneSize(1240, 698);
    for (const Shape &shape : qAsConst(shapes)) {
        if (!shape.late)
            scene.addShape(QString(), 1, recordOf(shape));
    }
    scene.setShapeType(ShapeType::Eraser);
    for (const Shape &shape : qAsConst(shapes)) {
        if (shape.late)
            scene.addShape(QString(), 1, recordOf(shape));
    }
    QCOMPARE(scene.shapeItems().size(), shapes.size());
    scene.setSceneSize(sceneWidth, sceneWidth * 698 / 1240);
    QSignalSpy spy(static_cast<ICanvasControl *>(&scene), &ICanvasControl::onEraseShape);

    for (const QPointF &touch : qAsConst(touches))
        QVERIFY(scene.eraseAt(scene.toScenePoint(touch)));

    QCOMPARE(erasedIds(spy), erased);
    QCOMPARE(scene.shapeItems().size(), shapes.size() - erased.size());
}

void TestCanvasEraser::imageShowsItsDeleteButtonWhileTouched()
{
    CanvasScene scene;
    scene.setCanvasId(QStringLiteral("eraser-image"));
    scene.setSceneSize(1240, 698);
    // Strokes around the image, so that the eraser has other things near it to ask.
    for (int i = 0; i < 20; ++i) {
        scene.addShape(QString(), 1,
                       recordOf({ "stroke", 200 + 100 * i, QRectF(50 + 50 * i, 600, 40, 0.5) }));
    }
    scene.addShape(QString(), 1, recordOf({ "image", 100, QRectF(300, 200, 200, 200) }));
    auto *image = dynamic_cast<ShapeImage *>(scene.shapeItems().last());
    QVERIFY(image);
    scene.setShapeType(ShapeType::Eraser);
    QSignalSpy spy(static_cast<ICanvasControl *>(&scene), &ICanvasControl::onEraseShape);

    QVERIFY(scene.eraseAt(QPointF(400, 300)));
    QVERIFY(deleteButtonOf(image)->isVisible());
    // Away from the image, over nothing: the image hides its button again.
    QVERIFY(scene.eraseAt(QPointF(900, 100)));
    QVERIFY(!deleteButtonOf(image)->isVisible());
    // Over the shown button the touch goes on to the button.
    QVERIFY(scene.eraseAt(QPointF(400, 300)));
    QVERIFY(!scene.eraseAt(QPointF(310, 210)));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(scene.shapeItems().size(), 21);
}

QTEST_MAIN(TestCanvasEraser)
#include "tst_canvaseraser.moc"
