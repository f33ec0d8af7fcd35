// Board items on their own: drawn shapes, strokes and images.
#include "canvastestsupport.h"

#include "Canvas/shapeimage.h"
#include "Canvas/shapeimagedeleteitem.h"
#include "Canvas/shapepen.h"
#include "Canvas/shapepenellipse.h"
#include "Canvas/shapepenline.h"
#include "Canvas/shapepenrectangle.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <cmath>

using namespace CanvasTest;

namespace {

// A type other than 3 or 4 gives a rectangle. The rows use 5 for it, and twoPointGesture compares
// shapeType() with the number asked for, so a row with a number not handled here would not pass as
// a rectangle unnoticed.
std::unique_ptr<IShapeBase> makeTwoPointShape(int type)
{
    switch (type) {
    case 3:
        return std::make_unique<ShapePenLine>();
    case 4:
        return std::make_unique<ShapePenEllipse>();
    default:
        return std::make_unique<ShapePenRectangle>();
    }
}

// Finds the concrete class by casting, since each one is asked for points() through its own type.
// The last cast is used unchecked: pass only a non-null shape of the three kinds makeTwoPointShape
// builds.
QVector<QPointF> pointsOf(IShapeBase *shape)
{
    if (auto *line = dynamic_cast<ShapePenLine *>(shape))
        return line->points();
    if (auto *ellipse = dynamic_cast<ShapePenEllipse *>(shape))
        return ellipse->points();
    return dynamic_cast<ShapePenRectangle *>(shape)->points();
}

} // namespace

// Qt Test runs initTestCase first, then the other slots in the order declared here. A slot ending
// in _data fills the table for the slot of the same name, which then runs once per row and reads
// its columns by name with QFETCH.
class TestShapeItems : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void twoPointGesture_data();
    void twoPointGesture();
    void endDrawKeepsTheLastLayout();
    void strokePath_data();
    void strokePath();
    void strokeHitWhereDrawn_data();
    void strokeHitWhereDrawn();
    void partOfALongStroke_data();
    void partOfALongStroke();
    void imageUrl_data();
    void imageUrl();
    void imageHitsAndDeleteButton();
    void oppositeAnchors();
};

void TestShapeItems::initTestCase()
{
    setUpRoom(1);
}

// The rows expect a change report when the gesture ends to the right of its start, even by 1 and
// while going up. Going left or not moving reports none, although the leftward shapes are still
// valid.
void TestShapeItems::twoPointGesture_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("changeReported");
    QTest::addColumn<QVector<QPointF>>("points");
    const QPointF a(10, 10);
    const QPointF b(50, 30);
    QTest::newRow("ellipse down-right") << 4 << a << b << true << true << QVector<QPointF> { a, b };
    QTest::newRow("ellipse up-left") << 4 << b << a << true << false << QVector<QPointF> { a, b };
    // From (10,10) to (11,2) the corners are sorted per axis: x runs 10 to 11 and y runs 2 to 10,
    // so the stored points are (10,2) and (11,10), neither of them a point of the gesture.
    QTest::newRow("rectangle right by 1") << 5 << a << QPointF(11, 2) << true << true
                                          << QVector<QPointF> { QPointF(10, 2), QPointF(11, 10) };
    QTest::newRow("rectangle click") << 5 << a << a << false << false << QVector<QPointF> { a, a };
    // Unlike the ellipse and the rectangle, the line is not sorted to put the top left point
    // first: drawn from b to a, it stays b, a.
    QTest::newRow("line up-left keeps its order")
        << 3 << b << a << true << false << QVector<QPointF> { b, a };
}

void TestShapeItems::twoPointGesture()
{
    QFETCH(int, type);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(bool, valid);
    QFETCH(bool, changeReported);
    QFETCH(QVector<QPointF>, points);
    std::unique_ptr<IShapeBase> shape = makeTwoPointShape(type);
    int changes = 0;
    // Set before beginDraw so that a report from any of the three calls is counted. Only zero or
    // more than zero matters below, not how many reports came.
    shape->setChangeHandler([&changes](IShapeBase *) { ++changes; });
    shape->beginDraw(from, 8);
    shape->drawTo(to, 8);
    shape->endDraw(to, 8);
    QCOMPARE(shape->isValid(), valid);
    QCOMPARE(changes > 0, changeReported);
    QCOMPARE(pointsOf(shape.get()), points);
    QCOMPARE(int(shape->shapeType()), type);
    // Qt reserves item types from UserType (65536) upwards for custom items, so an ellipse, type
    // 4, must answer 65540.
    QCOMPARE(shape->graphicsItem()->type(), QGraphicsItem::UserType + type);
}

// drawTo lays the rectangle out and endDraw only records its point: the rectangle stays 40 x 40 as
// drawn to (50,50), while the last point becomes (80,80).
void TestShapeItems::endDrawKeepsTheLastLayout()
{
    ShapePenRectangle rectangle;
    QPen pen(Qt::red, 4);
    rectangle.setPen(pen);
    // The pen passed in has Qt's default square cap, so the round one shows that setPen adjusts
    // the pen it is given.
    QCOMPARE(rectangle.pen().capStyle(), Qt::RoundCap);
    QCOMPARE(rectangle.QGraphicsRectItem::pen().widthF(), 4.0); // shown at the next repaint
    rectangle.beginDraw(QPointF(10, 10), 4);
    rectangle.drawTo(QPointF(50, 50), 4);
    rectangle.endDraw(QPointF(80, 80), 4);
    QCOMPARE(rectangle.rect(), QRectF(10, 10, 40, 40));
    QCOMPARE(rectangle.points().last(), QPointF(80, 80));
    // Drawn shapes cannot be moved or selected.
    rectangle.setEditable(true);
    QVERIFY(!(rectangle.flags() & QGraphicsItem::ItemIsMovable));
}

void TestShapeItems::strokePath_data()
{
    QTest::addColumn<QVector<QPointF>>("points");
    QTest::addColumn<QVector<QPointF>>("onPath");
    QTest::addColumn<QVector<QPointF>>("offPath");
    QTest::newRow("one point is a short dash")
        << QVector<QPointF> { { 5, 5 } } << QVector<QPointF> { { 5, 5 }, { 6, 6 }, { 5.5, 5.5 } }
        << QVector<QPointF> { { 8, 8 } };
    QTest::newRow("two points are a straight line")
        << QVector<QPointF> { { 0, 0 }, { 100, 50 } }
        << QVector<QPointF> { { 0, 0 }, { 50, 25 }, { 100, 50 } }
        << QVector<QPointF> { { 50, 35 } };
    // The curve runs from midpoint (50,0) to midpoint (100,50) with (100,0) as its control point.
    // Halfway it is at x = 50/4 + 100/2 + 100/4 = 87.5 and y = 50/4 = 12.5, so the middle point
    // itself lies off the path.
    QTest::newRow("three points bend through the midpoints")
        << QVector<QPointF> { { 0, 0 }, { 100, 0 }, { 100, 100 } }
        << QVector<QPointF> { { 0, 0 }, { 50, 0 }, { 100, 50 }, { 100, 100 }, { 87.5, 12.5 } }
        << QVector<QPointF> { { 100, 0 } };
}

void TestShapeItems::strokePath()
{
    QFETCH(QVector<QPointF>, points);
    QFETCH(QVector<QPointF>, onPath);
    QFETCH(QVector<QPointF>, offPath);
    ShapePen stroke;
    stroke.setPen(QPen(Qt::black, 2));
    QCOMPARE(stroke.buildPath(), QRectF()); // nothing to build yet
    QVERIFY(!stroke.isValid());
    stroke.setPoints(points);
    const QRectF bounds = stroke.buildPath();
    QVERIFY(stroke.isValid());
    for (const QPointF &point : onPath)
        QVERIFY2(distanceToPath(stroke.path(), point) < 0.75,
                 qPrintable(QStringLiteral("%1,%2").arg(point.x()).arg(point.y())));
    // The one-point row is exempt: its dash reaches (6,6), less than 3 from (8,8), so a distance
    // over 5 cannot be asked of it. The shape() check below still covers that row.
    for (const QPointF &point : offPath)
        QVERIFY(distanceToPath(stroke.path(), point) > 5 || points.size() == 1);
    // The bounds and hits follow the outline with the pen's width.
    QCOMPARE(bounds, stroke.boundingRect());
    // Half the pen's width is 1, so the bounds must reach past the first point on both axes. The
    // bounds of the bare path start at that point and would fail.
    QVERIFY(bounds.contains(points.first() - QPointF(0.9, 0.9)));
    for (const QPointF &point : offPath)
        QVERIFY(!stroke.shape().contains(point));
}

void TestShapeItems::strokeHitWhereDrawn_data()
{
    QTest::addColumn<QVector<QPointF>>("points");
    QTest::addColumn<QRectF>("eraser");
    QTest::addColumn<int>("hit");
    // An L from (0,0) down to (0,100) and on to (100,100), width 4, placed at (200,300).
    const QVector<QPointF> ell { QPointF(0, 0), QPointF(0, 50), QPointF(0, 100), QPointF(50, 100),
                                 QPointF(100, 100) };
    QTest::newRow("on the upright") << ell << QRectF(195, 340, 10, 10) << int(IShapeBase::HitItem);
    QTest::newRow("on the foot") << ell << QRectF(260, 395, 10, 10) << int(IShapeBase::HitItem);
    // Inside the bounding box of the L but away from its line, so a test of the bounds alone would
    // wrongly report a hit.
    QTest::newRow("inside the corner, off the line")
        << ell << QRectF(240, 320, 10, 10) << int(IShapeBase::HitNone);
    // The same square as in the first row, less the item's position (200,300). It would hit if
    // hitTest took scene coordinates for the item's own.
    QTest::newRow("where it was before it moved")
        << ell << QRectF(-5, 40, 10, 10) << int(IShapeBase::HitNone);
    QTest::newRow("far away") << ell << QRectF(900, 900, 10, 10) << int(IShapeBase::HitNone);
    // Out to (200,0) and sharply back: the curve through the turn reaches (150,1.25), far
    // beyond the midpoints it runs between.
    const QVector<QPointF> turn { QPointF(0, 0), QPointF(200, 0), QPointF(0, 10) };
    QTest::newRow("at the far end of a sharp turn")
        << turn << QRectF(345, 296, 10, 10) << int(IShapeBase::HitItem);
    // In the item's coordinates the square starts at x = 160. The points reach x = 200, but the
    // curve turns at about 150, so a hit may not be judged from the points.
    QTest::newRow("beyond the far end of a sharp turn")
        << turn << QRectF(360, 296, 10, 10) << int(IShapeBase::HitNone);
}

void TestShapeItems::strokeHitWhereDrawn()
{
    QFETCH(QVector<QPointF>, points);
    QFETCH(QRectF, eraser);
    QFETCH(int, hit);
    ShapePen stroke;
    stroke.setPen(QPen(Qt::black, 4));
    stroke.setPoints(points);
    stroke.buildPath();
    stroke.setPos(200, 300);
    QCOMPARE(stroke.hitTest(eraser), hit);
}

void TestShapeItems::imageUrl_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("stored");
    // Both occurrences change, also the one inside the value of another parameter.
    QTest::newRow("png asked as jpg") << "http://h/x.png?type=jpg&a=type=jpg"
                                      << "http://h/x.png?type=png&a=type=png";
    QTest::newRow("no png: unchanged") << "http://h/x.jpeg?type=jpg"
                                       << "http://h/x.jpeg?type=jpg";
    QTest::newRow("upper-case PNG: unchanged") << "http://h/x.PNG?type=jpg"
                                               << "http://h/x.PNG?type=jpg";
}

void TestShapeItems::imageUrl()
{
    QFETCH(QString, url);
    QFETCH(QString, stored);
    ShapeImage image;
    image.setUrl(url);
    QCOMPARE(image.url(), stored);
}

void TestShapeItems::imageHitsAndDeleteButton()
{
    QGraphicsScene scene;
    auto *image = new ShapeImage;
    QPixmap source(600, 200);
    source.fill(Qt::green);
    image->sourcePixmap = source;
    // endDraw sizes the picture to 300 wide and keeps its proportions: 600 x 200 becomes 300 x 100
    // here, and oppositeAnchors has 100 x 100 enlarged to 300 x 300.
    image->endDraw(QPointF(), 0);
    image->setPos(100, 100);
    // The scene owns the image from here on and deletes it.
    scene.addItem(image);
    QCOMPARE(image->pixmap().size(), QSize(300, 100));
    QVERIFY(!image->isErasable());

    const QRectF corner(102, 102, 4, 4);
    const QRectF middle(250, 150, 4, 4);
    const QRectF outside(10, 10, 4, 4);
    QCOMPARE(image->hitTest(corner), int(IShapeBase::HitItem));
    QCOMPARE(image->hitTest(outside), int(IShapeBase::HitNone));
    image->showEraseHint(IShapeBase::HitItem);
    QVERIFY(deleteButtonOf(image)->isVisible());
    // The same square hit the image itself a moment ago. The delete button covers this corner and
    // counts only once the hint has shown it.
    QCOMPARE(image->hitTest(corner), int(IShapeBase::HitDeleteButton));
    QCOMPARE(image->hitTest(middle), int(IShapeBase::HitItem));
    image->showEraseHint(IShapeBase::HitNone);
    QVERIFY(!deleteButtonOf(image)->isVisible());

    // Selecting shows the anchors and the delete button.
    image->setEditable(true);
    // Qt ignores setSelected on an item that is not selectable, so setEditable has to come first.
    image->setSelected(true);
    QVERIFY(deleteButtonOf(image)->isVisible());
    const QList<QGraphicsItem *> children = image->childItems();
    QCOMPARE(children.size(), 5);
    for (QGraphicsItem *child : children)
        QVERIFY(child->isVisible());
}

void TestShapeItems::oppositeAnchors()
{
    ShapeImage image;
    QPixmap source(100, 100);
    source.fill(Qt::red);
    image.sourcePixmap = source;
    image.endDraw(QPointF(), 0); // 300 x 300
    const double s = CanvasResource::instance()->anchorSize();
    // An anchor's position is its top left corner, so one at the right or bottom edge sits its own
    // size s short of 300.
    QCOMPARE(image.oppositeAnchorPos(IShapeBase::TopLeft), QPointF(300 - s, 300 - s));
    QCOMPARE(image.oppositeAnchorPos(IShapeBase::BottomRight), QPointF(0, 0));
    QCOMPARE(image.oppositeAnchorPos(IShapeBase::TopRight), QPointF(0, 300 - s));
    // The fallback equals (0,0), the same value as the true answer for BottomRight, so a caller
    // cannot tell the two apart by the result.
    QCOMPARE(image.oppositeAnchorPos(8), QPointF());
    QCOMPARE(image.oppositeAnchorPos(-1), QPointF());
}

void TestShapeItems::partOfALongStroke_data()
{
    QTest::addColumn<QRectF>("area");
    // The stroke winds from (20, 100) to the right, 300 points, pen 8 (see the test).
    QTest::newRow("on the line") << QRectF(150, 90, 12, 12);
    QTest::newRow("at the first point") << QRectF(14, 94, 10, 10);
    QTest::newRow("at the last point") << QRectF(314, 80, 14, 30);
    QTest::newRow("where it turns back") << QRectF(236, 60, 20, 20);
    // The wave here goes no lower than y = 120, and half the pen adds 4, so the ink ends at 124,
    // just above this square at 126.
    QTest::newRow("just beside it") << QRectF(100, 126, 10, 10);
    QTest::newRow("away from it") << QRectF(100, 250, 10, 10);
    QTest::newRow("a thin band across") << QRectF(60, 0, 2, 300);
}

// A part of a long stroke (the eraser's square, a part of the page drawn again): hit and
// drawn as the whole stroke is there.
void TestShapeItems::partOfALongStroke()
{
    QFETCH(QRectF, area);
    ShapePen stroke;
    stroke.setPen(QPen(Qt::black, 8));
    QVector<QPointF> points;
    for (int i = 0; i < 300; ++i) {
        // Along, with a wave, and back on itself once.
        const double along = i < 250 ? 20 + i : 270 - (i - 250) + (i - 250) * 2.0;
        // Beyond point 230 the wave is lifted by 30, so between x = 250 and 251 the stroke jumps
        // from y of about 101 to about 68, through the square of the fourth row.
        points.append(QPointF(along, 100 + 20 * std::sin(i * 0.15) - (i > 230 ? 30 : 0)));
    }
    stroke.setPoints(points);
    stroke.buildPath();

    // The expected hit comes from the full outline, not from a value in the table. The stroke
    // stays at (0,0), so the outline and the area share the same coordinates.
    const bool whole = stroke.shape().intersects(area);
    QCOMPARE(stroke.hitTest(area) == IShapeBase::HitItem, whole);

    // Paints with the same clip each time, so the two pictures can differ only through
    // exposedRect, the part that paint() is told to draw. Without the clip, ink outside the area
    // would count as a difference.
    const auto drawn = [&](const QRectF &exposed) {
        QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipRect(area);
        QStyleOptionGraphicsItem option;
        option.exposedRect = exposed;
        stroke.paint(&painter, &option, nullptr);
        return image;
    };
    const QImage expected = drawn(stroke.boundingRect());
    const QImage part = drawn(area);
    // A grey level may differ by up to 2, which leaves room for rounding at antialiased edges; a
    // missing or extra piece of the black stroke on white differs by far more.
    int differing = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x)
            differing += qAbs(qGray(expected.pixel(x, y)) - qGray(part.pixel(x, y))) > 2 ? 1 : 0;
    }
    QCOMPARE(differing, 0);
}

// The .moc include below is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestShapeItems)
#include "tst_shapeitems.moc"
