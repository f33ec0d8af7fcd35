// Received pen points drawn a frame at a time: the page ends as it would have ended with
// every point replayed one by one, whatever the points that came together were.
#include "canvastestsupport.h"

#include "Canvas/shapedrawingpen.h"
#include "Canvas/shapepen.h"
#include "Canvas/strokereplay.h"

#include <QRegularExpression>
#include <QStringList>

using namespace CanvasTest;

namespace {

// Records written short: "id colour point point ..." with each point as its state (b
// begin, m move, e end) then x,y,width in page units; records apart by " | ".
std::vector<CanvasProtocolPtr> records(const QString &text)
{
    std::vector<CanvasProtocolPtr> parsed;
    const QStringList written = text.split(QStringLiteral(" | "), Qt::SkipEmptyParts);
    for (const QString &one : written) {
        const QStringList words = one.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        std::vector<PointData> points;
        for (int i = 2; i < words.size(); ++i) {
            const QStringList numbers = words.at(i).mid(1).split(QLatin1Char(','));
            PointData point(numbers.value(0).toDouble(), numbers.value(1).toDouble(),
                            numbers.value(2).toDouble());
            const QChar state = words.at(i).at(0);
            point.state = state == QLatin1Char('b')
                ? PointData::Begin
                : (state == QLatin1Char('e') ? PointData::End : PointData::Move);
            points.push_back(point);
        }
        auto record = std::make_shared<CanvasPenProtocol>(false, words.value(0).toInt(),
                                                          QColor(words.value(1)), points, 0);
        parsed.push_back(record);
    }
    return parsed;
}

// Every point on its own, with the record's colour and the point's width set on the page
// first: the way a page replays a peer's points when each comes alone.
void pointByPoint(CanvasScene *scene, const std::vector<CanvasProtocolPtr> &received)
{
    const QColor ownColor = scene->scenePen().color();
    const int ownWidth = scene->penWidth();
    for (const CanvasProtocolPtr &record : received) {
        scene->setPenColor(record->color);
        for (const PointData &point : record->points) {
            if (point.width == 1 || point.width == 2 || point.width == 4 || point.width == 8)
                scene->setPenWidth(static_cast<int>(point.width));
            const QPointF at(point.x, point.y);
            if (point.state == PointData::Begin)
                scene->beginDrawPoint(QString(), 1, 2, record->id, at, point.width, false);
            else if (point.state == PointData::Move)
                scene->moveDrawPoint(QString(), 1, at, point.width, false);
            else
                scene->endDrawPoint(QString(), 1, 2, at, point.width, false);
        }
        scene->setPenColor(ownColor);
        scene->setPenWidth(ownWidth);
    }
}

QString describePoints(const QVector<QPointF> &points)
{
    QStringList out;
    for (const QPointF &point : points)
        out.append(QStringLiteral("%1,%2").arg(point.x()).arg(point.y()));
    return out.join(QLatin1Char(' '));
}

// What the page holds and shows: its strokes with their points, pens and outlines, the
// stroke in progress, what the live layers hold, and the page's pen.
QString describe(CanvasScene *scene)
{
    QStringList out;
    for (QGraphicsItem *item : scene->shapeItems()) {
        auto *stroke = dynamic_cast<ShapePen *>(item);
        if (!stroke) {
            out.append(QStringLiteral("not a stroke"));
            continue;
        }
        out.append(QStringLiteral("%1 %2 w%3 [%4] %5 z%6 %7")
                       .arg(stroke->id())
                       .arg(stroke->pen().color().name())
                       .arg(stroke->pen().widthF())
                       .arg(describePoints(stroke->points()))
                       .arg(QString::number(stroke->boundingRect().width(), 'f', 3))
                       .arg(stroke->zValue())
                       .arg(scene->isOnPageLayer(item) ? "on the layer" : "live"));
    }
    auto *live = dynamic_cast<ShapeDrawingPen *>(scene->currentItem(CanvasScene::Slot::Other));
    if (live && live->stroke()) {
        out.append(QStringLiteral("in progress %1 %2 w%3 [%4]")
                       .arg(live->id())
                       .arg(live->stroke()->pen().color().name())
                       .arg(live->stroke()->pen().widthF())
                       .arg(describePoints(live->stroke()->points())));
    } else {
        out.append(scene->currentItem(CanvasScene::Slot::Other) ? "something in progress"
                                                                : "nothing in progress");
    }
    // A stroke given up must not stay behind on a live layer.
    const QList<QGraphicsItem *> all = scene->items();
    for (QGraphicsItem *item : all) {
        auto *layer = dynamic_cast<ShapeDrawingPen *>(item);
        if (layer && layer->stroke())
            out.append(
                QStringLiteral("layer %1 holds %2").arg(layer->imageIndex()).arg(layer->id()));
    }
    out.append(QStringLiteral("page pen %1 w%2")
                   .arg(scene->scenePen().color().name())
                   .arg(scene->penWidth()));
    return out.join(QLatin1Char('\n'));
}

} // namespace

class TestStrokeReplay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void endsAsPointByPoint_data();
    void endsAsPointByPoint();
    void firstPointShowsAtOnce();
    void waitingPointsShowWithinTheFrame();
    void pageGoneDropsWhatWaits();
};

void TestStrokeReplay::initTestCase()
{
    // A student's board: the teacher's strokes come in.
    setUpRoom(0);
}

void TestStrokeReplay::endsAsPointByPoint_data()
{
    QTest::addColumn<QString>("before"); // drawn in an earlier frame
    QTest::addColumn<QString>("frame"); // come together
    QTest::newRow("whole strokes, a point a record")
        << QString()
        << "100 #ff0000 b10,10,8 | 100 #ff0000 m40,30,8 | 100 #ff0000 m70,20,8 | "
           "100 #ff0000 e70,20,8 | 200 #0000ff b300,300,4 | 200 #0000ff m310,330,4 | "
           "200 #0000ff e310,330,4";
    QTest::newRow("whole stroke in one record")
        << QString() << "100 #00ff00 b10,10,2 m40,30,2 m70,20,2 m90,60,2 e95,65,2";
    QTest::newRow("a stroke of one point")
        << QString() << "100 #00ff00 b10,10,8 | 100 #00ff00 e10,10,8";
    QTest::newRow("stroke goes on from the frame before")
        << "100 #ff0000 b10,10,8 | 100 #ff0000 m40,30,8"
        << "100 #ff0000 m70,20,8 | 100 #ff0000 e70,20,8 | 200 #0000ff b300,300,4 | "
           "200 #0000ff m310,330,4 | 200 #0000ff e310,330,4";
    QTest::newRow("stroke left in progress")
        << QString()
        << "100 #ff0000 b10,10,8 | 100 #ff0000 m40,30,8 | 100 #ff0000 e70,20,8 | "
           "200 #0000ff b300,300,4 | 200 #0000ff m310,330,4";
    QTest::newRow("a new stroke ends the one in progress")
        << "100 #ff0000 b10,10,8 | 100 #ff0000 m40,30,8"
        << "200 #0000ff b300,300,4 | 200 #0000ff m310,330,4 | 200 #0000ff e320,340,4 | "
           "300 #ff00ff b500,100,8 | 300 #ff00ff m520,100,8 | 400 #00ffff b600,100,8 | "
           "400 #00ffff m620,120,8 | 400 #00ffff e620,120,8";
    QTest::newRow("moves and an end with nothing in progress")
        << QString()
        << "100 #ff0000 m40,30,8 | 100 #ff0000 e70,20,8 | 200 #0000ff b1,1,4 | "
           "200 #0000ff e2,2,4";
    QTest::newRow("a width off the steps takes the member's own pen")
        << QString()
        << "100 #ff0000 b10,10,4 m20,20,4 e20,20,4 | 200 #0000ff b30,30,3 m40,40,3 e40,40,3 | "
           "300 #00ff00 b50,50,8 m60,70,8 e60,70,8";
    QTest::newRow("a width changing within a stroke")
        << QString()
        << "100 #ff0000 b10,10,2 m20,20,8 m30,10,1 e30,10,1 | "
           "200 #ff0000 b50,50,2 m60,60,2 e60,60,2";
}

void TestStrokeReplay::endsAsPointByPoint()
{
    QFETCH(QString, before);
    QFETCH(QString, frame);
    CanvasScene expected;
    CanvasScene replayed;
    for (CanvasScene *scene : { &expected, &replayed }) {
        scene->setSceneSize(620, 349); // two page units a scene unit
        scene->setPenColor(QColor(Qt::darkGray));
        scene->setPenWidth(1);
    }
    pointByPoint(&expected, records(before));
    pointByPoint(&expected, records(frame));

    StrokeReplay replay(&replayed, 1);
    replay.add(records(before));
    replay.flush();
    replay.add(records(frame));
    replay.flush();

    QCOMPARE(describe(&replayed), describe(&expected));
}

void TestStrokeReplay::firstPointShowsAtOnce()
{
    CanvasScene scene;
    scene.setSceneSize(1240, 698);
    StrokeReplay replay(&scene, 1);
    // Nothing was drawn before: the point is on the page when add returns.
    replay.add(records("100 #ff0000 b10,10,8"));
    auto *live = dynamic_cast<ShapeDrawingPen *>(scene.currentItem(CanvasScene::Slot::Other));
    QVERIFY(live);
    QCOMPARE(live->id(), 100);
}

void TestStrokeReplay::waitingPointsShowWithinTheFrame()
{
    CanvasScene scene;
    scene.setSceneSize(1240, 698);
    StrokeReplay replay(&scene, 1);
    replay.add(records("100 #ff0000 b10,10,8 m20,20,8 e30,30,8"));
    QCOMPARE(scene.shapeItems().size(), 1);
    // Points that come on the heels of others are drawn by the frame, without a flush.
    replay.add(records("200 #ff0000 b10,10,8 | 200 #ff0000 m20,20,8 | 200 #ff0000 e30,30,8"));
    QTRY_COMPARE(scene.shapeItems().size(), 2);
    QCOMPARE(IShapeBase::itemId(scene.shapeItems().last()), 200u);
}

void TestStrokeReplay::pageGoneDropsWhatWaits()
{
    auto scene = std::make_unique<CanvasScene>();
    scene->setSceneSize(1240, 698);
    StrokeReplay replay(scene.get(), 1);
    replay.add(records("100 #ff0000 b10,10,8 m20,20,8 e30,30,8"));
    replay.add(records("200 #ff0000 b10,10,8 m20,20,8 e30,30,8"));
    scene.reset();
    replay.flush(); // nothing to draw on, and no crash
    replay.add(records("300 #ff0000 b10,10,8 m20,20,8 e30,30,8"));
    replay.flush();
}

QTEST_MAIN(TestStrokeReplay)
#include "tst_strokereplay.moc"
