// Records of items and items of records, in page units, with no scene at all.
#include "Canvas/canvasrecordbuilder.h"

#include "Canvas/pagescale.h"
#include "Canvas/shapepen.h"
#include "Canvas/shapepenellipse.h"
#include "Canvas/shapepenline.h"
#include "Canvas/shapepenrectangle.h"
#include "Canvas/shapetext.h"

#include <QTest>

#include <memory>

namespace {

// Checks the arithmetic that turns page units into scene units, then the builder that uses it to
// fill items from records and to make records from items. The data rows name each shape by two
// numbers, its item type, which makeItem turns into an object, and its record type, which must
// come back unchanged. A page counts as 1240 units wide, so the scene width handed to PageScale
// fixes every expected number. Any type outside 2 to 5 gives a text item, though the rows stay
// inside that range.
std::unique_ptr<IShapeBase> makeItem(int type)
{
    switch (type) {
    case 2:
        return std::make_unique<ShapePen>();
    case 3:
        return std::make_unique<ShapePenLine>();
    case 4:
        return std::make_unique<ShapePenEllipse>();
    case 5:
        return std::make_unique<ShapePenRectangle>();
    default:
        return std::make_unique<ShapeText>();
    }
}

} // namespace

class TestCanvasRecordBuilder : public QObject
{
    Q_OBJECT

private slots:
    void scaleConverts_data();
    void scaleConverts();
    void shapeRecordsRoundTrip_data();
    void shapeRecordsRoundTrip();
    void recordWithoutPointsChangesNothing();
};

// The scale divides by 1240 / sceneWidth, so at 620 the point (5, -5) becomes (2.5, -2.5). Halves
// on the grid round upwards: 2.5 gives 3, while -2.5 gives -2. With no width the factor is 1240,
// as for a scene one unit wide, so nothing divides by zero.
void TestCanvasRecordBuilder::scaleConverts_data()
{
    QTest::addColumn<int>("sceneWidth");
    QTest::addColumn<QPointF>("page");
    QTest::addColumn<QPointF>("scene");
    QTest::addColumn<QPoint>("grid");
    QTest::newRow("half the page") << 620 << QPointF(5, -5) << QPointF(2.5, -2.5) << QPoint(3, -2);
    QTest::newRow("the page") << 1240 << QPointF(7.5, 3) << QPointF(7.5, 3) << QPoint(8, 3);
    QTest::newRow("no width") << 0 << QPointF(1240, 620) << QPointF(1, 0.5) << QPoint(1, 1);
}

void TestCanvasRecordBuilder::scaleConverts()
{
    QFETCH(int, sceneWidth);
    QFETCH(QPointF, page);
    QFETCH(QPointF, scene);
    QFETCH(QPoint, grid);
    const PageScale scale = PageScale::forSceneWidth(sceneWidth);
    QCOMPARE(scale.toScene(page), scene);
    QCOMPARE(scale.toPage(scene), page);
    QCOMPARE(scale.toSceneGrid(page), grid);
    // Sizes scale like points: at width 620 the 40 by 20 box becomes 20 by 10.
    QCOMPARE(scale.toScene(QRectF(page, QSizeF(40, 20))).size(), QSizeF(40, 20) / scale.factor());
    QCOMPARE(scale.toPageLength(scale.toSceneLength(8)), 8.0);
}

void TestCanvasRecordBuilder::shapeRecordsRoundTrip_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("recordType");
    QTest::newRow("stroke") << 2 << 0;
    QTest::newRow("line") << 3 << 3;
    QTest::newRow("ellipse") << 4 << 4;
    QTest::newRow("rectangle") << 5 << 5;
}

void TestCanvasRecordBuilder::shapeRecordsRoundTrip()
{
    QFETCH(int, type);
    QFETCH(int, recordType);
    // At this scale page point (40, 60) lies at scene point (20, 30), and the width 8 becomes the
    // pen width 4 checked below.
    const CanvasRecordBuilder builder(PageScale::forSceneWidth(620)); // 2 page units a unit
    const QColor color = QColor::fromRgba(0xFF1E90FF);
    const CanvasProtocolPtr sent = std::make_shared<CanvasPenProtocol>(
        true, 305, color, std::vector<PointData> { PointData(40, 60, 8), PointData(200, 140, 8) },
        recordType);

    std::unique_ptr<IShapeBase> item = makeItem(type);
    // The item gets the record's id before apply, so the id check holds whether or not apply
    // copies it.
    item->setId(305);
    builder.apply(item.get(), sent);
    QCOMPARE(item->pen().color(), color);
    QCOMPARE(item->pen().widthF(), 4.0); // scene units

    const CanvasProtocolPtr back = builder.record(item.get());
    // A failed QVERIFY returns from the test, so a null record is never dereferenced below.
    QVERIFY(back);
    QCOMPARE(back->id, 305);
    QCOMPARE(int(back->type), recordType);
    QCOMPARE(back->color, color);
    QCOMPARE(back->points.size(), size_t(2));
    QCOMPARE(QPointF(back->points[0].x, back->points[0].y), QPointF(40, 60));
    QCOMPARE(QPointF(back->points[1].x, back->points[1].y), QPointF(200, 140));
    QCOMPARE(back->points[1].width, 8.0);
}

// The record's type 3 matches the line item, so only the missing points can keep its red colour
// from reaching the pen. Width 1240 makes both units equal.
void TestCanvasRecordBuilder::recordWithoutPointsChangesNothing()
{
    const CanvasRecordBuilder builder(PageScale::forSceneWidth(1240));
    ShapePenLine line;
    line.setPoints({ QPointF(1, 2), QPointF(3, 4) });
    const QPen before = line.pen();
    const auto empty
        = std::make_shared<CanvasPenProtocol>(true, 9, Qt::red, std::vector<PointData>(), 3);
    builder.apply(&line, empty);
    QCOMPARE(line.points(), (QVector<QPointF> { QPointF(1, 2), QPointF(3, 4) }));
    QCOMPARE(line.pen(), before);
    // Items of no record kind give no record.
    QVERIFY(!builder.record(nullptr));
}

// Supplies main(), which runs the private slots. The .moc include must stay, because the Q_OBJECT
// class is declared in this source file.
QTEST_MAIN(TestCanvasRecordBuilder)
#include "tst_canvasrecordbuilder.moc"
